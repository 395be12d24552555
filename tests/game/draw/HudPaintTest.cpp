// The in-level HUD of layer 23 by game mode, the goal text, the cinematic bars with the skip
// button, the combo darkening and the pool painters' choice of fade texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/CAISprite.h"
#include "framework/CM3DRender.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "game/controller/CAIGame.h"
#include "game/controller/CAITouchObj.h"
#include "tests/framework/RecordingTarget.h"
#include "tests/framework/RuleFont.h"
#include "tests/game/GameTestSupport.h"
#include "tools/formats/SpriteWriter.h"

namespace {

namespace fs = formats::sprites;

constexpr int kHud = 23, kGuiSlot = 26;

// A sprite whose frame f is one rectangle module, 4 x 4, of red byte `red0 + f`.
void makeRects(CAISprite& s, int frames, int red0)
{
    fs::Sprite f;
    for (int k = 0; k < frames; ++k) {
        fs::Module m;
        m.type = 0xFE;
        m.colour = 0xFF000000u | uint32_t((red0 + k) & 0xFF);  // red in the low byte
        m.w = m.h = 4;
        f.modules.push_back(m);
        f.addFrame({{k, 0, 0, 0}});
    }
    const auto bytes = fs::Write(f);
    EXPECT_TRUE(s.Load(bytes.data(), bytes.size()));
}

// Layer 23 as the HUD reads it: `graphics` graphic elements (element e shows frame e of GUI
// 26 at (10 e, 600), only element 0 visible), then text areas 31-33 at y 300, 400, 500.
void makeHudLayer(int graphics, bool texts = true)
{
    CAIGame::InitGameLayers();  // empties the GUI slots
    auto& layer = CAIGame::m_gameData.data[kHud];
    const int n = texts ? 34 : graphics;
    layer.NewArray(n);
    for (int e = 0; e < n; ++e) {
        std::vector<int16_t> v(23, 0);
        if (e < graphics && e < 31) {
            v[0] = 1, v[2] = int16_t(10 * e), v[3] = 600, v[4] = 18;
            v[5] = kGuiSlot, v[6] = int16_t(e), v[7] = -1, v[10] = e == 0;
        } else {
            v[0] = 2, v[2] = 0, v[3] = int16_t(300 + 100 * (e - 31)), v[4] = 12;
            v[5] = 300, v[6] = 40, v[7] = 4, v[8] = -1;
        }
        layer.data[e].NewArray(int(v.size()));
        std::copy(v.begin(), v.end(), layer.data[e].data);
    }
}

struct Hud : ::testing::Test {
    Hud()
    {
        ScreenGeometry_SetMode(RESOLUTION_MODE_600X1024);
        makeRects(bar, 34, 0);
        makeRects(other, 1, 200);
        test::LoadRuleFont(font);
        font.SetFontSpriteID(7);
        CAIGame::s_gameFonts[4] = CAIGame::_sprites[7] = &font;
        CAIGame::s_stateCurrent = STATE_INGAME;
        CAIGame::s_isBossLevel = false;
        CAIGame::s_addonStackSize = 1;
        CAIGame::s_flash = false;
        CAIGame::s_protagonistRacket = nullptr;
        CAIGame::s_enemyCount = 0;
        CAIGame::_last_random_level_played = 7;
        CAIGame::s_gameTimeLeft = 83000;
        ViDuz::SetClip(0, 0, 600, 1024);
    }
    ~Hud() override
    {
        for (int i = 0; i < CAIGame::m_spritesGUI.length; ++i)
            CAIGame::m_spritesGUI.data[i] = nullptr;
        CAIGame::s_gameFonts[4] = CAIGame::_sprites[7] = nullptr;
        CAIGame::m_gameData.NewArray(0);
        CAIGame::_game_mode = 0;
    }
    // Graphic elements drawn, in order (their frame numbers), and glyphs drawn per text row.
    std::vector<int> graphics() const
    {
        std::vector<int> out;
        for (const auto& q : rec.quads)
            if (q.kind == EQK_COLOURED)
                out.push_back(q.v[0].r);
        return out;
    }
    int glyphsNear(int y) const
    {
        return int(std::count_if(rec.quads.begin(), rec.quads.end(), [y](const auto& q) {
            return q.kind != EQK_COLOURED &&
                   std::abs(int(std::min({q.v[0].y, q.v[1].y, q.v[2].y, q.v[3].y})) - y) <= 12;
        }));
    }
    // The layer, then GUI sprites 26 and 0 (which an element past the layer would name).
    void layer(int graphics, bool texts = true)
    {
        makeHudLayer(graphics, texts);
        CAIGame::m_spritesGUI.data[kGuiSlot] = &bar;
        CAIGame::m_spritesGUI.data[0] = &other;
    }
    std::vector<int> paint(int mode, int lives, int slots)
    {
        CAIGame::_game_mode = uint8_t(mode);
        CAIGame::_life = lives;
        CAIGame::s_lifeSlots = slots;
        rec.quads.clear();
        CAIGame::PaintInterface();
        return graphics();
    }

    test::GameFixture f;
    test::RecordingTarget rec;
    CAISprite bar, other, font;
};

TEST_F(Hud, WhatEachModeShows)
{
    layer(31);
    using V = std::vector<int>;
    const V lives = {21, 22, 23, 11, 12};  // 3 slots, then 2 hearts
    auto join = [](std::initializer_list<V> parts) {
        V out;
        for (const V& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    const V head = {0, 3, 4, 10};  // visible items, add-on slots 3..3+1, element 10
    const struct {
        int mode;
        V drawn;
        int level31, level32, score33, time;  // glyphs seen per text place (spaces draw none)
    } rows[] = {
        {0, join({head, lives, {1, 1}}), 1, 0, 0, 0},  // " 7": text 320 is empty here
        {1, join({head, lives, {1, 1}}), 1, 0, 0, 0}, {4, join({head, lives, {1, 1}}), 1, 0, 0, 0},
        {6, join({head, lives, {1, 1}}), 1, 0, 0, 0}, {8, join({head, lives, {1, 1}}), 1, 0, 0, 0},
        {2, join({head, lives, {1, 1}}), 1, 0, 0, 0},  // "6" rows
        {5, join({head, {2}, {1}}), 0, 1, 3, 0},       // "3 : 4"
        {3, join({head, {2}, {1}}), 0, 1, 0, 5},      {7, join({head, lives, {1}}), 0, 0, 0, 5},
        {9, join({head, lives, {1}}), 0, 0, 0, 5},    {10, join({head, lives, {1}}), 0, 0, 0, 5},
    };
    CAIGame::s_nPlayerScore = 3, CAIGame::s_nBossScore = 4;
    CAIGame::m_blockMasterRowsDestroyed = 6;
    const int palette = font.m_palette;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mode);
        EXPECT_EQ(paint(r.mode, 2, 3), r.drawn);
        EXPECT_EQ(glyphsNear(300), r.level31) << "text 31";
        EXPECT_EQ(glyphsNear(400), r.level32) << "text 32";
        EXPECT_EQ(glyphsNear(488), r.score33) << "text 33, 12 px higher";
        EXPECT_EQ(glyphsNear(97), r.time) << "the time: 01:23";
    }
    EXPECT_EQ(font.m_palette, palette) << "the time's palette is put back";
    EXPECT_EQ(CAIGame::s_interfaceCurrLvl, 7);
}

TEST_F(Hud, ElementsAskedPastTheLayerDrawNothing)
{
    layer(12, false);  // elements 0-11 only
    CAIGame::s_addonStackSize = 99;
    // Add-on slots 3-11, element 10, no slot socket, the one heart the layer has; nothing from
    // GUI slot 0, which a value read past the layer would name.
    EXPECT_EQ(paint(0, 99, 99), (std::vector<int>{0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 10, 11, 1, 1}));
    // Negative counts show nothing of theirs.
    CAIGame::s_addonStackSize = -5;
    EXPECT_EQ(paint(0, -1, -1), (std::vector<int>{0, 10, 1, 1}));
    // Outside level play the shown values stay as they were.
    CAIGame::s_stateCurrent = STATE_SHOW_BABE;
    CAIGame::s_isBossLevel = true;
    CAIGame::s_interfaceCurrLife = 1, CAIGame::s_interfaceCurrSlots = 0;
    CAIGame::s_addonStackSize = 1;
    EXPECT_EQ(paint(0, 5, 5), (std::vector<int>{0, 3, 4, 10, 11, 1, 1}));
}

}  // namespace
