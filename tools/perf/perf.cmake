# SPDX-FileCopyrightText: The Gubbleton developers
# SPDX-License-Identifier: Zlib
# The measuring probe of tools/perf/measure.sh: a small library loaded into the game with
# LD_PRELOAD that counts presents and times the first one. It takes SDL's declarations only and
# looks SDL up at run time, so it links nothing of SDL itself. Not built under the sanitizers
# (a preloaded library must come after their runtime, and nothing measures that build).
if(GUBBLETON_SANITIZE)
    return()
endif()

add_library(gubbleton_probe SHARED ${CMAKE_SOURCE_DIR}/tools/perf/probe.c)
target_include_directories(gubbleton_probe PRIVATE
    $<TARGET_PROPERTY:SDL2::SDL2,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(gubbleton_probe PRIVATE ${CMAKE_DL_LIBS})
set_target_properties(gubbleton_probe PROPERTIES
    C_STANDARD 11
    C_EXTENSIONS ON
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/perf)
