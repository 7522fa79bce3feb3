# Runs PROGRAM on INPUT and passes only when the program stopped with a signed overflow report.
execute_process(COMMAND ${PROGRAM} ${INPUT} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
    message(FATAL_ERROR "a signed overflow did not stop the run:\n${output}")
endif()
if(NOT output MATCHES "runtime error: signed integer overflow")
    message(FATAL_ERROR "the run stopped (${result}) without a signed overflow report:\n${output}")
endif()
message(STATUS "the signed overflow stopped the run (exit ${result})")
