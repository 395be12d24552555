/*
 * Draws a texture into the element's absolute rectangle, or a skin-coloured rectangle when no
 * texture is set, then draws the children. Saving and loading go through the attribute store. draw
 * uses the static C2DDriver helpers. When scaling it uses the rectangle-to-rectangle form, and
 * otherwise the corner form. Both pass the whole texture as source and the element's clipping
 * rectangle.
 */
#include "engine/gui/CGUIImage.h"

#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUISkin.h"
#include "engine/io/IAttributes.h"
#include "engine/video/C2DDriver.h"
#include "engine/video/ITexture.h"

namespace pravik::gui {

CGUIImage::CGUIImage(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle)
    : IGUIImage(environment, parent, id, rectangle)
{
}

void CGUIImage::draw()
{
    if (!isVisible()) return;
    video::IVideoDriver* driver = m_environment ? m_environment->getVideoDriver() : nullptr;
    // With no texture the element still shows as a filled rectangle in the skin's dark-shadow
    // colour; with neither texture nor skin nothing of the image is drawn.
    if (!m_texture) {
        if (IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr)
            skin->draw2DRectangle(this, skin->getColor(EGDC_3D_DARK_SHADOW), m_absoluteRect, &m_absoluteClippingRect);
    } else if (driver) {
        const core::rect<int> source(0, 0, m_texture->getWidth(), m_texture->getHeight());
        if (m_scale) {
            // The scaled form takes one colour per corner, so giving m_color to all four tints the
            // image evenly.
            const video::SColor colors[4] = {m_color, m_color, m_color, m_color};
            video::C2DDriver::draw2DImage(driver, m_texture, m_absoluteRect, source, &m_absoluteClippingRect, colors,
                                          m_useAlpha);
        } else {
            video::C2DDriver::draw2DImage(driver, m_texture, m_absoluteRect.UpperLeftCorner, source,
                                          &m_absoluteClippingRect, m_color, m_useAlpha);
        }
    }
    // Reached whenever the element is visible, texture or not, so children are drawn over the
    // image.
    IGUIElement::draw();
}

void CGUIImage::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    IGUIElement::serializeAttributes(out, options);
    out->addTexture("Texture", m_texture.get());
    out->addBool("UseAlphaChannel", m_useAlpha);
    out->addColor("Color", m_color);
    out->addBool("ScaleImage", m_scale);
}

void CGUIImage::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    IGUIElement::deserializeAttributes(in, options);
    // Loading goes through the virtual setters, so any override of them also runs when attributes
    // are read.
    setImage(in->getTexture("Texture"));
    setUseAlphaChannel(in->getBool("UseAlphaChannel"));
    setColor(in->getColor("Color"));
    setScaleImage(in->getBool("ScaleImage"));
}

}  // namespace pravik::gui
