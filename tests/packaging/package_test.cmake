# One check of the Debian package or of a desktop file it carries:
#   cmake -DCHECK=deb|contents|lintian|desktop|metainfo|mime -DSOURCE_DIR=...
#     -DBUILD_DIR=... -DGENERATED_DIR=... -DDEB_DIR=... -DLIBDIR=... -P package_test.cmake
# A check whose tool is missing prints "SKIPPED: <why>" (ctest shows it as
# skipped) and passes nothing off as checked.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/installed_files.cmake)

function(require_tools)
  foreach(pair IN LISTS ARGN)
    string(REPLACE ":" ";" pair "${pair}")
    list(GET pair 0 tool)
    list(GET pair 1 package)
    find_program(found_${tool} ${tool})
    if(NOT found_${tool})
      message("SKIPPED: ${tool} is missing (Debian package ${package})")
      set(tools_missing TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(tools_missing FALSE PARENT_SCOPE)
endfunction()

function(run_or_fail what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${output}${errors}")
  endif()
  set(output "${output}" PARENT_SCOPE)
  set(errors "${errors}" PARENT_SCOPE)
endfunction()

# Reports the message unless the condition, written as if() takes it, holds.
function(expect condition message)
  cmake_language(EVAL CODE "
    if(NOT (${condition}))
      message(SEND_ERROR [==[${message}]==])
    endif()")
endfunction()

# The package cpack made in DEB_DIR, or a skip when there is none because
# its tools are missing.
function(find_deb)
  file(GLOB debs "${DEB_DIR}/kelvaro_*.deb")
  list(LENGTH debs count)
  if(count EQUAL 0 AND EXISTS "${DEB_DIR}/skipped")
    file(READ "${DEB_DIR}/skipped" why)
    message("SKIPPED: no package was made: ${why}")
    set(deb "" PARENT_SCOPE)
    return()
  endif()
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one package in ${DEB_DIR}, found: ${debs}")
  endif()
  set(deb "${debs}" PARENT_SCOPE)
endfunction()

# cpack in a folder of its own, from the build's install rules.
function(check_deb)
  file(REMOVE_RECURSE "${DEB_DIR}")
  file(MAKE_DIRECTORY "${DEB_DIR}")
  require_tools(dpkg-deb:dpkg dpkg-shlibdeps:dpkg-dev file:file readelf:binutils)
  if(tools_missing)
    file(WRITE "${DEB_DIR}/skipped" "packaging tools are missing")
    return()
  endif()
  run_or_fail("cpack" cpack --config "${BUILD_DIR}/CPackConfig.cmake" -G DEB -B "${DEB_DIR}")
endfunction()

# The entries of `dpkg-deb -c`: files and links, without the leading ./usr/.
function(package_entries deb)
  run_or_fail("dpkg-deb -c" dpkg-deb -c "${deb}")
  string(REPLACE "\n" ";" lines "${output}")
  set(entries "")
  set(links "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[-l][^ ]* +[^ ]+ +[0-9]+ +[^ ]+ +[^ ]+ +\\./usr/([^ ]+)( -> (.+))?$")
      list(APPEND entries "${CMAKE_MATCH_1}")
      if(CMAKE_MATCH_3)
        list(APPEND links "${CMAKE_MATCH_1}->${CMAKE_MATCH_3}")
      endif()
    elseif(line MATCHES "^[^d]")
      message(SEND_ERROR "unexpected entry: ${line}")
    endif()
  endforeach()
  list(SORT entries)
  set(entries "${entries}" PARENT_SCOPE)
  set(links "${links}" PARENT_SCOPE)
endfunction()

function(check_contents)
  find_deb()
  if(NOT deb)
    return()
  endif()
  package_entries("${deb}")
  expect("entries STREQUAL KELVARO_INSTALLED_FILES"
    "the package holds\n  ${entries}\ninstead of\n  ${KELVARO_INSTALLED_FILES}")
  foreach(link "${LIBDIR}/libpiclib.so.1->libpiclib.so.1.0.0"
               "${LIBDIR}/libpiclib.so->libpiclib.so.1")
    expect("\"${link}\" IN_LIST links" "the package lacks the link ${link}")
  endforeach()

  run_or_fail("dpkg-deb -f" dpkg-deb -f "${deb}" Depends)
  foreach(dependency fonts-wqy-microhei qt6-translations-l10n libqt6core6 libqt6gui6
                     libqt6widgets6 libjpeg62-turbo)
    expect("output MATCHES \"(^|, )${dependency}( |,|$)\""
      "Depends lacks ${dependency}: ${output}")
  endforeach()

  set(root "${DEB_DIR}/unpacked")
  file(REMOVE_RECURSE "${root}")
  file(MAKE_DIRECTORY "${root}")
  run_or_fail("dpkg-deb -e" dpkg-deb -e "${deb}" "${root}/DEBIAN")
  file(READ "${root}/DEBIAN/shlibs" shlibs)
  expect("shlibs MATCHES \"^libpiclib 1 kelvaro \"" "shlibs: ${shlibs}")
  file(READ "${root}/DEBIAN/triggers" triggers)
  expect("triggers MATCHES \"activate-noawait ldconfig\"" "triggers: ${triggers}")

  run_or_fail("dpkg-deb -x" dpkg-deb -x "${deb}" "${root}")
  set(library "${root}/usr/${LIBDIR}/libpiclib.so.1.0.0")
  run_or_fail("readelf -d" readelf -d "${library}")
  expect("output MATCHES \"SONAME\\\\) +Library soname: \\\\[libpiclib\\\\.so\\\\.1\\\\]\""
    "libpiclib's soname: ${output}")
  # Defined global symbols have a section number where undefined ones say UND.
  run_or_fail("readelf --dyn-syms" readelf --dyn-syms --wide "${library}")
  string(REGEX MATCHALL "(GLOBAL|WEAK) +DEFAULT +[0-9]+ [^ \n]+" defined "${output}")
  list(TRANSFORM defined REPLACE "^.* " "")
  expect("defined STREQUAL \"PicConv\"" "libpiclib exports ${defined}, not only PicConv")
  foreach(binary bin/kelvaro bin/kelvaro-cli ${LIBDIR}/libpiclib.so.1.0.0)
    run_or_fail("readelf -S" readelf -S --wide "${root}/usr/${binary}")
    expect("NOT output MATCHES \"\\\\.debug_info|\\\\.symtab\"" "${binary} is not stripped")
  endforeach()

  run_or_fail("bash -n" bash -n "${root}/usr/share/bash-completion/completions/kelvaro-cli")
  find_program(man man)
  if(man)
    foreach(page kelvaro kelvaro-cli)
      execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80 LC_ALL=C.UTF-8
          ${man} --warnings -l "${root}/usr/share/man/man1/${page}.1.gz"
        RESULT_VARIABLE result OUTPUT_VARIABLE rendered ERROR_VARIABLE warnings)
      expect("result EQUAL 0 AND warnings STREQUAL \"\"" "man ${page}: ${warnings}")
      expect("rendered MATCHES \"SYNOPSIS\"" "man ${page} rendered nothing")
    endforeach()
  else()
    message("SKIPPED in part: man is missing (Debian package man-db), pages not rendered")
  endif()
endfunction()

function(check_lintian)
  require_tools(lintian:lintian)
  if(tools_missing)
    return()
  endif()
  find_deb()
  if(NOT deb)
    return()
  endif()
  # Errors fail; warnings are shown in the test's output.
  run_or_fail("lintian" lintian --fail-on error "${deb}")
  message("${output}")
endfunction()

function(check_desktop)
  require_tools(desktop-file-validate:desktop-file-utils)
  if(NOT tools_missing)
    run_or_fail("desktop-file-validate" desktop-file-validate
      "${SOURCE_DIR}/packaging/kelvaro.desktop")
    expect("output STREQUAL \"\"" "desktop-file-validate: ${output}")
  endif()
endfunction()

function(check_metainfo)
  require_tools(appstreamcli:appstream)
  if(NOT tools_missing)
    run_or_fail("appstreamcli validate" appstreamcli validate --no-net
      "${GENERATED_DIR}/dev.kelvaro.Kelvaro.metainfo.xml")
  endif()
endfunction()

# The MIME entry as the desktop reads it: through update-mime-database's
# compiled glob and magic files.
function(check_mime)
  require_tools(update-mime-database:shared-mime-info)
  if(tools_missing)
    return()
  endif()
  set(share "${DEB_DIR}-mime")
  set(mime "${share}/mime")
  file(REMOVE_RECURSE "${share}")
  file(MAKE_DIRECTORY "${mime}/packages")
  file(COPY_FILE "${SOURCE_DIR}/packaging/kelvaro-mime.xml" "${mime}/packages/kelvaro.xml")
  run_or_fail("update-mime-database" ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${share}
    XDG_DATA_DIRS=${share} update-mime-database "${mime}")
  expect("errors STREQUAL \"\"" "update-mime-database: ${errors}")
  file(READ "${mime}/globs2" globs)
  expect("globs MATCHES \"image/x-blp:\\\\*\\\\.blp\"" "globs2: ${globs}")
  file(STRINGS "${mime}/magic" magic)
  expect("magic MATCHES \"image/x-blp\" AND magic MATCHES \"BLP1\" AND magic MATCHES \"BLP2\""
    "magic: ${magic}")
  expect("EXISTS \"${mime}/image/x-blp.xml\"" "no image/x-blp type was made")
endfunction()

cmake_language(CALL check_${CHECK})
