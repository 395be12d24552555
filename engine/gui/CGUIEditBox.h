/*
 * Declares the edit box with its layout helpers and accessors made public so the input handlers
 * can use them. Its state centers on m_text and on the indices into it: m_cursor, the two
 * selection ends and the parallel tables m_lines and m_lineStarts. After any change to the text or
 * the wrap settings, breakText must run before getLineFromPos, getCursorPos or setTextRect, and
 * calculateScrollPos after them.
 */
#pragma once
// The edit box's state, line breaking, layout, scrolling and drawing. Text is laid out in the
// inner rectangle (the element's, inset by the skin's text distances when there is a border)
// and clipped to it. Editing input (typing, keys, mouse selection, the clipboard as UTF-8) is
// in CGUIEditBox_input.cpp.

#include "engine/gui/IGUIEditBox.h"

#include <vector>

namespace pravik {
class IOSOperator;
}

namespace pravik::gui {

class CGUIEditBox : public IGUIEditBox {
public:
    CGUIEditBox(const wchar_t* text, bool border, IGUIEnvironment* environment, IGUIElement* parent, int id,
                const core::rect<int>& rectangle);
    ~CGUIEditBox() override;

    void setOverrideFont(IGUIFont* font = nullptr) override;
    void setOverrideColor(video::SColor color) override;
    void enableOverrideColor(bool enable) override { m_overrideColorEnabled = enable; }
    void setDrawBorder(bool border) override { m_border = border; }
    void setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical) override;
    void setWordWrap(bool enable) override;
    bool isWordWrapEnabled() const override { return m_wordWrap; }
    void setMultiLine(bool enable) override;
    bool isMultiLineEnabled() const override { return m_multiLine; }
    void setAutoScroll(bool enable) override { m_autoScroll = enable; }
    bool isAutoScrollEnabled() const override { return m_autoScroll; }
    void setPasswordBox(bool passwordBox, wchar_t passwordChar = L'*') override;
    bool isPasswordBox() const override { return m_passwordBox; }
    core::dimension2d<int> getTextDimension() override;
    void setMax(unsigned max) override;
    unsigned getMax() const override { return m_max; }

    void setText(const wchar_t* text) override;
    bool onEvent(const SEvent& event) override;
    void updateAbsolutePosition() override;
    void draw() override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    // Layout, also used by the editing input.
    void setTextRect(int line);
    // Maps a screen point to a text index. It lays out lines as it goes, so it overwrites
    // m_textRect.
    int getCursorPos(int x, int y);
    int getLineFromPos(int index) const;
    // Needs up-to-date line tables, since it looks up the cursor's line.
    void calculateScrollPos();
    void breakText();

    int getCursorIndex() const { return m_cursor; }
    // Stored unchecked; processKey and inputChar clamp the cursor to the text before use.
    void setCursorIndex(int index) { m_cursor = index; }
    // The ends may be in either order, and equal ends mean nothing is selected.
    void setSelection(int start, int end)
    {
        m_selStart = start;
        m_selEnd = end;
    }
    int getSelectionStart() const { return m_selStart; }
    int getSelectionEnd() const { return m_selEnd; }
    // Timer milliseconds from which draw counts the blink, so setting it to now shows the cursor
    // at once.
    void setBlinkStart(unsigned ms) { m_blinkStart = ms; }
    const std::vector<core::stringw>& getLines() const { return m_lines; }
    const std::vector<int>& getLineStarts() const { return m_lineStarts; }
    const core::rect<int>& getTextRect() const { return m_textRect; }
    const core::rect<int>& getInnerRect() const { return m_innerRect; }
    int getScrollX() const { return m_scrollX; }
    int getScrollY() const { return m_scrollY; }
    bool isDrawingBorder() const { return m_border; }
    bool isMouseSelecting() const { return m_mouseSelecting; }

    // Editing input.
    void inputChar(wchar_t c);
    bool processKey(const SEvent& event);
    bool processMouse(const SEvent& event);
    bool isOverrideColorEnabled() const { return m_overrideColorEnabled; }
    video::SColor getOverrideColor() const { return m_overrideColor; }
    wchar_t getPasswordChar() const { return m_passwordChar; }

private:
    IGUIFont* currentFont() const;
    // The line tables are only built and read while wrapping or multi-line is on.
    bool linesInUse() const { return m_wordWrap || m_multiLine; }
    // Outside line mode the whole text counts as one line.
    int lineCount() const { return linesInUse() ? int(m_lines.size()) : 1; }
    // The text of a line and where it starts, as drawn.
    const core::stringw& lineText(int line, int& start) const;
    int widthOf(IGUIFont* font, const core::stringw& text, size_t count) const;

    bool m_mouseSelecting = false;
    bool m_border;
    bool m_overrideColorEnabled = false;
    // Indices into m_text in either order; readers take min and max and clamp them.
    int m_selStart = 0;
    int m_selEnd = 0;
    // Used only while enabled; setOverrideColor enables it.
    video::SColor m_overrideColor{255, 255, 255, 101};
    // Holds a reference taken by setOverrideFont and released on replacement or destruction.
    IGUIFont* m_overrideFont = nullptr;
    IGUIFont* m_brokenWithFont = nullptr;  // not owned
    // Grabbed in the constructor; copy and paste need it.
    IOSOperator* m_operator = nullptr;
    unsigned m_blinkStart = 0;
    // Index in m_text, from 0 to its length; the cursor sits before that character.
    int m_cursor = 0;
    // Pixel offsets that setTextRect subtracts from every line's position; calculateScrollPos sets
    // them.
    int m_scrollX = 0;
    int m_scrollY = 0;
    // Character limit, where 0 means none.
    unsigned m_max = 0;
    bool m_wordWrap = false;
    bool m_multiLine = false;
    bool m_autoScroll = true;
    bool m_passwordBox = false;
    wchar_t m_passwordChar = L'*';
    EGUI_ALIGNMENT m_hAlign = EGUIA_UPPERLEFT;
    EGUI_ALIGNMENT m_vAlign = EGUIA_CENTER;
    // Line i's text and m_lineStarts[i], its first index in m_text. breakText fills them only in
    // line mode, and a hard break is kept as a trailing space.
    std::vector<core::stringw> m_lines;
    std::vector<int> m_lineStarts;
    // Rectangle of the line last laid out by setTextRect; callers read it right after the call.
    core::rect<int> m_textRect{0, 0, 1, 1};
    core::rect<int> m_innerRect;
    core::stringw m_masked;  // the drawn mask of a password box
};

}  // namespace pravik::gui
