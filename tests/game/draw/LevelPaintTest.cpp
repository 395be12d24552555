// The level's drawing without pixels: where a brick's tiles come from and go, the binary
// brick's frames, the view clip zone, the side fill outside a narrow level, the background
// animation sets and speeds, the brick's repaint state, the ball's and the racket's looks.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "framework/ViDuzPlayer.h"
#include "game/play/CAIRacket.h"
#include "tests/framework/RecordingTarget.h"
#include "tests/game/play/BrickTestSupport.h"

namespace {

using Tile = std::tuple<int, int, int>;  // frame, x, y

// Each tile the background frame observer receives, as frame and pixel position in call order. It
// is cleared in SetUp and again before each case that reads it.
std::vector<Tile> s_tiles;
// Runs parallel to s_tiles: entry i is the sprite that tile i was drawn from. The repaint test
// compares it against sprite slots to tell the normal look from the frozen one.
std::vector<CAISprite*> s_tileSprites;
// Each call to the repeat-tile observer: the frame, the top-left pixel, and how many columns and
// rows of that frame were laid.
std::vector<std::tuple<int, int, int, int, int>> s_fills;  // frame, x, y, columns, rows

// Fixture that routes the game's tile drawing into the file-scope vectors through static
// observers. It also installs a 6 x 6 template table, so every expected frame can be worked out by
// hand.
class LevelPaint : public test::BrickLevel {
protected:
    void SetUp() override
    {
        BrickLevel::SetUp();
        s_tiles.clear();
        s_tileSprites.clear();
        s_fills.clear();
        // The observers are captureless lambdas stored in static members, so they can only reach
        // file-scope state, not the fixture.
        CAIGame::s_backgroundFrameObserver = [](CAISprite* s, int frame, int x, int y) {
            s_tiles.push_back({frame, x, y});
            s_tileSprites.push_back(s);
        };
        CAIGame::s_repeatTileObserver = [](int frame, int x, int y, int c, int r) {
            s_fills.push_back({frame, x, y, c, r});
        };
        // Tile [a][b] of the template table is frame 10 a + b (id one more); [1][3] is empty.
        CAIGame::_template.NewArray(6);
        // With id 10 a + b + 1 in cell [a][b], cell [2][3] holds 24 and draws as frame 23. Indexes
        // past 5 fall outside the table.
        for (int a = 0; a < 6; ++a) {
            CAIGame::_template.data[a].NewArray(6);
            for (int b = 0; b < 6; ++b)
                CAIGame::_template.data[a].data[b] = int16_t(10 * a + b + 1);
        }
        // This is the one empty cell; the "skipped" cases below start at [1][2] or [1][1] so that
        // they run into it.
        CAIGame::_template.data[1].data[3] = 0;
    }
    void TearDown() override
    {
        // The observers are static, so they are cleared here to keep later suites from writing
        // into these vectors.
        CAIGame::s_backgroundFrameObserver = nullptr;
        CAIGame::s_repeatTileObserver = nullptr;
        // These are the only sprite slots this file fills: 27 and 29 in the repaint test, 48 in
        // the binary brick test.
        for (int slot : {27, 29, 48})
            if (CAIGame::_sprites[slot]) {
                CAIGame::_sprites[slot]->drop();
                CAIGame::_sprites[slot] = nullptr;
            }
        CAIGame::_bricksPaint = nullptr;
        // Every layer that ReadBgTileMaps created is destroyed while the count still says how many
        // there are. The count is zeroed only afterwards.
        for (int l = 0; l < CAIGame::m_circularBufferLayerCount; ++l)
            ViDuzPlayer::Tileset_Destroy(l);
        CAIGame::m_circularBufferLayerCount = 0;
        CAIGame::_map_tiles.NewArray(0);
        BrickLevel::TearDown();
    }

    // One tile layer of w x h empty cells, its camera where the game camera (cx, cy) puts it.
    static void layer(int w, int h, int cx, int cy)
    {
        // Resets the background before reading, so each call starts from no layers.
        CAIGame::Background_InitData();
        // An item is a width byte, a height byte, then one byte per cell. 0xFF fills every cell,
        // and w and h must fit in a byte.
        std::vector<uint8_t> item = {uint8_t(w), uint8_t(h)};
        item.resize(2 + size_t(w) * size_t(h), 0xFF);
        // ReadBgTileMaps returns the number of bytes it consumed. Matching the item size shows
        // that the whole map was read.
        EXPECT_EQ(CAIGame::ReadBgTileMaps(item.data(), int(item.size()), 0, 1), int(item.size()));
        CAIGame::s_cameraX = cx;
        CAIGame::s_cameraY = cy;
        // Derives the background position from the camera just set. Callers pass pixels times 256
        // and add Display_Border_Left to x, so the background lands on the intended pixel.
        CAIGame::Background_Update();
    }
};

TEST_F(LevelPaint, TilesOfABrickComeFromTheTemplateTable)
{
    // The first index runs along x and the second along y, each advancing like a nine-part frame:
    // start, a middle repeated as needed, end. For 4 x 1 from (0, 0), x gives 0, 1, 1, 2, hence
    // frames 0, 10, 10, 20.
    const struct {
        const char* why;
        int type, subType, w, h, first, second;
        std::vector<Tile> tiles;
    } cases[] = {
        {"3 x 3: first index along x",
         0,
         0,
         3,
         3,
         2,
         2,
         {{22, 100, 50},
          {23, 100, 74},
          {24, 100, 98},
          {32, 124, 50},
          {33, 124, 74},
          {34, 124, 98},
          {42, 148, 50},
          {43, 148, 74},
          {44, 148, 98}}},
        {"4 x 1: the middle repeats", 0, 0, 4, 1, 0, 0, {{0, 100, 50}, {10, 124, 50}, {10, 148, 50}, {20, 172, 50}}},
        {"1 x 1: the first cell only", 5, 2, 1, 1, 2, 4, {{24, 100, 50}}},
        {"vertical pair", 1, 7, 1, 2, 2, 0, {{20, 100, 50}, {21, 100, 74}}},
        {"horizontal pair", 9, 10, 2, 1, 2, 0, {{20, 100, 50}, {30, 124, 50}}},
        {"pair with an empty cell: skipped", 3, 8, 1, 2, 1, 2, {{12, 100, 50}}},
        {"empty cell in nine parts: skipped", 0, 0, 1, 2, 1, 1, {{11, 100, 50}}},
        {"1 x 2 in nine parts: first and last", 0, 0, 1, 2, 0, 2, {{2, 100, 50}, {4, 100, 74}}},
        {"no template", 0, 0, 3, 3, -1, 0, {}},
        {"past the table: only what it holds", 0, 0, 3, 1, 4, 5, {{45, 100, 50}, {55, 124, 50}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        s_tiles.clear();
        // The brick's cells are 24 pixels apart: in the 3 x 3 case x is 100, 124, 148 and y is 50,
        // 74, 98.
        CAIBrick::PaintBrickToBuffer(c.type, c.subType, 100, 50, c.w, c.h, c.first, c.second, false);
        std::vector<Tile> got = s_tiles;
        // Only which tiles are drawn is checked, not their order. Sorting the tuples by frame,
        // then x, then y matches how the expected lists are written.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.tiles);
    }
}

TEST_F(LevelPaint, StaticBrickRepaintsWhenItsLookChanges)
{
    // Two separate sprites, so the sprite pointer recorded with each tile shows whether the normal
    // look (27) or the frozen look (29) drew it.
    for (int slot : {27, 29})
        CAIGame::_sprites[slot] = test::animSprite(1);
    const int t = addTemplate(0, 0, 1, 0);
    CAIGame::_group_masks.NewArray(60);
    CAIGame::_group_masks.data[23] = 0;  // id 24 is [2][3]
    CAIBrick* b = place(2, 3, 1, 1, t);
    // Template cell [2][3] gives frame 23, as the SetUp formula predicts.
    b->m_templateCol = 2, b->m_templateRow = 3;
    // The painted palette starts equal to the normal one, so the first step finds no change to
    // repaint.
    b->m_normalPal = 3;
    b->m_paintedPal = 3;

    const struct {
        const char* why;
        int flash, frozen;
        int palette;
        int frozenLook;
        bool repaint;
        int slot;
    } steps[] = {
        {"unchanged", 0, 0, 3, 0, false, 27},
        {"flashing: palette 9", 50, 0, 9, 0, true, 27},
        {"still flashing", 20, 0, 9, 0, false, 27},
        {"flash over: back to normal", -13, 0, 3, 0, true, 27},
        {"frozen: frozen tiles", 0, 900, 3, 1, true, 29},
        {"thawing below 0: palette 9", 0, -5, 9, 0, true, 27},
    };
    // Steps run in order on one brick, and each step's expected painted state depends on the
    // previous step. A flash of 50 switches to palette 9, a flash of 20 keeps it, and a negative
    // flash goes back to 3. A frozen time of 900 sets the frozen look, and a negative frozen time
    // gives palette 9 again.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.why);
        b->m_flashTime = s.flash;
        b->m_frozenTime = s.frozen;
        bool repainted = false;
        s_tiles.clear();
        s_tileSprites.clear();
        CAIGame::s_backgroundFrameObserver = [](CAISprite* sp, int frame, int x, int y) {
            s_tiles.push_back({frame, x, y});
            s_tileSprites.push_back(sp);
        };
        // Packs palette and frozen look into one number (look is 0 or 1 here), so a change in
        // either one counts as a repaint.
        const int before = b->m_paintedPal * 2 + b->m_paintedFrozenLook;
        b->PaintBrickToBuffer();
        repainted = before != b->m_paintedPal * 2 + b->m_paintedFrozenLook;
        EXPECT_EQ(b->m_paintedPal, s.palette);
        EXPECT_EQ(b->m_paintedFrozenLook, s.frozenLook);
        EXPECT_EQ(repainted, s.repaint);
        EXPECT_FALSE(b->HasToRepaint());
        // The single tile is drawn on every step, repaint or not, at cell (2, 3): 2 x 24 = 48 and
        // 3 x 24 = 72.
        ASSERT_EQ(s_tiles, std::vector<Tile>{Tile(23, 48, 72)});
        EXPECT_EQ(s_tileSprites[0], CAIGame::_sprites[s.slot]);
    }
}

// Frame f of the binary sprite is a rectangle f + 1 pixels wide.
CAISprite* binarySprite()
{
    // Builds twelve frames, where frame i is one filled module i + 1 pixels wide and 24 high. The
    // width of a drawn quad therefore gives its frame back.
    formats::sprites::Sprite f;
    for (int i = 0; i < 12; ++i) {
        formats::sprites::Module m;
        m.type = 0xFE;
        m.w = i + 1, m.h = 24;
        m.colour = 0xFFFFFFFF;
        f.modules.push_back(m);
        f.addFrame({{i, 0, 0, 0}});
    }
    return test::loadSprite(f);
}

TEST_F(LevelPaint, BinaryBrickFramesRunAlongItsLength)
{
    // The binary brick is drawn from sprite slot 48.
    CAIGame::_sprites[48] = binarySprite();
    const int t = addTemplate(0, 0, 0, 19);
    const struct {
        const char* why;
        int w, h;
        bool on;
        std::vector<std::tuple<int, int, int>> frames;  // frame, screen x, screen y
    } cases[] = {
        {"1 x 3 on, top to bottom", 1, 3, true, {{6, 69, 166}, {7, 69, 190}, {8, 69, 214}}},
        {"3 x 1 off, left to right", 3, 1, false, {{3, 69, 166}, {4, 93, 166}, {5, 117, 166}}},
        {"4 x 1 on: the middle repeats", 4, 1, true, {{0, 69, 166}, {1, 93, 166}, {1, 117, 166}, {2, 141, 166}}},
        {"1 x 1 on: the first frame", 1, 1, true, {{0, 69, 166}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh 10 x 10 level for each case, so bricks from earlier cases do not stay in the
        // map.
        level(10, 10);
        CAIBrick* b = place(2, 3, c.w, c.h, t);
        b->m_binaryOn = c.on;
        test::RecordingTarget target;
        b->PaintBrick();
        std::vector<std::tuple<int, int, int>> got;
        // The quad's bounding box: its left, top and width. A quad 7 pixels wide is frame 6.
        for (const auto& q : target.quads) {
            float x0 = q.v[0].x, y0 = q.v[0].y, x1 = x0;
            for (const auto& v : q.v) {
                x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x);
            }
            got.push_back({int(x1 - x0) - 1, int(x0), int(y0)});
        }
        EXPECT_EQ(got, c.frames);
        // The group table's pointer is cleared before the brick is deleted, so nothing is left
        // pointing at freed memory.
        CAIGame::_groups[b->m_groupIndex] = nullptr;
        delete b;
    }
}

TEST_F(LevelPaint, ViewClipZoneFollowsTheBackgroundAndStopsAtTheLevel)
{
    const struct {
        const char* why;
        int w, h, bx, by;
        int x, y, cw, ch;
    } cases[] = {
        {"background at (0, 240) in 25 x 40", 25, 40, 0, 240, 0, 8, 25, 32},
        {"at the origin: the margin above is cut", 25, 40, 0, 0, 0, 0, 25, 40},
        {"scrolled right in a wide level", 60, 40, 480, 0, 18, 0, 29, 40},
        {"past the level's bottom", 25, 40, 0, 900, 0, 36, 25, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        level(c.w, c.h);
        // Adding Display_Border_Left makes the background's x come out as bx, which the next line
        // checks.
        layer(c.w, c.h, (c.bx + Display_Border_Left()) * 256, c.by * 256);
        ASSERT_EQ(CAIGame::Background_GetPositionX(), c.bx);
        ASSERT_EQ(CAIGame::Background_GetPositionY(), c.by);
        CAIGame::UpdateCameraClippingZone();
        EXPECT_EQ(
            std::make_tuple(CAIGame::s_clipTileX, CAIGame::s_clipTileY, CAIGame::s_clipTileW, CAIGame::s_clipTileH),
            std::make_tuple(c.x, c.y, c.cw, c.ch));
        EXPECT_EQ(CAIGame::s_clipTileX2, c.x + c.cw);
        EXPECT_EQ(CAIGame::s_clipTileY2, c.y + c.ch);
    }
}

TEST_F(LevelPaint, NoTileLayerLeavesTheBackgroundAtTheOrigin)
{
    CAIGame::Background_InitData();
    // A camera far to the right, with no tile layer to follow.
    CAIGame::s_cameraX = 5000 * 256;
    CAIGame::Background_Update();
    EXPECT_EQ(CAIGame::Background_GetPositionX(), 0);
    // Tiles drawn on the background go nowhere, and are still asked for.
    CAIBrick::PaintBrickToBuffer(0, 0, 0, 0, 1, 1, 0, 0, false);
    EXPECT_EQ(s_tiles.size(), 1u);
}

TEST_F(LevelPaint, SideFillOfANarrowLevel)
{
    using Fill = std::tuple<int, int, int, int, int>;
    // The ceiling of (1024 - 94) / 24, which is 39. The arcade fills use this many rows, while
    // story fills use the level's 40.
    const int rows = (1024 - 94 + 23) / 24;
    const struct {
        const char* why;
        int mode, bx;
        std::vector<Fill> fills;
    } cases[] = {
        {"story: outside frame over 5 columns from 480", 9, 0, {{173, 480, 94, 5, 40}}},
        {"arcade: edge at 480, outside over 4 from 504", 1, 0, {{143, 480, 0, 1, rows}, {173, 504, 0, 4, rows}}},
        {"arcade scrolled 48 px left: both sides",
         1,
         -48,
         {{173, 0, 0, 1, rows}, {144, 24, 0, 1, rows}, {143, 528, 0, 1, rows}, {173, 552, 0, 2, rows}}},
        {"story scrolled 48 px left", 9, -48, {{173, 0, 94, 2, 40}, {173, 528, 94, 3, 40}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        level(20, 40);
        CAIGame::_game_mode = uint8_t(c.mode);
        layer(20, 40, (c.bx + Display_Border_Left()) * 256, 0);
        s_fills.clear();
        // Draws the fills for the current background position into the repeat-tile observer.
        CAIGame::UpdatePaintOnlyBricks(0);
        EXPECT_EQ(s_fills, c.fills);
    }
}

TEST_F(LevelPaint, PaintOnlyBricksComeFromTheirMapAndNeedAFrameAbove0)
{
    // Type rows: 0 a common brick, 1 a paint-only one (template kind 16).
    addTemplate(1, 0, 0, 0);
    addTemplate(2, 0, 16, 0);
    // Entry i is for brick id i + 1. The ids in the map below that have no entry here (99, -3) or
    // are 0 are expected to give no tile.
    CAIGame::_group_masks.NewArray(4);
    CAIGame::_group_masks.data[0] = 2;  // id 1: paint-only, frame 0
    CAIGame::_group_masks.data[1] = 2;  // id 2: paint-only, frame 1
    CAIGame::_group_masks.data[2] = 1;  // id 3: common
    CAIGame::_group_masks.data[3] = 9;  // id 4: no template
    level(4, 2);
    CAIGame::_map.NewArray(4);
    // Indexed [x][y], so column 0 holds ids 1 and 2 and column 2 holds 0 and 2.
    const int16_t ids[4][2] = {{1, 2}, {3, 4}, {0, 2}, {99, -3}};
    for (int x = 0; x < 4; ++x) {
        CAIGame::_map.data[x].NewArray(2);
        for (int y = 0; y < 2; ++y)
            CAIGame::_map.data[x].data[y] = ids[x][y];
    }
    CAIGame::_map_tiles.NewArray(4);
    for (int x = 0; x < 4; ++x)
        CAIGame::_map_tiles.data[x].NewArray(2);
    CAIGame::BuildPaintingTilesMap();
    std::vector<int> cells;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            cells.push_back(CAIGame::_map_tiles.data[x].data[y]);
    // Only the two cells with id 2 get a tile number (1). Id 1's frame 0, the common brick, the id
    // without a template, 0, 99 and -3 all leave 0.
    EXPECT_EQ(cells, (std::vector<int>{0, 1, 0, 0, 0, 1, 0, 0}));
    layer(4, 2, Display_Border_Left() * 256, 0);
    CAIGame::UpdatePaintOnlyBricks(0);
    // The frame-1 cells at (0, 1) and (2, 1) are drawn at 24 pixels a cell: x 0 and 48, y 24.
    EXPECT_EQ(s_tiles, (std::vector<Tile>{{1, 0, 24}, {1, 48, 24}}));
    CAIGame::_map.NewArray(0);
}

TEST_F(LevelPaint, BackgroundAnimationSetsFollowTheTimeLeft)
{
    const struct {
        int64_t timeLeft;
        int value;
        std::vector<int> ids;
    } cases[] = {
        {59000, 0, {0, 2, 3, 4, 5, 6, 7, 8}},
        {90000, 0, {0, 1, 3, 4, 5, 6}},
        {150000, 0, {0, 1, 3, 5}},
        {120000, 3, {9, 10, 12, 14}},
        {119999, 5, {18, 19, 21, 23}},
        {1000, 6, {18, 19, 21, 22, 23, 24, 25, 26}},
        {150000, -1, {18, 19, 21, 22, 23, 24, 25, 26}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeLeft);
        CAIGame::s_gameTimeLeft = c.timeLeft;
        // Eight slots hold the largest set here, and only the first count entries are compared.
        int count = 0, ids[8] = {};
        CAIGame::CalcCurBackGroundAnimID(c.value, count, ids);
        EXPECT_EQ(std::vector<int>(ids, ids + count), c.ids);
    }
}

TEST_F(LevelPaint, BackgroundAnimationSpeedFollowsTheMusic)
{
    const struct {
        int music;
        float scale;
    } cases[] = {{5, 127.f / 180}, {11, 127.f / 180}, {12, 1.f}, {16, 1.f},
                 {4, 132.f / 180}, {17, 130.f / 180}, {-1, 1.f}, {3, 1.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.music);
        CAIGame::s_loopingMusicId = c.music;
        EXPECT_FLOAT_EQ(CAIGame::GetBGAnimUpdateScaleByCurSound(), c.scale);
    }
    // Restores no music so that later tests run at scale 1.
    CAIGame::s_loopingMusicId = -1;
}

TEST_F(LevelPaint, TileMapsCutByTheItemEndStopTheReading)
{
    CAIGame::Background_InitData();
    // Two maps: 2 x 1 with cells 7, 7 (4 bytes), then 3 x 2 with six cells (8 bytes), 12 bytes in
    // all.
    const std::vector<uint8_t> two = {2, 1, 7, 7, 3, 2, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(CAIGame::ReadBgTileMaps(two.data(), int(two.size()), 0, 2, false, false), 12);
    EXPECT_EQ(CAIGame::m_circularBufferLayerCount, 0);  // not asked to create
    EXPECT_EQ(CAIGame::ReadBgTileMaps(two.data(), int(two.size()), 0, 2), 12);
    EXPECT_EQ(CAIGame::m_circularBufferLayerCount, 2);
    CAIGame::Background_InitData();
    // With the length cut to 11 the second map is incomplete: only the first layer is created, yet
    // all 11 bytes count as read.
    EXPECT_EQ(CAIGame::ReadBgTileMaps(two.data(), 11, 0, 2), 11);  // the second map is cut
    EXPECT_EQ(CAIGame::m_circularBufferLayerCount, 1);
    const std::vector<uint8_t> wide = {1, 2, 1, 0, 2, 0};
    // A 1 x 2 map at two bytes a cell takes 2 + 2 x 2 = 6 bytes.
    EXPECT_EQ(CAIGame::ReadBgTileMaps(wide.data(), int(wide.size()), 0, 1, true, true), 6);  // two bytes a cell
    // The tile engine holds four layers; more are not counted.
    CAIGame::Background_InitData();
    const std::vector<uint8_t> six = {1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0};
    // Six 1 x 1 maps of 3 bytes each are all read (18 bytes), but the layer count stops at 4.
    EXPECT_EQ(CAIGame::ReadBgTileMaps(six.data(), int(six.size()), 0, 6), 18);
    EXPECT_EQ(CAIGame::m_circularBufferLayerCount, 4);
}

TEST_F(LevelPaint, ElementTablesIgnoreWhatTheyCannotHold)
{
    CAIGame::Background_InitData();
    CAIGame::Foreground_InitData();
    // Forty of each are offered. The counts show the capacities: 16 background, 30 static
    // foreground and 10 animated foreground elements.
    for (int i = 0; i < 40; ++i) {
        CAIGame::Background_AddGraphicElement(i, i, 0, 0);
        CAIGame::Foreground_AddStaticGraphicElement(i, i, 0, 0);
        CAIGame::Foreground_AddAnimGraphicElement(i, i, 0, 0);
    }
    EXPECT_EQ(CAIGame::m_bgElementsCount, 16);
    EXPECT_EQ(CAIGame::m_fgStaticElementsCount, 30);
    EXPECT_EQ(CAIGame::m_fgAnimElementsCount, 10);
    // The position given as 9 is stored times 256.
    EXPECT_EQ(CAIGame::m_fgAnimObjects[9]->GetPositionX(), 9 * 256);
    CAIGame::Foreground_InitData();
    // Foreground_InitData clears the animated objects, not only the count.
    EXPECT_EQ(CAIGame::m_fgAnimObjects[0], nullptr);
}

TEST_F(LevelPaint, BallAnimationByPowerAndSize)
{
    const struct {
        const char* why;
        uint32_t power;
        int size, flash;
        int anim, palette;
    } cases[] = {
        {"fire at diameter 12288", CAIBall::POWER_FIRE, 12288, 0, 27, 1},
        {"small fire", CAIBall::POWER_TEMP_FIRE, 4864, 0, 26, 1},
        {"big fire", CAIBall::POWER_FIRE, 9728, 0, 28, 1},
        {"freezer small", CAIBall::POWER_FREEZER, 4864, 0, 23, 2},
        {"crazy before fire", CAIBall::POWER_CRAZY | CAIBall::POWER_FIRE, 7168, 0, 12, 1},
        {"cannon at 7168", CAIBall::POWER_CANNON, 7168, 0, 13, 0},
        {"cannon at another size", CAIBall::POWER_CANNON, 9728, 0, 14, 0},
        {"hot", CAIBall::POWER_HOT, 7168, 0, 22, 1},
        {"plain big", 0, 9728, 0, 2, 0},
        {"plain normal", 0, 7168, 0, 1, 0},
        {"plain normal flashing", 0, 7168, 50, 4, 0},
        {"super jump: fire palette", CAIBall::POWER_SUPER_JUMP, 7168, 0, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CAIBall b(0, 0, 0, -2560, 0);
        b.m_powerUp = c.power;
        b.m_size = c.size;
        b.m_bounceFlashTime = c.flash;
        // The palette is set here, apart from ChooseBallAnim, so each is checked on its own.
        b.setBallInstancePalette();
        EXPECT_EQ(b.ChooseBallAnim(), c.anim);
        EXPECT_EQ(b.m_palette, c.palette);
    }
}

TEST_F(LevelPaint, RacketBlinksOver104Frames)
{
    CAIRacket r;
    r.m_visible = 1;
    r.m_blinkTimer = 5000;
    std::vector<int> shown;
    for (int c = 0; c < 104; ++c) {
        // Adding 104 leaves the position in the 104-frame cycle unchanged, so (c + 104) % 6 reads
        // the same in every cycle.
        r.m_blinkCounter = c + 104;  // the same in every cycle
        if (r.GetVisibility())
            shown.push_back(c);
    }
    std::vector<int> want;
    for (int p = 0; p < 104; ++p)
        if (((p < 12 || (p >= 52 && p < 64)) && (p + 104) % 6 > 2) || p >= 64)
            want.push_back(p);
    EXPECT_EQ(shown, want);
    // Three frames of every six in the 24 blinking frames are shown: 12.
    EXPECT_EQ(std::count_if(want.begin(), want.end(), [](int p) { return p < 64; }), 12);
    r.m_blinkTimer = 0;
    // With no blink time left, visibility follows m_visible alone.
    EXPECT_TRUE(r.GetVisibility());
    r.m_visible = 0;
    EXPECT_FALSE(r.GetVisibility());
}

TEST_F(LevelPaint, RacketFramesAndItsMirrorImage)
{
    CAIRacket r;
    r.m_size = 5;
    CAIGame::s_nSuperRacketBiggerWidth = 2;
    EXPECT_EQ(r.GetRacketPaintFrame(), 5);
    // Size 5 gives frame 5 even with a super racket width of 2; its flash frame is 181.
    EXPECT_EQ(r.GetRacketFlashPaintFrame(), 181);
    CAIGame::s_nSuperRacketBiggerWidth = 0;
    r.m_size = 2;
    const struct {
        int addon, type, frame;
    } cases[] = {{-1, 0, 2}, {14, 0, 8}, {11, 0, 32}, {33, 0, 20}, {20, 0, 26}, {35, 0, 38}, {37, 0, 14}, {14, 1, 70}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.addon);
        r.m_addonId = c.addon;
        r.m_type = c.type;
        EXPECT_EQ(r.GetRacketPaintFrame(), c.frame);
    }
    r.m_type = 0;
    r.m_thickness = 6144;
    r.m_x = 70000, r.m_y = 200000;
    const struct {
        int orientation, rx, ry;
    } mirrors[] = {{0, 70000, 2 * 150000 + 6144 - 200000},
                   {1, 70000, 2 * 150000 - 200000 - 6144},
                   {2, 2 * 90000 + 6144 - 70000, 200000},
                   {3, 2 * 90000 - 70000 - 6144, 200000}};
    for (const auto& m : mirrors) {
        SCOPED_TRACE(m.orientation);
        r.m_orientation = m.orientation;
        int rx = 0, ry = 0;
        ASSERT_TRUE(r.ReflexPosition(90000, 150000, rx, ry));
        EXPECT_EQ(rx, m.rx);
        EXPECT_EQ(ry, m.ry);
    }
    // Passing true gives palette 3. With false, a recoiled racket uses 0 and the timed palette
    // flag gives 1.
    EXPECT_EQ(r.RacketPalette(true), 3);
    r.m_recoiled = 1;
    EXPECT_EQ(r.RacketPalette(false), 0);
    r.m_timedPaletteFlag = 1;
    EXPECT_EQ(r.RacketPalette(false), 1);
}

}  // namespace
