# Runs one scenario that must fail: checks its exit status and that it printed TEXT.
execute_process(COMMAND ${EXE} --headless --scenario ${FILE}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}\n${out}${err}")
endif()
string(FIND "${out}${err}" "${TEXT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "output lacks '${TEXT}':\n${out}${err}")
endif()
