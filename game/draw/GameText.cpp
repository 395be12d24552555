#include "game/draw/GameText.h"

#include "framework/TextFit.h"
#include "base/KeyWords.h"

#include <map>

namespace game_text {

wchar_t* WithBoundKeys(int shown, wchar_t* table)
{
    if (!table || shown <= 0)
        return table;
    bool pad = false, keys = false;
    for (const DeviceWording& w : kDeviceWordings) {
        keys = keys || w.keys == shown;
        pad = pad || w.pad == shown;
    }
    if (!keys && !pad)
        return table;
    CStringManager* strings = CAIGame::GetStringManager();
    base::key_words::Bound bound;
    for (int action = 0; action < 5; ++action) {
        bound.keys[action][0] = BindingName(action, 0);
        bound.keys[action][1] = BindingName(action, 1);
        bound.pads[action] = BindingName(action, 2);
    }
    const base::key_words::Units units{
        [strings](int id) { return std::wstring(strings ? strings->GetString(id) : L""); },
        [](std::string_view ascii) { return drawn_text::FromUtf8(ascii); }};
    // One text for each wording, a caller may hold two at once; handed out afresh on every call,
    // as the table's own, which callers may wrap in place.
    struct Filled {
        std::wstring said, handed;
    };
    static std::map<int, Filled> filled;
    Filled& f = filled[shown];
    std::wstring now = base::key_words::Fill(table, pad, bound, units);
    if (now != f.said) {
        Trace("keys %d %s", shown, drawn_text::ToUtf8(now).c_str());
        // Made here from the table's units and the keys' converted names: a rightly made text.
        if (strings && strings->IsWCharLanguage())
            text_fit::NoteText(strings->GetLanguage(), now.c_str());
        f.said = now;
    }
    f.handed = std::move(now);
    return f.handed.data();
}

}  // namespace game_text
