// Music and sound effects on and off.
#pragma once

void toggle_music();
void toggle_sounds();
