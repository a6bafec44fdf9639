// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The running score, shown as two-digit text with a shadow in the ground strip. It also raises
// the best score the moment the running score passes it.
#pragma once

class Texture;

class Hud {
public:
    Hud();
    ~Hud();
    Hud(const Hud&) = delete;
    Hud& operator=(const Hud&) = delete;

    bool init();
    void free_textures();
    bool create_textures();
    void layout();
    void score();
    void set_score(int score);
    int get_score() const { return currentScore; }
    void update();
    void render();

    void set_position(int x, int y) {
        posX = x;
        posY = y;
    }
    int get_pos_x() const { return posX; }
    int get_pos_y() const { return posY; }
    void set_width(int w) { textW = w; }
    void set_height(int h) { textH = h; }
    int get_width() const { return textW; }
    int get_height() const { return textH; }

    // For tests and tools.
    Texture* get_text() const { return scoreText; }
    Texture* get_shadow() const { return scoreShadow; }

private:
    int posX = 0;
    int posY = 0;
    int textW = 0;
    int textH = 0;
    Texture* scoreText = nullptr;
    Texture* scoreShadow = nullptr;
    int shownScore = 0;
    int currentScore = 0;
};
