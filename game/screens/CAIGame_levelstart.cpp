// The level start panel (state 15), which names the freshly loaded level over its frozen first
// frame and waits for a tap, and the location-complete screen (state 19) shown after the first
// location's boss, before the host picture.
#include <algorithm>

#include "framework/CGame.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "framework/WideFormat.h"
#include "game/controller/CAIGame.h"
#include "game/draw/LayoutPaint.h"
#include "game/draw/GameText.h"
#include "game/level/PlayerLevel.h"

namespace {

// Length of the window animation given to Menu_WindowUpdate, and the least s_genericTimer before a
// tap starts play, so a tap during the window's opening is ignored.
constexpr int kWindowMs = 500;
constexpr int kCustomLevelLabel = 868;
constexpr int kLocationLayer = 31;

using game_text::Text;

// The name of a game mode other than the story and secret modes.
int ModeNameText(int mode)
{
    // Modes 0 to 8 read the table; a negative mode or one of 9 and up gets text 386 instead of
    // reading past it.
    static constexpr int kNames[9] = {601, 604, 605, 600, 603, 606, 608, 607, 752};
    return mode >= 0 && mode < 9 ? kNames[mode] : 386;
}

// Text in a font sprite with a palette for this call only.
void DrawText(CAISprite* font, int palette, wchar_t* text, int x, int y, int anchor)
{
    // A missing font or text draws nothing and leaves the palette alone.
    if (!font || !text)
        return;
    // The sprite's own palette is put back after the draw, so later users of the same font keep
    // theirs.
    const int saved = font->m_palette;
    font->m_palette = palette;
    font->DrawString(text, x, y, anchor, COLOR_NONE);
    font->m_palette = saved;
}

// Visible while bit 0x200 of s_game_totalExecutionTime is set, so it shows for 512 ticks and hides
// for 512. The full-screen touch region is added every call, even while hidden, so a tap anywhere
// counts at any moment.
void PaintBlinkingPrompt(int palette, int y)
{
    if (CAIGame::s_game_totalExecutionTime & 0x200)
        DrawText(CAIGame::_sprites[7], palette, Text(321), Screen_Width() / 2, y, 3);
    CAIGame::Touch_add_full_screen();
}

}  // namespace

// ---- Level start (state 15)

void CAIGame::game_handleMessage_STATE_LEVEL_START(int kind)
{
    switch (kind) {
    case MSG_INIT: StateLevelStartInit(); break;
    case MSG_UPDATE: StateLevelStartUpdate(); break;
    case MSG_PAINT: StateLevelStartPaint(); break;
    case MSG_EXIT: StateLevelStartExit(); break;
    default: break;
    }
}

void CAIGame::StateLevelStartInit()
{
    // The start sound plays only when coming from the loading screen or the host picture, not on
    // other returns to this state.
    if (s_stateLast == STATE_LOADING || s_stateLast == STATE_SHOW_BABE)
        SND_PlaySFXSound(SND_GAME_BEGIN);
    _leftSoftkeyId = 204;
    _rightSoftkeyId = 255;
    Menu_ResetWindowAnim();
    // Clears the touch selection left over from the previous screen.
    s_scrollMenuSelected_New = -1;
    s_nFrameCount_New = 0;
    s_nPressedBtn_New = -1;
}

void CAIGame::StateLevelStartUpdate()
{
    // While a finger is held, the touch slot under it is remembered, or -1 when no touch object is
    // current.
    if (s_touchPressed && !s_touchReleased)
        s_scrollMenuSelected_New = s_curObj ? s_curObj->m_slot : -1;
    Menu_WindowUpdate(1, kWindowMs);
    // The equip button handles input first; when it takes the frame, no switch to play can happen
    // in it.
    if (UpdateLevelStartEquipButton())
        return;
    // Key 7 counts only once the timer reaches the window length, e.g. at 300 a tap is dropped, at
    // 500 it starts play.
    if (s_genericTimer >= kWindowMs && WasKeyPressed(7)) {
        SND_PlaySFXSound(SND_MENU_CONFIRM_SHORT);
        SwitchState(STATE_INGAME);
    }
}

void CAIGame::StateLevelStartPaint()
{
    const int W = Screen_Width(), H = Screen_Height();
    // The level's frozen first frame is drawn, then darkened by a black fill of alpha 0xB4 out of
    // 0xFF.
    PaintIngameFreeze();
    ViDuz::SetClip(0, 0, W, H);
    ViDuz::SetColorRGBA(0xB4000000u);
    ViDuz::FillRect(0, 0, W, H);
    _strBabe = nullptr;
    if (s_genericCounter == -1 && _rackets[0])
        _rackets[0]->PaintRacket();
    // Centre line for the panel: with H = 960, middle = 417, so the backdrop rectangle starts at
    // 285 and is 241 high.
    const int middle = (H - 125) / 2;
    PaintNewRectBG(0, middle - 132, W, 241);

    CAISprite* font = _sprites[8];
    if (_game_mode == GAME_MODE_STORY || _game_mode == GAME_MODE_INSTANT_PLAY) {
        if (font) {
            const int savedPalette = font->m_palette, savedGap = font->m_lineGap;
            font->m_palette = 9;
            font->m_lineGap = 0;
            // The name is copied into a local buffer of at most 255 characters plus terminator, so
            // a longer name is cut, not overrun.
            if (wchar_t* source = Text(311 + _currentPlace)) {
                wchar_t name[256];
                int n = 0;
                for (; source[n] && n < 255; ++n)
                    name[n] = source[n];
                name[n] = 0;
                // Wrapped at 480 wide; every wrapped line is drawn, centred on the screen's
                // middle.
                const SWrapResult lines = font->WraptextB(name, 480, 0, false);
                font->DrawPageB(name, lines, W / 2, middle - 70, 0, lines.lines, 3, COLOR_NONE);
            }
            font->m_lineGap = savedGap;
            font->m_palette = savedPalette;
        }
        wchar_t line[256];
        // One line of four: a player's level wins over a secret level, which wins over a boss
        // level; otherwise the level's number.
        if (playerlevel::Active()) {
            // A player's level by its own name, not the story level it stands in for.
            const std::wstring title = game_text::DrawableUtf8(playerlevel::Title());
            const wchar_t* format = Text(kCustomLevelLabel);
            // With label text 868 missing, the title is printed alone through "%s".
            WSPRINTFW(line, format ? format : L"%s", title.c_str());
            DrawText(font, 4, line, W / 2, middle + 25, 3);
        } else if (IsSecretLevel(_current_level)) {
            DrawText(font, 4, Text(823), W / 2, middle + 25, 3);
        } else if (s_isBossLevel) {
            DrawText(font, 4, Text(762 + _currentPlace), W / 2, middle + 25, 3);
        } else {
            const wchar_t* level = Text(1132);
            // The level's place in its location is zero-based, so index 2 prints 3 after the
            // label; a missing label leaves only the number.
            WSPRINTFW(line, L"%s %d", level ? level : L"", GetLevelInLocation(_current_level) + 1);
            DrawText(font, 4, line, W / 2, middle + 25, 3);
        }
    } else {
        // Modes other than story and instant play show only the mode's name, higher up at H / 2 -
        // 80.
        DrawText(font, 9, Text(ModeNameText(_game_mode)), W / 2, H / 2 - 80, 3);
    }
    PaintBlinkingPrompt(10, IsUsingSmallResource() ? H - 52 : H - 48);
    DrawNewKeyHints(_rightSoftkeyId, _leftSoftkeyId, false);
    PaintLevelStartEquipButton();  // after the key hints, which renew their touch layer
}

void CAIGame::StateLevelStartExit()
{
    // Objects are clipped only when the next state is play, not when leaving elsewhere.
    if (s_stateNext == STATE_INGAME)
        ClipObjects();
    SND_PlaySFXSound(SND_MENU_CONFIRM);
    m_slotLeft = false;  // the machine after this level's boss is played afresh
}

// ---- Location complete (state 19)

void CAIGame::game_handleMessage_STATE_LOCATION_COMPLETE(int kind)
{
    switch (kind) {
    case MSG_INIT: StateLocationCompleteInit(); break;
    case MSG_UPDATE: StateLocationCompleteUpdate(); break;
    case MSG_PAINT: StateLocationCompletePaint(); break;
    default: break;
    }
}

// Layer 31 is reset on each entry so its animations start from the beginning.
void CAIGame::StateLocationCompleteInit() { ResetLayerData(kLocationLayer); }

void CAIGame::StateLocationCompleteUpdate()
{
    UpdateGameLayerAnims(kLocationLayer);
    UpdateGoalStarEffect();
    UpdateEndLevelAnimationsUnder();
    UpdateEndLevelAnimationsOver();
    // The whole screen is a touch target, so a tap anywhere confirms.
    Touch_add_full_screen();
    if (!WasKeyPressed(7))
        return;
    SND_PlaySFXSound(SND_MENU_CONFIRM_SHORT);
    _babeSkip = false;
    // Host 0 is used when this place has no stats entry or its list is empty.
    int host = 0;
    if (_currentPlace >= 0 && _currentPlace < _location_stats.length && _location_stats.data[_currentPlace].length > 0)
        host = _location_stats.data[_currentPlace].data[0];
    // Six texts per host: host 2 gives text 625.
    _strBabe = Text(613 + 6 * host);
    SwitchState(STATE_SHOW_BABE);
}

void CAIGame::StateLocationCompletePaint()
{
    using layout_paint::V;

    const int W = Screen_Width(), H = Screen_Height();
    ViDuz::SetClip(0, 0, W, H);
    // Back to front: layer items, animations under the star, the star, animations over it, then
    // the texts and life icon on top.
    PaintAllVisibleItems(kLocationLayer);
    PaintEndLevelAnimationsUnder();
    PaintGoalStarEffect(s_goalStarCrtXPos, s_goalStarCrtYPos);
    PaintEndLevelAnimationsOver();
    PaintTextAreaItem(387, kLocationLayer, 1);
    PaintTextAreaItem(820, kLocationLayer, 2);
    // Frame 1 of sprite 38 is placed by values 2 and 3 of element 3 of layer 31, shifted by the
    // logic width offset.
    if (CAISprite* life = _sprites[38])
        life->PaintFrame(1, CGame::GetLogicWidthOffset() + V(kLocationLayer, 3, 2), V(kLocationLayer, 3, 3), 0);
    PaintBlinkingPrompt(9, H - 90);
}
