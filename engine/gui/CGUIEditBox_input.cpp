// The edit box's input: typed characters, the key map with its selection and clipboard rules,
// selection with the mouse, and Enter. The clipboard carries UTF-8, so any text pasted back is
// the text copied; bytes that are not UTF-8 are widened one by one as before.

#include "engine/IOSOperator.h"
#include "engine/core/StringConversion.h"
#include "engine/gui/CGUIEditBox.h"
#include "engine/gui/GUIEvents.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/os/Timer.h"

#include <algorithm>

namespace pravik::gui {

// A disabled box passes every event to the base element. Handled key and mouse events stop here,
// and all others go on to the base.
bool CGUIEditBox::onEvent(const SEvent& event)
{
    if (isEnabled()) {
        switch (event.EventType) {
        case EET_GUI_EVENT:
            // Losing focus ends a mouse drag and drops the selection.
            if (event.GUIEvent.EventType == EGUIE_FOCUS_LOST && event.GUIEvent.Caller == this) {
                m_mouseSelecting = false;
                m_selStart = m_selEnd = 0;
            }
            break;
        case EET_KEY_INPUT_EVENT:
            if (processKey(event)) return true;
            break;
        case EET_MOUSE_INPUT_EVENT:
            if (processMouse(event)) return true;
            break;
        default: break;
        }
    }
    return IGUIElement::onEvent(event);
}

// Inserts c at the cursor, or replaces the selection with it, unless c is 0 or the text is at its
// limit. The blink restarts so the cursor shows. Lines are rebroken even when nothing was
// inserted.
void CGUIEditBox::inputChar(wchar_t c)
{
    if (!isEnabled()) return;
    // The limit uses the current length, so with max 5 and 5 characters nothing is typed, even
    // over a selection.
    if (c != 0 && (m_max == 0 || m_text.size() < m_max)) {
        const int size = int(m_text.size());
        const int cursor = std::clamp(m_cursor, 0, size);
        const int lower = std::clamp(std::min(m_selStart, m_selEnd), 0, size);
        const int upper = std::clamp(std::max(m_selStart, m_selEnd), 0, size);
        if (lower == upper) {
            m_text.insert(size_t(cursor), 1, c);
            m_cursor = cursor + 1;
        } else {
            m_text.replace(size_t(lower), size_t(upper - lower), 1, c);
            m_cursor = lower + 1;
        }
        m_blinkStart = os::Timer::getTime();
        m_selStart = m_selEnd = 0;
    }
    breakText();
}

bool CGUIEditBox::processKey(const SEvent& event)
{
    // Only presses are used, and a true result means the key was consumed. Control combinations
    // are handled first, then plain keys; both paths end with calculateScrollPos.
    if (!event.KeyInput.PressedDown) return false;
    const bool shift = event.KeyInput.Shift;
    const int size = int(m_text.size());
    const int cursor = std::clamp(m_cursor, 0, size);
    const int lower = std::clamp(std::min(m_selStart, m_selEnd), 0, size);
    const int upper = std::clamp(std::max(m_selStart, m_selEnd), 0, size);
    const bool selected = lower != upper;
    bool changed = false;

    if (event.KeyInput.Control) {
        switch (event.KeyInput.Key) {
        // Selects everything without moving the cursor.
        case KEY_KEY_A:
            m_selStart = 0;
            m_selEnd = size;
            break;
        case KEY_KEY_C:
        case KEY_KEY_X:
            // Password boxes never copy. The selection goes to the clipboard as UTF-8, and Ctrl+X
            // also removes it, but only while enabled.
            if (!m_passwordBox && m_operator && selected) {
                const core::stringw part = m_text.substr(size_t(lower), size_t(upper - lower));
                m_operator->copyToClipboard(core::stringw2utf8(part.c_str()).c_str());
                if (event.KeyInput.Key == KEY_KEY_X && isEnabled()) {
                    m_text.erase(size_t(lower), size_t(upper - lower));
                    m_cursor = lower;
                    m_selStart = m_selEnd = 0;
                    changed = true;
                }
            }
            break;
        case KEY_KEY_V:
            if (!isEnabled() || !m_operator) break;
            if (const char* clip = m_operator->getTextFromClipboard()) {
                const int from = selected ? lower : cursor, to = selected ? upper : cursor;
                const core::stringw pasted = core::utf82stringw(clip);
                core::stringw next = m_text.substr(0, size_t(from));
                next += pasted;
                next += m_text.substr(size_t(to));
                // A paste that would pass the limit is refused whole. With max 10, 8 characters
                // and no selection, pasting 3 leaves the text unchanged. The selection is cleared
                // either way.
                if (m_max == 0 || next.size() <= m_max) {
                    m_text = next;
                    m_cursor = from + int(pasted.size());
                }
            }
            m_selStart = m_selEnd = 0;
            changed = true;
            break;
        case KEY_HOME:
            // Ctrl+Home and Ctrl+End go to the ends of the whole text; with Shift they select from
            // the cursor to that end.
            if (shift) {
                m_selEnd = cursor;
                m_selStart = 0;
            } else {
                m_selStart = m_selEnd = 0;
            }
            m_cursor = 0;
            break;
        case KEY_END:
            if (shift) {
                m_selStart = cursor;
                m_selEnd = size;
            } else {
                m_selStart = m_selEnd = 0;
            }
            m_cursor = size;
            break;
        // Other Control combinations are not consumed, so the base element can see them.
        default: return false;
        }
        if (changed) breakText();
        calculateScrollPos();
        return true;
    }

    const bool lines = linesInUse();
    const int line = getLineFromPos(cursor);
    // Outside line mode, or for an out-of-range line, these describe the whole text as one line
    // starting at 0.
    auto lineStart = [&](int i) {
        return lines && i >= 0 && size_t(i) < m_lineStarts.size() ? m_lineStarts[size_t(i)] : 0;
    };
    auto lineLength = [&](int i) {
        return lines && i >= 0 && size_t(i) < m_lines.size() ? int(m_lines[size_t(i)].size()) : size;
    };
    int target = -1;  // a cursor move by Home, End, Left or Right
    switch (event.KeyInput.Key) {
    case KEY_BACK:
    case KEY_DELETE:
        if (isEnabled() && size > 0) {
            // A selection is deleted first. Otherwise Backspace removes the character before the
            // cursor and moves back, and Delete removes the one after and leaves the cursor in
            // place.
            if (selected) {
                m_text.erase(size_t(lower), size_t(upper - lower));
                m_cursor = lower;
            } else if (event.KeyInput.Key == KEY_BACK) {
                if (cursor > 0) {
                    m_text.erase(size_t(cursor) - 1, 1);
                    m_cursor = cursor - 1;
                }
            } else if (cursor < size) {
                m_text.erase(size_t(cursor), 1);
            }
            m_cursor = std::min(m_cursor, int(m_text.size()));
            m_blinkStart = os::Timer::getTime();
            m_selStart = m_selEnd = 0;
            breakText();
        }
        break;
    case KEY_RETURN:
        // Without multi-line, Enter is reported to the parent as an enter event instead of being
        // typed.
        if (m_multiLine) inputChar(L'\n');
        else sendToParent(this, EGUIE_EDIT_BOX_ENTER);
        break;
    case KEY_HOME: target = lineStart(line); break;
    case KEY_END:
        if (lines) {
            target = lineStart(line) + lineLength(line);
            // A line's text holds its break once, so with CR LF this stops before the CR.
            if (target > 0 && target <= size &&
                (m_text[size_t(target) - 1] == L'\r' || m_text[size_t(target) - 1] == L'\n'))
                --target;
        } else {
            target = size;
        }
        break;
    case KEY_LEFT:
        // Shift at the text's edge only restarts the blink, leaving the cursor and the selection
        // as they were.
        if (shift && cursor == 0) m_blinkStart = os::Timer::getTime();
        else target = std::max(cursor - 1, 0);
        break;
    case KEY_RIGHT:
        if (shift && cursor >= size) m_blinkStart = os::Timer::getTime();
        else target = std::min(cursor + 1, size);
        break;
    case KEY_UP:
    case KEY_DOWN: {
        // On a single line, Up and Down are not consumed and go on to the base.
        if (!(m_multiLine || (m_wordWrap && m_lines.size() >= 2))) return false;
        const bool up = event.KeyInput.Key == KEY_UP;
        const int column = cursor - lineStart(line);
        int next = cursor;
        const int to = up ? line - 1 : line + 1;
        if (to >= 0 && size_t(to) < m_lines.size()) {
            const int length = lineLength(to);
            // The column is kept, and on a shorter line the cursor goes to the line's last index.
            // Example: cursor 14 on a line starting at 10 (column 4); moving up to a 3-character
            // line at 0 gives 0 + 3 - 1 = 2.
            next = length < column ? lineStart(to) + length - 1 : lineStart(to) + column;
            next = std::clamp(next, 0, size);
        }
        if (shift) {
            // With Shift, a new selection starts at the cursor; an existing one restarts from its
            // upper end going up and from its lower end going down.
            m_selStart = !selected ? cursor : up ? upper : lower;
            m_selEnd = next;
        } else {
            m_selStart = m_selEnd = 0;
        }
        m_cursor = next;
        break;
    }
    case KEY_TAB:
    case KEY_SHIFT:
    case KEY_ESCAPE: return false;
    default:
        // Function keys go on to the base. Any other key types its character, and a 0 character
        // types nothing.
        if (event.KeyInput.Key >= KEY_F1 && event.KeyInput.Key <= KEY_F24) return false;
        inputChar(event.KeyInput.Char);
        break;
    }
    // A Shift move keeps the existing anchor, or sets one at the old cursor; a plain move clears
    // the selection.
    if (target >= 0) {
        if (shift) {
            if (!selected) m_selStart = cursor;
            m_selEnd = target;
        } else {
            m_selStart = m_selEnd = 0;
        }
        m_cursor = target;
        m_blinkStart = os::Timer::getTime();
    }
    calculateScrollPos();
    return true;
}

bool CGUIEditBox::processMouse(const SEvent& event)
{
    // A left press starts a drag selection, movement extends it and release ends it. Each handled
    // event rescrolls.
    const int x = event.MouseInput.X, y = event.MouseInput.Y;
    const bool focus = m_environment && m_environment->hasFocus(this);
    switch (event.MouseInput.Event) {
    case EMIE_LMOUSE_PRESSED_DOWN:
        // A press on an unfocused box starts an empty selection at the hit point, without testing
        // the clipping rectangle.
        if (!focus) {
            m_blinkStart = os::Timer::getTime();
            m_mouseSelecting = true;
            m_cursor = m_selStart = m_selEnd = getCursorPos(x, y);
        } else {
            // When focused, presses outside the visible area are not consumed, and a press during
            // a drag keeps the existing anchor.
            if (!m_absoluteClippingRect.isPointInside({x, y})) return false;
            m_cursor = getCursorPos(x, y);
            if (!m_mouseSelecting) m_selStart = m_cursor;
            m_mouseSelecting = true;
            m_selEnd = m_cursor;
        }
        break;
    case EMIE_MOUSE_MOVED:
        if (!m_mouseSelecting) return false;
        m_cursor = m_selEnd = getCursorPos(x, y);
        break;
    case EMIE_LMOUSE_LEFT_UP:
        // A release on an unfocused box is not consumed, so the drag flag stays set.
        if (!focus) return false;
        m_cursor = getCursorPos(x, y);
        if (m_mouseSelecting) m_selEnd = m_cursor;
        m_mouseSelecting = false;
        break;
    default: return false;
    }
    calculateScrollPos();
    return true;
}

}  // namespace pravik::gui
