// Fade texts (level objects of kind 3): short messages drawn with font sprite 7 that live a set
// time, may drift and blink through a window of their last milliseconds. The text itself is the
// ring slot's entry of s_dinamicMessageStrings. Camera-relative texts hold level coordinates
// (1/256 px), the others screen pixels.
#include "framework/CAISprite.h"
#include "framework/CGame.h"
#include "framework/CStringManager.h"
#include "framework/ScreenGeometry.h"
#include "game/controller/CAIGame.h"
#include "game/play/CAIObject.h"

#include <algorithm>
#include <cwchar>

namespace {

// Cap in pixels on a text's width, used both when fitting the text between the screen borders and
// as the wrap width when it is painted.
constexpr int kMaxTextWidth = 400;

// Returns null for any slot outside CAIGame::_sprites' 0..115 range, so every caller must test the
// result before drawing.
CAISprite* fontSprite(int slot) { return slot >= 0 && slot < 116 ? CAIGame::_sprites[slot] : nullptr; }

const wchar_t* textOfSlot(int slot)
{
    // Slots outside 0..47 give null, which makes SetFadeText measure zero width and PaintFadeText
    // draw nothing.
    return slot >= 0 && slot < 48 ? CAIObject::s_dinamicMessageStrings[slot] : nullptr;
}

}  // namespace

// A null p leaves every input 0. Parameter 3 starts equal to the duration in parameter 2, so the
// drift begins at zero and UpdateFadeText counts parameter 3 down. After measuring the text, the
// centre x is moved so that the whole text fits between the borders.
void CAIObject::SetFadeText(const int* p)
{
    auto param = [&](int i) { return p ? p[i] : 0; };
    setParameter(0, param(0));
    setParameter(1, param(1));
    setParameter(4, 7);
    setParameter(5, param(2));
    // Direction for the drift: 0 without drift, 1 when p[3] is 1, and -1 for any other p[3] (drift
    // 5 with p[3] 0 gives -1).
    setParameter(6, param(2) == 0 ? 0 : param(3) == 1 ? 1 : -1);
    setParameter(2, param(4));
    setParameter(3, param(4));
    for (int i = 7; i <= 12; ++i)
        setParameter(i, param(i - 2));
    int width = 0;
    if (CAISprite* font = fontSprite(7)) {
        if (const wchar_t* text = textOfSlot(param(0)))
            width = font->GetStringWidth(const_cast<wchar_t*>(text));
    }
    width = std::clamp(width, 0, kMaxTextWidth);
    const int half = width / 2;
    const bool world = GetParameter(11) == 1;
    const int border = Display_Border_Left();
    int sx = world ? (m_x - CAIGame::s_cameraX) / 256 + border : m_x;
    // The left test comes first, so a text wider than the space between the borders is pinned to
    // the left border.
    if (sx - half < border)
        sx = half + border;
    else if (sx + half > Screen_Width() - border)
        sx = Screen_Width() - half - border;
    m_x = world ? CAIGame::s_cameraX + sx * 256 - border * 256 : sx;
}

void CAIObject::UpdateFadeText()
{
    if (m_params.length < 13)
        return;
    // Remaining time falls by the frame time; at zero or below the object is freed and
    // PaintFadeText stops drawing it.
    m_params.data[3] -= CAIGame::_timeElapsed;
    if (m_params.data[3] <= 0)
        m_kind = KIND_FREE;
}

bool CAIObject::IsFadeTextHidden() const
{
    const int left = GetParameter(3);
    // Bit 32 of the remaining time flips every 32 ms, so inside the window from parameter 9 up to
    // parameter 8 the text blinks: 40 left hides it, 70 left shows it.
    return left >= GetParameter(9) && left <= GetParameter(8) && (left & 32) != 0;
}

int CAIObject::GetFadeTextDrawY() const
{
    const bool world = GetParameter(11) == 1;
    int y = world ? (m_y - CAIGame::s_cameraY) / 256 + Display_Border_Top() : m_y;
    const int drift = GetParameter(5), duration = GetParameter(2);
    if (drift != 0 && duration > 0) {
        // Elapsed share in 1/256: with duration 2000 and 500 left, lived = 192; a drift of 40 then
        // moves y by 40*192>>8 = 30 in the direction of parameter 6.
        const int64_t lived = 256 - int64_t(GetParameter(3)) * 256 / duration;
        y += GetParameter(6) * int((drift * lived) >> 8);
    }
    return y;
}

void CAIObject::PaintFadeText()
{
    if (CAIGame::s_stateCurrent != STATE_INGAME || m_kind != KIND_FADE_TEXT)
        return;
    if (IsFadeTextHidden())
        return;
    CAISprite* font = fontSprite(GetParameter(4));
    const wchar_t* text = textOfSlot(GetParameter(0));
    if (!font || !text)
        return;
    // Wrapping writes into the text: a copy keeps the string table's text whole.
    wchar_t copy[512];
    // wcsncpy leaves no terminator when the text fills all 511 characters; the next line supplies
    // it.
    std::wcsncpy(copy, text, 511);
    copy[511] = 0;
    const bool world = GetParameter(11) == 1;
    const int x = world ? (m_x - CAIGame::s_cameraX) / 256 + Display_Border_Left() : m_x;
    const int y = GetFadeTextDrawY();
    const int savedPalette = font->m_palette;
    // The shared font's palette is swapped only for this draw and restored at the end, so other
    // users of sprite 7 keep theirs.
    font->m_palette = GetParameter(1);
    const SWrapResult lines = font->WraptextB(copy, kMaxTextWidth, 0, false);
    if (GetParameter(7) == 1) {
        // Banners get a band behind them.
        const int lineHeight = font->m_moduleH.empty() ? 0 : font->m_moduleH[0];
        // Example: 2 lines of height 12 give a block of 24; the band then starts at y - 22, spans
        // the screen width and is 44 high.
        const int block = lines.lines * lineHeight;
        CAIGame::PaintNewRectBG(0, y - 7 - (block + 6) / 2, Screen_Width(), block + 20);
    }
    font->DrawPageB(copy, lines, x, y, 0, lines.lines, 3, COLOR_NONE);
    font->m_palette = savedPalette;
}
