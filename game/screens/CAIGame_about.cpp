// The about screen (state 9): one long text with the version number that scrolls up by itself,
// wraps round below the panel, and follows a finger dragging it.
#include <algorithm>
#include <vector>

#include "framework/CGame.h"
#include "framework/CTouchPad.h"
#include "framework/DrawnText.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "framework/WideString.h"
#include "game/controller/CAIGame.h"
#include "game/draw/LayoutPaint.h"

namespace {

// The layer whose animations this screen updates and resets.
constexpr int kAboutLayer = 22;
constexpr int kTop = 390, kBottom = 790;  // the clip's top and where the text starts
// The most text height drawn, in pixels; at a line height of 30, that is 100 lines.
constexpr int kMaxTextHeight = 3000;
// The idle count stops at 15, so the automatic speed ramps from 0 to -5.
constexpr int kIdleFrames = 15;

// The joined text and a scratch copy that wrapping may mark; both keep their capacity.
std::vector<wchar_t> s_aboutText, s_aboutScratch;
// Kept from frame to frame, and the idle count for the whole run.
int s_lastFingerY = 0;
bool s_fingerWasDown = false;
int s_idleCount = 0;

// A null string adds nothing; no terminator is added here.
void Append(const wchar_t* text)
{
    if (text)
        s_aboutText.insert(s_aboutText.end(), text, text + droid_wcslen(text));
}

}  // namespace

// The text starts at the bottom, with the drag state cleared. Strings come from the string manager
// when there is one, and one terminator follows them all. The height is measured on the scratch
// copy at the screen width minus 40, and is 0 without font 7.
int CAIGame::StartAboutText()
{
    s_yCurAboutText = kBottom;
    s_speedCurAboutText = s_speedLastAboutText = -5;
    s_fingerWasDown = false;
    s_aboutText.clear();
    if (CStringManager* strings = GetStringManager()) {
        Append(strings->GetString(840));
        Append(drawn_text::FromChars(g_chVersion).c_str());  // the language's glyphs, as the texts around it
        Append(strings->GetString(877));
        Append(strings->GetString(879));
    }
    s_aboutText.push_back(0);
    s_aboutScratch.assign(s_aboutText.begin(), s_aboutText.end());
    s_heightAboutText = _sprites[7] ? _sprites[7]->GetPageHeight(7, s_aboutScratch.data(), Screen_Width() - 40) : 0;
    return s_heightAboutText;
}

int CAIGame::AboutScrollStep(int speed, int frameMs)
{
    if (speed >= 0)
        return 0;
    // Scaled to the frame against a 33.333 ms frame, truncating toward zero, and at least 1 pixel
    // up. Example: speed -5 over 33 ms gives -4, and speed -1 over 5 ms gives 0, raised to -1.
    const int step = int(int64_t(speed) * frameMs * 1000 / 33333);
    return std::min(step, -1);
}

int CAIGame::AboutWrap(int y, int height)
{
    // Text fully above the clip restarts at the bottom, and text below the bottom is put just
    // above the top. Example: height 1000, y = -611 becomes 790.
    if (y < kTop - height)
        return kBottom;
    if (y > kBottom)
        return kTop - height;
    return y;
}

void CAIGame::UpdateAboutText()
{
    const bool down = s_touchPressedNew && !s_touchReleased;
    const int fingerY = CTouchPad::m_nLastY;
    if (down) {
        // The first pressed frame only records the finger; later frames move the text by twice the
        // finger's movement.
        if (s_fingerWasDown)
            s_yCurAboutText += (fingerY - s_lastFingerY) * 2;
        s_lastFingerY = fingerY;
        s_speedCurAboutText = 0;
    } else if (s_fingerWasDown) {
        // The frame the finger lifts, the text stays still.
        s_speedCurAboutText = 0;
    } else {
        // s_idleCount is never lowered, so the speed ramps up only once per run and stays at -5
        // afterwards.
        s_idleCount = std::min(s_idleCount + 1, kIdleFrames);
        s_speedCurAboutText = -(s_idleCount / 3);
        s_yCurAboutText += AboutScrollStep(s_speedCurAboutText, _timeElapsed);
    }
    s_fingerWasDown = down;
    // Wrapping is applied after every branch, drag included.
    s_yCurAboutText = AboutWrap(s_yCurAboutText, s_heightAboutText);
}

void CAIGame::PaintPageByPageAbout()
{
    const int sw = Screen_Width();
    CAISprite* title = _sprites[5];
    CStringManager* strings = GetStringManager();
    if (title && strings)
        title->DrawString(strings->GetString(_nPageByPageTitle), sw / 2, 50, 17, COLOR_NONE);
    CAISprite* font = _sprites[7];
    if (!font || s_aboutText.empty())
        return;
    // Saves the current clip so it can be restored after the text is drawn.
    const layout_paint::SSavedClip clip;
    ViDuz::SetClip(0, kTop, sw, kBottom - kTop);
    // The text is copied back into the scratch buffer before each wrap, because wrapping may mark
    // it.
    std::copy(s_aboutText.begin(), s_aboutText.end(), s_aboutScratch.begin());
    const SWrapResult wrap = font->WraptextB(s_aboutScratch.data(), sw - 40, 0, false);
    // At least 1, so the division below never divides by zero.
    const int lineHeight = std::max(1, font->GetPageHeight(7, const_cast<wchar_t*>(L"x"), sw - 40));
    const int lines = std::min<int>(wrap.lines, kMaxTextHeight / lineHeight);
    font->DrawPageB(s_aboutScratch.data(), wrap, sw / 2, s_yCurAboutText, 0, lines, 17, COLOR_NONE);
    clip.restore();
}

void CAIGame::game_handleMessage_STATE_ABOUT(int kind)
{
    switch (kind) {
    case MSG_INIT: StateAboutInit(); break;
    case MSG_UPDATE: StateAboutUpdate(); break;
    case MSG_PAINT: StateAboutPaint(); break;
    case MSG_EXIT: StateAboutExit(); break;
    default: break;
    }
}

void CAIGame::StateAboutInit()
{
    EnterPages();
    StartPageByPage(1, 236);
    ResetLayerData(kAboutLayer);
}

void CAIGame::StateAboutUpdate()
{
    UpdateGameLayerAnims(kAboutLayer);
    UpdatePageByPage();
    // Releasing the back key leaves for the information screen.
    if (WasKeyReleased(GAME_KEY_BACK))
        LeavePages(STATE_INFORMATION);
    Menu_WindowUpdate(1);
}

void CAIGame::StateAboutPaint()
{
    PaintPagesFrame(350, 480);
    PaintPageByPage();
    DrawNewKeyHints(253, 204, false);
}

// Frees GUI sprite 32 on leaving.
void CAIGame::StateAboutExit() { ReleaseGUISprite(32); }
