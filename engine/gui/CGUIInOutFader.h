#pragma once
// The fader: fading in goes from the full colour to the transparent one, fading out back. A
// finished fade-in draws nothing; a finished fade-out keeps covering with the full colour.

#include "engine/gui/IGUIInOutFader.h"

namespace pravik::gui {

class CGUIInOutFader : public IGUIInOutFader {
public:
    enum EAction { NONE = 0, FADE_IN = 1, FADE_OUT = 2 };

    CGUIInOutFader(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle);

    video::SColor getColor() const override { return m_transColor; }
    void setColor(video::SColor color) override;
    void setColor(video::SColor full, video::SColor transparent) override;
    void fadeIn(unsigned timeMs) override { start(FADE_IN, timeMs); }
    void fadeOut(unsigned timeMs) override { start(FADE_OUT, timeMs); }
    bool isReady() const override;
    int getAction() const { return m_action; }

    void draw() override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    void start(EAction action, unsigned timeMs);

    unsigned m_startTime = 0;
    unsigned m_endTime = 0;
    int m_action = NONE;
    video::SColor m_fullColor;
    video::SColor m_transColor;
    video::SColor m_startColor;
    video::SColor m_endColor;
};

}  // namespace pravik::gui
