// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "menu.h"

#include <cstdio>

#include "hud.h"
#include "texture.h"
#include "util.h"

namespace {
enum { TEXT_CURRENT_LABEL = 0, TEXT_CURRENT, TEXT_BEST_LABEL, TEXT_BEST, TEXT_PROMPT, TEXT_COUNT };

const int SCORE_TEXT_SIZE = 8;  // digits plus terminator; snprintf cuts anything longer
const int SLIDE_STEP = 32;      // pixels per frame
const int FRAME_INSET = 10;     // the white frame lies this far inside the board's edges
const Uint8 PANEL_ALPHA = 192;

bool render_number(Texture* text, int value) {
    char buf[SCORE_TEXT_SIZE];
    snprintf(buf, sizeof buf, "%02d", value);
    return text->create_texture_from_string(gFont, buf, colors[COLOR_WHITE]);
}
}  // namespace

Menu::Menu() {}

Menu::~Menu() {
    free_textures();
}

bool Menu::init() {
    free_textures();
    for (Texture*& t : texts) {
        t = new Texture();
    }
    if (!update_scores()) {
        puts("ERROR:  Could not create score textures");
        return false;
    }
    if (!texts[TEXT_CURRENT_LABEL]->create_texture_from_string(gFontSmall, "Current score",
                                                               colors[COLOR_WHITE])) {
        puts("ERROR:  Could not create current score label texture");
        return false;
    }
    if (!texts[TEXT_BEST_LABEL]->create_texture_from_string(gFontSmall, "Best score",
                                                            colors[COLOR_WHITE])) {
        puts("ERROR:  Could not create best score label texture");
        return false;
    }
    if (!texts[TEXT_PROMPT]->create_texture_from_string(
            gFontSmall, "Press space to restart or 'Q' to quit", colors[COLOR_WHITE])) {
        puts("ERROR:  Could not create 'press space' text texture");
        return false;
    }

    // Sized from the prompt and the big score digits; it starts just above the window.
    panelRect.w = texts[TEXT_PROMPT]->get_width() + 100;
    panelRect.h = 4 * texts[TEXT_CURRENT]->get_height();
    panelRect.x = (gWidth - panelRect.w) / 2;
    panelRect.y = -panelRect.h;

    // A board that could not get its target is simply never drawn (see render).
    panel = create_target_texture(panelRect.w, panelRect.h);

    layout();
    return true;
}

void Menu::free_textures() {
    for (Texture*& t : texts) {
        free_texture(t);
    }
    destroy_sdl_texture(panel);
    panelStale = true;
}

void Menu::free_texture(Texture*& texture) {
    delete_owned(texture);
}

// Positions are board coordinates: the texts are drawn into the panel, not the window.
void Menu::layout() {
    const int w = panelRect.w;
    const int h = panelRect.h;
    const int margin = w / 20;
    Texture* const* t = texts;
    if (!t[TEXT_CURRENT_LABEL] || !t[TEXT_CURRENT] || !t[TEXT_BEST_LABEL] || !t[TEXT_BEST] ||
        !t[TEXT_PROMPT]) {
        return;
    }
    t[TEXT_CURRENT_LABEL]->set_position(margin, h / 10);
    t[TEXT_CURRENT]->set_position(t[TEXT_CURRENT_LABEL]->get_pos_x(), h / 5);
    t[TEXT_BEST_LABEL]->set_position(w - t[TEXT_BEST_LABEL]->get_width() - margin, h / 10);
    t[TEXT_BEST]->set_position(t[TEXT_BEST_LABEL]->get_pos_x(), h / 5);
    t[TEXT_PROMPT]->set_position(w - t[TEXT_PROMPT]->get_width() - margin,
                                 h / 2 + 2 * t[TEXT_PROMPT]->get_height());
}

bool Menu::update_scores() {
    if (!texts[TEXT_CURRENT] || !texts[TEXT_BEST]) {
        return false;
    }
    // Without a Hud (a reset that failed half-way) the current score keeps what it shows.
    if (gHud && !render_number(texts[TEXT_CURRENT], gHud->get_score())) {
        puts("ERROR:  Could not create current score text texture");
        return false;
    }
    if (!render_number(texts[TEXT_BEST], gHighScore)) {
        puts("ERROR:  Could not create high score text texture");
        return false;
    }
    panelStale = true;
    return true;
}

bool Menu::start(int direction) {
    const int h = panelRect.h;
    const int y = panelRect.y;
    slideDir = direction;
    // Each halving truncates on its own before the subtraction.
    if (direction > 0) {
        slideLeft = (gHeight - h) / 2 - y / 2;
    } else {
        slideLeft = (gHeight - h) / 2;
    }
    onScreen = true;
    settled = false;
    return update_scores();
}

void Menu::update() {
    if (settled) {
        return;
    }
    // Whole steps: the board may come to rest up to 31 pixels below the exact middle, and it
    // settles on the frame after its last move.
    if (slideLeft > 0) {
        panelRect.y += slideDir * SLIDE_STEP;
        slideLeft -= SLIDE_STEP;
    } else {
        settled = true;
    }
}

// The board's picture changes only when a score is rendered anew, so it is composed then, on
// the first frame that shows it, and laid over the game in one copy every frame.
void Menu::render() {
    if (!onScreen || !panel) {
        return;
    }
    if (panelStale) {
        // Without its own target the drawing below would land on the window: skip the board
        // this frame and try again on the next.
        if (!compose_panel()) {
            return;
        }
        panelStale = false;
    }
    SDL_RenderCopy(gRenderer, panel, nullptr, &panelRect);
}

bool Menu::compose_panel() {
    if (SDL_SetRenderTarget(gRenderer, panel) != 0) {
        return false;
    }
    const int w = panelRect.w;
    const int h = panelRect.h;
    SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, PANEL_ALPHA);
    SDL_RenderClear(gRenderer);
    for (Texture* t : texts) {
        if (t) {
            t->render_self();
        }
    }
    SDL_SetRenderDrawColor(gRenderer, 255, 255, 255, 255);
    SDL_RenderDrawLine(gRenderer, FRAME_INSET, FRAME_INSET, w - FRAME_INSET, FRAME_INSET);
    SDL_RenderDrawLine(gRenderer, w - FRAME_INSET, FRAME_INSET, w - FRAME_INSET, h - FRAME_INSET);
    SDL_RenderDrawLine(gRenderer, w - FRAME_INSET, h - FRAME_INSET, FRAME_INSET, h - FRAME_INSET);
    SDL_RenderDrawLine(gRenderer, FRAME_INSET, h - FRAME_INSET, FRAME_INSET, FRAME_INSET);
    SDL_SetRenderTarget(gRenderer, nullptr);
    return true;
}
