# A run that did not end normally leaves its journal (armscore-trace's
# `crash`); `armscore --show-and-quit` then starts, shows the main window and
# ends without offering the restore (which would wait for an answer) and
# leaves the journal as it was.
set(data ${WORK}/data)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${data})
set(journal ${data}/armscore/journal)
file(WRITE ${WORK}/crash.script
  "lang en\nevent one\nclass 80\narm Right\npuller Adams\npuller Baker\npuller Clark\npuller Davis\n"
  "draw 0 1 2 3\nstart\nwin 1\ncrash\n")
execute_process(COMMAND ${TRACE} --journal ${journal} INPUT_FILE ${WORK}/crash.script
  OUTPUT_QUIET RESULT_VARIABLE rc)
file(GLOB left ${journal}/*)
if(NOT rc EQUAL 3 OR NOT left)
  message(FATAL_ERROR "armscore-trace left no journal (exit status ${rc})")
endif()
set(before)
foreach(f ${left})
  file(SHA256 ${f} h)
  list(APPEND before "${f}=${h}")
endforeach()

set(ENV{XDG_DATA_HOME} ${data})
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND ${PROGRAM} --show-and-quit RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "armscore --show-and-quit: ${rc}")
endif()
file(GLOB now ${journal}/*)
set(after)
foreach(f ${now})
  file(SHA256 ${f} h)
  list(APPEND after "${f}=${h}")
endforeach()
if(NOT before STREQUAL after)
  message(FATAL_ERROR "the journal changed:\nbefore: ${before}\nafter: ${after}")
endif()
