// Texts of the string table put together within a buffer's size, and a text area that wraps its
// text painting a copy: wrapping writes its line breaks into the text, and the string table's
// own texts are drawn elsewhere at other widths.
#pragma once

#include <algorithm>
#include <iterator>

#include "framework/DrawnText.h"
#include "game/controller/CAIGame.h"

namespace wrapped_text {

// `a`, the language's blank and `b` (or `a` alone when b is null) into out[size], cut to fit; null reads empty.
inline void Join(wchar_t* out, size_t size, const wchar_t* a, const wchar_t* b = nullptr)
{
    if (!out || size == 0)
        return;
    size_t n = 0;
    auto put = [&](const wchar_t* text) {
        for (size_t i = 0; text && text[i] && n + 1 < size; ++i)
            out[n++] = text[i];
    };
    put(a);
    if (b) {
        const wchar_t blank[2] = {drawn_text::Unit(L' '), 0};
        put(blank);
        put(b);
    }
    out[n] = 0;
}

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

// `text` wrapped to `width` on a copy and drawn as a page at (x, y); nothing without a font or text.
inline void DrawWrapped(CAISprite* font, const wchar_t* text, int width, int x, int y, int anchor,
                        COLOR_NAME colour = COLOR_NONE)
{
    if (!font || !text)
        return;
    wchar_t copy[1024];
    size_t n = 0;
    for (; n + 1 < std::size(copy) && text[n]; ++n)
        copy[n] = text[n];
    copy[n] = 0;
    const SWrapResult lines = font->WraptextB(copy, width, 0, false);
    font->DrawPageB(copy, lines, x, y, 0, lines.lines, anchor, colour);
}

}  // namespace wrapped_text
