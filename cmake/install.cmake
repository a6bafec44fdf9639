# SPDX-FileCopyrightText: The Gubbleton developers
# SPDX-License-Identifier: Zlib
# Installing the game like a desktop game, and the Debian package made from the same tree.
#
#   cmake --install build --prefix P        (or: make install PREFIX=P, DESTDIR works too)
#
# puts the game program and the launcher's message box in P/libexec/gubbleton/ (players never
# start them directly), its pictures, sounds, music, font link and CREDITS.txt in
# P/share/gubbleton/, and the launcher P/bin/gubbleton, which runs the game in the player's own
# folder (packaging/gubbleton.sh.in).
# Around them: the desktop entry, the icons, the AppStream metainfo, the manual page and the
# package's copyright and changelog. Nothing is installed outside P.

# A build that borrows its assets from another (the sanitizer build) installs nothing.
if(NOT TARGET assets)
    return()
endif()

include(GNUInstallDirs)

set(GUBBLETON_APP_ID org.example.gubbleton)
set(GUBBLETON_PRIVATE_DIR ${CMAKE_INSTALL_LIBEXECDIR}/gubbleton)
set(GUBBLETON_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/gubbleton)
set(PACKAGING_SOURCE ${CMAKE_SOURCE_DIR}/packaging)
set(PACKAGING_BUILD ${CMAKE_BINARY_DIR}/packaging)

# The launcher finds the game and its files from its own folder, so that a moved prefix still
# works: relative paths from the bin folder, or absolute ones when a folder was set absolute.
function(path_from_bindir out bindir dir)
    if(IS_ABSOLUTE "${dir}" OR IS_ABSOLUTE "${bindir}")
        set(path "${CMAKE_INSTALL_PREFIX}/${dir}")
        if(IS_ABSOLUTE "${dir}")
            set(path "${dir}")
        endif()
    else()
        file(RELATIVE_PATH path "/prefix/${bindir}" "/prefix/${dir}")
    endif()
    set(${out} "${path}" PARENT_SCOPE)
endfunction()
# The launcher's folder: bin/, except under /usr, the distribution's own prefix, where Debian's
# policy puts games in /usr/games (on every player's PATH there). The Debian package installs into
# /usr, so it follows that policy.
set(GUBBLETON_GAMES_DIR games)
foreach(launcher_dir ${CMAKE_INSTALL_BINDIR} ${GUBBLETON_GAMES_DIR})
    path_from_bindir(GAME_FROM_BIN ${launcher_dir} ${GUBBLETON_PRIVATE_DIR}/gubbleton)
    path_from_bindir(DATA_FROM_BIN ${launcher_dir} ${GUBBLETON_SHARE_DIR})
    string(MAKE_C_IDENTIFIER ${launcher_dir} launcher_key)
    configure_file(${PACKAGING_SOURCE}/gubbleton.sh.in
        ${PACKAGING_BUILD}/launcher-${launcher_key}/gubbleton @ONLY)
endforeach()

# The manual page and the changelog go compressed, as Debian wants them.
set(MAN_PAGE ${PACKAGING_BUILD}/gubbleton.6.gz)
set(CHANGELOG ${PACKAGING_BUILD}/changelog.gz)
foreach(pair "gubbleton.6;${MAN_PAGE}" "changelog;${CHANGELOG}")
    list(GET pair 0 source)
    list(GET pair 1 target)
    string(REGEX REPLACE "\\.gz$" "" plain ${target})
    add_custom_command(
        OUTPUT ${target}
        COMMAND ${CMAKE_COMMAND} -E copy ${PACKAGING_SOURCE}/${source} ${plain}
        COMMAND gzip -9nf ${plain}
        DEPENDS ${PACKAGING_SOURCE}/${source}
        VERBATIM)
endforeach()
add_custom_target(packaging_files ALL DEPENDS ${MAN_PAGE} ${CHANGELOG})

# The message box that the launcher shows when a start from a desktop menu fails.
add_executable(message_box ${CMAKE_SOURCE_DIR}/src/launcher/message_box.cpp)
target_link_libraries(message_box PRIVATE SDL2::SDL2)
set_target_properties(message_box PROPERTIES OUTPUT_NAME message-box
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# ---- The game ----
install(TARGETS gubbleton message_box RUNTIME DESTINATION ${GUBBLETON_PRIVATE_DIR})
# A stripped install (the package) drops the compiler's .comment and the .note section as well,
# as Debian's own packages do.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        foreach(program gubbleton message-box)
            execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                --remove-section=.note
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${GUBBLETON_PRIVATE_DIR}/\${program}\"
                COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()
")
string(MAKE_C_IDENTIFIER ${CMAKE_INSTALL_BINDIR} bin_key)
string(MAKE_C_IDENTIFIER ${GUBBLETON_GAMES_DIR} games_key)
install(CODE "
    set(launcher_dir \"${CMAKE_INSTALL_BINDIR}\")
    set(launcher \"${PACKAGING_BUILD}/launcher-${bin_key}/gubbleton\")
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
        set(launcher_dir \"${GUBBLETON_GAMES_DIR}\")
        set(launcher \"${PACKAGING_BUILD}/launcher-${games_key}/gubbleton\")
    endif()
    if(NOT IS_ABSOLUTE \"\${launcher_dir}\")
        set(launcher_dir \"\${CMAKE_INSTALL_PREFIX}/\${launcher_dir}\")
    endif()
    file(INSTALL DESTINATION \"\${launcher_dir}\" TYPE PROGRAM FILES \"\${launcher}\")
")
# Only the baked files: never the build's own best score, data/gb.dat.
foreach(file ${BAKED_FILES})
    get_filename_component(folder ${file} DIRECTORY)
    install(FILES ${GUBBLETON_DATA_DIR}/${file} DESTINATION ${GUBBLETON_SHARE_DIR}/${folder})
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/CREDITS.txt DESTINATION ${GUBBLETON_SHARE_DIR})

# The font is Debian's fonts-eurofurence, used unmodified: the installed game links to it rather
# than shipping a second copy (relative when it lies under the prefix, as in the package).
install(CODE "
    set(font_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${GUBBLETON_SHARE_DIR}/fonts\")
    set(font_target \"${FONT_SOURCE}\")
    string(FIND \"${FONT_SOURCE}\" \"\${CMAKE_INSTALL_PREFIX}/\" at)
    if(at EQUAL 0)
        file(RELATIVE_PATH font_target \"\${CMAKE_INSTALL_PREFIX}/${GUBBLETON_SHARE_DIR}/fonts\"
            \"${FONT_SOURCE}\")
    endif()
    message(STATUS \"Installing: \${font_dir}/Minercraftory.ttf -> \${font_target}\")
    file(MAKE_DIRECTORY \"\${font_dir}\")
    file(CREATE_LINK \"\${font_target}\" \"\${font_dir}/Minercraftory.ttf\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${font_dir}/Minercraftory.ttf\")
")

# ---- The desktop ----
install(FILES ${PACKAGING_SOURCE}/${GUBBLETON_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PACKAGING_SOURCE}/${GUBBLETON_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${ICON_SIZES})
    install(FILES ${ICON_DIR}/gubbleton-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME gubbleton.png)
endforeach()
install(FILES ${MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PACKAGING_SOURCE}/copyright ${CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})

# ---- The Debian package: make package (cpack -G DEB in the build folder) ----
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gubbleton)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Gubbleton developers")
set(CPACK_PACKAGE_CONTACT "The Gubbleton developers <gubbleton@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game: flap a flying face through gaps between pipes")
# Debian wraps nothing: lines of at most 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Gubbleton is a small one-player arcade game in a desktop window. Keep the"
    "flying face in the air by flapping (space bar, mouse or gamepad) and steer it"
    "through the gaps of the pipe pairs that scroll in from the right; each pair"
    "passed is a point. Touch a pipe or the ground and the score board slides in"
    "with the score of the game and the best score."
    ""
    "The sky is drawn by day or by night, with clouds, a skyline and a hedge"
    "scrolling past behind the pipes. Every player keeps a best score of their"
    "own, in ~/.local/share/gubbleton.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps; the font is only opened at run time, and the music and
# sounds need SDL_mixer's Ogg Vorbis decoder.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-eurofurence, libvorbisfile3")
include(CPack)
