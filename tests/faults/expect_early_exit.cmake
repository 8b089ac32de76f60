# Runs PROGRAM and requires what an early exit looks like from outside: code 0, the first test
# passed, and no totals line. The registration beside it shows the test helper fails it.
execute_process(COMMAND "${PROGRAM}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "expected exit code 0, got ${rc}")
endif()
if(NOT out MATCHES "PASS   : TstSaidaAntecipada::antes\\(\\)")
    message(FATAL_ERROR "the first test did not run")
endif()
if(out MATCHES "Totals:")
    message(FATAL_ERROR "the program printed its totals: it did not end early")
endif()
