// Drawing of one frame (not presented).
#pragma once

void render();
void render_main();
void render_intro();
