// A label centred on its button. One wider than the button is made smaller, not narrower (a
// narrowed one was unreadable); a label of words stands on two lines where that keeps it larger.
// Under kSmallestLabel percent of its size it is too small to read, which the text-fit probe says.
#pragma once

#include "framework/CAISprite.h"
#include "framework/CStringManager.h"
#include "framework/TextFit.h"

#include <algorithm>
#include <string>

namespace fitted_label {

inline constexpr int kSmallestLabel = 60;

// `t` in `font` centred on the box x, y, w, h, with `pad` pixels kept clear on each side; on one
// line only unless `twoLines`.
inline void Draw(CAISprite* font, const wchar_t* t, int x, int y, int w, int h, int pad = 4, bool twoLines = true,
                 COLOR_NAME colour = COLOR_NONE)
{
    if (!font || !t)
        return;
    const int room = w - 2 * pad, width = font->GetStringWidth(const_cast<wchar_t*>(t));
    if (width <= room) {
        font->DrawString(const_cast<wchar_t*>(t), x + w / 2, y + h / 2, 3, colour);
        return;
    }
    int scale = room * 100 / std::max(1, width);
    std::wstring first, second;
    int widest = 0;
    const std::wstring whole(t);
    const int line = std::max(1, font->LineHeightBase());
    for (size_t at = twoLines ? whole.find(L' ') : std::wstring::npos; at != std::wstring::npos;
         at = whole.find(L' ', at + 1)) {
        std::wstring a = whole.substr(0, at), b = whole.substr(at + 1);
        const int wide = std::max(font->GetStringWidth(a.data()), font->GetStringWidth(b.data()));
        const int two = std::min(room * 100 / std::max(1, wide), (h - 2) * 50 / line);
        // Of the breaks that read as large, the one with the most even lines.
        if (two > scale || (two == scale && !first.empty() && wide < widest))
            scale = two, widest = wide, first = std::move(a), second = std::move(b);
    }
    scale = std::min(scale, 100);
    if (text_fit::On() && scale < kSmallestLabel) {
        const CStringManager* m = CStringManager::Instance();
        text_fit::Report("squeezed", 0, width * scale / 100, room, t, 0, -1, m && m->IsWCharLanguage());
    }
    auto draw = [&](std::wstring s, int at) {
        font->DrawString(s.data(), x + w / 2, at, 3, 0, 255, 0, scale, scale, false, false, 0, false, true, false,
                         colour);
    };
    if (first.empty()) {
        draw(whole, y + h / 2);
    } else {
        const int half = line * scale / 200;
        draw(first, y + h / 2 - half);
        draw(second, y + h / 2 + half);
    }
}

}  // namespace fitted_label
