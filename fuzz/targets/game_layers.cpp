// UI layout layers: elements of 5 + n int16 values to the item's end. Byte 0 chooses the layer;
// the loaded copy and the live one are read element by element to their stated lengths. Layer 23
// is then painted as the in-level HUD in every game mode, with lives, life slots and add-on slots
// from none to far past the layer, over a HUD sprite and a font; every quad is summed.

#include "fuzz/FuzzTarget.h"
#include "fuzz/support/SummingTarget.h"
#include "fuzz/support/FuzzReaders.h"

#include "framework/CM3DRender.h"
#include "framework/ISpriteTarget.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "game/controller/CAIGame.h"
#include "tests/framework/SizedTexture.h"
#include "tools/formats/LayoutLayerWriter.h"
#include "tools/formats/SpriteWriter.h"

#include <cstdlib>

namespace {

constexpr int kLayers = 38;

void useLayer(const CDataArray<CDataArray<CDataArray<int16_t>>>& layers, int layer) {
    if (layer >= layers.length) std::abort();
    const auto& l = layers.data[layer];
    for (int e = 0; e < l.length; ++e) {
        if (l.data[e].length < 5) std::abort();  // every element has its five leading values
        fuzz::sum(l.data[e].data, sizeof(int16_t) * size_t(l.data[e].length));
    }
}

// The HUD's GUI sprite (frame f a rectangle f + 1 px wide) and the game font.
struct Hud {
    Hud() {
        ScreenGeometry_SetMode(RESOLUTION_MODE_600X1024);
        formats::sprites::Sprite f;
        for (int k = 0; k < 40; ++k) {
            formats::sprites::Module m;
            m.type = 0xFE;
            m.colour = 0xFF000000u | uint32_t(k);
            m.w = k + 1, m.h = 4;
            f.modules.push_back(m);
            f.addFrame({{k, 0, 0, 0}});
        }
        f.addAnim({{0, 1}, {1, 1}});
        const std::vector<uint8_t> bytes = formats::sprites::Write(f);
        if (!bar.Load(bytes.data(), bytes.size())) std::abort();
        formats::sprites::Sprite g;  // every code a 10 x 20 glyph
        g.addImageModule(0, 0, 0, 6, 20);
        g.addImageModule(0, 8, 0, 10, 20);
        std::vector<formats::sprites::FModule> glyphs = {{0, 1, 0, 0}};
        for (int c = 1; c < 256; ++c) glyphs.push_back({1, 0, 0, 0});
        g.addFrame(glyphs);
        const std::vector<uint8_t> fb = formats::sprites::Write(g);
        if (!font.Load(fb.data(), fb.size())) std::abort();
        font.LoadCharacterMap();
        font.m_textures = {test::SizedTexture::make(64, 64)};
        font.SetFontSpriteID(7);
    }
    void paint() {
        CAIGame::m_spritesGUI.data[26] = &bar;
        CAIGame::s_gameFonts[4] = CAIGame::_sprites[7] = &font;
        SetSpriteTarget(&target);
        CAIGame::s_stateCurrent = STATE_INGAME;
        CAIGame::s_gameTimeLeft = 61000;
        const int counts[][3] = {{0, 0, 0}, {3, 4, 1}, {99, 99, 5}, {10, 10, 4}};
        for (int mode = 0; mode <= 10; ++mode)
            for (const auto& c : counts) {
                CAIGame::_game_mode = uint8_t(mode);
                CAIGame::_life = c[0], CAIGame::s_lifeSlots = c[1], CAIGame::s_addonStackSize = c[2];
                batcher.Begin2DRender();
                CAIGame::PaintInterface();
            }
        SetSpriteTarget(nullptr);
        CAIGame::m_spritesGUI.data[26] = nullptr;
        CAIGame::s_gameFonts[4] = CAIGame::_sprites[7] = nullptr;
        fuzz::sum(&target.sum, sizeof target.sum);
    }
    CAISprite bar, font;
    fuzz::SummingTarget target;
    CM3DRender batcher;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // Every layer empty, so no layer an earlier input loaded is read with this one.
    CAIGame::InitGameLayers();
    const int layer = data[0] % kLayers;
    fuzz::openPackItem("14", layer, data + 1, size - 1);
    CAIGame::FreeGameLayer(layer, 0);
    CAIGame::LoadGameLayer(layer, 0);
    ViDuz::Pack_Close();
    useLayer(CAIGame::m_gameDataClean, layer);
    useLayer(CAIGame::m_gameData, layer);
    const int count = CAIGame::GetGameLayerElementCount(layer);
    for (int e = 0; e < count; ++e) {
        CAIGame::SetGraphItemVisibility(layer, e, 1);
        CAIGame::SetParamValue(layer, e, 9, 4);
    }
    CAIGame::ResetLayerData(layer);
    if (layer == 23) {
        Hud hud;
        hud.paint();
    }
    return 0;
}

std::vector<std::string> fuzz::seeds() {
    namespace l = formats::layers;
    l::Element graphic;
    graphic.id = 1, graphic.x = 10, graphic.y = 20;
    l::SetValue(graphic, 7, 2);
    l::SetValue(graphic, 6, -3);
    l::SetValue(graphic, 13, 0);
    l::Element text;
    text.kind = 2, text.id = 2;
    l::SetValue(text, 8, 4);
    l::Element rect;
    rect.kind = 4;
    rect.values = {1, 2, 3};
    const std::vector<uint8_t> layer = l::Write({graphic, text, rect});
    return {'\4' + std::string(layer.begin(), layer.end()), '\x25' + std::string(layer.begin(), layer.end()),
            '\x17' + std::string(layer.begin(), layer.end())};
}
