# SPDX-FileCopyrightText: The Gubbleton developers
# SPDX-License-Identifier: Zlib
find_package(GTest REQUIRED)
include(GoogleTest)

add_library(test_support STATIC ${CMAKE_SOURCE_DIR}/tests/support/test_env.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/bounded_run.cpp)
target_include_directories(test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests/support)
target_compile_definitions(test_support PUBLIC
    GUBBLETON_DATA_DIR="${GUBBLETON_DATA_DIR}"
    GUBBLETON_BINARY="$<TARGET_FILE:gubbleton>"
    GUBBLETON_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_libraries(test_support PUBLIC gubbleton_core GTest::gtest GTest::gmock)

# One test program per folder of tests/; each test case is its own CTest test. Anything after
# the timeout is passed on as further test properties. SUITE_FILTER, when set, is a gtest filter
# of the cases this build runs.
function(gubbleton_test_suite name folder label timeout)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE test_support GTest::gtest_main)
    if(TARGET assets)
        add_dependencies(${name} assets)
    endif()
    add_dependencies(${name} gubbleton)
    set(filter "")
    if(SUITE_FILTER)
        set(filter TEST_FILTER ${SUITE_FILTER})
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        ${filter}
        PROPERTIES LABELS ${label} TIMEOUT ${timeout} ${ARGN})
endfunction()

# Each build runs what it adds. The longest run, the 200,000-frame soak, finds the most under
# the sanitizers (memory errors and leaks as well as the texture count), so it runs there. The
# kills during shutdown check that the best-score file stays whole, which the sanitizers cannot
# see into (a killed process reports nothing), so they run in the plain build.
gubbleton_test_suite(unit_tests unit unit 600)
if(GUBBLETON_SANITIZE)
    gubbleton_test_suite(scenario_tests scenario scenario 1800)
    # The real program, built with the sanitizers, against damaged files and odd arguments. The
    # early exits leave their memory to the process's end by design, so leaks are not looked for
    # here; the in-process suites above look for them.
    set(SUITE_FILTER "-SuddenDeath.*")
    gubbleton_test_suite(cli_tests cli cli 1200 ENVIRONMENT ASAN_OPTIONS=detect_leaks=0)
    unset(SUITE_FILTER)
else()
    set(SUITE_FILTER "-Soak.*")
    gubbleton_test_suite(scenario_tests scenario scenario 600)
    unset(SUITE_FILTER)
    gubbleton_test_suite(cli_tests cli cli 600)
    gubbleton_test_suite(asset_tests assets assets 600)
endif()

# End-to-end runs of the real game in a real X window (Xvfb); not under the sanitizers. The
# played session keys the game in real time, so it runs alone; the others may share the machine.
if(NOT GUBBLETON_SANITIZE)
    file(GLOB e2e_scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/*.sh)
    foreach(script ${e2e_scripts})
        get_filename_component(stem ${script} NAME_WE)
        add_test(NAME e2e.${stem}
            COMMAND bash ${script} $<TARGET_FILE:gubbleton> ${GUBBLETON_DATA_DIR})
        set_tests_properties(e2e.${stem} PROPERTIES LABELS e2e TIMEOUT 900)
        if(stem STREQUAL "play_session")
            set_tests_properties(e2e.${stem} PROPERTIES RUN_SERIAL TRUE)
        endif()
    endforeach()
endif()

# The hostile sound fixtures are the game's own effects with their Ogg headers changed.
target_link_libraries(cli_tests PRIVATE PkgConfig::VORBIS)

# The asset checks decode the Ogg files themselves and run the baker again to prove it
# reproducible.
if(TARGET asset_tests)
    target_link_libraries(asset_tests PRIVATE PkgConfig::VORBIS)
    if(TARGET bake_assets)
        target_compile_definitions(asset_tests PRIVATE
            BAKE_ASSETS_BINARY="$<TARGET_FILE:bake_assets>")
        add_dependencies(asset_tests bake_assets)
    endif()
endif()

# Every presented frame of scripted sessions against recorded hashes: the software renderer
# headless, and a few frames under Xvfb with OpenGL. The sanitizer build adds nothing here.
if(NOT GUBBLETON_SANITIZE)
    gubbleton_test_suite(frame_tests frames frames 600)
    target_include_directories(frame_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/scenario)
    add_test(NAME frames.opengl
        COMMAND bash ${CMAKE_SOURCE_DIR}/tests/frames/gl_frames.sh $<TARGET_FILE:frame_tests>)
    set_tests_properties(frames.opengl PROPERTIES LABELS frames TIMEOUT 600)
endif()

# The installed game: the install tree and its validators, the launcher (headless, and short games
# under Xvfb) and the Debian package. Needs this build's own install rules.
if(TARGET assets AND NOT GUBBLETON_SANITIZE)
    file(GLOB install_scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/install/*.sh)
    foreach(script ${install_scripts})
        get_filename_component(stem ${script} NAME_WE)
        add_test(NAME install.${stem} COMMAND bash ${script} ${CMAKE_BINARY_DIR})
        set_tests_properties(install.${stem} PROPERTIES LABELS install TIMEOUT 300)
    endforeach()
endif()
