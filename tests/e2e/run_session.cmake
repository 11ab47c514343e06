# Runs the app on one script and compares its standard output with the expected text.
#   -DAPP=<app> -DSCRIPT=<jsonl, or empty for the bundled demo> -DEXPECTED=<file>
#   -DACTUAL_DIR=<folder in the build tree where a differing output is written as <name>.actual>
#   [-DEXIT_CODE=<n>] [-DSTDOUT_MATCH=<regex>] [-DSTDERR_MATCH=<regex>] [-DARGS=<;-list replacing --web-app SCRIPT>]
#   [-DSTDOUT_TO=full|closed]: standard output on /dev/full, or closed, instead of captured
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
set(out "")
set(stdout_to OUTPUT_VARIABLE out)
if(STDOUT_TO STREQUAL "full")
  set(stdout_to OUTPUT_FILE /dev/full)
elseif(STDOUT_TO STREQUAL "closed")
  set(command sh -c "exec \"$@\" >&-" sh ${command})
endif()
execute_process(COMMAND ${command}
  INPUT_FILE /dev/null ${stdout_to}
  ERROR_VARIABLE err RESULT_VARIABLE rc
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
    get_filename_component(name "${EXPECTED}" NAME_WE)
    set(actual "${ACTUAL_DIR}/${name}.actual")
    file(WRITE "${actual}" "${out}")
    message(FATAL_ERROR "output differs from ${EXPECTED} (what came is in ${actual})\n"
                        "--- expected\n${expected}--- actual\n${out}--- stderr\n${err}")
  endif()
endif()
