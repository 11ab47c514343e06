# Runs the include check where it must fail, and passes only if it fails for the reason given:
# with EXPECTED, its report must be exactly that file's lines; with MATCH, its output must match.
#   -DCHECKER=<check_includes.cmake> -DROOT=<tree> -DRULES=<table> (-DEXPECTED=<file> | -DMATCH=<regex>)
execute_process(COMMAND "${CMAKE_COMMAND}" "-DROOT=${ROOT}" "-DRULES=${RULES}" -P "${CHECKER}"
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed on ${ROOT} with ${RULES}\n${out}${err}")
endif()
if(DEFINED EXPECTED)
  string(REGEX MATCHALL "[^\n]*:[0-9]+: includes \"[^\n]*" reported "${err}")
  list(JOIN reported "\n" reported)
  file(READ "${EXPECTED}" expected)
  string(STRIP "${expected}" expected)
  if(NOT reported STREQUAL expected)
    message(FATAL_ERROR "the check's report differs from ${EXPECTED}\n"
                        "--- expected\n${expected}\n--- reported\n${reported}\n--- all it said\n${err}")
  endif()
endif()
if(DEFINED MATCH AND NOT "${out}${err}" MATCHES "${MATCH}")
  message(FATAL_ERROR "the check failed, but not with '${MATCH}':\n${out}${err}")
endif()
