/*
 * Implements 2D drawing on top of an IVideoDriver. Filled and textured calls first pick and bind
 * one of three lazily created materials through set2DTexture(), then hand a destination rectangle,
 * a source rectangle and four corner colours to the driver's draw2DRectangle. Runs of source
 * rectangles and polygon outlines are built from repeated single draws. The static forms find the
 * driver's own C2DDriver through get2DDriver() and do nothing when the driver is null.
 */
#include "engine/video/C2DDriver.h"

#include "engine/video/material/CMaterial.h"
#include "engine/video/material/CMaterialRendererManager.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"

#include <cmath>
#include <cstdlib>

namespace pravik::video {

// The reference count starts at one, so the creator holds the first reference; the driver pointer
// is kept raw, without a reference of its own.
C2DDriver::C2DDriver(IVideoDriver* driver) : IReferenceCounted(1), m_driver(driver) {}

C2DDriver::~C2DDriver() = default;

void C2DDriver::init()
{
    // Materials are created only on the first call, so a material the manager could not create
    // stays null from then on.
    if (m_initialised) return;
    CMaterialRendererManager* manager = m_driver->getMaterialRendererManager();
    m_solid = manager->createMaterialInstance(EMT_UNLIT_NON_TEXTURED_BLEND_NO_DEPTH);
    m_alphaImage = manager->createMaterialInstance(EMT_UNLIT_TEXTURED_BLEND_TEXTURE_ALPHA_NO_CULLING_NO_DEPTH);
    m_image = manager->createMaterialInstance(EMT_UNLIT_TEXTURED_BLEND_NO_DEPTH);
    // Each textured material caches the id of its first texture parameter, so binding a texture
    // later is a single setParameter call; a missing material leaves its id at 0.
    if (m_alphaImage) m_alphaImageTexture = m_alphaImage->getMaterialRenderer()->getParameterID(ESPT_TEXTURE, 0);
    if (m_image) m_imageTexture = m_image->getMaterialRenderer()->getParameterID(ESPT_TEXTURE, 0);
    m_initialised = true;
}

boost::intrusive_ptr<CMaterial> C2DDriver::get2DMaterial(const boost::intrusive_ptr<ITexture>& texture, bool alpha)
{
    init();
    // No texture means a flat colour fill with the solid material.
    if (!texture) return m_solid;
    // This is a reference to the member, so the texture bound here stays on the shared material
    // until the next bind or freeTextures(); a null material is returned as it is.
    boost::intrusive_ptr<CMaterial>& m = alpha ? m_alphaImage : m_image;
    if (m) m->setParameter(alpha ? m_alphaImageTexture : m_imageTexture, 0, texture);
    return m;
}

boost::intrusive_ptr<CMaterial> C2DDriver::set2DTexture(const boost::intrusive_ptr<ITexture>& texture, bool alpha)
{
    boost::intrusive_ptr<CMaterial> m = get2DMaterial(texture, alpha);
    // With no material the driver still gets the call, with a fixed technique value in place of
    // one.
    m_driver->setMaterial(m, m ? m->getTechnique() : 255, nullptr);
    return m;
}

void C2DDriver::freeTextures()
{
    // Flushes first, so draws already handed to the driver are submitted before the image
    // materials drop their textures.
    m_driver->flush();
    if (m_alphaImage) m_alphaImage->setParameter(m_alphaImageTexture, 0, boost::intrusive_ptr<ITexture>());
    if (m_image) m_image->setParameter(m_imageTexture, 0, boost::intrusive_ptr<ITexture>());
}

void C2DDriver::draw2DLine(const core::position2d<int>& start, const core::position2d<int>& end, SColor color)
{
    m_driver->draw2DLine(start, end, color);
}

void C2DDriver::draw2DRectangle(const core::rect<int>& rect, const core::rect<int>& sourceRect, const SColor* colors,
                                const core::rect<int>* clip)
{
    m_driver->draw2DRectangle(rect, sourceRect, colors, clip);
}

void C2DDriver::draw2DRectangle(const core::rect<int>& rect, SColor c1, SColor c2, SColor c3, SColor c4,
                                const core::rect<int>* clip)
{
    // A null texture selects and binds the solid material in get2DMaterial().
    set2DTexture(nullptr, false);
    const SColor colors[4] = {c1, c2, c4, c3};
    m_driver->draw2DRectangle(rect, core::rect<int>(0, 0, 0, 0), colors, clip);
}

void C2DDriver::draw2DRectangle(SColor color, const core::rect<int>& rect, const core::rect<int>* clip)
{
    draw2DRectangle(rect, color, color, color, color, clip);
}

void C2DDriver::draw2DImage(const boost::intrusive_ptr<ITexture>& texture, const core::rect<int>& destRect,
                            const core::rect<int>& sourceRect, const core::rect<int>* clip, const SColor* colors,
                            bool alpha)
{
    set2DTexture(texture, alpha);
    // Shared by every call and used when the caller passes no colours, so the image gets opaque
    // white corners.
    static const SColor white[4] = {SColor(255, 255, 255, 255), SColor(255, 255, 255, 255), SColor(255, 255, 255, 255),
                                    SColor(255, 255, 255, 255)};
    m_driver->draw2DRectangle(destRect, sourceRect, colors ? colors : white, clip);
}

void C2DDriver::draw2DImage(const boost::intrusive_ptr<ITexture>& texture, const core::position2d<int>& pos,
                            const core::rect<int>& sourceRect, const core::rect<int>* clip, SColor color, bool alpha)
{
    set2DTexture(texture, alpha);
    // The destination takes the source's absolute width and height at pos. Example: pos (10,20)
    // with source (32,0)-(0,16) gives (10,20)-(42,36).
    const core::rect<int> dest(pos.X, pos.Y,
                               pos.X + std::abs(sourceRect.LowerRightCorner.X - sourceRect.UpperLeftCorner.X),
                               pos.Y + std::abs(sourceRect.LowerRightCorner.Y - sourceRect.UpperLeftCorner.Y));
    const SColor colors[4] = {color, color, color, color};
    m_driver->draw2DRectangle(dest, sourceRect, colors, clip);
}

void C2DDriver::draw2DImage(const boost::intrusive_ptr<ITexture>& texture, const core::position2d<int>& pos,
                            const std::vector<core::rect<int>>& sourceRects, const std::vector<int>& indices,
                            int kerningWidth, const core::rect<int>* clip, SColor color, bool alpha)
{
    core::position2d<int> at = pos;
    for (int index : indices) {
        if (index < 0 || size_t(index) >= sourceRects.size()) continue;  // an index outside the list draws nothing
        const core::rect<int>& r = sourceRects[size_t(index)];
        draw2DImage(texture, at, r, clip, color, alpha);
        // The advance uses the signed width plus kerning. Example: widths 8 and 6 with kerning 1
        // from X 0 draw at 0 and 9, leaving X at 16.
        at.X += r.LowerRightCorner.X - r.UpperLeftCorner.X + kerningWidth;
    }
}

void C2DDriver::draw2DImage(const boost::intrusive_ptr<ITexture>& texture, const core::position2d<int>& pos)
{
    if (!texture) return;
    // The source rectangle spans the whole texture, so a 64x32 texture covers
    // (pos.X,pos.Y)-(pos.X+64,pos.Y+32).
    draw2DImage(texture, pos, core::rect<int>(0, 0, texture->getWidth(), texture->getHeight()), nullptr,
                SColor(255, 255, 255, 255), false);
}

void C2DDriver::draw2DPolygon(core::position2d<int> center, float radius, SColor color, int count)
{
    core::position2d<int> first(0, 0), previous(0, 0), point(0, 0);
    for (int i = 0; i < count; ++i) {
        // Vertex i sits at i/count of a full turn in radians. Sine drives X and cosine drives Y,
        // and int() truncates toward zero. Example: count 4, radius 10, center (0,0) give (0,10),
        // (10,0), (0,-10), (-10,0).
        const float angle = (float(i) / float(count)) * 6.2831855f;
        point =
            core::position2d<int>(center.X + int(radius * std::sin(angle)), center.Y + int(radius * std::cos(angle)));
        if (i == 0) first = point;
        else m_driver->draw2DLine(point, previous, color);
        previous = point;
    }
    // Closes the outline from the last vertex back to the first.
    m_driver->draw2DLine(point, first, color);
}

// --- static forms -------------------------------------------------------------------------------

namespace {
// Resolves the driver's own 2D drawer; a null driver yields null, and each static form below then
// does nothing.
C2DDriver* drawer(IVideoDriver* driver) { return driver ? driver->get2DDriver() : nullptr; }
}  // namespace

// Lines and explicit-colour rectangles go to the driver directly, without the driver's 2D object
// or any material change.
void C2DDriver::draw2DLine(IVideoDriver* driver, const core::position2d<int>& a, const core::position2d<int>& b,
                           SColor c)
{
    if (driver) driver->draw2DLine(a, b, c);
}
void C2DDriver::draw2DRectangle(IVideoDriver* driver, const core::rect<int>& rect, const core::rect<int>& sourceRect,
                                const SColor* colors, const core::rect<int>* clip)
{
    if (driver) driver->draw2DRectangle(rect, sourceRect, colors, clip);
}
void C2DDriver::draw2DRectangle(IVideoDriver* driver, const core::rect<int>& rect, SColor c1, SColor c2, SColor c3,
                                SColor c4, const core::rect<int>* clip)
{
    if (C2DDriver* d = drawer(driver)) d->draw2DRectangle(rect, c1, c2, c3, c4, clip);
}
void C2DDriver::draw2DRectangle(IVideoDriver* driver, SColor color, const core::rect<int>& rect,
                                const core::rect<int>* clip)
{
    if (C2DDriver* d = drawer(driver)) d->draw2DRectangle(color, rect, clip);
}
void C2DDriver::draw2DImage(IVideoDriver* driver, const boost::intrusive_ptr<ITexture>& t,
                            const core::rect<int>& destRect, const core::rect<int>& sourceRect,
                            const core::rect<int>* clip, const SColor* colors, bool alpha)
{
    if (C2DDriver* d = drawer(driver)) d->draw2DImage(t, destRect, sourceRect, clip, colors, alpha);
}
void C2DDriver::draw2DImage(IVideoDriver* driver, const boost::intrusive_ptr<ITexture>& t,
                            const core::position2d<int>& pos, const core::rect<int>& sourceRect,
                            const core::rect<int>* clip, SColor color, bool alpha)
{
    if (C2DDriver* d = drawer(driver)) d->draw2DImage(t, pos, sourceRect, clip, color, alpha);
}
void C2DDriver::draw2DImage(IVideoDriver* driver, const boost::intrusive_ptr<ITexture>& t,
                            const core::position2d<int>& pos, const std::vector<core::rect<int>>& rects,
                            const std::vector<int>& indices, int kerning, const core::rect<int>* clip, SColor color,
                            bool alpha)
{
    if (C2DDriver* d = drawer(driver)) d->draw2DImage(t, pos, rects, indices, kerning, clip, color, alpha);
}
void C2DDriver::draw2DImage(IVideoDriver* driver, const boost::intrusive_ptr<ITexture>& t,
                            const core::position2d<int>& pos)
{
    if (C2DDriver* d = drawer(driver)) d->draw2DImage(t, pos);
}
void C2DDriver::draw2DPolygon(IVideoDriver* driver, core::position2d<int> center, float radius, SColor color, int count)
{
    if (C2DDriver* d = drawer(driver)) d->draw2DPolygon(center, radius, color, count);
}
void C2DDriver::freeTextures(IVideoDriver* driver)
{
    if (C2DDriver* d = drawer(driver)) d->freeTextures();
}
boost::intrusive_ptr<CMaterial> C2DDriver::get2DMaterial(IVideoDriver* driver, const boost::intrusive_ptr<ITexture>& t,
                                                         bool alpha)
{
    C2DDriver* d = drawer(driver);
    // Null when there is no driver or it has no 2D drawer.
    return d ? d->get2DMaterial(t, alpha) : nullptr;
}
boost::intrusive_ptr<CMaterial> C2DDriver::set2DTexture(IVideoDriver* driver, const boost::intrusive_ptr<ITexture>& t,
                                                        bool alpha)
{
    C2DDriver* d = drawer(driver);
    return d ? d->set2DTexture(t, alpha) : nullptr;
}

}  // namespace pravik::video
