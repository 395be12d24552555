// The purpose line while the player types it: its characters and a caret. What may be typed is
// what every language's fonts show in a level's title (framework/PlayerGlyphs.h: Latin-1, Latin
// Extended-A and common symbols) and the font draws as itself (no '^', '|' or '\', which are the
// text's markup); the line is kept within kMaxPurpose bytes of UTF-8, the level file's encoding.
// Escape gives back the text the typing began with.
#pragma once

#include <string>

namespace editor {

// The purpose line's bytes as characters (a byte of no UTF-8 sequence reads as '?'), and back.
std::wstring PurposeChars(const std::string& utf8);
std::string PurposeUtf8(const std::wstring& chars);
bool PurposeChar(wchar_t c);  // a character the line may hold

class CPurposeEdit {
public:
    enum EResult {
        kChanged,   // the text or the caret moved
        kRefused,   // a key that does nothing here, a character not taken, no room left
        kDone,      // Enter: keep the text
        kCancelled  // Escape: the text is the one typing began with again
    };
    using Drawable = bool (*)(wchar_t);

    void Begin(const std::string& utf8);  // the caret at the end
    EResult Key(int code, Drawable drawable = nullptr);
    void SetCaret(size_t at) { m_caret = at < m_text.size() ? at : m_text.size(); }

    const std::wstring& Chars() const { return m_text; }
    size_t Caret() const { return m_caret; }
    std::string Utf8() const { return PurposeUtf8(m_text); }
    const std::string& Original() const { return m_original; }

private:
    bool Insert(wchar_t c, Drawable drawable);

    std::wstring m_text;
    size_t m_caret = 0;
    std::string m_original;
};

}  // namespace editor
