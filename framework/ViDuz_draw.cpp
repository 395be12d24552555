/*
 * Draws 2D shapes and images in two ways. Most calls build a four-vertex quad at depth 0 and hand
 * it to the CM3DRender batcher with a blend mode, setting a texture first where one is used. The
 * others write 16-bit pixels into a software buffer. All of them share static state: the current
 * colour, which FillRect, DrawRectFrame and FillTrapezoidal use, and the clip, which only the
 * software path reads. The software path needs its calls in order: EnableSoftwareRender with a
 * texture makes it the target, Clear_Software and BitBlt_Software write into it, and
 * EnableSoftwareRender with null uploads it as RGBA 4444 and releases it.
 */
#include "framework/ViDuz.h"

#include "framework/CM3DRender.h"
#include "framework/GLTextureName.h"
#include "framework/GameInterface.h"
#include "framework/ScreenGeometry.h"

#include "engine/video/ITexture.h"
#include "engine/video/TexelOpacity.h"
#include "engine/video/gl/GLDispatch.h"
#include "engine/video/image/CImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using pravik::video::CImage;
using pravik::video::g_gl;
using pravik::video::ITexture;
using pravik::video::SColor;

SColor ViDuz::s_CurColor(255, 255, 255, 255);
// Stored as left, top, right, bottom, with right and bottom exclusive. Left at all zeros,
// blitTarget finds the limit empty (0 >= 0), so software blits draw nothing until SetClip is
// called.
int ViDuz::s_CurClip[4] = {0, 0, 0, 0};
// The software blit target. It is set only between EnableSoftwareRender with a texture and
// EnableSoftwareRender with null.
boost::intrusive_ptr<ITexture> ViDuz::s_pSoftwareRenderBuffer;
// Counts blit calls since the last Clear_Software, including calls that go on to draw nothing.
int ViDuz::s_SoftwareBitBltCount = 0;

const SColor COLOR_ALPHA_0_PERCENT(255, 255, 255, 0);
const SColor COLOR_ALPHA_10_PERCENT(255, 255, 255, 26);
const SColor COLOR_ALPHA_20_PERCENT(255, 255, 255, 52);
const SColor COLOR_ALPHA_40_PERCENT(255, 255, 255, 102);
const SColor COLOR_ALPHA_50_PERCENT(255, 255, 255, 128);
const SColor COLOR_ALPHA_60_PERCENT(255, 255, 255, 153);
const SColor COLOR_ALPHA_80_PERCENT(255, 255, 255, 205);
const SColor COLOR_ALPHA_100_PERCENT(255, 255, 255, 255);
namespace {

// Unpacks 0xAARRGGBB into SColor's red, green, blue, alpha order; for example 0x80FF0000 gives r
// 255, g 0, b 0, a 128.
SColor fromArgb(unsigned argb)
{
    return SColor(uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24));
}

// May be null; every quad-drawing call below then returns without drawing.
CM3DRender* batcher() { return CM3DRender::GetM3DRender(); }

M3DXVertex_XYZD coloured(float x, float y, const SColor& c) { return {x, y, 0.f, c.r, c.g, c.b, c.a}; }

}  // namespace

// An alpha of 0 is taken as opaque, so a plain 0xRRGGBB value draws solid. SetColorRGBA keeps
// alpha 0 as given.
void ViDuz::SetColor(unsigned int argb)
{
    s_CurColor = fromArgb(argb);
    if (s_CurColor.a == 0)
        s_CurColor.a = 255;
}

void ViDuz::SetColor(SColor color)
{
    s_CurColor = color;
    if (s_CurColor.a == 0)
        s_CurColor.a = 255;
}

void ViDuz::SetColorRGBA(unsigned int argb) { s_CurColor = fromArgb(argb); }

// Stores edges rather than a size; SetClip(10, 20, 100, 50) gives {10, 20, 110, 70}.
void ViDuz::SetClip(int x, int y, int w, int h)
{
    s_CurClip[0] = x;
    s_CurClip[1] = y;
    s_CurClip[2] = x + w;
    s_CurClip[3] = y + h;
}

void ViDuz::DrawGradientRect(int x, int y, int w, int h, const SColor& c1, const SColor& c2, int kind)
{
    // Rejects only rectangles wholly off the screen; a rectangle that is partly off is drawn
    // whole, and the clip is not applied here.
    if (x >= Screen_Width() || y >= Screen_Height() || x + w < 0 || y + h < 0)
        return;
    const SColor* corners[4];  // top-left, top-right, bottom-left, bottom-right
    // Kind picks the direction. 4 puts c2 on the left and c1 on the right, 8 is the reverse, 16
    // puts c2 on top and c1 below, and 32 is the reverse. Any other value draws nothing.
    switch (kind) {
    case 4: corners[0] = &c2, corners[1] = &c1, corners[2] = &c2, corners[3] = &c1; break;
    case 8: corners[0] = &c1, corners[1] = &c2, corners[2] = &c1, corners[3] = &c2; break;
    case 16: corners[0] = &c2, corners[1] = &c2, corners[2] = &c1, corners[3] = &c1; break;
    case 32: corners[0] = &c1, corners[1] = &c1, corners[2] = &c2, corners[3] = &c2; break;
    default: return;
    }
    CM3DRender* b = batcher();
    if (!b)
        return;
    const float fx = float(x), fy = float(y), fr = float(x + w), fb = float(y + h);
    const M3DXVertex_XYZD quad[4] = {coloured(fx, fy, *corners[0]), coloured(fr, fy, *corners[1]),
                                     coloured(fx, fb, *corners[2]), coloured(fr, fb, *corners[3])};
    b->m_nBlendMode = 1;
    b->Blt(quad);
}

void ViDuz::DrawGradientRect(int x, int y, int w, int h, const int& argb1, const int& argb2, int kind)
{
    DrawGradientRect(x, y, w, h, fromArgb(unsigned(argb1)), fromArgb(unsigned(argb2)), kind);
}

// Kind 16 with both colours the same gives a flat fill.
void ViDuz::FillRect(int x, int y, int w, int h) { DrawGradientRect(x, y, w, h, s_CurColor, s_CurColor, 16); }

// Draws four bars 2 pixels thick. The bottom and right bars start at y + h and x + w, outside the
// w by h area, so for (0, 0, 10, 10) they cover y 10 to 12 and x 10 to 12.
void ViDuz::DrawRectFrame(int x, int y, int w, int h)
{
    FillRect(x, y, w, 2);
    FillRect(x, y + h, w, 2);
    FillRect(x, y, 2, h);
    FillRect(x + w, y, 2, h);
}

// Takes the corners in the same order as the other quads (top-left, top-right, bottom-left,
// bottom-right), so any four points can be filled with the current colour.
void ViDuz::FillTrapezoidal(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3)
{
    CM3DRender* b = batcher();
    if (!b)
        return;
    const M3DXVertex_XYZD quad[4] = {
        coloured(float(x0), float(y0), s_CurColor), coloured(float(x1), float(y1), s_CurColor),
        coloured(float(x2), float(y2), s_CurColor), coloured(float(x3), float(y3), s_CurColor)};
    b->m_nBlendMode = 1;
    b->Blt(quad);
}

void ViDuz::DrawLine(ITexture* texture, int x0, int y0, int x1, int y1, int halfWidth)
{
    CM3DRender* b = batcher();
    if (!texture || !b)
        return;
    // The offset is perpendicular to the line, halfWidth long, and truncated to int. For
    // (0,0)-(10,0) with halfWidth 10: ox = 0 and oy = -10, so the corners are (0,-10), (0,10),
    // (10,-10) and (10,10), a band 20 pixels wide.
    const float dx = float(x1 - x0), dy = float(y1 - y0);
    const float length = std::sqrt(dx * dx + dy * dy);
    // Equal end points: a band of no area (and no division by zero).
    const int ox = length > 0 ? int(dy * float(halfWidth) / length) : 0;
    const int oy = length > 0 ? int(-dx * float(halfWidth) / length) : 0;
    // u runs across the band from 0 to 1. v runs along it only from 0.01 to 0.99, not over the
    // texture's full length.
    const M3DXVertex_XYZT quad[4] = {{float(x0 + ox), float(y0 + oy), 0.f, 0.f, 0.01f},
                                     {float(x0 - ox), float(y0 - oy), 0.f, 1.f, 0.01f},
                                     {float(x1 + ox), float(y1 + oy), 0.f, 0.f, 0.99f},
                                     {float(x1 - ox), float(y1 - oy), 0.f, 1.f, 0.99f}};
    b->SetTexture(texture);
    b->m_nBlendMode = 2;
    b->Blt(quad);
}

void ViDuz::DrawLine(int x0, int y0, int x1, int y1)
{
    // Uses the shared line texture with a half width of 10, which gives a band 20 pixels wide.
    DrawLine(GameInterface().LockLineTexture(), x0, y0, x1, y1, 10);
}

void ViDuz::Draw2DImage(ITexture* texture, int x, int y)
{
    CM3DRender* b = batcher();
    if (!texture || !b)
        return;
    // The image is drawn at its texture's own size, and the whole texture is mapped once.
    const float l = float(x), t = float(y), r = float(x + texture->getWidth()), bt = float(y + texture->getHeight());
    const M3DXVertex_XYZT quad[4] = {
        {r, bt, 0.f, 1.f, 1.f}, {r, t, 0.f, 1.f, 0.f}, {l, bt, 0.f, 0.f, 1.f}, {l, t, 0.f, 0.f, 0.f}};
    b->SetTexture(texture);
    b->m_nBlendMode = 1;
    b->Blt(quad);
}

void ViDuz::Draw2DImage(ITexture* texture, int x, int y, int w, int h, int sx, int sy, int sw, int sh)
{
    CM3DRender* b = batcher();
    // The zero-size check keeps the texel-to-coordinate divisions below from dividing by zero.
    if (!texture || !b || texture->getWidth() <= 0 || texture->getHeight() <= 0)
        return;
    const float tw = float(texture->getWidth()), th = float(texture->getHeight());
    // The source rectangle is in texels, scaled to fill w by h. On a texture 256 texels wide, sx
    // 64 and sw 64 give u from 0.25 to 0.5.
    const float u0 = float(sx) / tw, u1 = float(sx + sw) / tw, v0 = float(sy) / th, v1 = float(sy + sh) / th;
    const float l = float(x), t = float(y), r = float(x + w), bt = float(y + h);
    const M3DXVertex_XYZT quad[4] = {
        {l, t, 0.f, u0, v0}, {r, t, 0.f, u1, v0}, {l, bt, 0.f, u0, v1}, {r, bt, 0.f, u1, v1}};
    b->SetTexture(texture);
    // Blend mode 0 here, where the other textured draws use 1 or 2.
    b->m_nBlendMode = 0;
    b->Blt(quad);
}

void ViDuz::DrawImage(ITexture* texture, int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3,
                      unsigned char alpha)
{
    CM3DRender* b = batcher();
    if (!texture || !b)
        return;
    // Inset coordinates sample from 0.002 to 0.998 rather than 0 to 1; the tint is white with only
    // the given alpha.
    const float lo = 0.002f, hi = 0.998f;
    const M3DXVertex_XYZDT quad[4] = {{float(x0), float(y0), 0.f, 255, 255, 255, alpha, lo, lo},
                                      {float(x1), float(y1), 0.f, 255, 255, 255, alpha, hi, lo},
                                      {float(x2), float(y2), 0.f, 255, 255, 255, alpha, lo, hi},
                                      {float(x3), float(y3), 0.f, 255, 255, 255, alpha, hi, hi}};
    b->SetTexture(texture);
    b->m_nBlendMode = 1;
    b->Blt(quad);
}

void ViDuz::Draw2DImageFullScreen(ITexture* texture, int blendMode)
{
    CM3DRender* b = batcher();
    if (!texture || !b)
        return;
    const float w = float(Screen_Width()), h = float(Screen_Height());
    // Coordinates are screen size over 1024. On a texture 1024 texels wide, a screen 600 wide
    // therefore shows texels 0 to 599, one per pixel (u up to about 0.586).
    const float u = w / 1024.f, v = h / 1024.f;
    const M3DXVertex_XYZT quad[4] = {{0, 0, 0, 0, 0}, {w, 0, 0, u, 0}, {0, h, 0, 0, v}, {w, h, 0, u, v}};
    b->SetTexture(texture);
    b->m_nBlendMode = blendMode;
    b->Blt(quad);
}

void ViDuz::FlushTextureData(ITexture* texture)
{
    if (!texture)
        return;
    texture->bind(false);
    g_gl.glActiveTexture(GL_TEXTURE0);  // the driver binds on its spare unit; 2D drawing samples unit 0
}

// A non-null texture only records the target. Null uploads the recorded target and ends the
// software path; with nothing recorded, it does nothing.
void ViDuz::EnableSoftwareRender(const boost::intrusive_ptr<ITexture>& texture)
{
    if (texture) {
        s_pSoftwareRenderBuffer = texture;
        return;
    }
    ITexture* buffer = s_pSoftwareRenderBuffer.get();
    if (!buffer)
        return;
    unsigned name = GLTextureName(buffer);
    // Reuses the texture's GL name unless it has none or GL no longer knows that name; only then
    // is a new name generated.
    if (!name || !g_gl.glIsTexture(name)) {
        g_gl.glGenTextures(1, &name);
        SetGLTextureName(buffer, name);
        // A new GL texture holds none of the buffer's sampling yet.
        buffer->setDirtyFlags(buffer->getDirtyFlags() | pravik::video::ETDF_PARAMETERS);
    }
    g_gl.glEnable(GL_TEXTURE_2D);
    g_gl.glBindTexture(GL_TEXTURE_2D, name);
    // Parameters go to the texture bound just above, so the bind must come first.
    UpdateGLTextureParameters(buffer);
    pravik::video::ForgetTexelOpacity(buffer);  // uploaded here, past the driver
    // Uploads 16-bit RGBA 4444 pixels, the format Clear_Software checks for and the blits write.
    // If the lock fails, the GL texture keeps its old contents, but the buffer is still released.
    if (const void* pixels = buffer->lock()) {
        g_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, buffer->getWidth(), buffer->getHeight(), 0, GL_RGBA,
                          GL_UNSIGNED_SHORT_4_4_4_4, pixels);
        buffer->unlock();
    }
    s_pSoftwareRenderBuffer = nullptr;
}

// Sets every pixel to 0 (2 bytes each) and resets the blit count; a 1024 by 1024 buffer is 2 MiB.
// The argument is unused, and a buffer in any other format is left as it is.
void ViDuz::Clear_Software(int)
{
    ITexture* buffer = s_pSoftwareRenderBuffer.get();
    if (!buffer || buffer->getPixelFormat() != pravik::video::EPF_R4G4B4A4)
        return;
    if (void* pixels = buffer->lock()) {
        std::memset(pixels, 0, std::size_t(buffer->getWidth()) * std::size_t(buffer->getHeight()) * 2);
        buffer->unlock();
    }
    s_SoftwareBitBltCount = 0;
}

namespace {

// A locked destination: the pixels, the row length in pixels, and the drawable limit.
struct SBlitTarget {
    uint16_t* pixels = nullptr;
    int width = 0;
    int limit[4] = {0, 0, 0, 0};  // left, top, right, bottom (exclusive)
};

// The limit is the clip within the screen, and never past the buffer itself.
bool blitTarget(ITexture* buffer, SBlitTarget& t)
{
    // The buffer's width is used as its row stride. The limit is cut to the screen, to at most
    // 1024 rows and to the buffer. A clip of {-5, 0, 700, 900} on a 600 by 1024 screen with a 1024
    // by 1024 buffer gives {0, 0, 600, 900}.
    t.width = buffer->getWidth();
    t.limit[0] = std::max(ViDuz::s_CurClip[0], 0);
    t.limit[1] = std::max(ViDuz::s_CurClip[1], 0);
    t.limit[2] = std::min({ViDuz::s_CurClip[2], Screen_Width(), buffer->getWidth()});
    t.limit[3] = std::min({ViDuz::s_CurClip[3], Screen_Height(), 1024, buffer->getHeight()});
    // Returns false before locking, so a caller unlocks only after this returns true.
    if (t.limit[0] >= t.limit[2] || t.limit[1] >= t.limit[3])
        return false;
    t.pixels = static_cast<uint16_t*>(buffer->lock());
    return t.pixels != nullptr;
}

// The image's pixels as 16-bit rows; null when its rows are too short to hold 16-bit pixels.
const uint16_t* sourceRows(const CImage* image, int& width, int& height, int& rowUnits)
{
    const auto size = image->getDimension();
    width = size.Width;
    height = size.Height;
    // Pitch is in bytes; half of it is the row stride in 16-bit units. An image 100 wide with a
    // pitch of 100 bytes gives 50 units, less than its width, so it is refused.
    rowUnits = int(image->getPitch() / 2);
    if (width <= 0 || height <= 0 || rowUnits < width || !image->getData())
        return nullptr;
    return static_cast<const uint16_t*>(image->getData());
}

}  // namespace

// Copies w by h pixels from (sx, sy) in the image to (x, y) in the buffer. Flag bit 1 mirrors left
// to right and bit 2 flips top to bottom; rotate hands the call to the quarter-turn version.
void ViDuz::BitBlt_Software(const CImage* image, int x, int y, int sx, int sy, int w, int h, int flags, bool rotate)
{
    ITexture* buffer = s_pSoftwareRenderBuffer.get();
    if (!buffer || !image)
        return;
    if (rotate) {
        BitBlt_Software_Rotate90(image, x, y, sx, sy, w, h, flags);
        return;
    }
    ++s_SoftwareBitBltCount;
    int iw, ih, rowUnits;
    const uint16_t* src = sourceRows(image, iw, ih, rowUnits);
    if (!src || w <= 0 || h <= 0)
        return;
    SBlitTarget t;
    if (!blitTarget(buffer, t))
        return;
    // The first test rejects a destination wholly outside the limit, the second a source wholly
    // outside the image; blitTarget has already locked, so the buffer is unlocked here.
    if (!(x < t.limit[2] && y < t.limit[3] && x + w >= t.limit[0] && y + h >= t.limit[1]) ||
        !(-w < sx && sx < iw && -h < sy && sy < ih)) {
        buffer->unlock();
        return;
    }
    // The span: inside the limit, and reading only inside the image; both origins move together.
    int dx0 = std::max(x, t.limit[0]), dy0 = std::max(y, t.limit[1]);
    int dx1 = std::min(x + w, t.limit[2]), dy1 = std::min(y + h, t.limit[3]);
    // With x 10 and sx -5, the request starts 5 pixels left of the image, so dx0 rises to at least
    // 15 and srcX becomes -5 + 5 = 0.
    dx0 = std::max(dx0, x - sx);
    dy0 = std::max(dy0, y - sy);
    dx1 = std::min(dx1, x - sx + iw);
    dy1 = std::min(dy1, y - sy + ih);
    const int spanW = dx1 - dx0, spanH = dy1 - dy0;
    if (spanW > 0 && spanH > 0) {
        const int srcX = sx + (dx0 - x), srcY = sy + (dy0 - y);
        const bool mirror = flags & 1, flip = flags & 2;
        for (int row = 0; row < spanH; ++row) {
            // Mirror and flip reverse the clipped span only, not the whole w by h request.
            const uint16_t* s = src + std::size_t(srcY + (flip ? spanH - 1 - row : row)) * std::size_t(rowUnits) + srcX;
            uint16_t* d = t.pixels + std::size_t(dy0 + row) * std::size_t(t.width) + dx0;
            if (!mirror) {
                std::memcpy(d, s, std::size_t(spanW) * 2);
            } else {
                for (int i = 0; i < spanW; ++i)
                    d[i] = s[spanW - 1 - i];
            }
        }
    }
    buffer->unlock();
}

// Turns the source a quarter turn clockwise: source column sx + i becomes destination row y + i,
// read from the image's bottom row (at x) up to its top row (at x + h - 1). Mirror reverses the
// columns and flip reads the rows downward. Each pixel is checked against the image and the limit
// on its own, so no span is computed.
void ViDuz::BitBlt_Software_Rotate90(const CImage* image, int x, int y, int sx, int sy, int w, int h, int flags)
{
    ITexture* buffer = s_pSoftwareRenderBuffer.get();
    if (!buffer || !image)
        return;
    ++s_SoftwareBitBltCount;
    int iw, ih, rowUnits;
    const uint16_t* src = sourceRows(image, iw, ih, rowUnits);
    if (!src)
        return;
    SBlitTarget t;
    if (!blitTarget(buffer, t))
        return;
    const bool mirror = flags & 1, flip = flags & 2;
    for (int i = 0; i < w; ++i) {
        for (int j = 0; j < h; ++j) {
            const int col = mirror ? sx + w - 1 - i : sx + i;
            const int row = flip ? sy + j : sy + h - 1 - j;
            const int dx = x + j, dy = y + i;
            if (col < 0 || col >= iw || row < 0 || row >= ih)
                continue;
            if (dx < t.limit[0] || dx >= t.limit[2] || dy < t.limit[1] || dy >= t.limit[3])
                continue;
            t.pixels[std::size_t(dy) * std::size_t(t.width) + dx] = src[std::size_t(row) * std::size_t(rowUnits) + col];
        }
    }
    buffer->unlock();
}
