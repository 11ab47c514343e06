# Runs the app on one script and compares its standard output with the expected text.
#   -DAPP=<app> -DSCRIPT=<jsonl, or empty for the bundled demo> -DEXPECTED=<file>
#   [-DEXIT_CODE=<n>] [-DSTDOUT_MATCH=<regex>] [-DSTDERR_MATCH=<regex>] [-DARGS=<;-list replacing --web-app SCRIPT>]
if(NOT DEFINED EXIT_CODE)
  set(EXIT_CODE 0)
endif()
if(DEFINED ARGS)
  set(command "${APP}" ${ARGS})
elseif(SCRIPT)
  set(command "${APP}" --web-app "${SCRIPT}")
else()
  set(command "${APP}")
endif()
execute_process(COMMAND ${command}
  INPUT_FILE /dev/null
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc
  TIMEOUT 120)
if(NOT rc STREQUAL "${EXIT_CODE}")
  message(FATAL_ERROR "exit status ${rc}, expected ${EXIT_CODE}\nstdout:\n${out}\nstderr:\n${err}")
endif()
if(DEFINED STDOUT_MATCH AND NOT out MATCHES "${STDOUT_MATCH}")
  message(FATAL_ERROR "stdout does not match '${STDOUT_MATCH}':\n${out}")
endif()
if(DEFINED STDERR_MATCH AND NOT err MATCHES "${STDERR_MATCH}")
  message(FATAL_ERROR "stderr does not match '${STDERR_MATCH}':\n${err}")
endif()
if(DEFINED EXPECTED)
  file(READ "${EXPECTED}" expected)
  if(NOT out STREQUAL expected)
    file(WRITE "${EXPECTED}.actual" "${out}")
    message(FATAL_ERROR "output differs from ${EXPECTED} (written beside it as .actual)\n"
                        "--- expected\n${expected}--- actual\n${out}--- stderr\n${err}")
  endif()
endif()
