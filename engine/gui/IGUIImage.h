#pragma once
// One texture in a rectangle, at its own size or stretched, tinted; a dark placeholder without one.

#include "engine/gui/IGUIElement.h"
#include "engine/video/SColor.h"

#include "engine/video/ITexture.h"

#include <boost/intrusive_ptr.hpp>

namespace pravik::gui {

class IGUIImage : public IGUIElement {
public:
    IGUIImage(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle)
        : IGUIElement(EGUIET_IMAGE, environment, parent, id, rectangle)
    {
    }

    virtual void setImage(const boost::intrusive_ptr<video::ITexture>& image) = 0;  // null allowed
    virtual void setColor(video::SColor color) = 0;
    virtual void setScaleImage(bool scale) = 0;
    virtual void setUseAlphaChannel(bool use) = 0;
    virtual bool isImageScaled() const = 0;
    virtual bool isAlphaChannelUsed() const = 0;
};

}  // namespace pravik::gui
