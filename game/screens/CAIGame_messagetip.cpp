// The one-button message tip (a text with an OK button over the current screen), the loading
// text with its moving dots, the credits sections, the level query, the touch-highlighted layout
// graphics and the small sound services of the front end.
#include "framework/CGame.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "framework/WideFormat.h"
#include "framework/WideString.h"
#include "game/controller/CAIGame.h"
#include "game/draw/LayoutPaint.h"
#include "game/draw/GameText.h"

namespace {

// The OK button's touch slot; s_scrollMenuSelected_New and s_nPressedBtn_New hold this value while
// the button is hovered or pressed.
constexpr int kOkSlot = 51;
// Frames of s_touchSpr: the plain button, and the lit one shown while it is pressed or hovered.
constexpr int kOkFrame = 50, kOkLitFrame = 42;
constexpr int kVeilAlpha = 180;
constexpr int kMessageFont = 4;
constexpr int kMenuFrameSprite = 17;
constexpr int kCreditsFirst = 877, kCreditsLast = 905;

using game_text::Text;

// True only while a touch is down on the object whose slot is the OK button.
bool FingerOnOk() { return CAIGame::s_touchPressed && CAIGame::s_curObj && CAIGame::s_curObj->m_slot == kOkSlot; }

}  // namespace

// ---- One-button message

void CAIGame::OpenConfirmOneButtonMode(int kind)
{
    m_oneButtonMessageKind = kind;
    m_oneButtonMessageShown = true;
}

void CAIGame::CloseConfirmOneButtonMode()
{
    m_oneButtonMessageShown = false;
    m_oneButtonMessageKind = -1;
}

void CAIGame::UpdateMessageTip()
{
    // The veil grows by 24 per update up to 180. From 0 it reaches 168 after seven updates and 180
    // on the eighth, and only then is the button registered.
    if (_nMenuAlpha < kVeilAlpha) {
        _nMenuAlpha = std::min(kVeilAlpha, _nMenuAlpha + 24);
        if (_nMenuAlpha < kVeilAlpha)
            return;  // no button while the veil fades in
    }
    int w = 0, h = 0;
    // The touch rectangle is re-added on every update. It is centred across the screen, with its
    // middle 96 pixels below the screen's middle.
    layout_paint::FrameSize(s_touchSpr, kOkFrame, w, h);
    Touch_Add_Button(2, kOkSlot, 0, CAITouchObj::RECT, (Screen_Width() - w) / 2, Screen_Height() / 2 + 96 - h / 2, w, h,
                     -1, 7, 0);

    // After a release on OK, this counts down 20 updates with nothing selected. Only on the next
    // update does the pressed slot close the tip.
    if (s_nFrameCount_New > 0) {
        s_scrollMenuSelected_New = -1;
        --s_nFrameCount_New;
        return;
    }
    if (s_nPressedBtn_New == -1) {
        if (!s_touchPressed) {
            s_scrollMenuSelected_New = -1;
        } else {
            if (!GetGUISprite(25))
                LoadGUISprite(25, true);
            s_scrollMenuSelected_New = FingerOnOk() ? kOkSlot : -1;
        }
    } else if (s_nPressedBtn_New == kOkSlot) {
        CloseConfirmOneButtonMode();
        s_nPressedBtn_New = -1;
        Touch_RemoveAllObj();
        return;
    } else {
        s_nPressedBtn_New = -1;
    }
    // Confirmation comes from the release of key 7, not from the press, and only while the current
    // object is the OK button.
    if (WasKeyReleased(7) && s_curObj && s_curObj->m_slot == kOkSlot) {
        s_nPressedBtn_New = kOkSlot;
        s_nFrameCount_New = 20;
        SND_PlaySFXSound(SND_MENU_CONFIRM);
    }
}

void CAIGame::ShowMessageTip()
{
    const int W = Screen_Width(), H = Screen_Height();
    ViDuz::SetClip(0, 0, W, H);
    // Alpha sits in the top byte and the colour bits are zero, so this is black at the veil's
    // current strength.
    ViDuz::SetColorRGBA(unsigned(std::clamp(_nMenuAlpha, 0, 255)) << 24);
    ViDuz::FillRect(0, 0, W, H);
    if (CAISprite* frame = CAIGame::GetGUISprite(kMenuFrameSprite))
        frame->PaintFrame(3, CGame::GetLogicWidthOffset(), CGame::GetLogicHeighOffset(), 0);
    CAISprite* font = s_gameFonts[kMessageFont];
    // Only kind 0 has a text; any other kind shows just the frame and the button.
    if (font && m_oneButtonMessageKind == 0) {
        if (wchar_t* text = Text(1211)) {
            wchar_t wrapped[1024];
            droid_wcscpy(wrapped, text);  // wrapping marks the text: never the table's own
            wrapped[1023] = 0;
            const SWrapResult lines = font->WraptextB(wrapped, 520, 0, false);
            font->DrawPageB(wrapped, lines, W / 2, H / 2 - 85, 0, lines.lines, 3, COLOR_NONE);
        }
    }
    int w = 0, h = 0;
    layout_paint::FrameSize(s_touchSpr, kOkFrame, w, h);
    // The lit frame shows while OK is pressed (when PressNeedToBeLighted allows) or while a finger
    // rests on it.
    const bool lit = (s_nPressedBtn_New == kOkSlot && PressNeedToBeLighted()) || s_scrollMenuSelected_New == kOkSlot;
    if (s_touchSpr)
        s_touchSpr->PaintFrame(lit ? kOkLitFrame : kOkFrame, W / 2 - w / 2, H / 2 + 96, 0);
    if (font)
        font->DrawString(Text(1), W / 2, H / 2 + 96, 3, COLOR_NONE);
}

// ---- What became of a web link

namespace {
constexpr int kLinkOpenedText = 332, kNoBrowserText = 333;
int s_linkNoticeText = -1;
int s_linkNoticeUntil = 0;  // on the game clock
}  // namespace

void CAIGame::ShowLinkNotice(bool opened, int durationMs)
{
    // A duration of zero or less clears the notice instead of showing it.
    s_linkNoticeText = durationMs > 0 ? (opened ? kLinkOpenedText : kNoBrowserText) : -1;
    s_linkNoticeUntil = s_game_totalExecutionTime + durationMs;
}

void CAIGame::ShowNotice(int text, int durationMs)
{
    s_linkNoticeText = durationMs > 0 ? text : -1;
    s_linkNoticeUntil = s_game_totalExecutionTime + durationMs;
}

void CAIGame::PaintLinkNotice()
{
    // The notice shows until the game clock reaches its end time; after that it is cleared so
    // later calls return at once.
    if (s_linkNoticeText < 0 || s_game_totalExecutionTime - s_linkNoticeUntil >= 0) {
        s_linkNoticeText = -1;
        return;
    }
    CAISprite* font = s_gameFonts[kMessageFont];
    wchar_t* text = Text(s_linkNoticeText);
    if (!font || !text)
        return;
    const int W = Screen_Width(), H = Screen_Height();
    ViDuz::SetClip(0, 0, W, H);
    PaintNewRectBG(40, H / 2 - 36, W - 80, 72);
    font->DrawString(text, W / 2, H / 2, 3, COLOR_NONE);
}

// ---- Loading text, credits, level

void CAIGame::ShowLoadingText(bool full)
{
    // lockFrame keeps its value between calls, which is what moves the dots from frame to frame.
    static wchar_t textNet[256];
    static int lockFrame = 0;
    textNet[0] = 0;
    const wchar_t* dots;
    // With full set, three dots show and the cycle does not advance. Otherwise lockFrame steps
    // through the cycle: from 0, one dot for 20 calls, then two dots for 10 (20, 22, …, 38), three
    // for 6 (40 to 55), two for 5 (58 to 74), then one dot at 78, which resets it to 0.
    if (full) {
        dots = L"...";
    } else if (lockFrame < 20) {
        dots = L".", lockFrame += 1;
    } else if (lockFrame < 39) {
        dots = L"..", lockFrame += 2;
    } else if (lockFrame < 58) {
        dots = L"...", lockFrame += 3;
    } else if (lockFrame < 77) {
        dots = L"..", lockFrame += 4;
    } else {
        dots = L".", lockFrame = 0;
    }
    const wchar_t* label = Text(1077);
    WSPRINTFW(textNet, L"%s %w", label ? label : L"", dots);
    // A black veil at alpha 100 over the whole screen.
    ViDuz::SetColorRGBA(100u << 24);
    ViDuz::FillRect(0, 0, Screen_Width(), Screen_Height());
    if (CAISprite* font = s_gameFonts[kMessageFont])
        font->DrawString(textNet, Screen_Width() / 2, Screen_Height() / 2, 17, COLOR_NONE);
}

// Credits strings run from 877 to 905, and a string starting with '*' heads a section. Returns the
// id just after the n-th heading, or 907 when there are fewer than n headings.
int CAIGame::SerchFirstString(int n)
{
    if (n <= 0)
        return kCreditsFirst;
    int sections = 0;
    for (int id = kCreditsFirst; id <= kCreditsLast; ++id) {
        const wchar_t* text = Text(id);
        if (text && text[0] == L'*' && ++sections == n)
            return id + 1;
    }
    return kCreditsLast + 2;
}

// The id before the next heading, which is the last string of section n. For the last section,
// SerchFirstString gives 907, so this returns 905.
int CAIGame::SerchLastString(int n) { return SerchFirstString(n + 1) - 2; }

void CAIGame::GetCurLevel(int& location, int& level)
{
    location = _currentPlace;
    level = _current_level;
}

void CAIGame::BB_InitBackBuffer(int, int) {}
void CAIGame::BB_ClearBackBuffer(int) {}
void CAIGame::BB_DrawBuffer() {}
void CAIGame::BB_DrawBuffer(int, int) {}
void CAIGame::BB_FreeBuffer() {}
void BB_RestoreClip() {}
void CAIGame::LoadDebriefSprite() {}
void CAIGame::UnLoadDebriefSprite() {}

// ---- Sounds

void CAIGame::SND_StopAndPlaySFXSound(int id)
{
    CKezManager* kez = CKezManager::GetInstance();
    // Stopping a sound that is still playing makes the new play start from its beginning.
    if (kez && kez->IsSoundPlaying(id))
        kez->StopSound(id, true, 0);
    SND_PlaySFXSound(id);
}

// Only devices that allow a music tempo change it; this one never does.
void CAIGame::SND_SetSoundTempo(int, int) {}
