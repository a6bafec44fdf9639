// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The score display and the score board: texts, layout, the best score, the slide and the
// panel the board is composed in.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hud.h"
#include "menu.h"
#include "objects_fixture.h"
#include "stdout_capture.h"
#include "test_env.h"
#include "texture.h"
#include "util.h"

namespace {

const char* const PROMPT = "Press space to restart or 'Q' to quit";

// Returns the last n lines of text, trailing newline kept, or the whole text when it holds fewer
// lines; for "a\nb\nc\n" and n 1, the searches stop at the newlines at 5 and then 3, so the result
// is "c\n".
std::string last_lines(const std::string& text, int n) {
    size_t pos = text.size();
    // The loop looks for n + 1 newlines because the text ends in one: the first newline found
    // closes the last line, not the start of it.
    for (int i = 0; i <= n && pos > 0; i++) {
        pos = text.rfind('\n', pos - 1);
        if (pos == std::string::npos) {
            return text;
        }
    }
    return text.substr(pos + 1);
}

// ---- Score display: rules without a window ----

class HudRules : public ::testing::Test {
protected:
    // Tests below set gHighScore and gHeight, so the globals are reset on both sides to keep
    // values from leaking between tests.
    void SetUp() override { testenv::reset_globals(); }
    void TearDown() override { testenv::reset_globals(); }
};

// The best score follows the running score only once the running score passes it. With best 5,
// points one to five leave it at 5 and the sixth point raises it to 6. With best -3, the first
// point already lifts it to 1.
TEST_F(HudRules, BestScoreIsRaisedOnlyWhenPassed) {
    struct Case {
        int best;
        std::vector<int> bestAfterEachPoint;
    };
    const Case cases[] = {
        {5, {5, 5, 5, 5, 5, 6, 7}},
        {0, {1, 2, 3}},
        {-3, {1, 2}},
    };
    for (const Case& c : cases) {
        gHighScore = c.best;
        Hud hud;
        for (size_t i = 0; i < c.bestAfterEachPoint.size(); i++) {
            hud.score();
            // The score climbs by one a point only because the shown score is brought up after
            // each point.
            EXPECT_EQ(hud.get_score(), static_cast<int>(i) + 1);
            EXPECT_EQ(gHighScore, c.bestAfterEachPoint[i])
                << "best " << c.best << ", point " << i + 1;
            hud.set_score(hud.get_score());  // brings the shown score up, as update() does
        }
    }
}

// Two score() calls with no update between them both count from a shown score of 0, so the result
// is 1, not 2. set_score raises the best only above it: 7 leaves 10, 12 replaces it.
TEST_F(HudRules, PointIsCountedFromTheShownScore) {
    Hud hud;
    hud.score();
    hud.score();  // no update in between: still the running score plus one
    EXPECT_EQ(hud.get_score(), 1);
    gHighScore = 10;
    hud.set_score(7);
    EXPECT_EQ(gHighScore, 10);
    hud.set_score(12);
    EXPECT_EQ(gHighScore, 12);
    hud.score();
    // The point after set_score(12) gives 8, counted from 7 rather than from 12.
    EXPECT_EQ(hud.get_score(), 8) << "shown score was 7 when 12 was set";
}

// ---- Score display: drawn ----

class HudDrawn : public objects::RenderBed {};

// The score is padded to two digits, and its shadow is the same text drawn in black.
TEST_F(HudDrawn, TextFollowsThePointsWithTwoDigits) {
    Hud hud;
    ASSERT_TRUE(hud.init());
    EXPECT_EQ(snapshot(hud.get_text()), snapshot_of_text(gFont, "00"));
    EXPECT_EQ(snapshot(hud.get_shadow()), snapshot_of_text(gFont, "00", COLOR_BLACK));
    const struct {
        int points;
        const char* text;
    } expected[] = {{1, "01"}, {9, "09"}, {10, "10"}};
    int points = 0;
    for (const auto& e : expected) {
        // Each point is followed by update() so the next point counts from the new shown score.
        while (points < e.points) {
            hud.score();
            hud.update();
            points++;
        }
        EXPECT_EQ(snapshot(hud.get_text()), snapshot_of_text(gFont, e.text)) << e.text;
        EXPECT_EQ(snapshot(hud.get_shadow()), snapshot_of_text(gFont, e.text, COLOR_BLACK));
    }
}

// The display is centred across the window and vertically in the strip between bHeight and
// gHeight.
TEST_F(HudDrawn, PlacedOnceInTheGroundStripForTwoDigits) {
    Hud hud;
    ASSERT_TRUE(hud.init());
    const SDL_Point two = text_size(gFont, "00");
    EXPECT_EQ(hud.get_width(), two.x);
    EXPECT_EQ(hud.get_height(), two.y);
    const int x = (gWidth - two.x) / 2;
    const int y = (gHeight - bHeight - two.y) / 2 + bHeight;
    EXPECT_EQ(hud.get_pos_x(), x);
    EXPECT_EQ(hud.get_pos_y(), y);

    // 99 plus one point gives three digits. The width grows but x keeps its first value, so the
    // position is not recentred for the wider text.
    hud.set_score(99);
    hud.update();
    hud.score();
    hud.update();
    const SDL_Point three = text_size(gFont, "100");
    EXPECT_EQ(hud.get_width(), three.x);
    EXPECT_EQ(hud.get_pos_x(), x) << "a longer score grows to the right";
    EXPECT_EQ(snapshot(hud.get_text()), snapshot_of_text(gFont, "100"));
}

// INT_MIN is written as -2147483647 - 1 because 2147483648 does not fit an int. Its eleven
// characters are cut to "-214748". A short negative such as -5 is not padded.
TEST_F(HudDrawn, LongScoresAreCutToSevenCharacters) {
    const struct {
        int score;
        const char* text;
    } cases[] = {{123456789, "1234567"}, {-2147483647 - 1, "-214748"}, {-5, "-5"}};
    for (const auto& c : cases) {
        Hud hud;
        hud.set_score(c.score);
        // create_textures alone builds the texts without init, so no layout is needed to snapshot
        // them.
        ASSERT_TRUE(hud.create_textures());
        EXPECT_EQ(snapshot(hud.get_text()), snapshot_of_text(gFont, c.text)) << c.text;
    }
}

// The shadow is drawn four pixels right and down from the text, then the white text is drawn over
// it.
TEST_F(HudDrawn, ShadowSitsFourPixelsDownRightUnderTheText) {
    Hud hud;
    ASSERT_TRUE(hud.init());
    const std::vector<Uint8> ref = snapshot_of_text(gFont, "00");
    const int w = hud.get_width();
    const int h = hud.get_height();
    clear_to(128, 128, 128);
    hud.render();
    // The read area is w + 4 by h + 4 so that it also takes in the shadow, which extends past the
    // text's own size.
    std::vector<Uint8> shown(static_cast<size_t>(w + 4) * (h + 4) * 4, 0);
    SDL_Rect r = {hud.get_pos_x(), hud.get_pos_y(), w + 4, h + 4};
    ASSERT_EQ(
        SDL_RenderReadPixels(gRenderer, &r, SDL_PIXELFORMAT_ABGR8888, shown.data(), (w + 4) * 4),
        0);
    // Only channel 0 is compared. The reference rows are w pixels wide and the screen rows are w +
    // 4.
    auto refAt = [&](int x, int y) { return ref[(static_cast<size_t>(y) * w + x) * 4]; };
    auto shownAt = [&](int x, int y) { return shown[(static_cast<size_t>(y) * (w + 4) + x) * 4]; };
    int whiteChecked = 0, shadowChecked = 0;
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            if (refAt(x, y) != 255) {
                continue;
            }
            EXPECT_EQ(shownAt(x, y), 255) << "text on top at " << x << ", " << y;
            whiteChecked++;
            // A shadow pixel can be checked only where no text lies over it. Past the reference's
            // w by h there is no text, so the check is made there without a lookup.
            const bool textThere = x + 4 < w && y + 4 < h && refAt(x + 4, y + 4) != 128;
            if (!textThere) {
                // Glyph pixels that read as full white may still be a shade short of opaque.
                EXPECT_LE(shownAt(x + 4, y + 4), 4) << "shadow at " << x + 4 << ", " << y + 4;
                shadowChecked++;
            }
        }
    }
    // These counts make sure the loops actually checked pixels and could not pass on an empty
    // render.
    EXPECT_GT(whiteChecked, 0);
    EXPECT_GT(shadowChecked, 0);
}

// gFont is restored at the end so that TearDown closes the real font. EXPECT does not return
// early, so that restore always runs.
TEST_F(HudDrawn, MissingFontFailsWithItsMessage) {
    TTF_Font* saved = gFont;
    gFont = nullptr;
    Hud hud;
    StdoutCapture out;
    EXPECT_FALSE(hud.init());
    EXPECT_EQ(last_lines(out.finish(), 1), "ERROR:  Could not create HUD texture!\n");
    gFont = saved;
}

// ---- Score board: the slide, without a window ----

class MenuRules : public ::testing::Test {
protected:
    void SetUp() override { testenv::reset_globals(); }
    void TearDown() override { testenv::reset_globals(); }
};

// Each update moves the board by 32 times the direction until the distance to go, (gHeight - h) /
// 2 - (-h) / 2 with each half truncated, is covered. The last step rounds up: 360 takes 12 moves
// and settles at -216 + 384 = 168, 24 past the exact spot.
TEST_F(MenuRules, SlidesInWholeStepsAndSettlesAfterTheLastMove) {
    struct Case {
        int windowHeight, boardHeight, direction;
        int moves, restY;
    };
    const Case cases[] = {
        {720, 216, 1, 12, 168},   // 252 + 108 = 360 to go
        {721, 215, 1, 12, 169},   // 253 + 107 = 360: each half truncated
        {600, 217, 1, 10, 103},   // 191 + 108 = 299
        {642, 215, 1, 10, 105},   // 213 + 107 = 320; halving 642 in one go would give 321
        {100, 216, 1, 2, -152},   // -58 + 108 = 50
        {720, 216, -1, 8, -472},  // 252, upwards
        {720, 216, 0, 8, -216},   // counts down without moving
    };
    for (const Case& c : cases) {
        gHeight = c.windowHeight;
        Menu menu;
        // The board starts just above the window, at minus its own height, and its x of 100 must
        // never change.
        menu.set_rect(SDL_Rect{100, -c.boardHeight, 640, c.boardHeight});
        menu.start(c.direction);
        EXPECT_TRUE(menu.is_present());
        EXPECT_FALSE(menu.is_static());
        for (int i = 1; i <= c.moves; i++) {
            menu.update();
            ASSERT_FALSE(menu.is_static()) << "still moving on update " << i;
            ASSERT_EQ(menu.get_rect().y, -c.boardHeight + c.direction * 32 * i);
        }
        // Becoming static takes one more update after the last move.
        menu.update();
        EXPECT_TRUE(menu.is_static()) << "settles on the update after the last move";
        EXPECT_EQ(menu.get_rect().y, c.restY);
        // Once settled, further updates leave the board in place.
        for (int i = 0; i < 5; i++) {
            menu.update();
        }
        EXPECT_EQ(menu.get_rect().y, c.restY);
        EXPECT_EQ(menu.get_rect().x, 100);
    }
}

// Without start(), an update only marks the board static. It does not show the board or move it.
TEST_F(MenuRules, HiddenBoardOnlySettles) {
    Menu menu;
    menu.set_rect(SDL_Rect{100, -216, 640, 216});
    EXPECT_FALSE(menu.is_static());
    menu.update();
    EXPECT_TRUE(menu.is_static());
    EXPECT_FALSE(menu.is_present());
    EXPECT_EQ(menu.get_rect().y, -216);
}

// ---- Score board: drawn ----

class MenuDrawn : public objects::RenderBed {
protected:
    // The board takes its shown score from gHud, so each test has one, set up after fonts exist.
    // It is deleted before the base TearDown so that its textures are gone before the leak count
    // and the renderer closing.
    void SetUp() override {
        objects::RenderBed::SetUp();
        gHud = new Hud();
        ASSERT_TRUE(gHud->init());
    }
    void TearDown() override {
        delete_owned(gHud);
        objects::RenderBed::TearDown();
    }
};

// The width is the prompt's width plus 100 and the height is four times the big font's two-digit
// height. The board is centred across the window and waits just above it at y = -h.
TEST_F(MenuDrawn, BoardIsSizedFromItsTextsAndWaitsAboveTheWindow) {
    const int before = live_sdl_textures();
    Menu* menu = new Menu();
    ASSERT_TRUE(menu->init());
    EXPECT_EQ(live_sdl_textures(), before + 6) << "five texts and the panel";

    const int w = text_size(gFontSmall, PROMPT).x + 100;
    const int h = 4 * text_size(gFont, "00").y;
    const SDL_Rect r = menu->get_rect();
    EXPECT_EQ(r.w, w);
    EXPECT_EQ(r.h, h);
    EXPECT_EQ(r.x, (gWidth - w) / 2);
    EXPECT_EQ(r.y, -h);

    // The panel the board is composed in has the board's size and the pictures' format. That it
    // is a render target that blends shows in DrawsADarkFramedPanelOnlyWhenShown.
    Uint32 format = 0;
    int pw = 0, ph = 0;
    ASSERT_EQ(SDL_QueryTexture(menu->get_panel(), &format, nullptr, &pw, &ph), 0);
    EXPECT_EQ(format, gPixelFormat);
    EXPECT_EQ(pw, w);
    EXPECT_EQ(ph, h);

    delete menu;
    EXPECT_EQ(live_sdl_textures(), before);
}

// The margins are w / 20 from the sides and h / 10 and h / 5 from the top. Both right-hand texts
// align on the width of text 2, the label. The prompt sits at h / 2 plus twice its own height.
TEST_F(MenuDrawn, TextsSitInTheCornersAndThePromptLowRight) {
    Menu menu;
    ASSERT_TRUE(menu.init());
    const int w = menu.get_rect().w;
    const int h = menu.get_rect().h;
    const struct {
        int index, x, y;
    } expected[] = {
        {0, w / 20, h / 10},
        {1, w / 20, h / 5},
        {2, w - menu.get_text(2)->get_width() - w / 20, h / 10},
        {3, w - menu.get_text(2)->get_width() - w / 20, h / 5},
        {4, w - menu.get_text(4)->get_width() - w / 20, h / 2 + 2 * menu.get_text(4)->get_height()},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(menu.get_text(e.index)->get_pos_x(), e.x) << "text " << e.index;
        EXPECT_EQ(menu.get_text(e.index)->get_pos_y(), e.y) << "text " << e.index;
    }
}

TEST_F(MenuDrawn, ShowsTheScoresAndLabels) {
    struct Case {
        int best, score;
        const char* current;
        const char* shownBest;
    };
    // The second case shows that start() lifts the shown best to the current score when that score
    // is higher: best 3 with score 15 shows "15".
    const Case cases[] = {{12, 0, "00", "12"}, {3, 15, "15", "15"}};
    for (const Case& c : cases) {
        gHighScore = c.best;
        gHud->set_score(c.score);
        Menu menu;
        ASSERT_TRUE(menu.init());
        ASSERT_TRUE(menu.start(1));
        EXPECT_EQ(snapshot(menu.get_text(0)), snapshot_of_text(gFontSmall, "Current score"));
        EXPECT_EQ(snapshot(menu.get_text(1)), snapshot_of_text(gFont, c.current));
        EXPECT_EQ(snapshot(menu.get_text(2)), snapshot_of_text(gFontSmall, "Best score"));
        EXPECT_EQ(snapshot(menu.get_text(3)), snapshot_of_text(gFont, c.shownBest));
        EXPECT_EQ(snapshot(menu.get_text(4)), snapshot_of_text(gFontSmall, PROMPT));
    }
}

// The moves are the distance divided by 32, rounded up, and one more update settles the board. The
// 100 cap ends the loop if the board never settles. The lower edge ends within one step below the
// middle of the window.
TEST_F(MenuDrawn, ComesToRestNearTheMiddle) {
    Menu menu;
    ASSERT_TRUE(menu.init());
    const int h = menu.get_rect().h;
    const int toGo = (gHeight - h) / 2 - (-h) / 2;
    const int moves = (toGo + 31) / 32;
    ASSERT_TRUE(menu.start(1));
    int updates = 0;
    while (!menu.is_static() && updates < 100) {
        menu.update();
        updates++;
    }
    EXPECT_EQ(updates, moves + 1);
    EXPECT_EQ(menu.get_rect().y, -h + 32 * moves);
    const int lowerEdge = menu.get_rect().y + h;
    EXPECT_GE(lowerEdge, gHeight / 2);
    EXPECT_LT(lowerEdge, gHeight / 2 + 32);
}

TEST_F(MenuDrawn, DrawsADarkFramedPanelOnlyWhenShown) {
    Menu menu;
    ASSERT_TRUE(menu.init());
    // The board is placed at y 100 so that the panel lies fully inside the window.
    const SDL_Rect rest = {menu.get_rect().x, 100, menu.get_rect().w, menu.get_rect().h};
    menu.set_rect(rest);

    clear_to(153, 204, 255);
    menu.render();
    EXPECT_EQ(pixel(rest.x + 15, rest.y + rest.h - 15), (std::vector<Uint8>{153, 204, 255, 255}))
        << "hidden: nothing drawn";

    menu.start(1);
    // set_rect after start() draws the board at y 100 wherever start() leaves it.
    menu.set_rect(rest);
    clear_to(153, 204, 255);
    menu.render();
    // render() hands back the window as the target and a white draw colour.
    EXPECT_EQ(SDL_GetRenderTarget(gRenderer), nullptr);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRenderDrawColor(gRenderer, &r, &g, &b, &a);
    EXPECT_EQ((std::vector<Uint8>{r, g, b, a}), (std::vector<Uint8>{255, 255, 255, 255}));

    // The frame is drawn about ten pixels in from the panel's edges.
    const std::vector<Uint8> frame = pixel(rest.x + rest.w / 2, rest.y + 10);
    EXPECT_EQ(frame, (std::vector<Uint8>{255, 255, 255, 255})) << "top line of the frame";
    EXPECT_EQ(pixel(rest.x + 10, rest.y + rest.h / 2)[0], 255) << "left line of the frame";
    EXPECT_EQ(pixel(rest.x + rest.w - 10, rest.y + rest.h - 10)[0], 255) << "corner";
    // Black at 192 over the sky lets about a quarter of it through.
    for (SDL_Point p :
         {SDL_Point{rest.x + 15, rest.y + rest.h - 15}, SDL_Point{rest.x + 4, rest.y + 4}}) {
        const std::vector<Uint8> bg = pixel(p.x, p.y);
        // 255 - 192 = 63 of the sky passes, so red reads 153 * 63 / 255 = 37, within 2. The point
        // at (4, 4), outside the frame, shows that the dark fill covers the whole panel.
        EXPECT_NEAR(bg[0], 153 * 63 / 255, 2);
        EXPECT_NEAR(bg[1], 204 * 63 / 255, 2);
        EXPECT_NEAR(bg[2], 255 * 63 / 255, 2);
    }
    // A pixel just left of the panel stays sky, so nothing is drawn outside the board's rect.
    EXPECT_EQ(pixel(rest.x - 1, rest.y + 20), (std::vector<Uint8>{153, 204, 255, 255}));
}

// With no big font, the current score text fails and a second line reports the score textures.
// With no hud as well, the message names the high score text instead. With no small font, one line
// names the first label.
TEST_F(MenuDrawn, FailuresNameTheTextThatFailed) {
    struct Case {
        bool noFont, noSmallFont, noHud;
        std::string tail;
    };
    const Case cases[] = {
        {true, false, false,
         "ERROR:  Could not create current score text texture\n"
         "ERROR:  Could not create score textures\n"},
        {true, false, true,
         "ERROR:  Could not create high score text texture\n"
         "ERROR:  Could not create score textures\n"},
        {false, true, false, "ERROR:  Could not create current score label texture\n"},
    };
    // The real fonts and hud are put back after the loop so that TearDown frees them.
    TTF_Font* font = gFont;
    TTF_Font* small = gFontSmall;
    Hud* hud = gHud;
    for (const Case& c : cases) {
        gFont = c.noFont ? nullptr : font;
        gFontSmall = c.noSmallFont ? nullptr : small;
        gHud = c.noHud ? nullptr : hud;
        Menu menu;
        StdoutCapture out;
        EXPECT_FALSE(menu.init());
        const std::string text = out.finish();
        // A tail whose only newline is its last character is one line; otherwise it is two.
        // "…label texture\n" gives 1.
        const int lines = c.tail.find('\n') + 1 == c.tail.size() ? 1 : 2;
        EXPECT_EQ(last_lines(text, lines), c.tail) << text;
    }
    gFont = font;
    gFontSmall = small;
    gHud = hud;
}

// With gHud null, start() still succeeds. The current score keeps the "04" made at init, while the
// best is refreshed to "09".
TEST_F(MenuDrawn, StartWithoutHudKeepsTheShownScore) {
    gHud->set_score(4);
    Menu menu;
    ASSERT_TRUE(menu.init());
    Hud* hud = gHud;
    gHud = nullptr;
    gHighScore = 9;
    EXPECT_TRUE(menu.start(1));
    gHud = hud;
    EXPECT_EQ(snapshot(menu.get_text(1)), snapshot_of_text(gFont, "04"));
    EXPECT_EQ(snapshot(menu.get_text(3)), snapshot_of_text(gFont, "09"));
}

}  // namespace
