# Runs PROGRAM and requires EXIT_CODE from it beside a clean totals line: the registration of the
# same program that must fail then shows the exit code alone fails a test.
execute_process(COMMAND "${PROGRAM}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc STREQUAL "${EXIT_CODE}")
    message(FATAL_ERROR "expected exit code ${EXIT_CODE}, got ${rc}")
endif()
if(NOT out MATCHES "Totals: [0-9]+ passed, 0 failed")
    message(FATAL_ERROR "no clean totals line")
endif()
