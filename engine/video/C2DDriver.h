/*
 * The object is reference-counted and tied to one driver for its whole life. init() makes its
 * materials on first use. get2DMaterial() and set2DTexture() rebind the chosen image material's
 * texture slot on each call, so that slot holds the last texture drawn until freeTextures() clears
 * it. Every textured member draw binds its material just before handing geometry to the driver.
 */
#pragma once
// Draws lines, n-gon circles, filled rectangles with one or four colours and textured
// rectangles with whatever driver it was made for: it sets one of three long-lived 2D
// material instances and hands the geometry to the driver's own 2D primitives.
// Static forms take the driver first and use the driver's drawing object.

#include "engine/IReferenceCounted.h"
#include "engine/core/position2d.h"
#include "engine/core/rect.h"
#include "engine/video/SColor.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace pravik::video {

class IVideoDriver;
class ITexture;
class CMaterial;

class C2DDriver : public IReferenceCounted {
public:
    // Keeps the driver as a raw pointer that every member dereferences.
    explicit C2DDriver(IVideoDriver* driver);
    ~C2DDriver() override;

    // Does its work only once; every material request calls it first, so calling it directly only
    // moves material creation earlier.
    void init();
    // A null texture returns the solid material; otherwise the alpha-channel or plain image
    // material, after binding the texture to its first texture slot.
    boost::intrusive_ptr<CMaterial> get2DMaterial(const boost::intrusive_ptr<ITexture>& texture,
                                                  bool useAlphaChannelOfTexture);
    // Does what get2DMaterial() does, then makes the result the driver's current material.
    boost::intrusive_ptr<CMaterial> set2DTexture(const boost::intrusive_ptr<ITexture>& texture,
                                                 bool useAlphaChannelOfTexture);
    // Flushes the driver, then unbinds the texture from both image materials.
    void freeTextures();

    void draw2DLine(const core::position2d<int>& start, const core::position2d<int>& end, SColor color);
    // Passes straight to the driver; no material is set, so whatever material is current applies.
    void draw2DRectangle(const core::rect<int>& rect, const core::rect<int>& sourceRect, const SColor* colors,
                         const core::rect<int>* clip);
    // Untextured four-colour fill; the driver receives the colours as c1, c2, c4, c3.
    void draw2DRectangle(const core::rect<int>& rect, SColor c1, SColor c2, SColor c3, SColor c4,
                         const core::rect<int>* clip);
    // One colour on all four corners.
    void draw2DRectangle(SColor color, const core::rect<int>& rect, const core::rect<int>* clip);
    // A null colors array draws with opaque white corners.
    void draw2DImage(const boost::intrusive_ptr<ITexture>& texture, const core::rect<int>& destRect,
                     const core::rect<int>& sourceRect, const core::rect<int>* clip, const SColor* colors,
                     bool useAlphaChannelOfTexture);
    // The destination is as wide and tall as sourceRect, in absolute values, with its upper-left
    // corner at pos.
    void draw2DImage(const boost::intrusive_ptr<ITexture>& texture, const core::position2d<int>& pos,
                     const core::rect<int>& sourceRect, const core::rect<int>* clip, SColor color,
                     bool useAlphaChannelOfTexture);
    // Draws sourceRects[i] for each i in indices, left to right, skipping indices outside the
    // list; each step advances X by that rectangle's width plus kerningWidth.
    void draw2DImage(const boost::intrusive_ptr<ITexture>& texture, const core::position2d<int>& pos,
                     const std::vector<core::rect<int>>& sourceRects, const std::vector<int>& indices, int kerningWidth,
                     const core::rect<int>* clip, SColor color, bool useAlphaChannelOfTexture);
    // Whole texture at pos in opaque white; a null texture draws nothing.
    void draw2DImage(const boost::intrusive_ptr<ITexture>& texture, const core::position2d<int>& pos);
    // Outlines a regular polygon of count vertices inscribed in a circle of the given radius.
    void draw2DPolygon(core::position2d<int> center, float radius, SColor color, int count);

    // Static forms: a null driver makes each one do nothing, and the material-returning ones then
    // return null.
    static void draw2DLine(IVideoDriver* driver, const core::position2d<int>& start, const core::position2d<int>& end,
                           SColor color);
    static void draw2DRectangle(IVideoDriver* driver, const core::rect<int>& rect, const core::rect<int>& sourceRect,
                                const SColor* colors, const core::rect<int>* clip);
    static void draw2DRectangle(IVideoDriver* driver, const core::rect<int>& rect, SColor c1, SColor c2, SColor c3,
                                SColor c4, const core::rect<int>* clip);
    static void draw2DRectangle(IVideoDriver* driver, SColor color, const core::rect<int>& rect,
                                const core::rect<int>* clip);
    static void draw2DImage(IVideoDriver* driver, const boost::intrusive_ptr<ITexture>& texture,
                            const core::rect<int>& destRect, const core::rect<int>& sourceRect,
                            const core::rect<int>* clip, const SColor* colors, bool useAlphaChannelOfTexture);
    static void draw2DImage(IVideoDriver* driver, const boost::intrusive_ptr<ITexture>& texture,
                            const core::position2d<int>& pos, const core::rect<int>& sourceRect,
                            const core::rect<int>* clip, SColor color, bool useAlphaChannelOfTexture);
    static void draw2DImage(IVideoDriver* driver, const boost::intrusive_ptr<ITexture>& texture,
                            const core::position2d<int>& pos, const std::vector<core::rect<int>>& sourceRects,
                            const std::vector<int>& indices, int kerningWidth, const core::rect<int>* clip,
                            SColor color, bool useAlphaChannelOfTexture);
    static void draw2DImage(IVideoDriver* driver, const boost::intrusive_ptr<ITexture>& texture,
                            const core::position2d<int>& pos);
    static void draw2DPolygon(IVideoDriver* driver, core::position2d<int> center, float radius, SColor color,
                              int count);
    static void freeTextures(IVideoDriver* driver);
    static boost::intrusive_ptr<CMaterial> get2DMaterial(IVideoDriver* driver,
                                                         const boost::intrusive_ptr<ITexture>& texture,
                                                         bool useAlphaChannelOfTexture);
    static boost::intrusive_ptr<CMaterial> set2DTexture(IVideoDriver* driver,
                                                        const boost::intrusive_ptr<ITexture>& texture,
                                                        bool useAlphaChannelOfTexture);

    IVideoDriver* getVideoDriver() const { return m_driver; }

private:
    IVideoDriver* m_driver;
    // Used for every untextured fill.
    boost::intrusive_ptr<CMaterial> m_solid;
    // Image material that uses the texture's alpha channel; holds the last texture bound to it.
    boost::intrusive_ptr<CMaterial> m_alphaImage;
    // Texture-slot parameter id of m_alphaImage, read once in init(); it stays 0 if that material
    // was not created.
    unsigned short m_alphaImageTexture = 0;
    boost::intrusive_ptr<CMaterial> m_image;
    // Same as m_alphaImageTexture, for m_image.
    unsigned short m_imageTexture = 0;
    // Set by init() and never cleared.
    bool m_initialised = false;
};

}  // namespace pravik::video
