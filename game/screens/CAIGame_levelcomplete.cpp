// The level-complete screen: requested as state 18, it runs inside the loading state while the
// next level loads behind it. Score lines slide in one by one, the total counts up, a new high
// score flies into place, then retry, world map and next are offered. Also the new-high-score
// effect it opens.
#include <algorithm>

#include "effects/EffectImpl.h"
#include "framework/CGame.h"
#include "framework/CKezManager.h"
#include "framework/CVuvDevice.h"
#include "framework/ScreenGeometry.h"
#include "framework/TextFit.h"
#include "framework/Trace.h"
#include "framework/ViDuz.h"
#include "framework/WideFormat.h"
#include "game/controller/CAIGame.h"
#include "game/level/PlayerLevel.h"
#include "game/draw/LayoutPaint.h"
#include "game/draw/FittedLabel.h"
#include "game/draw/GameText.h"

namespace {

// The level-complete tally runs while the loading state works: StartLoadingWithLevelComplete
// raises the flag and switches to loading, and the Init, Update and Paint functions here then run
// the screen. Update moves s_statisticsScreenState from 0, where the lines slide in, to 1, where
// the total counts up, to 2, where it waits for a button. Paint moves s_stepLvComplete from 0 to
// 2, running the new-high-score title, the score's flight and the effect on the way. Until step 2
// the whole screen is one tap slot that hurries each stage. After that come the shop and tally
// buttons, whose press blinks for 20 frames before LevelCompleteButton acts on it.
constexpr int kDialogSprite = 32;
constexpr int kTapSlot = 10;
constexpr int kPerfectStarAnim = 4;  // the goal star of a perfect level
constexpr int kButtonFrame = 72, kButtonLitFrame = 73;
constexpr int kLineOffset = 0x1E000;  // 480 pixels, in 1/256 pixel
constexpr int kLineChars = 256;
// Bounds the line buffers and every loop over lines; Init asks for at most 6 lines, so it stays
// under this.
constexpr int kMaxLines = 8;

// Titles and values of the lines, each cut to 255 characters.
wchar_t s_lineTitle[kMaxLines][kLineChars];
wchar_t s_lineValue[kMaxLines][kLineChars];

// This screen's own frame state: the buttons' regions are up, a tap on the whole screen this
// frame, the new-high-score title's x and the frames of the score's flight.
bool s_buttonsUp = false;
bool s_tapped = false;
int s_titleX = 0;
// s_holdFrames counts up to 60 frames with the new score at its start; s_flightFrames then counts
// the 20 frames of its flight.
int s_holdFrames = 0, s_flightFrames = 0;
// Set once the flight has ended; from then on the best row shows the new total and the flight is
// not run again.
bool s_scoreLanded = false;
// How long the buttons have stood: taps meant to hurry the count, which may come on fast, do not
// press a button the moment it appears.
int s_buttonsShownMs = 0;
constexpr int kButtonsWaitMs = 600;
// A tap hurries one step: its release is seen in two frames, and taps come no faster than this.
int s_sinceTapMs = 0;
constexpr int kTapGapMs = 100;

using game_text::Text;

// Copies at most kLineChars - 1 characters and terminates the copy; a null input gives an empty
// line. A 300-character title keeps 255 characters, with out[255] = 0.
void CutLine(wchar_t* out, const wchar_t* in)
{
    int n = 0;
    for (; in && in[n] && n < kLineChars - 1; ++n)
        out[n] = in[n];
    out[n] = 0;
}

bool BossLevel() { return CAIGame::s_isBossLevel_ShowLevelComplete != 0; }
// The story's reward for a beaten boss; a player's level leads back where it came from.
bool SlotMachineAfter() { return BossLevel() && !playerlevel::Active(); }
// Two-button tallies (boss levels and secret levels) offer retry and world map without Next,
// unless NextOffered's player-level case applies.
bool TwoButtons() { return BossLevel() || CAIGame::IsSecretLevel(CAIGame::s_curLevel_retry); }
// Under --play every level's tally has its Next, which ends the program, whatever it holds.
bool NextOffered() { return !TwoButtons() || (playerlevel::Active() && playerlevel::ExitAfter()); }
// Init sets this layout layer to 30 for a boss level and 29 otherwise.
int Layer() { return CAIGame::s_statisticsScreenStateGameMenu; }
// Cleared by Init and read as the gate for every tap, the count's clamp and the buttons.
bool LoadingDone() { return CAIGame::s_bLoadingOverLvComplete; }

// The buttons from the top: their distance from the bottom of the screen and their text.
struct SButton {
    int fromBottom, text;
};
constexpr int kWorldMapText = 227;
// Row b answers to touch slot 2 + b, and LevelCompleteButton receives slot - 1, so the rows are
// retry (1), world map (2) and next (3); the two-button list drops next.
constexpr SButton kThreeButtons[3] = {{254, 324}, {169, 227}, {82, 908}};
constexpr SButton kTwoButtons[2] = {{169, 324}, {82, 227}};

// Every tally button takes the size of frame 72 of the touch sprite.
void ButtonSize(int& w, int& h) { layout_paint::FrameSize(CAIGame::s_touchSpr, kButtonFrame, w, h); }

// The shop button (slot 1) at the bottom left: offered only while the build switch that hides
// the shop's consumables is cleared.
constexpr int kShopButtonFrame = 53, kShopButtonLitFrame = 54, kShopButtonX = 80, kShopButtonFromBottom = 170;
bool ShopButtonOffered() { return !DisableShopForNOOK; }

// The buttons stand right of the shop button's column; without it they stand in the middle.
int ButtonX(int w) { return ShopButtonOffered() ? Screen_Width() - 340 : (Screen_Width() - w) / 2; }

// Formats value in the game language's number format; a null font draws nothing. Scale (percent)
// or alpha other than 100 and 255 take the long DrawString overload that applies them.
void DrawNumber(CAISprite* font, long long value, int x, int y, int anchor, int scale = 100, int alpha = 255)
{
    if (!font)
        return;
    wchar_t number[64];
    CAIGame::Text_FormatNumber(value, CAIGame::s_gameLanguage, number, 0);
    if (scale == 100 && alpha == 255)
        font->DrawString(number, x, y, anchor, COLOR_NONE);
    else
        font->DrawString(number, x, y, anchor, 0, alpha, 0, scale, scale, false, false, 0, false, true, false,
                         COLOR_NONE);
}

// Three star places at x 18, 66 and 114 past the logic offset: each gets the empty module 49 at 70
// %, and the first count places also get the full module 48. A count above 3 fills all three.
void PaintStars(int count)
{
    CAISprite* gui = CAIGame::GetGUISprite(kDialogSprite);
    if (!gui)
        return;
    const int wo = CGame::GetLogicWidthOffset();
    const int xs[3] = {18, 66, 114};
    for (int i = 0; i < 3; ++i) {
        gui->PaintModule(49, wo + xs[i], 319, 0, 0, 70, 70, 255, nullptr, -1);
        if (i < count)
            gui->PaintModule(48, wo + xs[i], 319, 0, 0, 100, 100, 255, nullptr, -1);
    }
}

}  // namespace

// ---- Entering: state 18 hands over to the loading state at once

void CAIGame::StartLoadingWithLevelComplete()
{
    LevelEndChooseNextState();
    // The states are set by hand, not through SwitchState: last is 18 and current is loading, with
    // no exit run for the current state and an enter asked for the next, so the loading state's
    // init comes next.
    m_bShowLevelCompleteWhenLoading = 1;
    s_stateLast = STATE_LEVEL_COMPLETE;
    s_stateCurrent = STATE_LOADING;
    s_stateExitCurrent = false;
    s_stateEnterNext = true;
    Trace("state %d %d", STATE_LEVEL_COMPLETE, STATE_LOADING);
}

// The loading starts again with its ordinary screen: the loading state gets a new init without an exit.
void CAIGame::RestartLoadingFromLevelComplete(int type, int next)
{
    SetLoadingType(type);
    s_loadingNextState = next;
    SwitchState(STATE_LOADING);
    // These flags override those SwitchState left, so loading is entered again without an exit;
    // removing the touch objects drops this screen's buttons and tap slot.
    s_stateEnterNext = true;
    s_stateExitCurrent = false;
    Touch_RemoveAllObj();
}

// ---- Init

void CAIGame::StateLevelCompleteInit_Loading()
{
    s_bRemoveBtnsLvComSlotConfirm = s_bRemoveBtnsLvComSlotResult = s_bRemoveBtnsLvComSlotFailed = false;
    s_bLeveCompleteHighScoreHasSfx = false;
    // Under g_bReview each finished level adds one to the saved count, which stops at 20.
    if (g_bReview) {
        g_nFinishLevelNum = std::min(20, g_nFinishLevelNum + 1);
        SaveWrite();
    }
    s_bUpdatedHS = false;
    // The new score's flight starts at the screen's centre, y 241, and ends on the best row at y
    // 360.
    s_xNewHS_Lv_Complete = Screen_Width() / 2;
    s_yNewHS_Lv_Complete = 241;
    s_stepLvComplete = 0;
    s_nPressedBtn_New = -1;
    s_nFrameCount_New = 0;
    s_scrollMenuSelected_New = -1;
    s_bLoadingOverLvComplete = false;
    // s_sinceTapMs starts at the full gap, so the first tap counts at once.
    s_buttonsUp = s_tapped = s_scoreLanded = false;
    s_buttonsShownMs = 0;
    s_sinceTapMs = kTapGapMs;
    // The new-high-score title starts one screen width off the left edge and slides to the centre
    // in Paint.
    s_titleX = -Screen_Width();
    s_holdFrames = s_flightFrames = 0;
    if (!GetGUISprite(kDialogSprite))
        LoadGUISprite(kDialogSprite, true);

    const bool boss = BossLevel();
    // Boss levels have 4 lines and others 6; s_totalLinesMax is not read in this code.
    s_totalLines = boss ? 4 : 6;
    s_totalLinesMax = boss ? 5 : 7;
    s_statisticsScreenStateGameMenu = boss ? 30 : 29;
    ResetLayerData(Layer());

    for (int i = 0; i < s_totalLines; ++i) {
        wchar_t text[1024] = {};
        // Each line starts 480 pixels aside and slides to 0 in Update, one line after another.
        s_levelStaticsOffset[i] = kLineOffset;
        boss ? GetEndLevelStatisticLeftSideBoss(i, text) : GetEndLevelStatisticLeftSide(i, text);
        CutLine(s_lineTitle[i], text);
        // The value buffer is emptied again, so a value getter that writes nothing gives an empty
        // value, not the title.
        text[0] = 0;
        boss ? GetEndLevelStatisticRightSideBoss(i, text) : GetEndLevelStatisticRightSide(i, text);
        CutLine(s_lineValue[i], text);
    }
    s_isPerfect_Lv_Complete = IsLevelPrefect();
    if (s_isPerfect_Lv_Complete) {
        SetFlash(50);
        if (s_goalStarAnim)
            s_goalStarAnim->SetAnim(kPerfectStarAnim);
    }
    s_totalDollarsCounter = 0;
    // The counter counts from 0 to this total in state 1.
    s_totalDollars = GetTotalLevelScore();
    if (!boss)
        Trace("tally bricks %d", GetEndLevelStat(1));
    s_currentLine = 0;
    s_genericTimer = 0;
    // -1 is the waiting state, in which Paint shows text 327; Update does not leave it.
    s_statisticsScreenState = -1;

    if (!s_isPerfect_Lv_Complete) {
        // The rows move up over the perfect row's place; the perfect row leaves the screen.
        const int layer = Layer();
        auto y = [layer](int e) { return GetParamValue(layer, e, 3); };
        auto setY = [layer](int e, int v) { SetParamValue(layer, e, 3, v); };
        const int counter = boss ? 21 : 27, top = boss ? 20 : 26, low = boss ? 15 : 17;
        setY(counter, y(counter - 1));
        for (int n = top; n >= low; --n)
            setY(n, y(n - 2));
        s_currentLine = 1;
        const int first = boss ? 13 : 15;
        setY(first, -1000);
        setY(first + 1, -1000);
        for (int n = first - 1; n >= 10; --n)
            setY(n, y(n - 1));
        setY(9, -1000);
    }
    _leftSoftkeyId = _rightSoftkeyId = 204;
}

// ---- Update

void CAIGame::StateLevelCompleteUpdate_Loading()
{
    if (s_nPressedBtn_New >= 0) {
        // It acts in the frame its count runs out: the slot machine's update, run after this one
        // every frame, lets go of any press it finds counted out.
        if (s_nFrameCount_New > 0 && --s_nFrameCount_New > 0)
            return;
        const int button = s_nPressedBtn_New;
        s_nPressedBtn_New = -1;
        LevelCompleteButton(button);
        return;
    }

    // A finger held on slot 1 to 4 lights button index 0 to 3 (shop, retry, world map, next), the
    // same ids Paint tests.
    if (s_touchPressed && !s_touchReleased && s_curObj && s_curObj->m_slot >= 1 && s_curObj->m_slot <= 4)
        s_scrollMenuSelected_New = s_curObj->m_slot - 1;
    else
        s_scrollMenuSelected_New = -1;

    const int W = Screen_Width(), H = Screen_Height();
    if (s_stepLvComplete < 2) {
        // Until step 2, a full-screen tap slot on key 7 is added every frame.
        Touch_Add_Button(0, kTapSlot, 0, CAITouchObj::RECT, 0, 0, W, H, -1, 7, 0);
    } else if (!s_buttonsUp) {
        // Done once: the tap slot is removed and the shop and tally buttons take its place.
        s_buttonsUp = true;
        Touch_RemoveAllObj();
        int w = 0, h = 0;
        if (ShopButtonOffered()) {
            layout_paint::FrameSize(s_touchSpr, kShopButtonFrame, w, h);
            Touch_Add_Button(0, 1, 0, CAITouchObj::RECT, kShopButtonX, H - kShopButtonFromBottom, w, h, -1, 7, 0);
        }
        ButtonSize(w, h);
        if (!NextOffered()) {
            for (int b = 0; b < 2; ++b)
                Touch_Add_Button(0, 2 + b, 0, CAITouchObj::RECT, ButtonX(w), H - kTwoButtons[b].fromBottom, w, h, -1, 7,
                                 0);
        } else {
            for (int b = 0; b < 3; ++b)
                Touch_Add_Button(0, 2 + b, 0, CAITouchObj::RECT, ButtonX(w), H - kThreeButtons[b].fromBottom, w, h, -1,
                                 b == 2 ? 8 : 7, 0);
        }
    }

    int slot = -1;
    // Key 7 reports the slot under the touch; key 8 means Next.
    if (WasKeyPressed(7))
        slot = s_curObj ? s_curObj->m_slot : -1;
    else if (WasKeyPressed(8))
        slot = 4;
    // The time since the last accepted tap is capped at the gap, and a tap counts only once it is
    // full. After a tap resets it to 0, 16 ms frames make a new tap count after 7 frames.
    s_sinceTapMs = std::min(s_sinceTapMs + _timeElapsed, kTapGapMs);
    s_tapped = slot == kTapSlot && s_sinceTapMs >= kTapGapMs;
    if (s_buttonsUp)
        s_buttonsShownMs = std::min(s_buttonsShownMs + _timeElapsed, kButtonsWaitMs);

    UpdateGameLayerAnims(Layer());
    s_genericTimer += _timeElapsed;
    UpdateGoalStarEffect();
    UpdateEndLevelAnimationsUnder();
    UpdateEndLevelAnimationsOver();
    // Restarting the perfect star's animation when it ends keeps it looping.
    if (s_isPerfect_Lv_Complete && s_goalStarAnim && s_goalStarAnim->IsAnimEnded())
        s_goalStarAnim->SetAnim(kPerfectStarAnim);

    const int total = s_totalDollars;
    switch (s_statisticsScreenState) {
    case 0: {
        const bool done = LoadingDone() && s_stepLvComplete == 2;
        _leftSoftkeyId = done ? 383 : 204;
        _rightSoftkeyId = 204;
        if (s_currentLine < s_totalLines && s_currentLine < kMaxLines) {
            int& offset = s_levelStaticsOffset[s_currentLine];
            // The slide is an easing in 1/256 pixels: at 33 ms the factor is 102, so each frame
            // takes off 102/256 of what is left. From 0x1E000 = 122880 the first frame leaves
            // 122880 - 48960 = 73920. Under 512 (2 pixels) the line snaps to 0 and the next one
            // starts.
            const int factor = _timeElapsed * 102 / 33;
            offset += int((int64_t(-offset) * factor) >> 8);
            if (offset < 512) {
                offset = 0;
                ++s_currentLine;
            }
        }
        if (s_currentLine >= s_totalLines)
            s_statisticsScreenState = 1;
        if (LoadingDone() && s_tapped) {
            SND_PlaySFXSound(SND_DIALOG_SKIP);  // the lines all in: the count is the next tap's
            // A tap after the loading has ended brings every line in at once and starts the count.
            for (int i = 0; i < s_totalLines; ++i)
                s_levelStaticsOffset[i] = 0;
            s_currentLine = s_totalLines;
            s_statisticsScreenState = 1;
            s_sinceTapMs = 0;
        }
        break;
    }
    case 1: {
        // The count runs at 6000 per second, 6 per millisecond, and downwards for a negative
        // total.
        const int step = _timeElapsed * 6000 / 1000;
        const bool down = total < 0;
        s_totalDollarsCounter += down ? -step : step;
        if (CKezManager* kez = CKezManager::GetInstance(); kez && !kez->IsSoundPlaying(SND_SCORE_COUNT)) {
            Trace("sound %d", SND_SCORE_COUNT);  // looped through the bank: the request is traced here
            kez->PlaySoundWithBank(SND_SCORE_COUNT, true, 0, 500);
        }
        // Once the loading has ended, a counter that has gone past the total, or a tap, sets it to
        // the total and stops the count's sounds.
        const bool past = down ? s_totalDollarsCounter < total : s_totalDollarsCounter > total;
        if (LoadingDone() && (past || s_tapped)) {
            if (s_tapped)
                s_sinceTapMs = 0;
            SND_StopSounds();
            if (CKezManager* kez = CKezManager::GetInstance())
                kez->StopSound(SND_SCORE_COUNT, true, 0);
            s_totalDollarsCounter = total;
        }
        // Only a counter exactly at the total plays the end sound and goes on to state 2.
        if (s_totalDollarsCounter == total) {
            SND_PlaySFXSound(SND_SCORE_COUNT_END);
            s_statisticsScreenState = 2;
        }
        break;
    }
    case 2:
        _leftSoftkeyId = 204;
        // Buttons answer only after the loading has ended, at step 2 and once they have stood 600
        // ms. Slots 2 to 4 give buttons 1 to 3, and slot 1 gives the shop (0) while it is offered.
        if (LoadingDone() && s_stepLvComplete == 2 && s_buttonsShownMs >= kButtonsWaitMs) {
            _rightSoftkeyId = 255;
            if ((slot >= 2 && slot <= 4) || (slot == 1 && ShopButtonOffered())) {
                SND_PlaySFXSound(SND_MENU_CONFIRM_SHORT);
                s_nPressedBtn_New = slot - 1;
                s_nFrameCount_New = 20;
            }
        }
        break;
    default: break;
    }
    // Outside the count, a looping count sound still playing is stopped.
    if (s_statisticsScreenState != 1)
        if (CKezManager* kez = CKezManager::GetInstance(); kez && kez->IsSoundPlaying(SND_SCORE_COUNT))
            kez->StopSound(SND_SCORE_COUNT, true, 0);
    UpdateFlash();
}

// The shop (0), retry (1), world map (2) or next (3), once its press has blinked.
void CAIGame::LevelCompleteButton(int button)
{
    // Read before any state changes, since it depends on the boss flag and the player level.
    const bool slotMachine = SlotMachineAfter();
    switch (button) {
    case 0:
        // The shop is reached through a loading that unloads the gameplay, with s_stateEnterShop
        // set to the island state.
        s_stateEnterShop = STATE_ISLAND;
        RestartLoadingFromLevelComplete(LOADING_TYPE_UNLOAD_GAMEPLAY, STATE_SHOP);
        break;
    case 1:
        // Retry puts back the level, mode and place saved for it and sets up the location again.
        // Two-button levels load as plain gameplay, the others with the next-level loading type.
        _current_level = s_curLevel_retry;
        _game_mode = s_curGameMode_retry;
        _currentPlace = s_curPlace_retry;
        InitLocation(_currentPlace);
        RestartLoadingFromLevelComplete(TwoButtons() ? LOADING_TYPE_GAMEPLAY : LOADING_TYPE_PRESS5_NEXTLVL,
                                        STATE_LEVEL_START);
        break;
    case 2:
        // After a story boss the world map button opens the slot machine, which returns to the
        // island. Otherwise the gameplay is unloaded and the next state is what
        // playerlevel::LeaveTo gives for the island.
        if (slotMachine) {
            LoadAllMMGameLayers_New();
            m_slotMachineReturnState = STATE_ISLAND;
            SwitchState(STATE_SLOT_MACHINE_MENU);
        } else {
            RestartLoadingFromLevelComplete(LOADING_TYPE_UNLOAD_GAMEPLAY, playerlevel::LeaveTo(STATE_ISLAND));
        }
        break;
    case 3:
        if (playerlevel::Active() && playerlevel::ExitAfter()) {
            playerlevel::LeaveTo(STATE_MAIN);
        } else if (slotMachine) {
            m_slotMachineReturnState = s_loadingNextState;
            SwitchState(STATE_SLOT_MACHINE_MENU);
        } else {
            // Otherwise the state already loaded behind this screen is switched to, and the
            // loading's bookkeeping is cleared.
            SwitchState(s_loadingNextState);
            s_loadingIsStarted = false;
            s_loadingNextState = -1;
        }
        break;
    default: break;
    }
}

// ---- Paint

void CAIGame::StateLevelCompletePaint_Loading()
{
    const int W = Screen_Width(), H = Screen_Height();
    const int wo = CGame::GetLogicWidthOffset();
    const bool boss = BossLevel();
    const int layer = Layer();
    ViDuz::SetClip(0, 0, W, H);
    // The high-score effect is moved every paint while it is open, before anything is drawn.
    UpdateLevelCompleteHighScoreSfx();
    CAISprite* gui = GetGUISprite(kDialogSprite);
    const int mode = ScreenGeometry_Mode();
    // The small resolutions take frames 77 and 78 in place of 30 and 31.
    const bool small = mode == RESOLUTION_MODE_320X480 || mode == RESOLUTION_MODE_3;
    if (gui)
        gui->PaintFrame(boss ? (small ? 78 : 31) : (small ? 77 : 30), wo, CGame::GetLogicHeighOffset(), 0);

    CAISprite* font = _sprites[8];
    const int total = s_totalDollars;
    const int64_t oldHS = s_curLevelOldHS;
    // A level's first score has no best before it: its row stays empty until the new one lands
    // there, instead of "High score 0" under the new high score.
    const bool noBestYet = oldHS <= 0 && s_bNeedUpdateHS && !s_scoreLanded;
    // The score block runs only once the count has reached the total and the loading has ended;
    // before that the old best and old stars show.
    if (s_totalDollarsCounter == total && LoadingDone()) {
        const bool newHS = s_bNeedUpdateHS;
        if (newHS)
            s_titleX = std::min(W / 2, s_titleX + W * 3 / 60);
        // Step 0 becomes 1 on the first such paint. Step 1 becomes 2 on a tap, but with a new high
        // score only once the title is centred.
        if (s_stepLvComplete == 0)
            s_stepLvComplete = 1;
        else if (s_stepLvComplete == 1 && s_tapped && (!newHS || s_titleX >= W / 2))
            s_stepLvComplete = 2, s_sinceTapMs = 0;
        if (gui)
            gui->PaintFrame(65, wo, 0, 0);
        if (font && !noBestYet)
            font->DrawString(Text(995), W / 2, 360, 3, COLOR_NONE);
        if (newHS && !s_scoreLanded) {
            if (!s_bLeveCompleteHighScoreHasSfx) {
                s_bLeveCompleteHighScoreHasSfx = true;
                OpenLevelCompleteHighScoreSfx();
            }
            if (font)
                font->DrawString(Text(996), s_titleX, 143, 3, COLOR_NONE);
            if (!noBestYet)
                DrawNumber(font, oldHS, wo + 609, 360, 10);
            // The new score stands 60 paints at its start, then flies 20 paints to the best row.
            // If a tap reaches step 2 during the wait, the flight is skipped and the score lands
            // at once.
            if (s_holdFrames < 60) {
                ++s_holdFrames;
                DrawNumber(font, total, s_xNewHS_Lv_Complete, s_yNewHS_Lv_Complete, 3);
            } else if (s_flightFrames < 20 && s_stepLvComplete < 2) {
                ++s_flightFrames;
                wchar_t number[64];
                Text_FormatNumber(total, s_gameLanguage, number, 0);
                const int width = font ? font->GetStringWidth(number) : 0;
                const int tx = wo + 609 - width / 2, ty = 360;
                // The flight is linear: at frame 10 the number is halfway, at scale 100 - 27 = 73
                // and alpha 255 - 127 = 128. It ends at 46 % and fully faded.
                const int x = s_xNewHS_Lv_Complete + (tx - s_xNewHS_Lv_Complete) * s_flightFrames / 20;
                const int y = s_yNewHS_Lv_Complete + (ty - s_yNewHS_Lv_Complete) * s_flightFrames / 20;
                DrawNumber(font, total, x, y, 3, 100 - 54 * s_flightFrames / 20, 255 - 255 * s_flightFrames / 20);
            } else {
                // On landing the end sound plays, step 2 is set and the title goes back off the
                // left edge.
                s_scoreLanded = true;
                SND_PlaySFXSound(SND_SCORE_COUNT_END);
                s_stepLvComplete = 2;
                s_titleX = -W;
            }
        } else if (newHS) {
            // After landing, the new total stands in the best row.
            DrawNumber(font, total, wo + 609, 360, 10);
        } else {
            // Without a new high score, the tally goes straight to step 2 and keeps the old best.
            s_stepLvComplete = 2;
            DrawNumber(font, oldHS, wo + 609, 360, 10);
        }
        // After the count, the stars shown are the larger of the old and new counts.
        PaintStars(std::max(s_nNumOldLvStars, s_nNumNewLvStars));
    } else {
        if (gui)
            gui->PaintFrame(65, wo, 0, 0);
        if (font && !noBestYet)
            font->DrawString(Text(995), W / 2, 360, 3, COLOR_NONE);
        if (!noBestYet)
            DrawNumber(font, oldHS, wo + 609, 360, 10);
        PaintStars(s_stepLvComplete == 2 ? s_nNumNewLvStars : s_nNumOldLvStars);
    }

    PaintTextAreaItem(387, layer, 3);
    // The perfect text shows only while the count is still running.
    if (s_isPerfect_Lv_Complete && s_totalDollarsCounter < total) {
        SetParamValue(layer, 4, 8, 2);
        PaintTextAreaItem(821, layer, 4);
    }

    const bool perfect = s_isPerfect_Lv_Complete;
    // Languages 5 to 7 with small resources set the value's parameter 8 to 2, and the others to
    // -1.
    const bool asian = s_gameLanguage >= 5 && s_gameLanguage <= 7 && IsUsingSmallResource();
    for (int i = 0; i < s_totalLines && i < kMaxLines; ++i) {
        // Only lines up to the one sliding in are drawn.
        if (i > s_currentLine)
            break;
        int dy;
        bool value = true;
        if (boss) {
            if (i <= 2)
                dy = perfect ? 20 : 21 + 10 * i;
            else
                dy = perfect ? -26 : 10 * i - 22;
            value = i != 2;
        } else if (i <= 3) {
            dy = perfect ? 17 : 8 + 10 * i;
        } else if (i == 4) {
            dy = perfect ? -40 : 75;
            value = false;
        } else {
            dy = perfect ? -23 : 10 * i - 38;
        }
        // The offset is in 1/256 pixels: the title comes from the left (-dx) and the value from
        // the right (+dx).
        const int dx = s_levelStaticsOffset[i] >> 8;
        const int title = (boss ? 13 : 15) + 2 * i;
        SetParamValue(layer, title, 8, 8);
        PaintTextAreaItem(s_lineTitle[i], layer, title, 0, -dx, dy, COLOR_NONE);
        if (value) {
            SetParamValue(layer, title + 1, 8, asian ? 2 : -1);
            PaintTextAreaItem(s_lineValue[i], layer, title + 1, 0, dx, dy, COLOR_NONE);
        }
    }

    // The running money total shows during the count and after it.
    if (s_statisticsScreenState == 1 || s_statisticsScreenState == 2) {
        wchar_t money[64];
        GetMoneyString((long long)s_totalDollarsCounter, money);
        const int dy = boss ? (perfect ? -51 : 57) : (perfect ? -41 : 65);
        PaintTextAreaItem(money, layer, boss ? 21 : 27, 0, 0, dy, COLOR_NONE);
    }
    if (s_flash)
        PaintFlash();

    if (s_stepLvComplete == 2) {
        // Step 2 closes the high-score effect before the buttons are drawn.
        CloseLevelCompleteHighScoreSfx();
        int w = 0, h = 0;
        ButtonSize(w, h);
        if (ShopButtonOffered() && s_touchSpr) {
            // A button lights while its press blinks or while a finger holds it. The ids match
            // s_nPressedBtn_New, which is slot - 1.
            const bool lit = (s_nPressedBtn_New == 0 && PressNeedToBeLighted()) || s_scrollMenuSelected_New == 0;
            s_touchSpr->PaintFrame(lit ? kShopButtonLitFrame : kShopButtonFrame, kShopButtonX,
                                   H - kShopButtonFromBottom, 0);
        }
        const SButton* buttons = NextOffered() ? kThreeButtons : kTwoButtons;
        const int count = NextOffered() ? 3 : 2;
        for (int b = 0; b < count; ++b) {
            const int id = b + 1;
            const bool lit = (s_nPressedBtn_New == id && PressNeedToBeLighted()) || s_scrollMenuSelected_New == id;
            const int y = H - buttons[b].fromBottom;
            if (s_touchSpr)
                s_touchSpr->PaintFrame(lit ? kButtonLitFrame : kButtonFrame, ButtonX(w), y, 0);
            text_fit::Pictured(ButtonX(w), y, ButtonX(w) + w, y + h, "tally button", true);
            // A label as wide as the button reads as running off it: one line, kept clear of the sides.
            fitted_label::Draw(_sprites[7],
                               Text(buttons[b].text == kWorldMapText ? playerlevel::WayBackText() : buttons[b].text),
                               ButtonX(w), y, w, h, 12, false);
        }
    }
    // The waiting state (-1) shows text 327 in the middle of the screen.
    if (s_statisticsScreenState == -1 && _sprites[7])
        _sprites[7]->DrawString(Text(327), W / 2, H / 2, 3, COLOR_NONE);
}

// ---- The new-high-score effect

void CAIGame::OpenLevelCompleteHighScoreSfx()
{
    s_bLeveCompleteHighScoreSfxOpen = true;
    // Opening restarts the time, resets the camera, and hides and resets the effect;
    // UpdateLevelCompleteHighScoreSfx shows it on the next paint.
    s_bLeveCompleteHighScoreSfxOpenTime = 0;
    if (CVuvDevice* device = CVuvDevice::GetVuvDevice())
        device->ResetCamera();
    if (EffectImpl* effect = s_pLeveCompleteHighScoreSfx) {
        effect->SetVisible(false);
        effect->ResetAll();
    }
}

void CAIGame::UpdateLevelCompleteHighScoreSfx()
{
    EffectImpl* effect = s_pLeveCompleteHighScoreSfx;
    if (!s_bLeveCompleteHighScoreSfxOpen || !effect)
        return;
    const int W = Screen_Width();
    // x = time * 5 - (150 + W / 2), and time grows by 10 each paint, so 50 pixels a paint. On a
    // 480-wide screen it starts at -390 and closes past 1440, at time 370, the 38th paint.
    const int x = int(float(s_bLeveCompleteHighScoreSfxOpenTime) * 5.0f - (150.0f + float(W) * 0.5f));
    effect->SetPosition({float(x), 151.0f, 0.0f});
    effect->SetScale(pravik::core::vector3d<float>(2.0f, 3.0f, 2.0f));
    // Besides the 3-D position, the effect is placed by screen coordinates when a game instance
    // exists.
    if (CGame* game = CGame::GetGame())
        game->SetEffectPositionByRealScrNoCaeram(effect, x, 151);
    effect->SetVisible(true);
    if (x > 3 * W)
        CloseLevelCompleteHighScoreSfx();
    else
        s_bLeveCompleteHighScoreSfxOpenTime += 10;
}

void CAIGame::CloseLevelCompleteHighScoreSfx()
{
    // Closing hides the effect and resets the time; it is opened again only by
    // OpenLevelCompleteHighScoreSfx.
    s_bLeveCompleteHighScoreSfxOpen = false;
    s_bLeveCompleteHighScoreSfxOpenTime = 0;
    if (EffectImpl* effect = s_pLeveCompleteHighScoreSfx)
        effect->SetVisible(false);
}
