/*
 * Implements IGUIFont with fixed-size boxes so tests can predict every measure. Text is as wide as
 * its character count times the box width and always one box high. getCharacterFromPos is the
 * inverse of that measure, and the draw, border, kerning and tracking calls do nothing or answer
 * zero.
 */
#pragma once
// A font whose every character is a box of one size: layouts become plain arithmetic. It draws
// nothing.

#include "engine/gui/IGUIFont.h"

#include <cwchar>

namespace test::gui {

class BoxFont : public pravik::gui::IGUIFont {
public:
    BoxFont(int width, int height) : m_width(width), m_height(height) {}
    void draw(const wchar_t*, const pravik::core::rect<int>&, pravik::video::SColor, bool, bool,
              const pravik::core::rect<int>*) override
    {
    }
    void draw(const char*, const pravik::core::rect<int>&, pravik::video::SColor, bool, bool,
              const pravik::core::rect<int>*) override
    {
    }
    void drawInTexture(const wchar_t*, const boost::intrusive_ptr<pravik::video::ITexture>&, pravik::core::rect<int>,
                       pravik::video::SColor, bool, bool) override
    {
    }
    void drawInTexture(const char*, const boost::intrusive_ptr<pravik::video::ITexture>&, pravik::core::rect<int>,
                       pravik::video::SColor, bool, bool) override
    {
    }
    pravik::core::dimension2d<int> getDimension(const wchar_t* text) const override
    {
        // Null text counts as zero characters. Five characters in 7-pixel boxes measure 35 by the
        // box height.
        return {int(text ? std::wcslen(text) : 0) * m_width, m_height};
    }
    pravik::core::dimension2d<int> getDimension(const char* text) const override
    {
        // Counts up to the terminator by hand, so null text also gives width 0.
        int n = 0;
        while (text && text[n])
            ++n;
        return {n * m_width, m_height};
    }
    int getCharacterFromPos(const wchar_t* text, int pixelX) const override
    {
        // With 8-pixel boxes, pixel 20 falls in box 2. Integer division rounds -3/8 to 0, so the
        // pixelX >= 0 test is what sends positions left of the text to -1. A box index past the
        // text's length also gives -1.
        const int index = pixelX / m_width;
        return pixelX >= 0 && index < int(std::wcslen(text)) ? index : -1;
    }
    void setKerningWidth(int) override {}
    void setKerningHeight(int) override {}
    void setBorder(unsigned, pravik::video::SColor) override {}
    int getKerningWidth(const wchar_t*, const wchar_t*) const override { return 0; }
    int getKerningHeight() const override { return 0; }
    void setTracking(int) override {}
    int getTracking() const override { return 0; }

private:
    int m_width, m_height;
};

}  // namespace test::gui
