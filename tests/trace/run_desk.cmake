# Runs armscore-trace on SCRIPT with a new competition file in WORK (where the
# script's spreadsheet, desk-entries.csv beside this file, is put first), the
# user's data kept in WORK too, and compares its output with EXPECTED.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
configure_file(${CMAKE_CURRENT_LIST_DIR}/desk-entries.csv ${WORK}/desk-entries.csv COPYONLY)
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORK} TMPDIR=${WORK}
  ${TRACE} --competition ${WORK}/desk.armscore --new INPUT_FILE ${SCRIPT} WORKING_DIRECTORY ${WORK}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "armscore-trace exited with ${rc}: ${err}")
endif()
file(READ ${EXPECTED} expected)
if(NOT out STREQUAL expected)
  file(WRITE ${OUTPUT} "${out}")
  message(FATAL_ERROR "output differs from ${EXPECTED}; see ${OUTPUT}")
endif()
