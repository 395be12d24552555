// The volume sliders (state 49), opened from the options hub or from the in-level options. Two
// horizontal sliders set the effects and music volumes 0-100; the groups follow at once and the
// save is written when the screen is left. Opened over a paused level, the title music plays
// meanwhile and the level's music comes back at its old place on leaving.
#include <algorithm>

#include "framework/CGame.h"
#include "framework/CKezManager.h"
#include "framework/CTouchPad.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "framework/ViDuzPlayer.h"
#include "framework/WideFormat.h"
#include "game/controller/CAIGame.h"
#include "game/controller/KeyFocus.h"
#include "game/draw/LayoutPaint.h"
#include "game/screens/ScreenHelpers.h"

namespace {

// GUI sprite slot. It is loaded only when the hub opens the screen and released on exit.
constexpr int kGUI = 32;
constexpr int kTrackX = 69;
constexpr int kTrackY[2] = {351, 548};  // effects, music
constexpr int kLabel[2] = {914, 915};
constexpr int kLabelGap = 4;  // between a label and the focus frame around its slider
// Touch slot of the back button. The press test compares s_curObj->m_slot with this value.
constexpr int kBackSlot = 1;
constexpr int kTitle = 911;
// Frames of s_touchSpr. The fill frame's size is used as the track's size.
constexpr int kTrackFrame = 68, kFillFrame = 69, kKnobFrame = 70, kKnobHeldFrame = 71;

// Set on each init from the previous state. It decides the music handling, the background, the
// sprite release and where back leads.
int s_opener = STATE_OPTIONS_MAIN_MENU;

// Sizes are 0 when the touch sprite is absent.
void FrameSize(int frame, int& w, int& h)
{
    w = h = 0;
    if (!CAIGame::s_touchSpr)
        return;
    int r[4];
    CAIGame::s_touchSpr->GetFrameRect(r, frame, 0, 0, 0);
    w = r[2] - r[0], h = r[3] - r[1];
}

// Returns a reference so callers can both read and write the stored value. Slider 0 is effects and
// any other slider is music.
int& Volume(int slider) { return slider == 0 ? CAIGame::s_nVolumeSFX : CAIGame::s_nVolumeMusic; }

// Sends the stored 0-100 value for that slider to the sound manager as a float.
void Apply(int slider)
{
    CKezManager* kez = CKezManager::GetInstance();
    if (slider == 0)
        kez->SetVFXVolume(float(CAIGame::s_nVolumeSFX));
    else
        kez->SetBGMVolume(float(CAIGame::s_nVolumeMusic));
}

// The knob's rectangle in logical coordinates (no offsets).
void KnobRect(int slider, int& x, int& y, int& w, int& h)
{
    int W, H;
    FrameSize(kFillFrame, W, H);
    FrameSize(kKnobFrame, w, h);
    x = CAIGame::SliderKnobX(Volume(slider), W, w);
    // The knob is centred vertically on the track. Example: track height 40 and knob height 60 put
    // the knob 10 pixels above the track.
    y = kTrackY[slider] + (H - h) / 2;
}

// The top of a slider: of its track and its knob, whichever is higher.
int SliderTop(int slider)
{
    int x, y, w, h;
    KnobRect(slider, x, y, w, h);
    return std::min(kTrackY[slider], y);
}

// The bottom of a slider's label: clear of the focus frame drawn around the slider.
int LabelBottom(int slider) { return SliderTop(slider) - keyfocus::kFrameReach - kLabelGap; }

// Left and Right on a focused slider: a twentieth of the way.
void KeyStep(int slider, int direction)
{
    if (slider < 0 || slider > 1)
        return;
    const int before = Volume(slider);
    // Example: 98 + 5 is clamped to 100. At 100, Right changes nothing, and nothing is sent to the
    // sound manager.
    Volume(slider) = std::clamp(before + 5 * direction, 0, 100);
    if (Volume(slider) != before)
        Apply(slider);
}

}  // namespace

// Turns a drag distance in pixels into volume units by scaling over the knob's travel. Example:
// track 400 and knob 60 give room 340, so a 34-pixel drag gives a step of 10. Result 1 lowers the
// volume and result 2 raises it. The 64-bit product keeps distance * 100 from overflowing.
int CAIGame::SliderStep(int volume, int result, int distance, int trackWidth, int knobWidth)
{
    const int room = trackWidth - knobWidth;
    if (room <= 0)
        return std::clamp(volume, 0, 100);  // a knob as wide as its track moves nothing
    const int step = int(int64_t(distance) * 100 / room);
    if (result == 1 && volume > 0)
        volume -= step;
    else if (result == 2 && volume < 100)
        volume += step;
    return std::clamp(volume, 0, 100);
}

int CAIGame::SliderKnobX(int volume, int trackWidth, int knobWidth)
{
    // Knob position is linear in the clamped volume. Example: room 340 and volume 50 give 69 + 170
    // = 239.
    return kTrackX + (trackWidth - knobWidth) * std::clamp(volume, 0, 100) / 100;
}

void CAIGame::game_handleMessage_STATE_SOUND_SETTING_NEW(int kind)
{
    switch (kind) {
    case MSG_INIT: StateSoundSettingNewInit(); break;
    case MSG_UPDATE: StateSoundSettingNewUpdate(); break;
    case MSG_PAINT: StateSoundSettingNewPaint(); break;
    case MSG_EXIT: StateSoundSettingNewExit(); break;
    default: break;
    }
}

void CAIGame::StateSoundSettingNewInit()
{
    // Only a previous state of STATE_IGM_OPTIONS counts as the in-level opener. Every other state
    // is treated as the hub.
    s_opener = s_stateLast == STATE_IGM_OPTIONS ? STATE_IGM_OPTIONS : STATE_OPTIONS_MAIN_MENU;
    // The level music's index and play cursor are saved for the exit. Without a music emitter,
    // index 4 and cursor 0 are stored instead.
    if (s_opener == STATE_IGM_OPTIONS) {
        _nMenuAlpha = 180;
        _nMenuEffectCounter = 0;
        CKezManager* kez = CKezManager::GetInstance();
        if (kez->IsMusicEmitterValid()) {
            g_fCurrentPauseMusicCursor = kez->GetMusicPlayCursor();
            g_nCurrentPauseMusicIndex = kez->CurrentMusic();
        } else {
            g_fCurrentPauseMusicCursor = 0;
            g_nCurrentPauseMusicIndex = 4;
        }
        // Resumes the music, stops the saved level track, then starts track 1 looping.
        kez->ResumeBGM(0);
        kez->StopBGM(g_nCurrentPauseMusicIndex, true, 0);
        kez->PlayBGM(1, true, 1.0f);
    } else {
        LoadGUISprite(kGUI, true);
    }
    CreateBackButtonPlayer();
    SetAllUIExitAnimOver();
    s_arrUIExitAnimOver[2] = 0;
}

void CAIGame::StateSoundSettingNewUpdate()
{
    UpdateUIStateChangeTranslation();
    if (g_pTouchAnimPlayer)
        g_pTouchAnimPlayer->Update(_timeElapsed);
    // While the back translation runs, no button, key or drag is handled.
    if (UpdateBackTranslation() != 0)
        return;
    int bw, bh;
    BackButtonSize(bw, bh);
    // Registered again every frame at the bottom-right corner, with the confirm key attached.
    Touch_Add_Button(1, kBackSlot, 0, CAITouchObj::RECT, Screen_Width() - 95, Screen_Height() - 100, bw, bh, -1,
                     GAME_KEY_CONFIRM, 0);
    if (g_nMenuBackTranslationMode == 0) {
        // The back button shows anim 3 while a finger holds it and anim 2 otherwise. The anim
        // restarts only when it has to change.
        const bool held = s_touchPressedNew && !s_touchReleased && s_curObj && s_curObj->m_slot == kBackSlot;
        if (g_pTouchAnimPlayer && g_pTouchAnimPlayer->GetAnim() != (held ? 3 : 2))
            StartBackTranslation(0, held ? 3 : 2);
    }
    // A confirm release with a touched object returns to whichever state opened the screen.
    if (WasKeyReleased(GAME_KEY_CONFIRM) && s_curObj) {
        ResetAKey(GAME_KEY_CONFIRM);
        screen_helpers::GoBack(s_opener, true);
        return;
    }
    int W, H, w, h;
    FrameSize(kFillFrame, W, H);
    FrameSize(kKnobFrame, w, h);
    const int lw = CGame::GetLogicWidthOffset(), lh = CGame::GetLogicHeighOffset();
    for (int slider = 0; slider < 2; ++slider) {
        int x, y, kw, kh;
        KnobRect(slider, x, y, kw, kh);
        const int top = SliderTop(slider), bottom = std::max(kTrackY[slider] + H, y + kh);
        // The focus area spans the track width and runs from the slider's top to the lower of the
        // track bottom and the knob bottom. It is shifted by the logic offsets. KeyStep handles
        // Left and Right.
        keyfocus::AddSlider(slider, lw + kTrackX, lh + top, W, bottom - top, KeyStep);
    }
    for (int slider = 0; slider < 2; ++slider) {
        int speed = 1, distance = 0;
        // Drag test on each track in logical coordinates. Only results 1 and 2 move the volume.
        const int result =
            getPointerTouchOnDragDir(speed, distance, false, 2, 2, true, kTrackX, kTrackY[slider], W, H, slider == 0);
        if (result != 1 && result != 2)
            continue;
        const int before = Volume(slider);
        Volume(slider) = SliderStep(before, result, distance, W, w);
        // Sent only on a change, so dragging against either end sends nothing.
        if (Volume(slider) != before)
            Apply(slider);
    }
}

void CAIGame::StateSoundSettingNewPaint()
{
    const int lw = CGame::GetLogicWidthOffset(), lh = CGame::GetLogicHeighOffset();
    const int sw = Screen_Width(), sh = Screen_Height();
    if (s_opener == STATE_IGM_OPTIONS) {
        PaintIngameFreeze();
        ViDuz::SetClip(0, 0, sw, sh);
        // Covers the frozen level with black whose alpha, 180 on init, sits in the top byte.
        ViDuz::SetColorRGBA(unsigned(std::clamp(_nMenuAlpha, 0, 255)) << 24);
        ViDuz::FillRect(0, 0, sw, sh);
    } else {
        PaintMenuBackground();
        if (CAISprite* gui = GetGUISprite(kGUI)) {
            gui->PaintFrame(67, lw, lh + 884, 0);
            gui->PaintFrame(71, lw, lh, 0);
        }
        CStringManager* strings = GetStringManager();
        if (_sprites[5] && strings)
            _sprites[5]->DrawString(strings->GetString(kTitle), sw / 2, 50, 17, COLOR_NONE);
    }
    int held = 0;
    if (s_touchPressedNew && !s_touchReleased) {
        // Touch coordinates are doubled before being compared with the knob rectangles, which
        // carry no offsets. The first knob hit gives held 1 or 2, and 0 means none.
        const int px = CTouchPad::m_nLastX * 2, py = CTouchPad::m_nLastY * 2;
        for (int slider = 0; slider < 2 && held == 0; ++slider) {
            int x, y, w, h;
            KnobRect(slider, x, y, w, h);
            if (px > x && px < x + w && py > y && py < y + h)
                held = slider + 1;
        }
    }
    CAISprite* touch = s_touchSpr;
    CAISprite* font = _sprites[7];
    CStringManager* strings = GetStringManager();
    int W, H;
    FrameSize(kFillFrame, W, H);
    for (int slider = 0; slider < 2; ++slider) {
        int x, y, w, h;
        KnobRect(slider, x, y, w, h);
        if (touch) {
            touch->PaintFrame(kTrackFrame, lw + kTrackX, lh + kTrackY[slider], 0);
            const layout_paint::SSavedClip clip;
            // The fill is clipped to run from the track's start to the knob's left edge. The saved
            // clip is restored so later drawing is not cut.
            ViDuz::SetClip(lw + kTrackX, lh + kTrackY[slider], std::max(0, x - kTrackX), H);
            touch->PaintFrame(kFillFrame, lw + kTrackX, lh + kTrackY[slider], 0);
            clip.restore();
            touch->PaintFrame(held == slider + 1 ? kKnobHeldFrame : kKnobFrame, lw + x, lh + y, 0);
        }
        if (font && strings) {
            wchar_t* label = strings->GetString(kLabel[slider]);
            // The label is centred with anchor 33 and its baseline at LabelBottom, so it sits
            // clear of the focus frame.
            const int labelY = lh + LabelBottom(slider), labelW = font->GetStringWidth(label);
            font->DrawString(label, sw / 2, labelY, 33, COLOR_NONE);
            const int labelH = font->LineHeightBase();
            screen_helpers::TraceLabel(slider == 0 ? "sound-effects" : "sound-music", sw / 2 - labelW / 2,
                                       labelY - labelH, labelW, labelH);
            wchar_t number[16];
            WSPRINTFW(number, L"%d", Volume(slider));
            // The number is drawn at the knob's centre.
            font->DrawString(number, lw + x + w / 2, lh + y + h / 2, 3, COLOR_NONE);
        }
    }
    if (g_pTouchAnimPlayer)
        g_pTouchAnimPlayer->Render();
}

void CAIGame::StateSoundSettingNewExit()
{
    // Starts the saved level track again, seeks to the saved cursor, then pauses it.
    if (s_opener == STATE_IGM_OPTIONS) {
        CKezManager* kez = CKezManager::GetInstance();
        kez->PlayBGM(g_nCurrentPauseMusicIndex, true, 0);
        kez->SetMusicPlayCursor(g_fCurrentPauseMusicCursor);
        kez->PauseBGM(1.0f);
    } else {
        ReleaseGUISprite(kGUI);
    }
    // Frees the back button player created in init.
    delete g_pTouchAnimPlayer;
    g_pTouchAnimPlayer = nullptr;
}
