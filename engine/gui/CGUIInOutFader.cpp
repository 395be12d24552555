/*
 * Covers its rectangle with a colour blended from a start colour to an end colour over a time
 * window set by start. The full and transparent colours are kept apart from that start and end
 * pair. setColor rebuilds the pair from the current action, so changing colours in the middle of a
 * fade redirects it. draw computes the blend from the timer on each frame, and a completed fade-in
 * switches the action back to NONE.
 */
#include "engine/gui/CGUIInOutFader.h"

#include "engine/gui/IGUIEnvironment.h"
#include "engine/io/IAttributes.h"
#include "engine/os/Timer.h"
#include "engine/video/C2DDriver.h"

#include <algorithm>

namespace pravik::gui {

CGUIInOutFader::CGUIInOutFader(IGUIEnvironment* environment, IGUIElement* parent, int id,
                               const core::rect<int>& rectangle)
    : IGUIInOutFader(environment, parent, id, rectangle)
{
    // The one-colour setColor forces alpha to 255 and 0, so the defaults are opaque black and
    // fully transparent black.
    setColor(video::SColor(0, 0, 0, 0));
    // Before any fade the fader is transparent, and that is what it saves.
    m_startColor = m_endColor = m_transColor;
}

void CGUIInOutFader::setColor(video::SColor color)
{
    video::SColor full = color, transparent = color;
    full.a = 255;
    transparent.a = 0;
    setColor(full, transparent);
}

void CGUIInOutFader::setColor(video::SColor full, video::SColor transparent)
{
    m_fullColor = full;
    m_transColor = transparent;
    // While the action is NONE the start and end colours are left as they are.
    if (m_action == FADE_IN) {
        m_startColor = full;
        m_endColor = transparent;
    } else if (m_action == FADE_OUT) {
        m_startColor = transparent;
        m_endColor = full;
    }
}

void CGUIInOutFader::start(EAction action, unsigned timeMs)
{
    m_startTime = os::Timer::getTime();
    // An unsigned sum; a timeMs of 0 makes the end equal to the start, which draw treats as a zero
    // span.
    m_endTime = m_startTime + timeMs;
    m_action = action;
    // Runs after m_action is set, so the start and end pair follows the new direction.
    setColor(m_fullColor, m_transColor);
}

bool CGUIInOutFader::isReady() const { return os::Timer::getTime() > m_endTime; }

void CGUIInOutFader::draw()
{
    if (!isVisible() || m_action == NONE) return;
    const unsigned now = os::Timer::getTime();
    if (now > m_endTime && m_action == FADE_IN) {
        m_action = NONE;
        return;
    }
    if (video::IVideoDriver* driver = m_environment ? m_environment->getVideoDriver() : nullptr) {
        float d = 0.f;
        // d is the fraction of time still left: 1 at the start and 0 once the end has passed, so a
        // finished fade-out keeps drawing its end colour. For example, with a 1000 ms span and 250
        // ms left, d is 0.25 and each channel is drawn 75% of the way from start to end.
        if (m_endTime >= now) {
            const unsigned span = m_endTime - m_startTime;
            // With a zero span d stays 1, so the start colour is drawn for the instant when now
            // equals the end.
            d = span ? std::clamp(float(m_endTime - now) / float(span), 0.f, 1.f) : 1.f;
        }
        auto mix = [d](unsigned from, unsigned to) {
            const float v = float(from) + (float(to) - float(from)) * (1.f - d);
            return uint8_t(std::clamp(v, 0.f, 255.f));
        };
        const video::SColor c(mix(m_startColor.r, m_endColor.r), mix(m_startColor.g, m_endColor.g),
                              mix(m_startColor.b, m_endColor.b), mix(m_startColor.a, m_endColor.a));
        video::C2DDriver::draw2DRectangle(driver, c, m_absoluteRect, &m_absoluteClippingRect);
    }
    IGUIElement::draw();
}

// The stored full and transparent colours travel, so a fader reads back the same whatever it
// was doing when saved.
void CGUIInOutFader::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    IGUIElement::serializeAttributes(out, options);
    out->addColor("FullColor", m_fullColor);
    out->addColor("TransColor", m_transColor);
}

void CGUIInOutFader::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    IGUIElement::deserializeAttributes(in, options);
    setColor(in->getColor("FullColor"), in->getColor("TransColor"));
    // setColor leaves the start and end colours alone while the action is NONE, so an idle fader
    // would otherwise keep old ones.
    if (m_action == NONE) m_startColor = m_endColor = m_transColor;
}

}  // namespace pravik::gui
