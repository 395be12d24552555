/*
 * A text label that draws its caption in the skin's default font or an override font, with an
 * optional background fill and sunken border. With word wrap on, breakText splits the caption into
 * m_brokenText lines that fit the element's width. It reruns whenever the text, position, wrap
 * mode or override font changes, and draw reruns it if the font differs from m_lastBreakFont.
 * getTextWidth and getTextHeight measure from the same broken lines, and the layout fields
 * round-trip through serializeAttributes and deserializeAttributes.
 */
#include "engine/gui/CGUIStaticText.h"

#include "engine/gui/GUIEvents.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIFont.h"
#include "engine/gui/IGUISkin.h"
#include "engine/video/C2DDriver.h"
#include "engine/video/material/CMaterial.h"

namespace pravik::gui {

CGUIStaticText::CGUIStaticText(const wchar_t* text, bool border, IGUIEnvironment* environment, IGUIElement* parent,
                               int id, const core::rect<int>& rectangle, bool background)
    : IGUIStaticText(environment, parent, id, rectangle), m_border(border), m_background(background)
{
    // A null caption is stored as empty text.
    m_text = text ? text : L"";
    // The background colour defaults to the skin's 3D face colour, while m_background still
    // decides whether it is drawn.
    if (m_environment && m_environment->getSkin()) m_backgroundColor = m_environment->getSkin()->getColor(EGDC_3D_FACE);
}

CGUIStaticText::~CGUIStaticText()
{
    // The override font was grabbed in setOverrideFont, so it is released here.
    if (m_overrideFont) m_overrideFont->drop();
}

IGUIFont* CGUIStaticText::currentFont() const
{
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    if (!skin) return nullptr;
    // Without a skin, no font is returned even when an override font is set.
    return m_overrideFont ? m_overrideFont : skin->getFont(EGDF_DEFAULT);
}

void CGUIStaticText::setText(const wchar_t* text)
{
    IGUIElement::setText(text);
    breakText();
}

void CGUIStaticText::updateAbsolutePosition()
{
    IGUIElement::updateAbsolutePosition();
    breakText();
}

void CGUIStaticText::setWordWrap(bool enable)
{
    m_wordWrap = enable;
    breakText();
}

void CGUIStaticText::setOverrideFont(IGUIFont* font)
{
    if (font == m_overrideFont) return;
    // The new font is grabbed before the old one is dropped. The text is then rebroken, because
    // line widths depend on the font.
    if (font) font->grab();
    if (m_overrideFont) m_overrideFont->drop();
    m_overrideFont = font;
    breakText();
}

void CGUIStaticText::setOverrideColor(video::SColor color)
{
    m_overrideColor = color;
    // Setting an override colour also switches it on.
    m_overrideColorEnabled = true;
}

void CGUIStaticText::setBackgroundColor(video::SColor color)
{
    m_backgroundColor = color;
    // Setting a colour also switches the background on.
    m_background = true;
}

void CGUIStaticText::setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical)
{
    m_hAlign = horizontal;
    m_vAlign = vertical;
}

int CGUIStaticText::getTextHeight() const
{
    IGUIFont* font = currentFont();
    if (!font) return 0;
    const int h = font->getDimension(L"A").Height + font->getKerningHeight();
    // Line height is the height of "A" plus the kerning height. Wrapped text takes that height
    // times the line count, e.g. 14 x 3 = 42, with no tracking added.
    return m_wordWrap ? h * int(m_brokenText.size()) : h;
}

int CGUIStaticText::getTextWidth() const
{
    IGUIFont* font = m_overrideFont ? m_overrideFont : currentFont();
    if (!font) return 0;
    if (!m_wordWrap) return font->getDimension(m_text.c_str()).Width;
    int widest = 0;
    // Wrapped width is the widest broken line, not the width of the whole caption.
    for (const core::stringw& line : m_brokenText) widest = std::max(widest, font->getDimension(line.c_str()).Width);
    return widest;
}

void CGUIStaticText::breakText()
{
    // Without wrap or without a skin, the previous lines are left untouched.
    if (!m_wordWrap || !m_environment || !m_environment->getSkin()) return;
    m_brokenText.clear();
    IGUIFont* font = currentFont();
    if (!font) return;
    // Recorded so that draw can tell when the font has changed and the lines must be rebroken.
    m_lastBreakFont = font;

    // Six pixels of the width are kept free, so in a 100-pixel label each line must stay under 94.
    const int available = m_relativeRect.getWidth() - 6;
    core::stringw line, word, whitespace;
    int lineWidth = 0;
    const int n = int(m_text.size());
    for (int i = 0; i < n; ++i) {
        wchar_t c = m_text[size_t(i)];
        bool lineBreak = false;
        if (c == L'\r') {
            // CR LF is one break; the caption itself stays as it is.
            if (i + 1 < n && m_text[size_t(i) + 1] == L'\n') ++i;
            lineBreak = true;
            c = L' ';
        } else if (c == L'\n') {
            lineBreak = true;
            c = L' ';
        } else if (c != L'-' && c != L' ' && c != 0 && i != n - 1) {
            word += c;
            continue;
        }
        const bool last = i == n - 1;

        // Example "ab cd" where everything fits: the space moves "ab" into the line, and 'c'
        // becomes the word. The final 'd' is measured along with it, so the line becomes "ab c",
        // and 'd' stays in whitespace until it is appended after the loop.
        if (!word.empty() || last) {
            const int ws = font->getDimension(whitespace.c_str()).Width;
            int wd = font->getDimension(word.c_str()).Width;
            // The final character never enters the word, so its width is added here to decide
            // whether it still fits.
            if (last) {
                const wchar_t one[2] = {c, 0};
                wd += font->getDimension(one).Width;
            }
            // The pending separator and word join the line only if the total stays under the
            // available width. Otherwise the line is pushed, and the word starts the next one.
            if (available > lineWidth + ws + wd) {
                line += whitespace;
                line += word;
                lineWidth += ws + wd;
            } else {
                if (whitespace == L"-") line += whitespace;  // a hyphen stays at the end of the broken line
                m_brokenText.push_back(line);
                line = word;
                lineWidth = wd;
            }
            word.clear();
            whitespace.clear();
        }
        // The separator is held back so that a break can drop it: a space before a wrapped word is
        // lost, while a hyphen stays on the earlier line.
        whitespace += c;
        // An explicit break has been turned into a space, so the pushed line ends with one and the
        // next line starts empty.
        if (lineBreak) {
            line += whitespace;
            line += word;
            m_brokenText.push_back(line);
            line.clear();
            word.clear();
            whitespace.clear();
            lineWidth = 0;
        }
    }
    // The remainder, including the final character held in whitespace, is always pushed as a last
    // line, even for an empty caption.
    line += whitespace;
    line += word;
    m_brokenText.push_back(line);
}

void CGUIStaticText::draw()
{
    if (!isVisible() || !m_environment) return;
    IGUISkin* skin = m_environment->getSkin();
    if (!skin) return;
    video::IVideoDriver* driver = m_environment->getVideoDriver();
    core::rect<int> frame = m_absoluteRect;
    const core::rect<int>* clip = &m_absoluteClippingRect;

    if (m_background) video::C2DDriver::draw2DRectangle(driver, m_backgroundColor, frame, clip);
    if (m_border) {
        skin->draw3DSunkenPane(this, video::SColor(0, 0, 0, 0), true, false, frame, clip);
        // Text is indented by the skin's text distance only when a border is drawn.
        frame.UpperLeftCorner.X += skin->getSize(EGDS_TEXT_DISTANCE_X);
    }

    IGUIFont* font = m_overrideFont ? m_overrideFont : skin->getFont(EGDF_DEFAULT);
    if (!m_text.empty() && font) {
        // The override colour wins; otherwise, enabled and disabled labels use the button text and
        // grey text colours.
        const video::SColor color = m_overrideColorEnabled ? m_overrideColor
                                    : isEnabled()          ? skin->getColor(EGDC_BUTTON_TEXT)
                                                           : skin->getColor(EGDC_GRAY_TEXT);
        const int lineHeight = font->getDimension(L"A").Height + font->getKerningHeight();
        if (!m_wordWrap) {
            // Bottom or right alignment moves the frame's upper-left corner so the text ends at
            // the lower-right; centring is passed to the font.
            if (m_vAlign == EGUIA_LOWERRIGHT) frame.UpperLeftCorner.Y = frame.LowerRightCorner.Y - lineHeight;
            if (m_hAlign == EGUIA_LOWERRIGHT)
                frame.UpperLeftCorner.X = frame.LowerRightCorner.X - font->getDimension(m_text.c_str()).Width;
            font->draw(m_text.c_str(), frame, color, m_hAlign == EGUIA_CENTER, m_vAlign == EGUIA_CENTER, clip);
        } else {
            // The lines were broken with another font, e.g. after a skin change, so they are
            // rebuilt first.
            if (font != m_lastBreakFont) breakText();
            const int k = int(m_brokenText.size());
            const int tracking = font->getTracking();
            // Example: three lines of height 14 with tracking 2 give 46 pixels. Centred in a frame
            // spanning 0..100, the block starts at 50 - 23 = 27.
            const int blockHeight = lineHeight * k + tracking * (k - 1);
            core::rect<int> r = frame;
            if (m_vAlign == EGUIA_CENTER)
                r.UpperLeftCorner.Y = (frame.UpperLeftCorner.Y + frame.LowerRightCorner.Y) / 2 - blockHeight / 2;
            else if (m_vAlign == EGUIA_LOWERRIGHT) r.UpperLeftCorner.Y = frame.LowerRightCorner.Y - blockHeight;
            for (const core::stringw& line : m_brokenText) {
                if (m_hAlign == EGUIA_LOWERRIGHT)
                    r.UpperLeftCorner.X = frame.LowerRightCorner.X - font->getDimension(line.c_str()).Width;
                font->draw(line.c_str(), r, color, m_hAlign == EGUIA_CENTER, false, clip);
                // Each line moves down by the line height plus tracking, which adds up to
                // blockHeight.
                r.UpperLeftCorner.Y += lineHeight + tracking;
                r.LowerRightCorner.Y += lineHeight + tracking;
            }
        }
    }
    // Children are drawn after the text, so they appear on top of it.
    IGUIElement::draw();
}

void CGUIStaticText::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    IGUIElement::serializeAttributes(out, options);
    out->addBool("Border", m_border);
    out->addBool("OverrideColorEnabled", m_overrideColorEnabled);
    out->addBool("WordWrap", m_wordWrap);
    out->addBool("Background", m_background);
    out->addColor("OverrideColor", m_overrideColor);
    out->addEnum("HTextAlign", m_hAlign, GUIAlignmentNames);
    out->addEnum("VTextAlign", m_vAlign, GUIAlignmentNames);
}

void CGUIStaticText::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    IGUIElement::deserializeAttributes(in, options);
    m_border = in->getBool("Border");
    m_overrideColor = in->getColor("OverrideColor");
    // The override colour and word wrap go through setters, so loading the wrap mode also rebreaks
    // the text.
    enableOverrideColor(in->getBool("OverrideColorEnabled"));
    setWordWrap(in->getBool("WordWrap"));
    m_background = in->getBool("Background");
    setTextAlignment(alignmentFrom(in->getEnum("HTextAlign", GUIAlignmentNames)),
                     alignmentFrom(in->getEnum("VTextAlign", GUIAlignmentNames)));
}

}  // namespace pravik::gui
