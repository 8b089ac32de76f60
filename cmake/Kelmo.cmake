# The program folder: every binary the shell loads lies beside the host executable.
set(KELMO_DIST_DIR "${CMAKE_BINARY_DIR}/dist/modulos" CACHE INTERNAL "program folder")
file(MAKE_DIRECTORY "${KELMO_DIST_DIR}")

set(CMAKE_BUILD_RPATH "$ORIGIN")
# Installed binaries also name their folder outright: $ORIGIN needs /proc/self/exe, which some
# systems do not let a service's own user read.
set(CMAKE_INSTALL_RPATH "$ORIGIN;/usr/lib/kelmo")

function(kelmo_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# kelmo_shared_library(<name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# Built as <name>.so in the program folder, as the suite's libraries are named.
function(kelmo_shared_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
    add_library(${name} SHARED ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES
        PREFIX ""
        LIBRARY_OUTPUT_DIRECTORY "${KELMO_DIST_DIR}"
        CXX_VISIBILITY_PRESET default)
    target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
    kelmo_warnings(${name})
    kelmo_version_info(${name} "Kelmo - ${name}")
    set_property(GLOBAL APPEND PROPERTY KELMO_SHARED_LIBRARIES ${name})
endfunction()

function(kelmo_executable name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KELMO_DIST_DIR}")
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    kelmo_warnings(${name})
    kelmo_version_info(${name} "Kelmo - ${name}")
endfunction()

# Qt Test programs run through this: code 0 and a clean totals line, both, or the test failed.
set(KELMO_QTEST_RUN bash "${CMAKE_CURRENT_LIST_DIR}/qtest-run.sh" CACHE INTERNAL "Qt Test runner")

# kelmo_add_test(<name> SOURCES ... LIBS ... [LABELS ...])
# Qt Test executables; each runs offscreen with its own temporary HOME so no test touches the user's files.
function(kelmo_add_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test kelmo_testsupport ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
    kelmo_warnings(${name})
    add_test(NAME ${name} COMMAND ${KELMO_QTEST_RUN} $<TARGET_FILE:${name}>)
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    # A home of its own: settings written by one test program never reach another running beside it.
    set(home "${CMAKE_BINARY_DIR}/tests/home/${name}")
    file(MAKE_DIRECTORY "${home}")
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        LABELS "${ARG_LABELS}"
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KELMO_DIST_DIR=${KELMO_DIST_DIR};KELMO_DB_TEMPLATES=${CMAKE_BINARY_DIR}/db;FIREBIRD=${KELMO_DIST_DIR}/firebird;HOME=${home}"
        # The exit code judges (see qtest-run.sh); a pass pattern would override it.
        FAIL_REGULAR_EXPRESSION "Totals: [0-9]+ passed, [1-9][0-9]* failed")
    if(KELMO_SANITIZERS)
        # Every report ends with this line, a leak found after the totals line included.
        target_link_libraries(${name} PRIVATE kelmo_sanitizerreports)
        set_property(TEST ${name} APPEND PROPERTY FAIL_REGULAR_EXPRESSION "SUMMARY: [A-Za-z]+Sanitizer")
    endif()
endfunction()

# Version strings embedded in a binary, readable from the file without running it.
function(kelmo_version_info target description)
    set(KVI_NAME "${target}")
    set(KVI_DESCRIPTION "${description}")
    get_target_property(kvi_type ${target} TYPE)
    if(kvi_type STREQUAL "EXECUTABLE")
        set(KVI_FILE "${target}")
    else()
        set(KVI_FILE "${target}.so")
    endif()
    set(KVI_VERSION "${PROJECT_VERSION}.0")
    configure_file("${PROJECT_SOURCE_DIR}/cmake/versioninfo.cpp.in"
                   "${CMAKE_CURRENT_BINARY_DIR}/${target}_versioninfo.cpp" @ONLY)
    target_sources(${target} PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/${target}_versioninfo.cpp")
    # One string, no includes: loading the precompiled header would cost more than the compile.
    set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${target}_versioninfo.cpp"
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
