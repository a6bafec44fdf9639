// Desktop fullscreen on and off.
#pragma once

void toggle_fullscreen();
