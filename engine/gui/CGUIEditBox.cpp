/*
 * Lays out and draws the edit box. breakText splits the text into lines, setTextRect places one
 * line at a time, and calculateScrollPos shifts the view so the cursor stays inside the inner
 * rectangle. These methods and the input handlers share the line tables m_lines and m_lineStarts,
 * the cursor and selection indices into m_text, and the scroll offsets. After any change to the
 * text, font, width or wrap mode, breakText has to run before positions are mapped, because
 * getLineFromPos, lineText and setTextRect all read the tables. Each frame, draw rebuilds the
 * inner rectangle and paints every line, the highlighted selection and the blinking cursor.
 */
#include "engine/gui/CGUIEditBox.h"

#include "engine/IOSOperator.h"
#include "engine/gui/GUIEvents.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIFont.h"
#include "engine/gui/IGUISkin.h"
#include "engine/io/IAttributes.h"
#include "engine/os/Timer.h"

#include <algorithm>

namespace pravik::gui {

// A null text is stored as empty. With a border and a skin, the inner rectangle is the given
// rectangle inset by the skin's text distance plus one on each side; draw later rebuilds it from
// the absolute rectangle.
CGUIEditBox::CGUIEditBox(const wchar_t* text, bool border, IGUIEnvironment* environment, IGUIElement* parent, int id,
                         const core::rect<int>& rectangle)
    : IGUIEditBox(environment, parent, id, rectangle), m_border(border), m_innerRect(rectangle)
{
    m_text = text ? text : L"";
    m_operator = environment ? environment->getOSOperator() : nullptr;
    // The OS operator is grabbed here and dropped in the destructor. Without one, the clipboard
    // keys do nothing.
    if (m_operator) m_operator->grab();
    setTabStop(true);
    setTabOrder(-1);
    IGUISkin* skin = environment ? environment->getSkin() : nullptr;
    if (border && skin) {
        const int dx = skin->getSize(EGDS_TEXT_DISTANCE_X) + 1, dy = skin->getSize(EGDS_TEXT_DISTANCE_Y) + 1;
        m_innerRect.UpperLeftCorner += core::position2d<int>(dx, dy);
        m_innerRect.LowerRightCorner -= core::position2d<int>(dx, dy);
    }
    // Lines are broken and the scroll is set before the first draw, so the tables match the
    // initial text.
    breakText();
    calculateScrollPos();
}

CGUIEditBox::~CGUIEditBox()
{
    // Releases the references taken on the override font and the OS operator.
    if (m_overrideFont) m_overrideFont->drop();
    if (m_operator) m_operator->drop();
}

IGUIFont* CGUIEditBox::currentFont() const
{
    // The override font wins. Otherwise the skin's default font is used, or null when there is no
    // environment or skin, in which case layout and drawing skip their work.
    if (m_overrideFont) return m_overrideFont;
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    return skin ? skin->getFont(EGDF_DEFAULT) : nullptr;
}

void CGUIEditBox::setOverrideFont(IGUIFont* font)
{
    // The new font is grabbed before the old one is dropped, so passing in the font already set
    // cannot release its last reference in between.
    if (font) font->grab();
    if (m_overrideFont) m_overrideFont->drop();
    m_overrideFont = font;
    // Text widths depend on the font, so the lines are broken again.
    breakText();
}

void CGUIEditBox::setOverrideColor(video::SColor color)
{
    m_overrideColor = color;
    // Setting a color also enables it. enableOverrideColor can turn it off again without losing
    // the color.
    m_overrideColorEnabled = true;
}

void CGUIEditBox::setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical)
{
    // Only stored; setTextRect reads both on every layout.
    m_hAlign = horizontal;
    m_vAlign = vertical;
}

void CGUIEditBox::setWordWrap(bool enable)
{
    // Wrapping changes where lines end, so the tables are rebuilt.
    m_wordWrap = enable;
    breakText();
}

// Re-broken at once, so the lines are never stale or empty while multi-line is on.
void CGUIEditBox::setMultiLine(bool enable)
{
    m_multiLine = enable;
    breakText();
}

void CGUIEditBox::setPasswordBox(bool passwordBox, wchar_t passwordChar)
{
    m_passwordBox = passwordBox;
    // A password box is forced to one unwrapped line and its tables are emptied, so lineText falls
    // back to the masked string. Turning the box off does not turn multi-line or wrap back on.
    if (passwordBox) {
        m_passwordChar = passwordChar;
        setMultiLine(false);
        setWordWrap(false);
        m_lines.clear();
        m_lineStarts.clear();
    }
}

void CGUIEditBox::setMax(unsigned max)
{
    m_max = max;
    // Zero means no limit. A longer text is cut to max characters, and later inserts and pastes
    // check the same limit.
    if (max != 0 && m_text.size() > max) m_text.resize(max);
}

void CGUIEditBox::setText(const wchar_t* text)
{
    m_text = text ? text : L"";
    // The cursor, the selection and the horizontal scroll go back to the start, because old
    // indices may lie past the new text.
    m_cursor = 0;
    m_scrollX = 0;
    m_selStart = 0;
    m_selEnd = 0;
    breakText();
}

void CGUIEditBox::updateAbsolutePosition()
{
    IGUIElement::updateAbsolutePosition();
    // The wrap limit comes from the element's width, so a resize needs a new break.
    breakText();
}

int CGUIEditBox::widthOf(IGUIFont* font, const core::stringw& text, size_t count) const
{
    // Gives the pixel width of the first count characters. The count is clamped to the text's
    // length, so a cursor past the end measures the whole line.
    count = std::min(count, text.size());
    return font->getDimension(text.substr(0, count).c_str()).Width;
}

const core::stringw& CGUIEditBox::lineText(int line, int& start) const
{
    // Only a valid line in line mode has its own entry. Any other line number, including -1 from
    // an empty table, yields the whole text (or its mask) starting at index 0.
    if (linesInUse() && line >= 0 && size_t(line) < m_lines.size()) {
        start = m_lineStarts[size_t(line)];
        return m_lines[size_t(line)];
    }
    start = 0;
    return m_passwordBox ? m_masked : m_text;
}

void CGUIEditBox::setTextRect(int line)
{
    // Computes one line's rectangle into m_textRect, after scrolling and in the inner rectangle's
    // coordinates.
    IGUIFont* font = currentFont();
    if (!font) return;
    const int count = lineCount();
    core::dimension2d<int> d;
    if (linesInUse()) {
        if (line >= 0 && size_t(line) < m_lines.size()) d = font->getDimension(m_lines[size_t(line)].c_str());
    } else {
        d = font->getDimension((m_passwordBox ? m_masked : m_text).c_str());
        // In single-line mode the line takes the element's full height, so vertical alignment
        // places it within the box.
        d.Height = m_absoluteRect.getHeight();
    }
    d.Height += font->getKerningHeight();
    const int w = m_innerRect.getWidth(), h = m_innerRect.getHeight();
    switch (m_hAlign) {
    case EGUIA_LOWERRIGHT:
        m_textRect.UpperLeftCorner.X = w - d.Width;
        m_textRect.LowerRightCorner.X = w;
        break;
    case EGUIA_CENTER:
        m_textRect.UpperLeftCorner.X = w / 2 - d.Width / 2;
        m_textRect.LowerRightCorner.X = w / 2 + d.Width / 2;
        break;
    default:
        m_textRect.UpperLeftCorner.X = 0;
        m_textRect.LowerRightCorner.X = d.Width;
        break;
    }
    switch (m_vAlign) {
    case EGUIA_LOWERRIGHT: m_textRect.UpperLeftCorner.Y = h + d.Height * (line - count); break;
    case EGUIA_CENTER: m_textRect.UpperLeftCorner.Y = d.Height * line + h / 2 - (count * d.Height) / 2; break;
    default: m_textRect.UpperLeftCorner.Y = d.Height * line; break;
    }
    // The text moves against the scroll offsets, then is shifted by the inner rectangle's corner.
    m_textRect.UpperLeftCorner.X -= m_scrollX;
    m_textRect.LowerRightCorner.X -= m_scrollX;
    m_textRect.UpperLeftCorner.Y -= m_scrollY;
    m_textRect.LowerRightCorner.Y = m_textRect.UpperLeftCorner.Y + d.Height;
    m_textRect += m_innerRect.UpperLeftCorner;
}

core::dimension2d<int> CGUIEditBox::getTextDimension()
{
    // Lays out each line in turn and returns the size of their bounding box. m_textRect is left
    // holding the last line's rectangle.
    setTextRect(0);
    core::rect<int> box = m_textRect;
    for (int i = 1; i < int(m_lines.size()); ++i) {
        setTextRect(i);
        box.addInternalPoint(m_textRect.UpperLeftCorner);
        box.addInternalPoint(m_textRect.LowerRightCorner);
    }
    return box.getSize();
}

int CGUIEditBox::getLineFromPos(int index) const
{
    if (!linesInUse()) return 0;
    for (size_t i = 0; i < m_lineStarts.size(); ++i)
        if (m_lineStarts[i] > index) return int(i) - 1;
    return int(m_lineStarts.size()) - 1;
}

int CGUIEditBox::getCursorPos(int x, int y)
{
    // Maps a point to an index in m_text. It finds the line whose rectangle holds y, asks the font
    // which character lies at x within that line, then adds the line's start.
    IGUIFont* font = currentFont();
    if (!font) return 0;
    x += 3;
    const int count = lineCount();
    int hit = count - 1;
    for (int i = 0; i < count; ++i) {
        setTextRect(i);
        // A point above the first line or below the last is clamped onto it, so clicks beside the
        // text still land on a line.
        if (i == 0 && y < m_textRect.UpperLeftCorner.Y) y = m_textRect.UpperLeftCorner.Y;
        if (i == count - 1 && y > m_textRect.LowerRightCorner.Y) y = m_textRect.LowerRightCorner.Y;
        if (y >= m_textRect.UpperLeftCorner.Y && y <= m_textRect.LowerRightCorner.Y) {
            hit = i;
            break;
        }
    }
    // Only happens when the count is zero, that is, with no lines at all.
    if (hit < 0) return 0;
    int start = 0;
    const core::stringw& text = lineText(hit, start);
    // An x left of the line clamps to its first character. The font's -1 for a point past the end
    // maps to the line's end.
    x = std::max(x, m_textRect.UpperLeftCorner.X);
    const int c = font->getCharacterFromPos(text.c_str(), x - m_textRect.UpperLeftCorner.X);
    return (c == -1 ? int(text.size()) : c) + start;
}

void CGUIEditBox::breakText()
{
    // Rebuilds m_lines and m_lineStarts from m_text. Characters gather into a word until a space,
    // a break or the last character. The word then joins the current line along with the
    // whitespace before it, or opens a new line when wrapping would pass the limit. Outside line
    // mode, or without a skin, the tables are left as they were.
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    if (!linesInUse() || !skin) return;
    m_lines.clear();
    m_lineStarts.clear();
    IGUIFont* font = currentFont();
    if (!font) return;
    // Remembered so that draw can rebreak when the effective font changes.
    m_brokenWithFont = font;

    core::stringw line, word, whitespace;
    int lineStart = 0, lineWidth = 0;
    // The limit comes from the element's relative width, not from the inner rectangle.
    const int limit = m_relativeRect.getWidth() - 6;
    const int size = int(m_text.size());
    // Stores the current line with its start index and sets where the next line begins.
    auto close = [&](int nextStart) {
        m_lines.push_back(line);
        m_lineStarts.push_back(lineStart);
        lineStart = nextStart;
    };
    for (int i = 0; i < size; ++i) {
        wchar_t c = m_text[size_t(i)];
        bool lineBreak = false;
        if (c == L'\r' || c == L'\n') {
            // CR LF is one break; the text itself is left as it is.
            if (c == L'\r' && i + 1 < size && m_text[size_t(i) + 1] == L'\n') ++i;
            // A break counts as a space when splitting words. It only ends the line when
            // multi-line is on; otherwise wrapped text flows through it.
            c = L' ';
            lineBreak = m_multiLine;
        }
        // The last character never joins word, so it lands in whitespace and from there in the
        // final line.
        if (c != L' ' && c != 0 && i != size - 1) {
            word += c;
            continue;
        }
        if (!word.empty()) {
            const int ws = font->getDimension(whitespace.c_str()).Width;
            const int wd = font->getDimension(word.c_str()).Width;
            // Example: limit 100 and line width 70. A 20-wide word after a 5-wide space fits at
            // 95. A 30-wide word does not, so it starts a new line at its own first index. The
            // whitespace before a wrapped word belongs to neither line.
            if (m_wordWrap && lineWidth + wd + ws > limit) {
                close(i - int(word.size()));
                line = word;
                lineWidth = wd;
            } else {
                line += whitespace;
                line += word;
                lineWidth += ws + wd;
            }
            word.clear();
            whitespace.clear();
        }
        whitespace += c;
        // On a hard break the line keeps its break, as a space, at its end. The next line starts
        // just after the break, which is after the LF of a CR LF pair.
        if (lineBreak) {
            line += whitespace;
            line += word;
            close(i + 1);
            line.clear();
            word.clear();
            whitespace.clear();
            lineWidth = 0;
        }
    }
    // The rest forms the last line, so there is always at least one line, even for empty text.
    line += whitespace;
    line += word;
    close(lineStart);
    // Keeps the cursor within a text that has shrunk.
    if (m_cursor > size) m_cursor = size;
}

void CGUIEditBox::calculateScrollPos()
{
    // Brings the cursor's column and line into the inner rectangle. Each offset falls back to zero
    // whenever the cursor fits without scrolling.
    if (!m_autoScroll) return;
    IGUIFont* font = currentFont();
    if (!font) return;
    const int cursorLine = getLineFromPos(m_cursor);
    setTextRect(cursorLine);
    // Wrapped text never scrolls sideways, so m_scrollX keeps its value.
    if (!m_wordWrap) {
        int start = 0;
        const core::stringw& text = lineText(m_multiLine ? cursorLine : 0, start);
        const int column = std::max(0, m_cursor - start);
        // Adding m_scrollX back gives the cursor's unscrolled x, and the width of "_ " leaves room
        // for the cursor mark. Example: inner right 300, cursor at 320, mark 12 wide, so to is 332
        // and m_scrollX becomes 32.
        const int from = m_textRect.UpperLeftCorner.X + m_scrollX + widthOf(font, text, size_t(column));
        const int to = from + font->getDimension(L"_ ").Width;
        if (to > m_innerRect.LowerRightCorner.X) m_scrollX = to - m_innerRect.LowerRightCorner.X;
        else if (from < m_innerRect.UpperLeftCorner.X) m_scrollX = from - m_innerRect.UpperLeftCorner.X;
        else m_scrollX = 0;
    }
    // Applies the same test vertically to the cursor line's unscrolled top and bottom.
    const int bottom = m_textRect.LowerRightCorner.Y + m_scrollY;
    const int top = m_textRect.UpperLeftCorner.Y + m_scrollY;
    if (bottom > m_innerRect.LowerRightCorner.Y) m_scrollY = bottom - m_innerRect.LowerRightCorner.Y;
    else if (top < m_innerRect.UpperLeftCorner.Y) m_scrollY = top - m_innerRect.UpperLeftCorner.Y;
    else m_scrollY = 0;
}

void CGUIEditBox::draw()
{
    if (!isVisible()) return;
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    if (!skin) return;
    const bool focus = m_environment->hasFocus(this);
    // The inner rectangle is rebuilt from the absolute rectangle every frame, inset as in the
    // constructor, and all text is clipped to it.
    m_innerRect = m_absoluteRect;
    if (m_border) {
        skin->draw3DSunkenPane(this, skin->getColor(EGDC_WINDOW), false, true, m_innerRect, &m_absoluteClippingRect);
        const int dx = skin->getSize(EGDS_TEXT_DISTANCE_X) + 1, dy = skin->getSize(EGDS_TEXT_DISTANCE_Y) + 1;
        m_innerRect.UpperLeftCorner += core::position2d<int>(dx, dy);
        m_innerRect.LowerRightCorner -= core::position2d<int>(dx, dy);
    }
    core::rect<int> clip = m_innerRect;
    clip.clipAgainst(m_absoluteClippingRect);

    IGUIFont* font = currentFont();
    if (font) {
        // Without this, a change of skin font would leave the lines measured with the old font.
        if (font != m_brokenWithFont) breakText();
        // The mask is rebuilt only when its length differs from the text's.
        if (m_passwordBox && m_masked.size() != m_text.size()) m_masked.assign(m_text.size(), m_passwordChar);
        const int size = int(m_text.size());
        // The selection ends may be in either order or past the text, so they are sorted and
        // clamped.
        const int lower = std::clamp(std::min(m_selStart, m_selEnd), 0, size);
        const int upper = std::clamp(std::max(m_selStart, m_selEnd), 0, size);
        int firstSelected = 0, selectedCount = 1;
        if (linesInUse() && !m_passwordBox) {
            firstSelected = getLineFromPos(lower);
            selectedCount = getLineFromPos(upper) - firstSelected + 1;
        }
        if (!m_text.empty()) {
            const bool savedEnabled = m_overrideColorEnabled;
            const video::SColor savedColor = m_overrideColor;
            // A disabled box without its own color draws in gray by borrowing the override fields.
            // They are restored after the loop, so the stored settings stay unchanged.
            if (!isEnabled() && !m_overrideColorEnabled) {
                m_overrideColorEnabled = true;
                m_overrideColor = skin->getColor(EGDC_GRAY_TEXT);
            }
            const int count = lineCount();
            for (int i = 0; i < count; ++i) {
                setTextRect(i);
                int start = 0;
                const core::stringw& text = lineText(i, start);
                font->draw(text.c_str(), m_textRect,
                           m_overrideColorEnabled ? m_overrideColor : skin->getColor(EGDC_BUTTON_TEXT), false, true,
                           &clip);
                // Example: a line starting at index 10 with 11 characters, and a selection from 13
                // to 30. On this first selected line the highlight runs from column 3 to 11; a
                // middle line is lit whole.
                if (focus && lower != upper && i >= firstSelected && i < firstSelected + selectedCount) {
                    int fromColumn = 0, toColumn = int(text.size());
                    if (i == firstSelected) fromColumn = std::clamp(lower - start, 0, int(text.size()));
                    if (i == firstSelected + selectedCount - 1)
                        toColumn = std::clamp(upper - start, 0, int(text.size()));
                    const int from = widthOf(font, text, size_t(fromColumn));
                    const int to = widthOf(font, text, size_t(toColumn));
                    core::rect<int> lit = m_textRect;
                    const int left = lit.UpperLeftCorner.X;
                    lit.UpperLeftCorner.X = left + from;
                    lit.LowerRightCorner.X = left + to;
                    // The highlight box is drawn over the line, then the selected part is drawn
                    // again on top of it in the highlight text color.
                    skin->draw2DRectangle(this, skin->getColor(EGDC_HIGHLIGHT), lit, &clip);
                    if (toColumn > fromColumn) {
                        const core::stringw part = text.substr(size_t(fromColumn), size_t(toColumn - fromColumn));
                        font->draw(part.c_str(), lit,
                                   m_overrideColorEnabled ? m_overrideColor : skin->getColor(EGDC_HIGHLIGHT_TEXT),
                                   false, true, &clip);
                    }
                }
            }
            m_overrideColorEnabled = savedEnabled;
            m_overrideColor = savedColor;
        }
        // The cursor shows for the first 350 ms of every 700 counted from the blink start.
        if (focus && (os::Timer::getTime() - m_blinkStart) % 700 < 350) {
            // The cursor is an underscore drawn after the text that precedes it on its line.
            const int line = linesInUse() ? getLineFromPos(m_cursor) : 0;
            int start = 0;
            const core::stringw& text = lineText(line, start);
            const int offset = widthOf(font, text, size_t(std::max(0, m_cursor - start)));
            setTextRect(line);
            core::rect<int> at = m_textRect;
            at.UpperLeftCorner.X += offset;
            font->draw(L"_", at, m_overrideColorEnabled ? m_overrideColor : skin->getColor(EGDC_BUTTON_TEXT), false,
                       true, &clip);
        }
    }
    IGUIElement::draw();
}

// Writes the settings, with the password character as a one-character string, then the base
// element's attributes.
void CGUIEditBox::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    out->addBool("OverrideColorEnabled", m_overrideColorEnabled);
    out->addColor("OverrideColor", m_overrideColor);
    out->addInt("MaxChars", int(m_max));
    out->addBool("WordWrap", m_wordWrap);
    out->addBool("MultiLine", m_multiLine);
    out->addBool("AutoScroll", m_autoScroll);
    out->addBool("PasswordBox", m_passwordBox);
    const wchar_t mask[2] = {m_passwordChar, 0};
    out->addString("PasswordChar", mask);
    out->addEnum("HTextAlign", m_hAlign, GUIAlignmentNames);
    out->addEnum("VTextAlign", m_vAlign, GUIAlignmentNames);
    IGUIElement::serializeAttributes(out, options);
}

void CGUIEditBox::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    // Order matters. The base goes first. The color is set before enabling, so the stored flag
    // wins over the enable that setOverrideColor does. The password box comes last, because
    // turning it on switches multi-line and wrap off again after they were read.
    IGUIElement::deserializeAttributes(in, options);
    setOverrideColor(in->getColor("OverrideColor"));
    enableOverrideColor(in->getBool("OverrideColorEnabled"));
    const int max = in->getInt("MaxChars");
    // A zero or negative MaxChars means no limit, and an empty PasswordChar falls back to '*'.
    setMax(max > 0 ? unsigned(max) : 0);
    setWordWrap(in->getBool("WordWrap"));
    setMultiLine(in->getBool("MultiLine"));
    setAutoScroll(in->getBool("AutoScroll"));
    const core::stringw mask = in->getStringW("PasswordChar");
    setPasswordBox(in->getBool("PasswordBox"), mask.empty() ? L'*' : mask[0]);
    setTextAlignment(alignmentFrom(in->getEnum("HTextAlign", GUIAlignmentNames)),
                     alignmentFrom(in->getEnum("VTextAlign", GUIAlignmentNames)));
}

}  // namespace pravik::gui
