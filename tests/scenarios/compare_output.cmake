# Runs one scenario and compares what it printed with its expected output, line for line.
execute_process(COMMAND ${SIM} ${ARGUMENTS} --script ${SCRIPT}
                OUTPUT_VARIABLE printed ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "exit ${status}\n${printed}${errors}")
endif()
file(READ ${EXPECTED} expected)
if(NOT printed STREQUAL expected)
    message(FATAL_ERROR "printed output differs from ${EXPECTED}:\n${printed}")
endif()
