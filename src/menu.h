// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The game-over score board: a translucent panel that slides down from above the window and
// shows the score of the game, the best score and how to go on.
#pragma once

#include <SDL.h>

class Texture;

class Menu {
public:
    Menu();
    ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    bool init();
    void free_textures();
    void free_texture(Texture*& texture);
    void layout();
    bool update_scores();
    bool start(int direction);
    void update();
    void render();
    bool is_present() const { return onScreen; }
    bool is_static() const { return settled; }
    // The panel is composed again before it is next drawn: the renderer lost what its targets
    // held.
    void redraw() { panelStale = true; }

    // For tests and tools.
    SDL_Rect get_rect() const { return panelRect; }
    void set_rect(const SDL_Rect& rect) {
        panelRect = rect;
        panelStale = true;
    }
    SDL_Texture* get_panel() const { return panel; }
    Texture* get_text(int i) const { return texts[i]; }

private:
    bool compose_panel();

    bool onScreen = false;
    bool panelStale = true;  // the panel does not yet show the current texts
    bool settled = false;
    SDL_Texture* panel = nullptr;
    Texture* texts[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    SDL_Rect panelRect = {0, 0, 0, 0};
    int slideLeft = 0;
    int slideDir = 0;
};
