// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "hud.h"

#include <cstdio>

#include "texture.h"
#include "util.h"

namespace {
// Room for the digits and the terminator; snprintf cuts anything longer.
const int SCORE_TEXT_SIZE = 8;
const int SHADOW_OFFSET = 4;
}  // namespace

Hud::Hud() {}

Hud::~Hud() {
    free_textures();
    posX = 0;
    posY = 0;
    textW = 0;
    textH = 0;
}

bool Hud::init() {
    if (!create_textures()) {
        return false;
    }
    layout();
    return true;
}

void Hud::free_textures() {
    delete_owned(scoreText);
    delete_owned(scoreShadow);
}

bool Hud::create_textures() {
    free_textures();
    char text[SCORE_TEXT_SIZE];
    snprintf(text, sizeof text, "%02d", currentScore);

    scoreText = new Texture();
    scoreShadow = new Texture();
    if (!scoreText->create_texture_from_string(gFont, text, colors[COLOR_WHITE])) {
        puts("ERROR:  Could not create HUD texture!");
        return false;
    }
    if (!scoreShadow->create_texture_from_string(gFont, text, colors[COLOR_BLACK])) {
        puts("ERROR:  Could not create HUD shadow texture!");
        return false;
    }
    textW = scoreText->get_width();
    textH = scoreText->get_height();
    return true;
}

// Placed once, for "00": a longer score grows to the right from the same left edge.
void Hud::layout() {
    posX = (gWidth - textW) / 2;
    posY = (gHeight - bHeight - textH) / 2 + bHeight;
}

void Hud::score() {
    // update() brings shownScore up to date every frame and at most one pair is passed per
    // step, so this is the running score plus one.
    currentScore = shownScore + 1;
    if (currentScore > gHighScore) {
        gHighScore = currentScore;
    }
}

void Hud::set_score(int score) {
    shownScore = currentScore;
    currentScore = score;
    if (score > gHighScore) {
        gHighScore = score;
    }
}

void Hud::update() {
    if (shownScore < currentScore) {
        shownScore = currentScore;
        // A failure has printed its line; the next point tries again.
        create_textures();
    }
}

void Hud::render() {
    if (scoreShadow) {
        scoreShadow->render(posX + SHADOW_OFFSET, posY + SHADOW_OFFSET, textW, textH, nullptr);
    }
    if (scoreText) {
        scoreText->render(posX, posY, textW, textH, nullptr);
    }
}
