# SPDX-FileCopyrightText: The Gubbleton developers
# SPDX-License-Identifier: Zlib
# Bakes every picture, sound and the music from source with our own tool, copies the font from
# Debian's fonts-eurofurence, and lays both out in the run folder's data/.
file(GLOB BAKE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/bake/*.cpp)
add_executable(bake_assets ${BAKE_SOURCES})
target_include_directories(bake_assets PRIVATE ${CMAKE_SOURCE_DIR}/tools/bake)
set(FONT_SOURCE /usr/share/fonts/truetype/eurofurence/eurof75.ttf)
# The A button is sized from the font's own metrics, so the baker reads the same font file.
target_compile_definitions(bake_assets PRIVATE BAKE_FONT_SOURCE="${FONT_SOURCE}")
target_link_libraries(bake_assets PRIVATE
    SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf SDL2::SDL2 PkgConfig::VORBIS m)

set(BAKED_FILES
    gfx/abutton.png gfx/face1.png gfx/pipe-top.png gfx/pipe-body.png gfx/ground1.png
    gfx/clouds.png gfx/buildings-day.png gfx/buildings-night.png gfx/bushes-day.png
    gfx/bushes-night.png
    sfx/sound_punch.ogg sfx/sound_flap.ogg sfx/sound_score.ogg
    music/silly-fun.ogg)
list(TRANSFORM BAKED_FILES PREPEND ${GUBBLETON_DATA_DIR}/ OUTPUT_VARIABLE BAKED_PATHS)

add_custom_command(
    OUTPUT ${BAKED_PATHS}
    COMMAND bake_assets ${GUBBLETON_DATA_DIR}
    DEPENDS bake_assets ${FONT_SOURCE}
    COMMENT "Baking pictures, sounds and music"
    VERBATIM)

set(FONT_PATH ${GUBBLETON_DATA_DIR}/fonts/Minercraftory.ttf)
add_custom_command(
    OUTPUT ${FONT_PATH}
    COMMAND ${CMAKE_COMMAND} -E copy ${FONT_SOURCE} ${FONT_PATH}
    DEPENDS ${FONT_SOURCE}
    COMMENT "Copying the game font"
    VERBATIM)

add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/CREDITS.txt
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/CREDITS.txt ${CMAKE_BINARY_DIR}/CREDITS.txt
    DEPENDS ${CMAKE_SOURCE_DIR}/CREDITS.txt
    VERBATIM)

# The desktop icons, drawn by the baker (the larger ones around the baked face).
set(ICON_SIZES 16 24 32 48 64 128 256)
set(ICON_DIR ${CMAKE_BINARY_DIR}/icons)
list(TRANSFORM ICON_SIZES REPLACE "(.+)" "${ICON_DIR}/gubbleton-\\1.png" OUTPUT_VARIABLE ICON_PATHS)
add_custom_command(
    OUTPUT ${ICON_PATHS}
    COMMAND bake_assets --icons ${GUBBLETON_DATA_DIR}/gfx/face1.png ${ICON_DIR}
    DEPENDS bake_assets ${GUBBLETON_DATA_DIR}/gfx/face1.png
    COMMENT "Drawing the desktop icons"
    VERBATIM)

# The window's own icon, which the game reads at start: the 32-pixel drawing, which window
# managers show at 16 to 48 pixels in title bars and task bars.
set(WINDOW_ICON ${GUBBLETON_DATA_DIR}/gfx/icon.png)
add_custom_command(
    OUTPUT ${WINDOW_ICON}
    COMMAND ${CMAKE_COMMAND} -E copy ${ICON_DIR}/gubbleton-32.png ${WINDOW_ICON}
    DEPENDS ${ICON_DIR}/gubbleton-32.png
    VERBATIM)
list(APPEND BAKED_FILES gfx/icon.png)

# The best-score file data/gb.dat is the player's: nothing here writes or removes it.
add_custom_target(assets ALL
    DEPENDS ${BAKED_PATHS} ${FONT_PATH} ${CMAKE_BINARY_DIR}/CREDITS.txt ${ICON_PATHS} ${WINDOW_ICON})
add_dependencies(gubbleton assets)

# A review aid, not part of the game: draws every baked picture on the day and the night sky.
#   build/contact_sheet build/data docs/art.png
add_executable(contact_sheet ${CMAKE_SOURCE_DIR}/tools/contact/contact_sheet.cpp)
target_link_libraries(contact_sheet PRIVATE
    SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf SDL2::SDL2)
set_target_properties(contact_sheet PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(contact_sheet assets)
