/*
 * Declares the button, which holds its two state flags and the time of its last press change. It
 * keeps hand-counted pointers to an override font and a sprite bank, one sprite slot per
 * EGUI_BUTTON_STATE, and a normal and a pressed image, each with its own source rect. Beyond the
 * interface, it adds read-only accessors for the sprites, images, rects and click time.
 */
#pragma once
// The button: a 3D pane through the skin, an optional image (the pressed one shifted a pixel when
// it is the same picture), an optional sprite per state, and its caption centred on top.

#include "engine/gui/IGUIButton.h"

namespace pravik::gui {

class CGUIButton : public IGUIButton {
public:
    CGUIButton(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle,
               bool noClip = false);
    ~CGUIButton() override;

    void setOverrideFont(IGUIFont* font = nullptr) override;
    void setImage(const boost::intrusive_ptr<video::ITexture>& image) override;
    void setImage(const boost::intrusive_ptr<video::ITexture>& image, const core::rect<int>& pos) override;
    void setPressedImage(const boost::intrusive_ptr<video::ITexture>& image) override;
    void setPressedImage(const boost::intrusive_ptr<video::ITexture>& image, const core::rect<int>& pos) override;
    void setSpriteBank(IGUISpriteBank* bank) override;
    void setSprite(EGUI_BUTTON_STATE state, int index, video::SColor color = video::SColor(255, 255, 255, 255),
                   bool loop = false) override;
    void setIsPushButton(bool isPushButton) override { m_pushButton = isPushButton; }
    void setPressed(bool pressed) override;
    bool isPressed() const override { return m_pressed; }
    void setUseAlphaChannel(bool use) override { m_useAlpha = use; }
    bool isAlphaChannelUsed() const override { return m_useAlpha; }
    bool isPushButton() const override { return m_pushButton; }
    void setDrawBorder(bool border) override { m_border = border; }
    bool isDrawingBorder() const override { return m_border; }

    bool onEvent(const SEvent& event) override;
    void draw() override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    // One state's sprite: bank index (-1 for none), tint colour, and whether the animation loops.
    struct SButtonSprite {
        int index = -1;
        video::SColor color;
        bool loop = false;
    };
    // state must lie in 0 to EGBS_COUNT-1.
    const SButtonSprite& getSprite(EGUI_BUTTON_STATE state) const { return m_sprites[state]; }
    const boost::intrusive_ptr<video::ITexture>& getImage() const { return m_image; }
    const boost::intrusive_ptr<video::ITexture>& getPressedImage() const { return m_pressedImage; }
    const core::rect<int>& getImageRect() const { return m_imageRect; }
    const core::rect<int>& getPressedImageRect() const { return m_pressedImageRect; }
    // Timer value at the last real change of m_pressed.
    unsigned getClickTime() const { return m_clickTime; }

private:
    void sendClicked();

    bool m_pressed = false;
    bool m_pushButton = false;
    bool m_useAlpha = false;
    // Buttons draw the skin pane unless this is turned off.
    bool m_border = true;
    unsigned m_clickTime = 0;
    // Held with a grab, and dropped when replaced or when the button is destroyed.
    IGUISpriteBank* m_spriteBank = nullptr;
    IGUIFont* m_overrideFont = nullptr;
    SButtonSprite m_sprites[EGBS_COUNT];
    boost::intrusive_ptr<video::ITexture> m_image;
    boost::intrusive_ptr<video::ITexture> m_pressedImage;
    // Stays all zero until an image is set.
    core::rect<int> m_imageRect{0, 0, 0, 0};
    core::rect<int> m_pressedImageRect{0, 0, 0, 0};
};

}  // namespace pravik::gui
