# Runs the drawing tool on a bad manifest: it must end with exit code 1 (not a crash) and say why.
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            ${TOOL} build --manifest ${MANIFEST} --icons ${ICONS} --work ${WORK} --qrc ${WORK}.qrc
    RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT rc STREQUAL "1")
    message(FATAL_ERROR "expected exit code 1, got '${rc}': ${err}")
endif()
if(NOT err MATCHES "${EXPECT}")
    message(FATAL_ERROR "the message does not say '${EXPECT}': ${err}")
endif()
if(EXISTS "${WORK}.qrc")
    message(FATAL_ERROR "a resource list was written for a rejected manifest")
endif()
