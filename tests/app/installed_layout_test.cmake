# cmake -DBUILD_DIR=... -DCONFIG=... -DPREFIX=... -DSHELL_TEST=... -DLIBDIR=...
#   -DINSTALLED_FILES=.../installed_files.cmake -P installed_layout_test.cmake
include(${INSTALLED_FILES})

function(run_or_fail what)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${PREFIX}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${output}")
  endif()
endfunction()

file(REMOVE_RECURSE "${PREFIX}")
file(MAKE_DIRECTORY "${PREFIX}")
run_or_fail("cmake --install" "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --config "${CONFIG}"
  --prefix "${PREFIX}")
# The same tree as the package's: every file and link, nothing else.
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
if(NOT installed STREQUAL KELVARO_INSTALLED_FILES)
  message(FATAL_ERROR "the install holds\n  ${installed}\ninstead of\n  ${KELVARO_INSTALLED_FILES}")
endif()
if(EXISTS "${PREFIX}/bin/docs")
  message(FATAL_ERROR "the install puts data beside the programs")
endif()

run_or_fail("installed kelvaro-cli --help" "${PREFIX}/bin/kelvaro-cli" --help)
run_or_fail("installed kelvaro --version" "${PREFIX}/bin/kelvaro" --version)
file(COPY "${SHELL_TEST}" DESTINATION "${PREFIX}/bin")
get_filename_component(shell_test_name "${SHELL_TEST}" NAME)
run_or_fail("the guide link from bin/" "${PREFIX}/bin/${shell_test_name}" linkOpensTheLocalGuide)
file(REMOVE_RECURSE "${PREFIX}")
