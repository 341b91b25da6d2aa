# cmake -DBUILD_DIR=... -DCONFIG=... -DPREFIX=... -DSHELL_TEST=... -P installed_layout_test.cmake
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
foreach(installed bin/kelvaro bin/kelvaro-cli share/kelvaro/docs/guide.html)
  if(NOT EXISTS "${PREFIX}/${installed}")
    message(FATAL_ERROR "the install lacks ${installed}")
  endif()
endforeach()
if(EXISTS "${PREFIX}/bin/docs")
  message(FATAL_ERROR "the install puts data beside the programs")
endif()

run_or_fail("installed kelvaro-cli --help" "${PREFIX}/bin/kelvaro-cli" --help)
file(COPY "${SHELL_TEST}" DESTINATION "${PREFIX}/bin")
get_filename_component(shell_test_name "${SHELL_TEST}" NAME)
run_or_fail("the guide link from bin/" "${PREFIX}/bin/${shell_test_name}" linkOpensTheLocalGuide)
file(REMOVE_RECURSE "${PREFIX}")
