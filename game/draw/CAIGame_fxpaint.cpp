// Single-texture pictures drawn as quads through the batcher: the glow behind a ball and the
// end-of-level background with its three light beams. The beams swing by a fixed step per drawn
// frame and draw their start from the shared generator, so a scripted run repeats.
#include "engine/video/CTextureManager.h"
#include "engine/video/ITexture.h"
#include "framework/CM3DRender.h"
#include "framework/CRandom.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "game/controller/CAIGame.h"

#include <cmath>

namespace {

// Three helpers sit under the header comment's two pictures: BltTexture draws one textured quad,
// used by the ball glow and the full-screen background, and ViDuz::DrawLine draws each beam.
// LoadEndLevelExpoBG fills the shared g_EndLevelExpoLight array and the background slot. Each
// DrawEndLevelExpoBG call then draws every loaded beam and advances its angle, so load must come
// first. ReleaseEndLevelExpoBG frees the textures and resets the beams, after which drawing skips
// them.
constexpr float kPiBy3 = 1.0471976f;
constexpr int kBeamLength = 1200;

// The min filter is set only when the load left a texture in the slot.
void LoadLinear(TextureHandle& slot, const char* name)
{
    CAIGame::LoadTexture(slot, name, pravik::video::ETFT_LINEAR);
    if (slot)
        slot->setMinFilter(pravik::video::ETFT_LINEAR);
}

int R(int n) { return CRandom::Random(n); }

}  // namespace

void CAIGame::BltTexture(int x, int y, int w, int h, boost::intrusive_ptr<pravik::video::ITexture> texture, int mode)
{
    CM3DRender* b = CM3DRender::GetM3DRender();
    if (!b || !texture)
        return;
    const float l = float(x), t = float(y), r = float(x + w), bt = float(y + h);
    // Corners go top-left, top-right, bottom-left, bottom-right, with texture coordinates spanning
    // the whole texture.
    const M3DXVertex_XYZT quad[4] = {
        {l, t, 0.f, 0.f, 0.f}, {r, t, 0.f, 1.f, 0.f}, {l, bt, 0.f, 0.f, 1.f}, {r, bt, 0.f, 1.f, 1.f}};
    // A nonzero mode selects batcher blend mode 2, zero selects 1; the glow passes 1 and the
    // background 0.
    b->m_nBlendMode = mode ? 2 : 1;
    // SetTexture is skipped when the batcher already holds this texture.
    if (b->CurrentTexture() != texture.get())
        b->SetTexture(texture);
    b->Blt(quad);
}

// The checks run in priority order, so a ball that is both crazy and a fireball gets index 4.
int CAIGame::BallShineIndex(const CAIBall& ball)
{
    if (ball.IsCrazyBall())
        return 4;
    if (ball.IsFireball())
        return 3;
    if (ball.IsFreezerBall())
        return 2;
    if (ball.IsCannonBall())
        return 1;
    return 0;
}

void CAIGame::RenderBallShine(int x, int y, CAIBall* ball)
{
    // A 100×100 quad centred on (x, y).
    if (ball)
        BltTexture(x - 50, y - 50, 100, 100, g_pBallShineTex[BallShineIndex(*ball)], 1);
}

// ---- The end-of-level background

void CAIGame::LoadEndLevelExpoBG()
{
    LoadLinear(g_pEndLevelExpoBG[0], "SFX/background.tga");
    // Each old texture is released and the beam reset before the table is applied, so reloading
    // starts from defaults.
    for (SEndLevelLight& beam : g_EndLevelExpoLight) {
        ReleaseTexture(beam.texture);
        beam = SEndLevelLight{};
    }
    const struct {
        const char* texture;
        int x, y, slowest;
        float sign, limit;
    } kBeams[3] = {{"SFX/background_lightL.tga", 30, 855, 80, 1.f, 0.1745329f},
                   {"SFX/background_lightL.tga", 161, 855, 20, -1.f, 0.7853982f},
                   {"SFX/background_lightR.tga", 500, 855, 20, 1.f, 0.7853982f}};
    for (int i = 0; i < 3; ++i) {
        SEndLevelLight& beam = g_EndLevelExpoLight[i];
        LoadLinear(beam.texture, kBeams[i].texture);
        beam.x = kBeams[i].x, beam.y = kBeams[i].y;
        // Speed is radians per drawn frame: if R(20) returns 10 for the first beam, speed =
        // 1.0471976 / 90 ≈ 0.0116.
        beam.speed = kBeams[i].sign * kPiBy3 / float(R(20) + kBeams[i].slowest);
        // R(100) > 50 flips the swing's starting direction.
        if (R(100) > 50)
            beam.speed = -beam.speed;
        // If R(100) returns 50, the start angle is 1.0471976 × 50 / 100 ≈ 0.524. This can exceed
        // the first beam's 0.1745 limit; the first draw then clamps it.
        beam.angle = float(R(100)) * kPiBy3 / 100.f;
        // If R(60) returns 10, the half width is 90 px.
        beam.halfWidth = float(60 + 3 * R(60));
        beam.limit = kBeams[i].limit;
    }
}

void CAIGame::DrawEndLevelExpoBG()
{
    BltTexture(0, 0, Screen_Width(), Screen_Height(), g_pEndLevelExpoBG[0], 0);
    for (SEndLevelLight& beam : g_EndLevelExpoLight) {
        if (!beam.texture)
            continue;
        // Angle 0 points straight up: sin 0 = 0 and cos 0 = 1 give (x, y − 1200). Positive angles
        // lean right.
        const int x2 = beam.x + int(std::sin(beam.angle) * kBeamLength);
        const int y2 = beam.y - int(std::cos(beam.angle) * kBeamLength);
        ViDuz::DrawLine(beam.texture.get(), beam.x, beam.y, x2, y2, int(beam.halfWidth));
        beam.angle += beam.speed;
        // On passing either limit, the angle is pinned to it and the speed reversed, so the beam
        // swings back and forth.
        if (beam.angle < -beam.limit) {
            beam.angle = -beam.limit;
            beam.speed = -beam.speed;
        } else if (beam.angle > beam.limit) {
            beam.angle = beam.limit;
            beam.speed = -beam.speed;
        }
    }
}

void CAIGame::ReleaseEndLevelExpoBG()
{
    ReleaseTexture(g_pEndLevelExpoBG[0]);
    for (SEndLevelLight& beam : g_EndLevelExpoLight) {
        ReleaseTexture(beam.texture);
        beam = SEndLevelLight{};
    }
}
