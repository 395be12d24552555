// One level overlay frame of the painters: the layer-23 HUD (mode 0: three lives in five slots,
// four add-on slots, the level text), four dead zones (one a side, waves, long waves and foam),
// eight queued fade texts, the combo counter with its label, the combo darkening and the
// cinematic bars, into the quad batcher and drawn by End2DRender with GL draws counted, not
// forwarded (CPU only). Beside it, for reference only, the same quads, recorded once from the
// batcher's runs, handed to CM3DRender::Blt and drawn the same way: it does none of the
// painters' work. Counters: quads and draw calls per frame. Target: below 1 ms of the 16.7 ms frame.

#include <benchmark/benchmark.h>

#include "bench/HeadlessGL.h"
#include "engine/video/gl/GLDispatch.h"
#include "framework/CAISprite.h"
#include "framework/CBatchSpriteTarget.h"
#include "framework/CM3DRender.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "game/controller/CAIGame.h"
#include "tests/framework/SizedTexture.h"
#include "tools/formats/SpriteWriter.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

namespace fs = formats::sprites;

uint64_t g_draws = 0;
void GL_APIENTRY countDrawArrays(GLenum, GLint, GLsizei) { ++g_draws; }
void GL_APIENTRY countDrawElements(GLenum, GLsizei, GLenum, const void*) { ++g_draws; }

CAISprite* imageSprite(const std::vector<std::pair<int, int>>& sizes, int anims,
                       const boost::intrusive_ptr<pravik::video::ITexture>& texture)
{
    fs::Sprite f;
    for (size_t i = 0; i < sizes.size(); ++i) {
        f.addImageModule(0, int(i % 4) * 64, int(i / 4) * 8, sizes[i].first, sizes[i].second);
        f.addFrame({{int(i), 0, 0, 0}});
    }
    for (int a = 0; a < anims; ++a)
        f.addAnim({{a % int(sizes.size()), 1}});
    const auto bytes = fs::Write(f);
    auto* s = new CAISprite;
    s->Load(bytes.data(), bytes.size());
    s->m_textures = {texture};
    return s;
}

// The level's statics as one frame of play leaves them.
struct SScene {
    boost::intrusive_ptr<pravik::video::ITexture> atlas{test::SizedTexture::make(256, 256)};
    std::unique_ptr<CAISprite> hud, water, font, digits;
    std::vector<std::unique_ptr<CAIObject>> objects;
    SScene()
    {
        ScreenGeometry_SetMode(RESOLUTION_MODE_600X1024);
        CAIGame::InitGameLayers();
        std::vector<std::pair<int, int>> hudFrames = {{600, 94}, {150, 44}, {150, 44}, {36, 36},
                                                      {30, 28},  {30, 28},  {600, 4}};
        hud.reset(imageSprite(hudFrames, 1, atlas));
        water.reset(imageSprite({{96, 24}, {96, 24}, {96, 24}, {693, 20}, {40, 40}, {40, 40}}, 7, atlas));
        digits.reset(imageSprite({{30, 40}}, 10, atlas));
        fs::Sprite g;
        g.addImageModule(0, 0, 0, 6, 20);
        g.addImageModule(0, 8, 0, 10, 20);
        std::vector<fs::FModule> glyphs = {{0, 1, 0, 0}};
        for (int c = 1; c < 256; ++c)
            glyphs.push_back({1, 0, 0, 0});
        g.addFrame(glyphs);
        const auto fb = fs::Write(g);
        font = std::make_unique<CAISprite>();
        font->Load(fb.data(), fb.size());
        font->LoadCharacterMap();
        font->m_textures = {atlas};
        font->SetFontSpriteID(7);
        CAIGame::s_gameFonts[4] = CAIGame::_sprites[7] = font.get();
        CAIGame::m_spritesGUI.data[26] = hud.get();

        // Layer 23 as the sample data lays it out.
        auto& layer = CAIGame::m_gameData.data[23];
        layer.NewArray(34);
        for (int e = 0; e < 34; ++e) {
            std::vector<int16_t> v(23, 0);
            if (e < 31) {
                const int frame = e == 0 ? 0 : e == 1 ? 1 : e == 2 ? 2 : e < 8 ? 3 : e < 11 ? 6 : e < 21 ? 4 : 5;
                v[0] = 1, v[2] = int16_t(e < 11 ? 40 * (e % 8) : 8 + 34 * ((e - 11) % 5)),
                v[3] = int16_t(e == 1 ? -40 : 14);
                v[4] = 18, v[5] = 26, v[6] = int16_t(frame), v[7] = -1, v[10] = e == 0;
            } else {
                v[0] = 2, v[2] = 225, v[3] = 25, v[4] = 12, v[5] = 150, v[6] = 44, v[7] = 4, v[8] = -1, v[9] = 1,
                v[10] = 1;
            }
            layer.data[e].NewArray(int(v.size()));
            std::copy(v.begin(), v.end(), layer.data[e].data);
        }
        CAIGame::_game_mode = 0;
        CAIGame::s_stateCurrent = STATE_INGAME;
        CAIGame::_life = 3, CAIGame::s_lifeSlots = 5, CAIGame::s_addonStackSize = 4;
        CAIGame::_last_random_level_played = 12;

        // Four dead zones, one along each edge of the view, both ends open.
        const int anims[9] = {0, 1, 2, 4, 5, 5, 6, 5, 5};
        for (int i = 0; i < 9; ++i) {
            objects.push_back(std::make_unique<CAIObject>(1));
            objects.back()->SetAnimPlayer(water.get());
            objects.back()->SetAnim(anims[i]);
            CAIGame::s_deadZoneAnim[i] = objects.back().get();
        }
        const int zones[4][5] = {{0, 820, 560, 30, 0}, {0, 0, 560, 30, 1}, {0, 60, 20, 760, 2}, {540, 60, 20, 760, 3}};
        for (int z = 0; z < 4; ++z) {
            const int32_t fields[11] = {zones[z][0] * 256,
                                        zones[z][1] * 256,
                                        zones[z][2] * 256,
                                        zones[z][3] * 256,
                                        1,
                                        0,
                                        0,
                                        zones[z][4],
                                        -1,
                                        1,
                                        1};
            std::memcpy(reinterpret_cast<uint8_t*>(CAIGame::s_deadZone) + z * 44, fields, sizeof fields);
        }
        CAIGame::s_deadZoneCount = 4;

        // Eight of twelve fade texts drawn; the combo digits and the label.
        for (int i = 0; i < 12; ++i) {
            objects.push_back(std::make_unique<CAIObject>(3));
            objects.back()->m_kind = CAIObject::KIND_FADE_TEXT;
            CAIGame::_fade_text_instance[i] = objects.back().get();
        }
        CAIGame::s_messageCount = 12, CAIGame::s_currentMessage = 0;
        for (CAIObject** slot : {&CAIGame::s_AnimPlayerNumSelf0, &CAIGame::s_AnimPlayerNumSelf1}) {
            objects.push_back(std::make_unique<CAIObject>(1));
            objects.back()->SetAnimPlayer(digits.get());
            objects.back()->SetAnim(3);
            *slot = objects.back().get();
        }
        CAIGame::s_nCombAlpha = 200, CAIGame::s_nCombCountKeep = 14;
        CAIGame::s_cinematicFramesTimer = 250;
    }
    // Unhooks what it lent the statics: the next benchmark's layers would drop the sprite and
    // paint through the objects after they are gone.
    ~SScene()
    {
        CAIGame::s_gameFonts[4] = CAIGame::_sprites[7] = nullptr;
        if (CAIGame::m_spritesGUI.length > 26)
            CAIGame::m_spritesGUI.data[26] = nullptr;
        for (CAIObject*& o : CAIGame::s_deadZoneAnim)
            o = nullptr;
        CAIGame::s_deadZoneCount = 0;
        for (int i = 0; i < 12; ++i)
            CAIGame::_fade_text_instance[i] = nullptr;
        CAIGame::s_messageCount = CAIGame::s_currentMessage = 0;
        CAIGame::s_AnimPlayerNumSelf0 = CAIGame::s_AnimPlayerNumSelf1 = nullptr;
    }
    SScene(const SScene&) = delete;
    SScene& operator=(const SScene&) = delete;
    void paint()
    {
        CAIGame::s_nFlickerPassTime = 40;
        CAIGame::PaintFlickerBackGround();
        CAIGame::PaintDeadZones();
        CAIGame::PaintFadeTexts();
        CAIGame::PaintForCombSystem();
        CAIGame::PaintInterface();
        CAIGame::PaintCinematic();
    }
};

// What a frame left in the batcher's runs, to be handed back to Blt.
struct SRecorded {
    struct Run {
        int format, blend;
        boost::intrusive_ptr<pravik::video::ITexture> texture;
        std::vector<unsigned char> bytes;
        int count;
    };
    std::vector<Run> runs;
};

int quadsIn(const CM3DRender& b)
{
    int n = 0;
    for (int r = 0; r <= b.CurrentRun() && r < CM3DRender::RUN_COUNT; ++r)
        n += b.Run(r).count;
    return n;
}

size_t vertexSize(int format)
{
    return format == M3DX_FVF_XYZD   ? sizeof(M3DXVertex_XYZD)
           : format == M3DX_FVF_XYZT ? sizeof(M3DXVertex_XYZT)
                                     : sizeof(M3DXVertex_XYZDT);
}

void countDraws()
{
    bench::headlessGL();
    pravik::video::g_gl.glDrawArrays = countDrawArrays;
    pravik::video::g_gl.glDrawElements = countDrawElements;
}

void BM_HudOverlayFramePainted(benchmark::State& state)
{
    countDraws();
    SScene s;  // its own: nothing outlives the benchmark
    CM3DRender batcher;
    CBatchSpriteTarget target;
    SetSpriteTarget(&target);
    int quads = 0;
    g_draws = 0;
    for (auto _ : state) {
        batcher.Begin2DRender();
        CAISprite::m_pCurrentTexture = nullptr;
        s.paint();
        quads = quadsIn(batcher);
        batcher.End2DRender();
    }
    state.counters["quads"] = double(quads);
    state.counters["draws"] = benchmark::Counter(double(g_draws), benchmark::Counter::kAvgIterations);
    SetSpriteTarget(nullptr);
}
BENCHMARK(BM_HudOverlayFramePainted);

void BM_HudOverlayQuadsBltDirect(benchmark::State& state)
{
    countDraws();
    SScene s;  // its own: nothing outlives the benchmark
    SRecorded rec;
    {
        CM3DRender batcher;
        CBatchSpriteTarget target;
        SetSpriteTarget(&target);
        batcher.Begin2DRender();
        CAISprite::m_pCurrentTexture = nullptr;
        s.paint();
        SetSpriteTarget(nullptr);
        for (int r = 0; r <= batcher.CurrentRun() && r < CM3DRender::RUN_COUNT; ++r) {
            const auto& run = batcher.Run(r);
            if (!run.count)
                continue;
            const size_t bytes = size_t(run.count) * 4 * vertexSize(run.format);
            rec.runs.push_back({run.format, run.blend, run.texture, {run.storage, run.storage + bytes}, run.count});
        }
    }
    CM3DRender batcher;
    int quads = 0;
    g_draws = 0;
    for (auto _ : state) {
        batcher.Begin2DRender();
        for (const auto& run : rec.runs) {
            batcher.SetTexture(run.texture);
            batcher.m_nBlendMode = run.blend;
            const size_t step = 4 * vertexSize(run.format);
            for (int q = 0; q < run.count; ++q) {
                const unsigned char* at = run.bytes.data() + size_t(q) * step;
                if (run.format == M3DX_FVF_XYZD)
                    batcher.Blt(reinterpret_cast<const M3DXVertex_XYZD*>(at));
                else if (run.format == M3DX_FVF_XYZT)
                    batcher.Blt(reinterpret_cast<const M3DXVertex_XYZT*>(at));
                else
                    batcher.Blt(reinterpret_cast<const M3DXVertex_XYZDT*>(at));
            }
        }
        quads = quadsIn(batcher);
        batcher.End2DRender();
    }
    state.counters["quads"] = double(quads);
    state.counters["draws"] = benchmark::Counter(double(g_draws), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HudOverlayQuadsBltDirect);

}  // namespace
