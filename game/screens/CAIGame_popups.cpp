// Tutorial pop-up boxes: the queue level objects fill when they first appear (each box number
// once, ten at most, story levels only), and the pop-up screen (state 22) that shows the queue
// box by box over the frozen level, the object in the unveiled hole and the text beside it.
// Each queued text is a copy of the table's string: wrapping marks a text, never the table's own.
#include <algorithm>

#include "framework/CGame.h"
#include "framework/CKezManager.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "game/controller/CAIGame.h"
#include "game/level/PlayerLevel.h"
#include "game/draw/GameText.h"

namespace {

// The queue holds at most ten boxes; there are 68 box numbers, so 0 to 67 are valid.
constexpr int kMaxQueued = 10;
constexpr int kBoxCount = 68;
constexpr int kVeilMax = 180;
// The first 500 ms of the pop-up state accept no input. Closing a box then takes 600 ms before the
// next one shows.
constexpr int kRevealMs = 500;
constexpr int kCloseMs = 600;
constexpr int kFontSlot = 7;

// Level positions are signed 24-bit values.
int Signed24(int v) { return int(uint32_t(v) << 8) >> 8; }

using game_text::Text;

// Half the font's height between lines, as every pop-up text is set.
int PopupLineGap(CAISprite* font) { return font->LineHeightBase() / 2; }

}  // namespace

// One text buffer per queue slot, kept in step with the rows of _nrPopupBoxArray and with
// s_popUpBoxObject.
wchar_t CAIGame::s_popUpBoxText[10][CAIGame::kPopupTextSize] = {};
CAIObject* CAIGame::s_popUpBoxObject[10] = {};

// Makes ten rows of five values: x, y, the hole's width and height, and the wrapped text's height.
// It also sets the flag that refuses boxes, until addPopupBoxData clears it.
void CAIGame::InitPopupBoxData()
{
    _nrPopupBoxItems = 0;
    _nrPopupBoxArray.NewArray(kMaxQueued);
    for (int i = 0; i < kMaxQueued; ++i) {
        _nrPopupBoxArray.data[i].NewArray(5);
        s_popUpBoxText[i][0] = 0;
        s_popUpBoxObject[i] = nullptr;
    }
    _doNotAddPopUpsUntilBall = true;
    std::fill(std::begin(_alreadyActivatedPopupBoxes), std::end(_alreadyActivatedPopupBoxes), 0);
    std::fill(std::begin(_popUpBoxDescription), std::end(_popUpBoxDescription), 0);
    std::fill(std::begin(_popUpBoxItemInstances), std::end(_popUpBoxItemInstances), 0);
}

void CAIGame::addPopupBoxData(int x, int y, int a, int b, int box, CAIObject* object)
{
    // Positions are taken as level coordinates; the result is dropped.
    addPopupBoxData(x, y, a, b, box, object, true);
}

bool CAIGame::addPopupBoxData(int x, int y, int a, int b, int box, CAIObject* object, bool relativeToCamera)
{
    // A box is refused when its number is out of range or already used, outside story mode, on
    // boss or player levels, while pop-ups are off or still held back, or when the queue is full.
    if (box < 0 || box >= kBoxCount || _alreadyActivatedPopupBoxes[box] || _game_mode != GAME_MODE_STORY ||
        s_isBossLevel || _doNotAddPopUpsUntilBall || m_isDeactivatedPopUp || _nrPopupBoxItems >= kMaxQueued ||
        playerlevel::Active())
        return false;
    // Initialising sets the hold-back flag again, so it is cleared here so that this box and later
    // ones are accepted.
    if (_nrPopupBoxArray.length < kMaxQueued) {  // the queue is made at the first loading step
        InitPopupBoxData();
        _doNotAddPopUpsUntilBall = false;
    }
    // Box n uses text 1151 + n. Under tilt control, box 1 uses 1094 or 1095 by tilt mode.
    int textId = 1151 + box;
    if (box == 1 && m_isGyroscope)
        textId = m_nGyroscopeMode == 0 ? 1094 : 1095;
    if (box == 7)
        x -= 20;

    const int n = _nrPopupBoxItems;
    wchar_t* text = s_popUpBoxText[n];
    const wchar_t* source = Text(textId);
    int len = 0;
    // The copy is cut at kPopupTextSize - 1 characters; a missing text gives an empty one.
    for (; source && source[len] && len < kPopupTextSize - 1; ++len)
        text[len] = source[len];
    text[len] = 0;

    if (relativeToCamera) {
        // Level x and y are sign-extended from 24 bits, the camera (in 1/256 units) is subtracted,
        // and the border is added. For example, x = 0xFFFFF0 gives -16; with the camera at 25600
        // that is -116 plus the left border.
        x = Signed24(x) - s_cameraX / 256 + Display_Border_Left();
        y = Signed24(y) - s_cameraY / 256 + Display_Border_Top();
    }
    int32_t* entry = _nrPopupBoxArray.data[n].data;
    entry[0] = x, entry[1] = y, entry[2] = a, entry[3] = b, entry[4] = 0;
    if (CAISprite* font = _sprites[kFontSlot]) {
        const SWrapResult lines = font->WraptextB(text, Screen_Width() - 10, 0, false);
        // The text height is the number of lines times one and a half line heights. For example, 3
        // lines at height 20 give 3 × 30 = 90.
        entry[4] = lines.lines * (font->LineHeightBase() + PopupLineGap(font));
    }
    s_popUpBoxObject[n] = object;
    // A used box number is not queued again until InitPopupBoxData clears the list.
    _alreadyActivatedPopupBoxes[box] = 1;
    _nrPopupBoxItems = n + 1;
    return true;
}

// The front box leaves; the others move up.
void CAIGame::DropFrontPopupBox()
{
    // Clamped to the ten slots so that a bad count cannot read past the arrays.
    const int n = std::min(_nrPopupBoxItems, int(std::size(s_popUpBoxObject)));
    if (n <= 0)
        return;
    for (int i = 1; i < n; ++i) {
        std::copy_n(_nrPopupBoxArray.data[i].data, 5, _nrPopupBoxArray.data[i - 1].data);
        std::copy(std::begin(s_popUpBoxText[i]), std::end(s_popUpBoxText[i]), s_popUpBoxText[i - 1]);
        s_popUpBoxObject[i - 1] = s_popUpBoxObject[i];
    }
    // The freed last slot is zeroed so that no stale box or object remains.
    std::fill_n(_nrPopupBoxArray.data[n - 1].data, 5, 0);
    s_popUpBoxText[n - 1][0] = 0;
    s_popUpBoxObject[n - 1] = nullptr;
    _nrPopupBoxItems = n - 1;
}

// ---- The pop-up screen (state 22)

void CAIGame::game_handleMessage_STATE_GAME_POPUP_BOX(int kind)
{
    switch (kind) {
    case MSG_INIT: StateInGamePopupBoxInit(); break;
    case MSG_UPDATE: StateInGamePopupBoxUpdate(); break;
    case MSG_PAINT: StateInGamePopupBoxPaint(); break;
    case MSG_EXIT: StateInGamePopupBoxExit(); break;
    default: break;
    }
}

void CAIGame::StateInGamePopupBoxInit()
{
    _nMenuAlpha = 0;
    _nMenuEffectCounter = 0;
    _do_menu_action = 0;
    s_genericCounter = 0;
    // The timer begins at s_menu_box_reveal_time, and each update sets it to kRevealMs. The prompt
    // in the paint waits for that value.
    s_genericTimer = s_menu_box_reveal_time;
    if (CKezManager* kez = CKezManager::GetInstance())
        kez->PauseSFX(0.5f);
}

void CAIGame::StateInGamePopupBoxUpdate()
{
    s_genericTimer = kRevealMs;
    _nMenuAlpha = std::min(kVeilMax, _nMenuAlpha + 24);
    // During reveal only the veil grows, reaching 180 after eight updates.
    if (s_stateTime < kRevealMs)
        return;
    if (_nMenuEffectCounter < 10)
        ++_nMenuEffectCounter;
    if (_do_menu_action <= 0) {
        // The effect counter must reach 9 before key 7 starts the 600 ms close. The counter is not
        // reset between boxes, so later boxes close on the first press.
        if (_nMenuEffectCounter >= 9 && WasKeyPressed(7)) {
            SND_PlaySFXSound(SND_MENU_CONFIRM_SHORT);
            _do_menu_action = kCloseMs;
        }
        return;
    }
    // The countdown is in elapsed time. With 33 ms updates, the 19th update brings it to zero or
    // below.
    _do_menu_action -= _timeElapsed;
    if (_do_menu_action > 0)
        return;
    _do_menu_action = 0;
    DropFrontPopupBox();
    // The level resumes only when the queue is empty; otherwise the next box shows.
    if (_nrPopupBoxItems <= 0)
        SwitchState(STATE_INGAME);
}

void CAIGame::StateInGamePopupBoxPaint()
{
    if (_nrPopupBoxItems <= 0 || _nrPopupBoxArray.length <= 0)
        return;
    const int32_t* box = _nrPopupBoxArray.data[0].data;
    PaintIngameFreeze();
    PaintIngamePopupBoxFadeScreen(box[0], box[1], box[2], box[3]);
    PaintIngamePopupBoxText(box[0], box[1], box[2], box[3], s_popUpBoxText[0], box[4]);
    if (s_popUpBoxObject[0])
        s_popUpBoxObject[0]->PaintItem();
    if (_do_menu_action <= 0 && s_genericTimer == kRevealMs) {
        // Bit 0x200 of the millisecond clock blinks the prompt: 512 ms on, 512 ms off.
        if (s_game_totalExecutionTime & 0x200) {
            if (CAISprite* font = _sprites[kFontSlot]) {
                // The prompt is drawn with the interface palette; the font's own palette is put
                // back after.
                const int saved = font->m_palette;
                font->m_palette = s_interfaceBasicPalette;
                font->DrawString(Text(321), Screen_Width() / 2, Screen_Height() - 51, 3, COLOR_NONE);
                font->m_palette = saved;
            }
        }
        // While waiting, the whole screen is the touch target.
        Touch_add_full_screen();
        DrawNewKeyHints(229, 204, false);
    }
}

void CAIGame::StateInGamePopupBoxExit()
{
    // Any boxes still queued when the state is left are dropped unshown.
    while (_nrPopupBoxItems > 0)
        DropFrontPopupBox();
    if (CKezManager* kez = CKezManager::GetInstance())
        kez->ResumeSFX(0.5f);
}

// The panel goes where there is more room, above or below the hole; only its height matters.
void CAIGame::PaintIngamePopupBoxText(int, int y, int, int height, wchar_t* text, int textHeight)
{
    const int W = Screen_Width(), H = Screen_Height();
    const int p = textHeight + 48;
    // The panel goes below the hole when the space above it is the smaller. For example, with H =
    // 480, y = 100, height 80 and text height 90: p = 138, 100 < 300, so the centre is 100 + 80 +
    // 69 + 10 = 259.
    const int centre = y < H - y - height ? y + height + p / 2 + 10 : y - p / 2 - 10;
    PaintNewRectBG(0, centre - p / 2, W, p);
    CAISprite* font = _sprites[kFontSlot];
    if (!font || !text)
        return;
    // The palette and line gap are changed only for this text and restored at the end.
    const int savedPalette = font->m_palette, savedGap = font->m_lineGap;
    font->m_palette = 11;
    font->m_lineGap = PopupLineGap(font);
    // Languages 5 to 7 on small resources draw in colour 2.
    const COLOR_NAME colour =
        s_gameLanguage >= 5 && s_gameLanguage <= 7 && IsUsingSmallResource() ? COLOR_NAME(2) : COLOR_NONE;
    const SWrapResult lines = font->WraptextB(text, W - 10, 0, false);
    if (lines.lines > 1)
        font->DrawPageB(text, lines, W / 2, centre, 0, lines.lines, 3, colour);
    else
        font->DrawString(text, W / 2, centre, 3, colour);
    font->m_palette = savedPalette;
    font->m_lineGap = savedGap;
}

void CAIGame::PaintIngamePopupBoxFadeScreen(int x, int y, int width, int height)
{
    const int W = Screen_Width(), H = Screen_Height();
    ViDuz::SetColorRGBA(unsigned(std::clamp(_nMenuAlpha, 0, 255)) << 24);
    // A hole with no area means the veil covers the whole screen.
    if (width <= 0 || height <= 0) {
        ViDuz::FillRect(0, 0, W, H);
        return;
    }
    // Four strips leave the hole unveiled: a full-width strip above, a left strip, a full-width
    // strip below and a right strip.
    ViDuz::FillRect(0, 0, W, y);
    ViDuz::FillRect(0, y, x, height);
    ViDuz::FillRect(0, y + height, W, H - y - height);
    ViDuz::FillRect(x + width, y, W - x - width, height);
}
