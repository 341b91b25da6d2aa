# Runs a program and keeps what it prints as a file, gzipped when asked:
#   cmake -DPROGRAM=... -DARGS=a;b -DOUTPUT=file [-DGZIP=ON] -P write_generated.cmake
# The man pages and the completion come from the programs themselves.
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${PROGRAM} ${ARGS}
  OUTPUT_FILE "${OUTPUT}.new" RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  file(REMOVE "${OUTPUT}.new")
  message(FATAL_ERROR "${PROGRAM} ${ARGS} failed (${result}):\n${errors}")
endif()
if(GZIP)
  # -n: no name or time stamp inside, so the same page gives the same bytes.
  execute_process(COMMAND gzip -9nf "${OUTPUT}.new" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip ${OUTPUT}.new failed (${result})")
  endif()
  file(RENAME "${OUTPUT}.new.gz" "${OUTPUT}")
else()
  file(RENAME "${OUTPUT}.new" "${OUTPUT}")
endif()
