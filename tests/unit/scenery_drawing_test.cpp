// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// How the scenery and the score board get their pixels onto the screen: the skyline drawn from
// cells enlarged in advance must show what the renderer's own enlarging copy shows, in every
// situation the game meets and from sheets of any shape (blending may round a translucent pixel
// differently, by at most 2 levels); a failed switch of render target must not reach the window;
// and making a layer twice must not leave the first making behind.
#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "buildings.h"
#include "bushes.h"
#include "clouds.h"
#include "ground.h"
#include "hud.h"
#include "menu.h"
#include "objects_fixture.h"
#include "png_fixtures.h"
#include "scenery_fixture.h"
#include "stars.h"
#include "texture.h"
#include "util.h"

// Every switch of render target made by the game goes through here. While `refuseTargets` is
// set, a switch to a texture fails as a renderer without target support would make it fail.
namespace {
bool refuseTargets = false;
}  // namespace

extern "C" int SDL_SetRenderTarget(SDL_Renderer* renderer, SDL_Texture* texture) {
    using Real = int (*)(SDL_Renderer*, SDL_Texture*);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "SDL_SetRenderTarget"));
    if (refuseTargets && texture) {
        return SDL_SetError("render targets refused by the test");
    }
    return real(renderer, texture);
}

namespace {

using scenery::Frame;
using scenery::SceneryTest;

// ---- The skyline ----

// The sheet a building shows, drawn the plain way: one enlarging copy per building.
class PlainSkyline {
public:
    PlainSkyline() {
        for (int time : {TIME_DAY, TIME_NIGHT}) {
            sheets[time].create_texture_from_file(
                time == TIME_DAY ? "data/gfx/buildings-day.png" : "data/gfx/buildings-night.png",
                false);
            SDL_SetTextureScaleMode(sheets[time].get_sdl_texture(), SDL_ScaleModeNearest);
        }
    }
    void render(const std::vector<BuildingStruct>& row) {
        for (const BuildingStruct& b : row) {
            SDL_Rect clip = b.clip;
            sheets[currentTimeOfDay].render(b.x, b.y, b.w, b.h, &clip);
        }
    }

private:
    Texture sheets[2];
};

// The sky as the frame draws it before the skyline: cleared, the stars, the clouds.
void draw_sky() {
    const SDL_Color sky = colors[currentTimeOfDay == TIME_NIGHT ? COLOR_SKY_NIGHT : COLOR_SKY_DAY];
    SDL_SetRenderDrawColor(gRenderer, sky.r, sky.g, sky.b, 255);
    SDL_RenderClear(gRenderer);
    if (currentTimeOfDay == TIME_NIGHT && gStars) {
        gStars->render();
    }
    if (gClouds) {
        gClouds->render();
    }
}

// Two frames of the same scene: the largest difference in a channel, and how many pixels differ.
struct Difference {
    int worst = 0;
    size_t pixels = 0;
};

Difference compare(const Frame& a, const Frame& b) {
    Difference d;
    for (size_t i = 0; i + 3 < a.bytes.size() && i + 3 < b.bytes.size(); i += 4) {
        int worst = 0;
        for (size_t c = 0; c < 3; c++) {
            worst = std::max(worst, std::abs(a.bytes[i + c] - b.bytes[i + c]));
        }
        d.worst = std::max(d.worst, worst);
        d.pixels += worst > 0;
    }
    return d;
}

// The first translucent pixel of a cell of the sheet, in sheet pixels.
SDL_Point first_soft_pixel(const char* path, const SDL_Rect& cell) {
    scenery::Picture sheet(path);
    for (int y = cell.y; y < cell.y + cell.h; y++) {
        for (int x = cell.x; x < cell.x + cell.w; x++) {
            const Uint8 a = sheet.at(x, y)[3];
            if (a > 0 && a < 255) {
                return SDL_Point{x, y};
            }
        }
    }
    return SDL_Point{-1, -1};
}

struct SkylineCase {
    const char* what;
    int time;
    // Sets the scene up: moves buildings, adds stars and clouds.
    void (*arrange)(std::vector<BuildingStruct>& row);
    int drawings;  // how many times the skyline is drawn over the same frame
};

void as_laid_out(std::vector<BuildingStruct>&) {}

// Past both edges, and one building wholly off screen.
void across_the_edges(std::vector<BuildingStruct>& row) {
    for (BuildingStruct& b : row) {
        b.x -= 100;
    }
    row.push_back(row.front());
    row.back().x = -400;
}

// A star behind a translucent pixel of the first building, and others around.
void stars_behind(std::vector<BuildingStruct>& row) {
    const BuildingStruct& b = row[1];
    const SDL_Point soft = first_soft_pixel("data/gfx/buildings-night.png", b.clip);
    ASSERT_GE(soft.x, 0);
    const int x = b.x + 2 * (soft.x - b.clip.x);
    const int y = b.y + 2 * (soft.y - b.clip.y);
    gStars->add_star(x, y);
    gStars->add_star(x + 1, y + 1);
    gStars->add_star(b.x + 5, b.y + 5);
}

void cloud_behind(std::vector<BuildingStruct>& row) {
    gClouds->add_cloud();
    CloudStruct& cloud = gClouds->edit_clouds().back();
    cloud.x = row[1].x + 40;
    cloud.y = row[1].y - cloud.h / 2;
}

// Two buildings overlapping: the second is drawn over the first.
void overlapping(std::vector<BuildingStruct>& row) {
    row[2].x = row[1].x + 100;
}

const SkylineCase skylineCases[] = {
    {"day, as laid out", TIME_DAY, as_laid_out, 1},
    {"night, as laid out", TIME_NIGHT, as_laid_out, 1},
    {"across the edges", TIME_DAY, across_the_edges, 1},
    {"stars behind soft edges", TIME_NIGHT, stars_behind, 1},
    {"a cloud behind", TIME_NIGHT, cloud_behind, 1},
    {"overlapping buildings", TIME_DAY, overlapping, 1},
    {"drawn twice in one frame", TIME_NIGHT, as_laid_out, 2},
};

class SkylineDrawing : public SceneryTest, public ::testing::WithParamInterface<SkylineCase> {};

TEST_P(SkylineDrawing, ShowsWhatTheEnlargingCopyShows) {
    const SkylineCase& c = GetParam();
    open();
    currentTimeOfDay = c.time;
    srand(3);
    {
        Buildings buildings;
        ASSERT_TRUE(buildings.init());
        gClouds = new Clouds();
        ASSERT_TRUE(gClouds->init());
        if (c.time == TIME_NIGHT) {
            gStars = new Stars();
        }
        c.arrange(buildings.edit_buildings());
        PlainSkyline plain;

        buildings.update();
        draw_sky();
        for (int i = 0; i < c.drawings; i++) {
            buildings.render();
        }
        Frame got;
        ASSERT_TRUE(got.read());

        draw_sky();
        for (int i = 0; i < c.drawings; i++) {
            plain.render(buildings.get_buildings());
        }
        Frame want;
        ASSERT_TRUE(want.read());

        const Difference d = compare(got, want);
        EXPECT_LE(d.worst, 2) << c.what;
        EXPECT_LE(d.pixels * 200, static_cast<size_t>(got.w) * got.h) << c.what;
        delete_owned(gStars);
        delete_owned(gClouds);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SkylineDrawing, ::testing::ValuesIn(skylineCases),
                         [](const ::testing::TestParamInfo<SkylineCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; p++) {
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

// A sheet of any shape: smaller than the cells, a single row or column, or larger. Each pixel
// has its own colour and its own opacity, so a cell taken from the wrong place shows.
TEST_F(SceneryTest, SkylineFromASheetOfAnyShapeShowsWhatTheSheetShows) {
    const struct {
        int w, h;
    } shapes[] = {{1, 1}, {1000, 1}, {1, 1000}, {64, 64}, {127, 191}, {129, 193}, {300, 500}};
    for (const auto& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
        for (int time : {TIME_DAY, TIME_NIGHT}) {
            open();
            SDL_Surface* sheet =
                SDL_CreateRGBSurfaceWithFormat(0, shape.w, shape.h, 32, SDL_PIXELFORMAT_RGBA32);
            ASSERT_NE(sheet, nullptr);
            for (int y = 0; y < shape.h; y++) {
                Uint8* row = static_cast<Uint8*>(sheet->pixels) + y * sheet->pitch;
                for (int x = 0; x < shape.w; x++) {
                    const Uint8 px[4] = {Uint8(x * 7 + y), Uint8(y * 5), Uint8((x + y) * 3),
                                         Uint8(x * 13 + y * 29)};
                    std::copy(px, px + 4, row + 4 * x);
                }
            }
            for (const char* path :
                 {"data/gfx/buildings-day.png", "data/gfx/buildings-night.png"}) {
                ASSERT_EQ(IMG_SavePNG(sheet, path), 0) << SDL_GetError();
            }
            SDL_FreeSurface(sheet);
            currentTimeOfDay = time;
            srand(8);
            {
                Buildings buildings;
                ASSERT_TRUE(buildings.init());
                // Every cell, and one building across the left edge.
                std::vector<BuildingStruct>& row = buildings.edit_buildings();
                for (size_t i = 0; i < row.size(); i++) {
                    row[i].clip = SDL_Rect{0, 64 * static_cast<int>(i % 3), 128, 64};
                }
                row[0].x = -30;
                PlainSkyline plain;
                draw_sky();
                buildings.render();
                Frame got;
                ASSERT_TRUE(got.read());
                draw_sky();
                plain.render(buildings.get_buildings());
                Frame want;
                ASSERT_TRUE(want.read());
                // Every pixel of this sheet is translucent: any may round differently.
                EXPECT_LE(compare(got, want).worst, 2);
            }
            shut();
        }
    }
}

// ---- Making a layer twice ----

TEST_F(SceneryTest, MakingALayerAgainDropsWhatTheFirstMakingMade) {
    open();
    currentTimeOfDay = TIME_NIGHT;
    srand(9);
    Ground ground;
    Clouds clouds;
    Buildings buildings;
    Bushes bushes;
    ASSERT_TRUE(ground.init() && clouds.init() && buildings.init() && bushes.init());
    clouds.add_cloud();
    const size_t tiles = ground.get_tiles().size();
    const size_t row = buildings.get_buildings().size();
    const size_t hedge = bushes.get_bushes().size();
    const int textures = live_sdl_textures();

    ASSERT_TRUE(ground.init() && clouds.init() && buildings.init() && bushes.init());
    EXPECT_EQ(ground.get_tiles().size(), tiles);
    EXPECT_EQ(buildings.get_buildings().size(), row);
    EXPECT_EQ(bushes.get_bushes().size(), hedge);
    EXPECT_TRUE(clouds.get_clouds().empty()) << "a new sky starts without clouds";
    EXPECT_EQ(live_sdl_textures(), textures - 1) << "only the cloud's own texture is gone";
}

// A cloud sheet is three square cells stacked; one far too short for that must not make each
// cloud a texture as wide as the sheet (8192 x 8192 pixels here, 256 MiB each).
TEST_F(SceneryTest, CloudsFromAShortSheetAreNoLargerThanItsCells) {
    open();
    struct Sheet {
        int w, h, side;
    };
    for (const Sheet& sheet :
         {Sheet{8192, 2048, 682}, Sheet{128, 384, 128}, Sheet{200, 900, 200}}) {
        testenv::write_file("data/gfx/clouds.png", testenv::blank_png(sheet.w, sheet.h));
        Clouds clouds;
        ASSERT_TRUE(clouds.init());
        clouds.add_cloud();
        ASSERT_EQ(clouds.get_clouds().size(), 1u);
        int w = 0, h = 0;
        ASSERT_EQ(SDL_QueryTexture(clouds.get_clouds()[0].texture, nullptr, nullptr, &w, &h), 0);
        EXPECT_EQ(w, sheet.side) << sheet.w << "x" << sheet.h;
        EXPECT_EQ(h, sheet.side);
        EXPECT_EQ(clouds.get_clouds()[0].w, sheet.side);
    }
}

// ---- Render targets refused ----

class RefusedTargets : public objects::RenderBed {
protected:
    void TearDown() override {
        refuseTargets = false;
        objects::RenderBed::TearDown();
    }
};

TEST_F(RefusedTargets, TheBoardIsLeftOutInsteadOfWipingTheWindow) {
    gHud = new Hud();
    ASSERT_TRUE(gHud->init());
    Menu menu;
    ASSERT_TRUE(menu.init());
    menu.start(1);
    const SDL_Rect rest = {menu.get_rect().x, 100, menu.get_rect().w, menu.get_rect().h};
    menu.set_rect(rest);

    refuseTargets = true;
    clear_to(153, 204, 255);
    menu.render();
    EXPECT_EQ(pixel(5, 5), (std::vector<Uint8>{153, 204, 255, 255})) << "window untouched";
    EXPECT_EQ(pixel(rest.x + 15, rest.y + 15), (std::vector<Uint8>{153, 204, 255, 255}))
        << "no board this frame";

    // Once targets work again the board comes back on the next frame.
    refuseTargets = false;
    clear_to(153, 204, 255);
    menu.render();
    EXPECT_EQ(pixel(rest.x + rest.w / 2, rest.y + 10), (std::vector<Uint8>{255, 255, 255, 255}))
        << "the board's frame";
    EXPECT_EQ(pixel(5, 5), (std::vector<Uint8>{153, 204, 255, 255}));
    delete_owned(gHud);
}

TEST_F(RefusedTargets, ACloudGoesWithoutAPictureAndTheWindowIsLeftAlone) {
    Clouds clouds;
    ASSERT_TRUE(clouds.init());
    clear_to(153, 204, 255);
    refuseTargets = true;
    srand(4);
    const int r1 = rand(), r2 = rand(), r3 = rand(), next = rand();
    (void)r1, (void)r2, (void)r3;
    srand(4);
    clouds.add_cloud();
    EXPECT_EQ(rand(), next) << "the cloud took its three draws all the same";
    ASSERT_EQ(clouds.get_clouds().size(), 1u);
    EXPECT_EQ(clouds.get_clouds()[0].texture, nullptr);
    EXPECT_EQ(pixel(5, 5), (std::vector<Uint8>{153, 204, 255, 255})) << "window untouched";
    clouds.render();
    EXPECT_EQ(pixel(gWidth - 5, 5), (std::vector<Uint8>{153, 204, 255, 255}));
}

}  // namespace
