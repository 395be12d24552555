#include "game/editor/PurposeEdit.h"

#include "game/editor/LevelDoc.h"

namespace editor {

namespace {

constexpr int kKeyReturn = 13, kKeyEscape = 27, kKeyLeft = 0xF051, kKeyRight = 0xF053;

size_t utf8Size(wchar_t c)
{
    const auto u = static_cast<unsigned long>(c);
    return u < 0x80 ? 1 : u < 0x800 ? 2 : u < 0x10000 ? 3 : 4;
}

}  // namespace

std::wstring PurposeChars(const std::string& utf8)
{
    std::wstring out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const size_t length = b < 0x80             ? 1
                              : (b & 0xE0) == 0xC0 ? 2
                              : (b & 0xF0) == 0xE0 ? 3
                              : (b & 0xF8) == 0xF0 ? 4
                                                   : 0;
        unsigned long code = length == 1 ? b : length == 2 ? (b & 0x1Fu) : length == 3 ? (b & 0x0Fu) : (b & 0x07u);
        bool whole = length > 0 && i + length <= utf8.size();
        for (size_t k = 1; whole && k < length; ++k) {
            const auto c = static_cast<unsigned char>(utf8[i + k]);
            whole = (c & 0xC0) == 0x80;
            code = code << 6 | (c & 0x3Fu);
        }
        // An overlong form or a surrogate is no character either.
        if (whole && (utf8Size(wchar_t(code)) != length || (code >= 0xD800 && code < 0xE000) || code > 0x10FFFF))
            whole = false;
        out.push_back(whole ? wchar_t(code) : L'?');
        i += whole ? length : 1;
    }
    return out;
}

std::string PurposeUtf8(const std::wstring& chars)
{
    std::string out;
    for (const wchar_t c : chars) {
        const auto u = static_cast<unsigned long>(c);
        if (u < 0x80) {
            out.push_back(char(u));
        } else if (u < 0x800) {
            out.push_back(char(0xC0 | u >> 6));
            out.push_back(char(0x80 | (u & 0x3F)));
        } else if (u < 0x10000) {
            out.push_back(char(0xE0 | u >> 12));
            out.push_back(char(0x80 | (u >> 6 & 0x3F)));
            out.push_back(char(0x80 | (u & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (u >> 18 & 0x07)));
            out.push_back(char(0x80 | (u >> 12 & 0x3F)));
            out.push_back(char(0x80 | (u >> 6 & 0x3F)));
            out.push_back(char(0x80 | (u & 0x3F)));
        }
    }
    return out;
}

bool PurposeChar(wchar_t c)
{
    const bool latin1 = (c >= 32 && c < 127) || (c >= 160 && c <= 255);
    return latin1 && c != L'^' && c != L'|' && c != L'\\';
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
    case kKeyReturn: return kDone;
    case kKeyEscape: Begin(m_original); return kCancelled;
    case 8:
    case kKeyBackspace:
        if (m_caret == 0)
            return kRefused;
        m_text.erase(--m_caret, 1);
        return kChanged;
    case 127:
    case kKeyDelete:
        if (m_caret >= m_text.size())
            return kRefused;
        m_text.erase(m_caret, 1);
        return kChanged;
    case kKeyLeft:
        if (m_caret == 0)
            return kRefused;
        --m_caret;
        return kChanged;
    case kKeyRight:
        if (m_caret >= m_text.size())
            return kRefused;
        ++m_caret;
        return kChanged;
    case kKeyHome: m_caret = 0; return kChanged;
    case kKeyEnd: m_caret = m_text.size(); return kChanged;
    default: return code > 0 && code <= 0x10FFFF && Insert(wchar_t(code), drawable) ? kChanged : kRefused;
    }
}

}  // namespace editor
