// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The face: gravity, flaps, limits, ground and ceiling, tilt, the flap latch, death, and the
// row colliders made from its picture.
#include "face.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "collision.h"
#include "menu.h"
#include "objects_fixture.h"
#include "stdout_capture.h"
#include "test_env.h"
#include "texture.h"
#include "util.h"

namespace {

using objects::joy_event;
using objects::key_event;
using objects::mouse_event;

// The rules need no window: a face without a picture, sized by hand.
class FaceRules : public ::testing::Test {
protected:
    // No texture is loaded, so the size is set by hand. y 100 is the place the revive test later
    // checks is kept.
    void SetUp() override {
        testenv::reset_globals();
        face.set_dimensions(40, 40);
        face.set_position(620, 100);
    }
    // The ground test creates gMenu with new, so it is deleted here before the globals are reset.
    void TearDown() override {
        delete_owned(gMenu);
        testenv::reset_globals();
    }
    Face face;
};

TEST_F(FaceRules, GravityActsEveryThirdUpdateFromRest) {
    // From rest, lift grows by one on every third update (the 3rd and the 6th), and each update
    // moves y by the lift just computed.
    const int speeds[] = {0, 0, 1, 1, 1, 2};
    for (int i = 0; i < 6; i++) {
        const int before = face.get_pos_y();
        face.update();
        EXPECT_EQ(face.get_lift(), speeds[i]) << "after update " << i + 1;
        EXPECT_EQ(face.get_pos_y() - before, speeds[i]) << "move of update " << i + 1;
    }
}

TEST_F(FaceRules, FlapStartsOrAddsToTheRise) {
    struct Case {
        int before, after;
    };
    // A flap from a lift of 0 or more sets the lift to -5. A flap while already rising adds -5,
    // for example -1 becomes -6. Flaps stacked from -15 reach -20, past the limit, until the next
    // update.
    const Case cases[] = {{7, -5}, {0, -5}, {1, -5}, {-1, -6}, {-5, -10}, {-10, -15}, {-15, -20}};
    for (const Case& c : cases) {
        face.set_lift(c.before);
        // The latch is cleared before each flap, and the check below shows that flap() sets it
        // again.
        face.set_flapped(false);
        face.flap();
        EXPECT_EQ(face.get_lift(), c.after) << "flap at speed " << c.before;
        EXPECT_TRUE(face.get_flapped());
    }
    // The next update brings -20 back to the limit (no gravity on this update).
    face.update();
    EXPECT_EQ(face.get_lift(), -16);
}

TEST_F(FaceRules, SpeedStaysWithinSixteenBothWays) {
    struct Case {
        int lift, expected;
        const char* why;
    };
    // Three updates from rest: the third one is a gravity step.
    const Case cases[] = {
        {16, 16, "gravity never goes past the limit"},
        {15, 16, "gravity reaches the limit"},
        {40, 16, "far beyond is brought back"},
        {-40, -15, "limited to -16, then one gravity step"},
    };
    for (const Case& c : cases) {
        Face f;
        f.set_dimensions(40, 40);
        // Starting at y 1000 with a large bHeight, three updates at a lift of 16 move the face at
        // most 48 pixels, so neither the ground nor the ceiling changes the lift.
        f.set_position(620, 1000);
        bHeight = 100000;  // room to fall and to rise
        f.set_lift(c.lift);
        f.update();
        // The ±16 limit already holds after the first update, before any gravity step.
        EXPECT_LE(f.get_lift(), 16) << c.why;
        EXPECT_GE(f.get_lift(), -16) << c.why;
        f.update();
        f.update();
        EXPECT_EQ(f.get_lift(), c.expected) << c.why;
    }
}

TEST_F(FaceRules, CeilingStopsTheRiseHarmlessly) {
    // A lift of -10 from y 3 would reach y -7. The face is stopped at 0 with its lift zeroed, and
    // it neither dies nor stops the world.
    face.set_position(620, 3);
    face.set_lift(-10);
    face.update();
    EXPECT_EQ(face.get_pos_y(), 0);
    EXPECT_EQ(face.get_lift(), 0);
    EXPECT_TRUE(face.is_alive());
    EXPECT_EQ(gMoveSpeed, DEFAULT_MOVE_SPEED);
}

TEST_F(FaceRules, GroundKillsOnceAndHoldsTheFace) {
    // The kill plays a sound, so a mixer must be open, and the menu is created so the kill can
    // show it.
    objects::MixerBed mixer;
    ASSERT_TRUE(mixer.ok()) << Mix_GetError();
    gMenu = new Menu();
    gMenu->set_rect(SDL_Rect{0, -216, 600, 216});

    // Two pixels above the ground with lift 5, the move would overshoot by 3. The face is set
    // exactly at bHeight minus its height.
    face.set_position(620, bHeight - 40 - 2);
    face.set_lift(5);
    face.update();
    EXPECT_EQ(face.get_pos_y(), bHeight - 40) << "placed exactly on the ground";
    EXPECT_FALSE(face.is_alive());
    // A dying face gets a lift of GRAVITY, whatever its lift was before.
    EXPECT_EQ(face.get_lift(), GRAVITY);
    EXPECT_EQ(gMoveSpeed, 0);
    EXPECT_TRUE(gMenu->is_present());
    EXPECT_EQ(objects::channels_playing(gFaceKilled), 1);

    // A second kill would stop the world again and play again.
    gMoveSpeed = DEFAULT_MOVE_SPEED;
    // With the world moving again, thirty updates keep the face on the ground and leave gMoveSpeed
    // alone, so no second kill happens there.
    for (int i = 0; i < 30; i++) {
        face.update();
        ASSERT_EQ(face.get_pos_y(), bHeight - 40);
    }
    EXPECT_EQ(gMoveSpeed, DEFAULT_MOVE_SPEED);
    EXPECT_EQ(objects::channels_playing(gFaceKilled), 1);
}

TEST_F(FaceRules, KillWithoutBoardStillStopsTheWorld) {
    // gMenu is null after the reset, and the kill still zeroes the world speed and sets the lift.
    face.set_lift(-12);
    face.kill();
    EXPECT_FALSE(face.is_alive());
    EXPECT_EQ(face.get_lift(), GRAVITY);
    EXPECT_EQ(gMoveSpeed, 0);
}

// live() brings a dead face back and touches nothing else: it flaps again, and the ground kills
// it again.
TEST_F(FaceRules, RevivedFaceFlapsAgainAndCanDieAgain) {
    objects::MixerBed mixer;
    ASSERT_TRUE(mixer.ok()) << Mix_GetError();
    face.kill();
    SDL_Event press = key_event(SDL_KEYDOWN, SDLK_SPACE);
    SDL_Event release = key_event(SDL_KEYUP, SDLK_SPACE);
    face.events(press);
    ASSERT_EQ(face.get_lift(), GRAVITY) << "a dead face does not flap";

    // live() only marks the face alive: the lift, the place and the stopped world stay as they
    // were.
    face.live();
    EXPECT_EQ(face.get_lift(), GRAVITY);
    EXPECT_EQ(face.get_pos_y(), 100);
    EXPECT_EQ(gMoveSpeed, 0) << "the world stays stopped";
    // The release clears the latch, so the next press counts as a new one.
    face.events(release);
    face.events(press);
    EXPECT_EQ(face.get_lift(), -5) << "alive again: the press flaps";
    EXPECT_EQ(objects::channels_playing(gFlap), 1);

    // One pixel above the ground with lift 5, the next update lands. The world speed is set back
    // so the kill can be seen zeroing it.
    face.set_position(620, bHeight - 40 - 1);
    face.set_lift(5);
    gMoveSpeed = DEFAULT_MOVE_SPEED;
    face.update();
    EXPECT_FALSE(face.is_alive());
    EXPECT_EQ(gMoveSpeed, 0);
    EXPECT_EQ(objects::channels_playing(gFaceKilled), 2) << "the second death has its sound too";
}

TEST_F(FaceRules, TiltFollowsTheSpeedByTwoDegrees) {
    // Falling at full speed: 2 degrees an update up to 16, then it stays.
    face.set_position(620, 0);
    face.set_lift(16);
    for (int i = 1; i <= 10; i++) {
        face.update();
        EXPECT_DOUBLE_EQ(face.get_tilt(), i < 8 ? 2.0 * i : 16.0) << "update " << i;
    }

    // An odd speed makes the angle swing between the even values around it.
    Face odd;
    odd.set_dimensions(40, 40);
    odd.set_position(620, 100);
    // From a tilt of 4 toward a lift of 5, the two-degree step overshoots to 6 and then comes back
    // to 4.
    odd.set_lift(5);
    odd.set_tilt(4.0);
    odd.update();
    EXPECT_DOUBLE_EQ(odd.get_tilt(), 6.0);
    odd.update();
    EXPECT_DOUBLE_EQ(odd.get_tilt(), 4.0);
    // The lift is still 5 because gravity only acts on the third update of a fresh face.
    EXPECT_EQ(odd.get_lift(), 5);

    // Rising turns it the other way.
    Face rising;
    rising.set_dimensions(40, 40);
    rising.set_position(620, 300);
    rising.set_lift(-9);
    // The lift is -9, so the tilt steps down by two. By the third update gravity makes the lift
    // -8, and the tilt meets it on the fourth.
    const double expected[] = {-2.0, -4.0, -6.0, -8.0};
    for (double e : expected) {
        rising.update();
        EXPECT_DOUBLE_EQ(rising.get_tilt(), e);
    }
}

TEST_F(FaceRules, FlapLatchNeedsAReleaseOfAnyKind) {
    struct Step {
        SDL_Event event;
        bool flaps;
        bool heldAfter;
        const char* what;
    };
    // A press flaps only when the latch is clear. Space, any mouse button and any joystick button
    // flap, and other keys do not. A mouse or joystick release clears the latch whatever was
    // pressed, but among keys only space's release does.
    const Step steps[] = {
        {key_event(SDL_KEYDOWN, SDLK_SPACE), true, true, "space pressed"},
        {key_event(SDL_KEYDOWN, SDLK_SPACE), false, true, "auto-repeat"},
        {mouse_event(SDL_MOUSEBUTTONDOWN), false, true, "mouse on top of space"},
        {mouse_event(SDL_MOUSEBUTTONUP), false, false, "mouse release re-arms"},
        {joy_event(SDL_JOYBUTTONDOWN, 3), true, true, "joystick button"},
        {key_event(SDL_KEYUP, SDLK_a), false, true, "another key's release"},
        {key_event(SDL_KEYDOWN, SDLK_a), false, true, "another key's press"},
        {joy_event(SDL_JOYBUTTONUP, 1), false, false, "joystick release"},
        {key_event(SDL_KEYDOWN, SDLK_a), false, false, "another key does not flap"},
        {mouse_event(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT), true, true, "any mouse button"},
        {key_event(SDL_KEYUP, SDLK_SPACE), false, false, "space release"},
        {key_event(SDL_KEYDOWN, SDLK_SPACE), true, true, "space again"},
    };
    for (const Step& s : steps) {
        // The lift is set back to 3 before each step, so a flap shows as exactly -5.
        face.set_lift(3);
        SDL_Event e = s.event;
        face.events(e);
        EXPECT_EQ(face.get_lift() == -5, s.flaps) << s.what;
        EXPECT_EQ(face.get_flapped(), s.heldAfter) << s.what;
    }
}

TEST_F(FaceRules, DeadFaceInTheAirIgnoresPresses) {
    // A dead face in the air takes no press: its lift stays GRAVITY and the latch stays clear. On
    // the ground, a press starts a new game instead, as the last test shows.
    face.kill();
    face.set_position(620, 200);
    SDL_Event press = key_event(SDL_KEYDOWN, SDLK_SPACE);
    face.events(press);
    EXPECT_EQ(face.get_lift(), GRAVITY);
    EXPECT_FALSE(face.get_flapped());
    EXPECT_FALSE(face.is_alive());
}

// Without a picture there is nothing to size, to collide with or to draw.
TEST_F(FaceRules, FaceWithoutAPictureHasNoSizeAndNoShape) {
    Face f;
    // With no picture there is nothing to scale, so the size stays 0 and no colliders are made.
    f.set_scale(4);
    EXPECT_EQ(f.get_width(), 0);
    EXPECT_EQ(f.get_height(), 0);
    f.scale_colliders(4);
    EXPECT_TRUE(f.get_colliders().empty());

    // The screen is cleared to a known colour and read before and after render(), so any pixel
    // drawn would show up.
    ASSERT_TRUE(testenv::open_video(64, 64)) << SDL_GetError();
    SDL_SetRenderDrawColor(gRenderer, 1, 2, 3, 255);
    SDL_RenderClear(gRenderer);
    testenv::Frame before;
    ASSERT_TRUE(before.read());
    f.render();
    testenv::Frame after;
    ASSERT_TRUE(after.read());
    testenv::close_video();
    EXPECT_EQ(after.bytes, before.bytes) << "a face without a picture draws nothing";
}

TEST_F(FaceRules, NullTextureIsRefused) {
    StdoutCapture out;
    // A null texture is refused with an error line and set_texture_object returns false.
    EXPECT_FALSE(face.set_texture_object(nullptr));
    EXPECT_EQ(out.finish(), "ERROR:  Texture object is null\n");
}

// A 256 x 256 picture: rows 0 to 3 empty, row r >= 4 solid from column r % 32 to 255 - r % 16.
int first_solid(int r) {
    return r % 32;
}
int last_solid(int r) {
    return 255 - r % 16;
}

bool write_face_picture(const char* path) {
    // Each 32-bit ABGR8888 pixel fits in one Uint32. Rows are reached through pitch, which may be
    // wider than 256 × 4 bytes. Empty pixels are 0, fully transparent.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!s) {
        return false;
    }
    for (int r = 0; r < 256; r++) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + r * s->pitch);
        for (int c = 0; c < 256; c++) {
            const bool solid = r >= 4 && c >= first_solid(r) && c <= last_solid(r);
            row[c] = solid ? SDL_MapRGBA(s->format, 250, 200, 40, 255) : 0;
        }
    }
    // IMG_SavePNG returns 0 on success. The surface is freed whatever the result.
    const bool ok = IMG_SavePNG(s, path) == 0;
    SDL_FreeSurface(s);
    return ok;
}

class FaceImage : public objects::RenderBed {};

TEST_F(FaceImage, CollidersKeepEveryNthRowScaledDown) {
    // The picture is written to the path init() loads the face from.
    ASSERT_TRUE(write_face_picture("data/gfx/face1.png"));
    struct Case {
        int n;
        size_t count;
        int drawnHeight;
    };
    // At n 3, picture rows 0, 3, … 255 give 86 colliders, while the drawn height is 256 / 3 = 85
    // by integer division. At n 4 the two numbers agree at 64.
    const Case cases[] = {{4, 64, 64}, {3, 86, 85}, {1, 256, 256}};
    for (const Case& c : cases) {
        Face face;
        ASSERT_TRUE(face.init());
        face.set_scale(c.n);
        face.set_position(0, 0);
        face.scale_colliders(c.n);
        EXPECT_EQ(face.get_height(), c.drawnHeight) << "n = " << c.n;
        const std::vector<Collider> rows = face.get_colliders();
        ASSERT_EQ(rows.size(), c.count) << "n = " << c.n;
        for (size_t i = 0; i < rows.size(); i++) {
            // Collider i comes from picture row i × n. An empty row has x -1 and width 0. A solid
            // row has width last minus first. Both are divided by n. For example, n 3, i 2 is row
            // 6: x 6 / 3 = 2 and w (249 - 6) / 3 = 81. An empty row's x becomes -1 / n = 0 in C++.
            const int r = static_cast<int>(i) * c.n;
            const int x = r < 4 ? -1 : first_solid(r);
            const int w = r < 4 ? 0 : last_solid(r) - first_solid(r);
            EXPECT_EQ(rows[i].y, static_cast<int>(i)) << "n = " << c.n << ", row " << i;
            EXPECT_EQ(rows[i].x, x / c.n) << "n = " << c.n << ", row " << i;
            EXPECT_EQ(rows[i].w, w / c.n) << "n = " << c.n << ", row " << i;
            EXPECT_EQ(rows[i].h, 1);
        }
    }
}

TEST_F(FaceImage, CollidersFollowThePlaceWithoutChanging) {
    ASSERT_TRUE(write_face_picture("data/gfx/face1.png"));
    Face face;
    ASSERT_TRUE(face.init());
    face.set_scale(4);
    face.scale_colliders(4);
    // The face is moved after the colliders are made, and get_colliders() gives them at the new
    // place.
    face.set_position(100, 250);
    const std::vector<Collider> a = face.get_colliders();
    // A second read gives the same rows, so reading the colliders does not shift them again.
    const std::vector<Collider> b = face.get_colliders();
    ASSERT_EQ(a.size(), 64u);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); i++) {
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
        EXPECT_EQ(a[i].y, 250 + static_cast<int>(i));
    }
    // The empty top row is a zero-width collider at the face's left edge: it hits a pipe
    // whose horizontal range holds that edge strictly inside...
    EXPECT_EQ(a[0].x, 100);
    EXPECT_EQ(a[0].w, 0);
    EXPECT_TRUE(check_collision_colliders_box(a, SDL_Rect{90, 250, 20, 1}));
    // ...but not one whose left edge is exactly there.
    EXPECT_FALSE(check_collision_colliders_box(a, SDL_Rect{100, 250, 20, 1}));
}

TEST_F(FaceImage, PictureIsSampledSmoothlyAndSizedByScale) {
    ASSERT_TRUE(write_face_picture("data/gfx/face1.png"));
    Face face;
    ASSERT_TRUE(face.init());
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    // mode starts as Nearest, so the check passes only if the query reports Linear.
    ASSERT_EQ(SDL_GetTextureScaleMode(face.get_sprite()->get_sdl_texture(), &mode), 0);
    EXPECT_EQ(mode, SDL_ScaleModeLinear);
    face.set_scale(3);
    // 256 / 3 rounds down to 85. The sprite itself keeps the picture's own 256.
    EXPECT_EQ(face.get_width(), 85);
    EXPECT_EQ(face.get_texture_width(), 85);
    EXPECT_EQ(face.get_sprite()->get_texture_width(), 256) << "the picture keeps its own size";
}

// A factor of 0 or less is ignored: the face keeps the size it was drawn at.
TEST_F(FaceImage, ScaleBelowOneKeepsTheDrawnSize) {
    ASSERT_TRUE(write_face_picture("data/gfx/face1.png"));
    Face face;
    ASSERT_TRUE(face.init());
    const struct {
        int factor;
        int size;
    } steps[] = {{0, 256}, {3, 85}, {-2, 85}, {0, 85}, {4, 64}, {-1, 64}};
    for (const auto& step : steps) {
        face.set_scale(step.factor);
        EXPECT_EQ(face.get_width(), step.size) << "after set_scale(" << step.factor << ")";
        EXPECT_EQ(face.get_height(), step.size) << "after set_scale(" << step.factor << ")";
    }
    face.set_position(200, 300);
    clear_to(0, 0, 0);
    face.render();
    // Picture row 128 is solid across all its columns, and drawn row 32 at scale 4 shows it. So x
    // 260 lies inside the 64-wide face and x 270 lies past its right edge.
    EXPECT_GT(pixel(200 + 60, 300 + 32)[0], 200) << "drawn 64 wide";
    EXPECT_EQ(pixel(200 + 70, 300 + 32)[0], 0);
}

TEST_F(FaceImage, DrawsTurnedAtItsOwnPlace) {
    ASSERT_TRUE(write_face_picture("data/gfx/face1.png"));
    Face face;
    ASSERT_TRUE(face.init());
    face.set_scale(4);
    face.set_position(200, 300);
    clear_to(0, 0, 0);
    face.render();
    // The middle of the drawn face shows picture pixel (128, 128), which is solid.
    const std::vector<Uint8> inside = pixel(200 + 32, 300 + 32);
    EXPECT_GT(inside[0], 200) << "face colour at its middle";
    EXPECT_EQ(pixel(200 + 80, 300 + 32)[0], 0) << "nothing right of it";

    // Turned by 90 degrees the picture's empty top rows come to its right side.
    face.set_tilt(90.0);
    clear_to(0, 0, 0);
    face.render();
    // x 263 is the last drawn column, where the picture's empty top rows now lie. The left column
    // below holds its solid bottom rows.
    EXPECT_EQ(pixel(200 + 63, 300 + 32)[0], 0);
    EXPECT_GT(pixel(200 + 2, 300 + 32)[0], 200);
}

TEST_F(FaceImage, MissingPictureFailsWithItsMessage) {
    // The picture is deleted so init() finds nothing to load. The 0 confirms that a file was
    // there.
    ASSERT_EQ(std::remove("data/gfx/face1.png"), 0);
    Face face;
    StdoutCapture out;
    EXPECT_FALSE(face.init());
    const std::string text = out.finish();
    const std::string last = "ERROR:  Could not load face texture\n";
    // Only the last line is compared, because the loader may print its own text before it.
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
    EXPECT_EQ(face.get_texture_width(), 0);
}

// A press once the dead face rests on the ground starts the next game in the real shell.
TEST(FaceInGame, PressOnTheGroundStartsANewGame) {
    testenv::Game game(7, TIME_DAY);
    ASSERT_TRUE(game.ok());
    Face* old = gFace;
    old->kill();
    // The dead face is set on the ground, where a press starts a new game rather than being
    // ignored.
    old->set_position(old->get_pos_x(), bHeight - old->get_height());
    ASSERT_EQ(gMoveSpeed, 0);
    SDL_Event press = key_event(SDL_KEYDOWN, SDLK_SPACE);
    old->events(press);  // old is gone from here on
    ASSERT_NE(gFace, nullptr);
    EXPECT_TRUE(gFace->is_alive());
    // The new face starts at its default height, the world moves again and the menu is hidden.
    EXPECT_EQ(gFace->get_pos_y(), gFace->get_default_pos_y());
    EXPECT_EQ(gMoveSpeed, DEFAULT_MOVE_SPEED);
    ASSERT_NE(gMenu, nullptr);
    EXPECT_FALSE(gMenu->is_present());
}

}  // namespace
