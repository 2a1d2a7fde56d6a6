# Runs PROGRAM with ARGS (a ;-list) and checks its exit status (STATUS) and
# that its standard output matches every regular expression in OUT, and its
# standard error every one in ERR.
execute_process(COMMAND ${PROGRAM} ${ARGS} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc
  TIMEOUT 60)
if(NOT rc STREQUAL "${STATUS}")
  message(FATAL_ERROR "exit status ${rc}, not ${STATUS}\nstdout:\n${out}\nstderr:\n${err}")
endif()
foreach(stream out err)
  string(TOUPPER ${stream} key)
  foreach(pattern IN LISTS ${key})
    if(NOT "${${stream}}" MATCHES "${pattern}")
      message(FATAL_ERROR "std${stream} does not match \"${pattern}\":\n${${stream}}")
    endif()
  endforeach()
endforeach()
