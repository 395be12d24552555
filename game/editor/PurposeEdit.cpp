/*
 * Converts the purpose line between UTF-8 bytes and wide characters, and edits it one key at a
 * time. Begin decodes the text, puts the caret at the end and keeps the bytes for Escape to
 * restore. Key moves the caret or erases beside it, and passes any other code to Insert. Insert
 * takes a character only if PurposeChar and the optional drawable check allow it, and only while
 * the whole line stays within kMaxPurpose bytes of UTF-8.
 */
#include "game/editor/PurposeEdit.h"

#include "framework/PlayerGlyphs.h"
#include "game/editor/LevelDoc.h"
#include "platform/Input.h"
#include "base/Utf8.h"

namespace editor {

namespace {

size_t utf8Size(wchar_t c) { return base::utf8::Size(char32_t(c)); }

}  // namespace

std::wstring PurposeChars(const std::string& utf8)
{
    std::wstring out;
    for (size_t i = 0; i < utf8.size();) {
        const base::utf8::Char c = base::utf8::Next(std::string_view(utf8).substr(i));
        // A byte that starts no valid sequence becomes '?' and the scan moves one byte on, so
        // decoding always advances.
        out.push_back(c.length > 0 ? wchar_t(c.code) : L'?');
        i += c.length > 0 ? c.length : 1;
    }
    return out;
}

std::string PurposeUtf8(const std::wstring& chars)
{
    std::string out;
    for (const wchar_t c : chars)
        if (!base::utf8::Append(out, char32_t(c)))
            out.push_back('?');
    return out;
}

bool PurposeChar(wchar_t c)
{
    const char32_t u = char32_t(c);
    // The replacement glyph is refused too, so a '?' read from bad bytes is never one the player
    // can type as a new character.
    return player_glyphs::Drawn(u) && u != player_glyphs::kReplacement && c != L'^' && c != L'|' && c != L'\\';
}

void CPurposeEdit::Begin(const std::string& utf8)
{
    m_original = utf8;
    m_text = PurposeChars(utf8);
    m_caret = m_text.size();
}

bool CPurposeEdit::Insert(wchar_t c, Drawable drawable)
{
    if (!PurposeChar(c) || (drawable && !drawable(c)))
        return false;
    // The size is summed over the whole line on each insert: at 199 bytes, a two-byte character
    // makes 201 and is refused.
    size_t bytes = utf8Size(c);
    for (const wchar_t t : m_text)
        bytes += utf8Size(t);
    if (bytes > kMaxPurpose)
        return false;
    m_text.insert(m_caret++, 1, c);
    return true;
}

CPurposeEdit::EResult CPurposeEdit::Key(int code, Drawable drawable)
{
    switch (code) {
    case platform::KEYCODE_RETURN: return kDone;
    // Escape restores the original text and puts the caret back at its end.
    case platform::KEYCODE_ESCAPE: Begin(m_original); return kCancelled;
    case 8:  // Backspace and Delete also come as their ASCII codes
    case platform::KEYCODE_BACKSPACE:
        if (m_caret == 0)
            return kRefused;
        m_text.erase(--m_caret, 1);
        return kChanged;
    case 127:
    case platform::KEYCODE_DELETE:
        if (m_caret >= m_text.size())
            return kRefused;
        m_text.erase(m_caret, 1);
        return kChanged;
    case platform::KEYCODE_LEFT:
        if (m_caret == 0)
            return kRefused;
        --m_caret;
        return kChanged;
    case platform::KEYCODE_RIGHT:
        if (m_caret >= m_text.size())
            return kRefused;
        ++m_caret;
        return kChanged;
    case platform::KEYCODE_HOME: m_caret = 0; return kChanged;
    case platform::KEYCODE_END: m_caret = m_text.size(); return kChanged;
    // Any positive code up to 0x10FFFF is treated as a typed character; every other code is
    // refused.
    default: return code > 0 && code <= 0x10FFFF && Insert(wchar_t(code), drawable) ? kChanged : kRefused;
    }
}

}  // namespace editor
