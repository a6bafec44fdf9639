// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "render.h"

#include "buildings.h"
#include "bushes.h"
#include "clouds.h"
#include "face.h"
#include "ground.h"
#include "hud.h"
#include "menu.h"
#include "pipes.h"
#include "stars.h"
#include "texture.h"
#include "util.h"

namespace {
void render_scenery_back() {
    if (gClouds) {
        gClouds->render();
    }
    if (gBuildings) {
        gBuildings->render();
    }
    if (gBushes) {
        gBushes->render();
    }
}
}  // namespace

void render() {
    const SDL_Color sky = colors[currentTimeOfDay == TIME_NIGHT ? COLOR_SKY_NIGHT : COLOR_SKY_DAY];
    SDL_SetRenderDrawColor(gRenderer, sky.r, sky.g, sky.b, 255);
    SDL_RenderClear(gRenderer);
    if (currentScreen == SCREEN_MAIN) {
        render_main();
    } else if (currentScreen == SCREEN_INTRO) {
        render_main();
        render_intro();
    }
}

// Back to front: the face passes behind the pipes and the ground; the Hud and the board
// cover everything.
void render_main() {
    if (currentTimeOfDay == TIME_NIGHT && gStars) {
        gStars->render();
    }
    render_scenery_back();
    if (gFace) {
        gFace->render();
    }
    if (gPipes) {
        gPipes->render();
    }
    if (gGround) {
        gGround->render();
    }
    if (gHud) {
        gHud->render();
    }
    if (gMenu) {
        gMenu->render();
    }
}

void render_intro() {
    // The scenery and the face are drawn a second time, over the pipes, the Hud and the board.
    render_scenery_back();
    if (gFace) {
        gFace->render();
    }
    if (gGround) {
        gGround->render();
    }

    gIntroTextShadow->set_position((gWidth - gIntroTextShadow->get_width()) / 2 + 4,
                                   bHeight + gIntroTextShadow->get_height() / 2 + 4);
    gIntroText->set_position((gWidth - gIntroText->get_width()) / 2,
                             bHeight + gIntroText->get_height() / 2);
    // Asked every frame: a gamepad plugged in later gets its button drawn into the prompt.
    if (SDL_NumJoysticks() > 0) {
        const int x = gIntroText->get_pos_x() + static_cast<int>(gIntroText->get_width() / 2.5);
        const int y = gIntroText->get_pos_y() + gIntroText->get_height() / 4;
        gAButton->render(x, y, gAButton->get_width(), gAButton->get_height(), nullptr);
    }
    gIntroTextShadow->render_self();
    gIntroText->render_self();

    SDL_Rect panel;
    panel.w = gWidth / 2;
    panel.h = gHeight / 3;
    panel.x = (gWidth - panel.w) / 2;
    panel.y = gHeight / 20;
    SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 192);
    SDL_RenderFillRect(gRenderer, &panel);

    Texture* lines[] = {gCreditsText1, gCreditsText2, gCreditsText3};
    for (int i = 0; i < 3; i++) {
        lines[i]->set_position(panel.x + (panel.w - lines[i]->get_width()) / 2,
                               panel.y + (2 * i + 1) * lines[i]->get_height());
        lines[i]->render_self();
    }
}
