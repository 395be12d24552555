// A text of the string table by its id: null while no table is loaded or for an id it lacks.
// A text that asks for a tap or a drag says instead what the device the player last used does,
// naming the keys or pad buttons bound now.
#pragma once

#include "framework/AppPlaybook.h"
#include "framework/CAISprite.h"
#include "framework/DrawnText.h"
#include "framework/PlayerGlyphs.h"
#include "framework/Trace.h"
#include "game/controller/CAIGame.h"
#include "base/Utf8.h"

#include <string>
#include <string_view>

namespace game_text {

// The touch wording's id, then its mouse, keyboard and pad wordings (0: the touch one stays).
struct DeviceWording {
    int touch, mouse, keys, pad;
};

inline constexpr DeviceWording kDeviceWordings[] = {
    {321, 652, 653, 654}, {322, 655, 656, 657}, {360, 658, 659, 660},    {361, 661, 662, 663}, {452, 664, 665, 666},
    {454, 667, 668, 669}, {842, 670, 671, 672}, {1151, 673, 674, 675},   {755, 676, 677, 678}, {1155, 679, 0, 0},
    {508, 680, 0, 0},     {812, 681, 0, 0},     {933, 1470, 1471, 1472},
};

inline int ForDevice(int id)
{
    const InputDevice device = LastInputDevice();
    if (device == InputDevice::Touch)
        return id;
    for (const DeviceWording& w : kDeviceWordings) {
        if (w.touch != id)
            continue;
        const int other = device == InputDevice::Mouse ? w.mouse : device == InputDevice::Keys ? w.keys : w.pad;
        return other ? other : id;
    }
    return id;
}

// The keys' or the pad's wording `shown` with the keys and buttons bound now, in the words of the
// language's Controls table (base/KeyWords.h); any other text as the table holds it. Traced as
// "keys ID TEXT" when what it says changes. The text stays valid until this wording is filled again.
wchar_t* WithBoundKeys(int shown, wchar_t* table);

// A prompt's wording as drawn, traced with the screen's state when either changes ("prompt STATE ID").
inline wchar_t* Prompt(int id)
{
    static int tracedState = -1, traced = -1;
    const int shown = ForDevice(id);
    if (shown != traced || CAIGame::s_stateCurrent != tracedState) {
        traced = shown, tracedState = CAIGame::s_stateCurrent;
        Trace("prompt %d %d", tracedState, shown);
    }
    CStringManager* strings = CAIGame::GetStringManager();
    return strings ? WithBoundKeys(shown, strings->GetString(shown)) : nullptr;
}

inline wchar_t* Text(int id)
{
    CStringManager* strings = CAIGame::GetStringManager();
    const int shown = ForDevice(id);
    return strings ? WithBoundKeys(shown, strings->GetString(shown)) : nullptr;
}

// Text made while playing (paths, players' titles and notes) as the fonts draw it: its markup is
// shown, not obeyed, and a line break stays one. In Chinese, Japanese and Korean the fonts draw
// glyph indices, so each character becomes its index and a break the backslash and n the glyph
// fonts break at. A control, a markup sign or a character the language's font lacks is the
// replacement mark (the glyph sheets hold their own language's characters besides the players').
inline std::wstring Drawable(std::wstring_view text)
{
    CStringManager* m = CAIGame::GetStringManager();
    const bool indexed = m && m->IsWCharLanguage();
    std::wstring shown(text);
    for (wchar_t& c : shown)
        if (c != L'\n' && (c < 32 || c == L'^' || c == L'|' || c == L'\\' || (c >= 127 && c < 160) ||
                           (!indexed && !player_glyphs::Drawn(char32_t(c)))))
            c = wchar_t(player_glyphs::kReplacement);
    return drawn_text::FromChars(shown);
}

// A label and its value ("Best score: 120"): French sets a non-breaking space before the colon.
inline const wchar_t* LabelValueFormat() { return CAIGame::s_gameLanguage == 1 ? L"%s\u00A0: %s" : L"%s: %s"; }

// A picture with words in the language's own version, where the data has it: frame
// first + stride * language + entry of the sprite; `fallback` (the English one) otherwise.
inline int LanguageFrame(const CAISprite* sprite, int first, int stride, int entry, int fallback)
{
    const int language = CAIGame::s_gameLanguage, own = first + stride * language + entry;
    return sprite && language >= 0 && language < 9 && sprite->FrameFModuleCount(own) > 0 ? own : fallback;
}

// UTF-8 from a file or the system as the fonts draw it: a broken sequence is one replacement mark.
inline std::wstring DrawableUtf8(std::string_view bytes)
{
    std::wstring wide;
    wide.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const base::utf8::Char c = base::utf8::Next(bytes.substr(i));
        wide.push_back(c.length > 0 ? wchar_t(c.code) : wchar_t(player_glyphs::kReplacement));
        i += c.length > 0 ? c.length : 1;
        if (c.length == 0)
            while (i < bytes.size() && (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80)
                ++i;
    }
    return Drawable(wide);
}

}  // namespace game_text
