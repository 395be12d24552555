// A text area that wraps its text paints a copy: wrapping writes its line breaks into the text,
// and the string table's own texts are drawn elsewhere at other widths.
#pragma once

#include <algorithm>
#include <iterator>

#include "game/controller/CAIGame.h"

namespace wrapped_text {

inline void PaintTextArea(const wchar_t* text, int layer, int element, COLOR_NAME colour)
{
    static wchar_t copy[4096];
    size_t n = 0;
    while (text && text[n] && n + 1 < std::size(copy))
        ++n;
    if (text)
        std::copy(text, text + n, copy);
    copy[n] = 0;
    CAIGame::PaintTextAreaItem(copy, layer, element, 0, 0, 0, colour);
}

inline void PaintTextArea(int id, int layer, int element, COLOR_NAME colour)
{
    CStringManager* strings = CAIGame::GetStringManager();
    PaintTextArea(strings ? strings->GetString(id) : nullptr, layer, element, colour);
}

}  // namespace wrapped_text
