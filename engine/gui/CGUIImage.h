/*
 * Holds the texture, tint, alpha flag and scale flag that CGUIImage::draw reads each frame. The
 * setters only store values, so a change shows on the next draw.
 */
#pragma once
// The image element: scaled to the rectangle or drawn unscaled from its corner, clipped.

#include "engine/gui/IGUIImage.h"

namespace pravik::gui {

class CGUIImage : public IGUIImage {
public:
    CGUIImage(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle);

    void setImage(const boost::intrusive_ptr<video::ITexture>& image) override { m_texture = image; }
    void setColor(video::SColor color) override { m_color = color; }
    void setScaleImage(bool scale) override { m_scale = scale; }
    void setUseAlphaChannel(bool use) override { m_useAlpha = use; }
    bool isImageScaled() const override { return m_scale; }
    bool isAlphaChannelUsed() const override { return m_useAlpha; }
    const boost::intrusive_ptr<video::ITexture>& getImage() const { return m_texture; }
    video::SColor getColor() const { return m_color; }

    void draw() override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    // The default tint is opaque white, and it is also the colour given to all four corners when
    // the image is scaled.
    video::SColor m_color{255, 255, 255, 255};
    // A reference-counted handle; while it is null, draw fills the rectangle with the skin colour
    // instead of drawing an image.
    boost::intrusive_ptr<video::ITexture> m_texture;
    bool m_useAlpha = false;
    bool m_scale = false;
};

}  // namespace pravik::gui
