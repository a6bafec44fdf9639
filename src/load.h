// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// Loading of the assets from data/ and creation of the game objects.
#pragma once

bool load_media();
bool load_gfx();
bool load_sounds();
bool load_music();
bool load_fonts();
bool load_text();
bool load_files();
bool load_objects();
bool load_player();
bool load_pipes();
bool load_ground();
bool load_hud();
bool load_menu();
bool load_clouds();
bool load_buildings();
bool load_bushes();
bool load_stars();
