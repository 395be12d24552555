// The background pass and its brick-layer cache. While the camera stands still the wall bricks
// (and the paint-only bricks, or the full-level picture of slot 103) are drawn once into a
// 16-bit texture by the framework's software renderer and that one texture is drawn in their
// place; common bricks are drawn every frame so their breaking shows at once. A build of fewer
// than 300 software blits is not worth its texture: the level then draws directly until the
// next level load. No GL call of its own: the texture comes from the texture manager.
#include "game/controller/CAIGame.h"

#include <iterator>

#include "engine/video/CTextureManager.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/ScopedDriverOption.h"
#include "framework/CAISprite.h"
#include "framework/CVuvDevice.h"
#include "framework/ScreenGeometry.h"
#include "framework/Trace.h"
#include "framework/ViDuz.h"

namespace {

constexpr int kLevelPictureSlot = 103;
constexpr int kWorthwhileBlits = 300;

CAISprite* levelPicture() { return CAIGame::_sprites[kLevelPictureSlot]; }

void paintLevelPicture()
{
    CAISprite* s = levelPicture();
    if (!s)
        return;
    const int x = Display_Border_Left() - (CAIGame::s_cameraX >> 8);
    const int y = Display_Border_Top() - (CAIGame::s_cameraY >> 8);
    for (int m = 0; m < s->FrameFModuleCount(0); ++m)
        s->PaintFModule(0, m, x, y, 0, 0, 0, 255, 0, 100, 100, nullptr, -1);
}

}  // namespace

void CAIGame::GetDefaultOptimizeSetting() { g_OptimizeFlag[0] = g_OptimizeFlag[1] = 0; }

bool CAIGame::CreateBrickCacheTexture()
{
    if (s_pRenderTargetTexture)
        return true;
    pravik::video::IVideoDriver* driver = CVuvDevice::GetVideoDriver();
    if (!driver)
        return false;
    const int size = CAISprite::g_bImageScaled ? 512 : 1024;
    {
        const pravik::video::ScopedDriverOption noMipmaps(driver, pravik::video::EVDO_MIPMAPS);
        s_pRenderTargetTexture = driver->getTextureManager()->addTexture(
            pravik::core::dimension2d<int>(size, size), "RenderTarget", pravik::video::EPF_R4G4B4A4, true);
    }
    if (!s_pRenderTargetTexture)
        return false;
    s_pRenderTargetTexture->setMinFilter(pravik::video::ETFT_NEAREST);
    s_pRenderTargetTexture->setMagFilter(pravik::video::ETFT_NEAREST);
    s_pRenderTargetTexture->setWrapS(pravik::video::ETC_CLAMP);
    s_pRenderTargetTexture->setWrapT(pravik::video::ETC_CLAMP);
    // Bound once through the driver, so the canvas is later uploaded into the driver's own
    // texture object with these parameters rather than into a name the driver does not know.
    ViDuz::FlushTextureData(s_pRenderTargetTexture.get());
    return true;
}

void CAIGame::Background_PaintElements()
{
    g_bCurrentInGame = 1;
    const bool still = IsCameraStatic();
    if (still && !s_bCameraStaticStateOfLastFrame)
        s_bNeedCacheBG = true;
    s_bCameraStaticStateOfLastFrame = still;
    // A cached frame paints the floating graphics and the modifiers under its cache texture in
    // the brick part: doing them here as well would only be drawn over.
    if (!still || s_bNeedCacheBG || g_OptimizeFlag[0]) {
        Background_PaintFloatingGraphics_CacheEnable();
        PaintBallModifiers_ToBuffer();
    }
    Background_PaintBricks();
}

void CAIGame::Background_PaintFloatingGraphics_CacheEnable()
{
    Background_PaintFloatingGraphics(true);
    Background_PaintFloatingGraphics(false);
}

void CAIGame::Background_PaintBricks()
{
    const bool moving = !IsCameraStatic();
    const bool direct = moving || s_bNeedCacheBG || g_OptimizeFlag[0];
    if (direct) {
        if (!levelPicture())
            UpdatePaintOnlyBricks(0);
        PaintBricksToBuffer(true);
        paintLevelPicture();
        PaintBricksToBuffer(false);
    }
    if (!moving && !g_OptimizeFlag[0]) {
        if (!s_bNeedCacheBG) {
            Background_PaintFloatingGraphics_CacheEnable();
            PaintBallModifiers_ToBuffer();
            PaintBackGround_FromBackupBuffer();
            PaintBricksToBuffer(false);
        } else if (CreateBrickCacheTexture()) {
            BuildBrickCache();
        }
    }
    PaintFlickerBackGround();
}

void CAIGame::BuildBrickCache()
{
    ViDuz::SetClip(0, 0, Screen_Width(), Screen_Height());
    ViDuz::EnableSoftwareRender(s_pRenderTargetTexture);
    ViDuz::Clear_Software(0);
    if (!levelPicture())
        UpdatePaintOnlyBricks(0);
    PaintBricksToBuffer(true);
    paintLevelPicture();
    ViDuz::Flush_Software();
    const int blits = ViDuz::s_SoftwareBitBltCount;
    ViDuz::EnableSoftwareRender(nullptr);
    s_bNeedCacheBG = false;
    g_OptimizeFlag[0] = blits < kWorthwhileBlits ? 1 : 0;
    Trace("cache %d", blits);
}

void CAIGame::PaintBallModifiers_ToBuffer()
{
    for (int i = 0; i < s_ballModifierCount && i < int(std::size(s_ballModifierInstance)); ++i)
        if (s_ballModifierInstance[i])
            s_ballModifierInstance[i]->PaintBallModifier_ToBuffer();
}
