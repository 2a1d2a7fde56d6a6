# Runs armscore-trace on SCRIPT and compares its output with EXPECTED;
# ARGS (a list) are passed to it.
execute_process(COMMAND ${TRACE} ${ARGS} INPUT_FILE ${SCRIPT} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "armscore-trace exited with ${rc}: ${err}")
endif()
file(READ ${EXPECTED} expected)
if(NOT out STREQUAL expected)
  file(WRITE ${OUTPUT} "${out}")
  message(FATAL_ERROR "output differs from ${EXPECTED}; see ${OUTPUT}")
endif()
