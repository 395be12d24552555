// The screens over a level: entry texts and removals, the pause menu and in-level options, the
// tutorial pop-up queue and its screen, the confirm box's answers and the level-complete tally.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ScreenGeometry.h"
#include "game/controller/CSaveWriter.h"
#include "game/level/PlayerLevel.h"
#include "tests/framework/DataDir.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/TiltSensor.h"
#include "tools/formats/LangWriter.h"

namespace {

using test::GameFixture;

// English texts of the ids these screens compose, the rest empty.
std::vector<uint8_t> EnglishTable()
{
    // 1214 entries so every id these screens ask for, up to 1160, falls inside; unlisted ids stay
    // empty.
    std::vector<std::u32string> texts(1214);
    const std::pair<int, std::u32string> known[] = {{232, U"On"},
                                                    {233, U"Off"},
                                                    {243, U"Story texts"},
                                                    {244, U"Tutorial pop-ups"},
                                                    {245, U"Music"},
                                                    {246, U"Sound effects"},
                                                    {270, U"All progress has been erased."},
                                                    {323, U"Continue playing?"},
                                                    {324, U"Retry"},
                                                    {379, U"Cost:"},
                                                    {794, U"Try again?"},
                                                    {1081, U"Tilt control"},
                                                    {1083, U"Tilt: position"},
                                                    {1084, U"Tilt: steering"},
                                                    {1151, U"Drag to move the racket."},
                                                    {1152, U"This is your racket."}};
    for (const auto& [id, text] : known)
        texts[size_t(id)] = text;
    texts[1160] = std::u32string(900, U'w');  // longer than any box text can hold
    return formats::lang::Write(texts, 0);
}

struct InLevel : ::testing::Test {
    InLevel()
    {
        // The table is put under the English file name before LoadString(0) reads it, so this
        // order matters.
        data.put("EN/iphone_wzt5_en.lang", EnglishTable());
        CAIGame::GetStringManager()->LoadString(0);
        // Each test saves into its own temporary folder.
        CAIGame::SetSaveFolder(save.path().string() + "/");
        // At 16 per frame, 45 frames make 720, past both the pop-up screen's 500 ms wait and its
        // 600 ms close.
        CAIGame::_timeElapsed = 16;
    }
    ~InLevel() override { CSaveWriter::Get().WaitIdle(); }  // no write lands after the folder goes

    std::wstring Menu(int id)
    {
        wchar_t text[CAIGame::kMenuStringSize];
        // Filled with '#' so a short or unterminated write would show in the returned text.
        std::fill(std::begin(text), std::end(text), L'#');
        CAIGame::GetMenuString(id, text);
        return text;
    }

    // A key let go this frame, the finger on `slot` of touch layer 0 (or none).
    void Key(int key, int slot = -1)
    {
        // A fresh CPad each call drops any key left from the last call, so one release lasts one
        // frame.
        f.pad = std::make_unique<CPad>();
        CAIGame::SetKeyPad(f.pad.get());
        if (key >= 0)
            f.release(key);
        CAIGame::s_curObj = nullptr;
        // The finger is found by walking layer 0 until Touch_GetObj returns null; no match leaves
        // s_curObj null.
        for (int i = 0; CAITouchObj* obj = CAIGame::Touch_GetObj(0, i); ++i)
            if (obj->m_slot == slot)
                CAIGame::s_curObj = obj;
    }

    // A tap: key 7 for one frame.
    void Tap()
    {
        Key(7);
        f.frame();
        // Key(-1) clears the release so the following frame sees no key.
        Key(-1);
    }

    std::vector<int> Slots()
    {
        std::vector<int> out;
        for (int i = 0; CAITouchObj* obj = CAIGame::Touch_GetObj(0, i); ++i)
            out.push_back(obj->m_slot);
        return out;
    }

    GameFixture f;
    test::DataDir data;
    test::TempDir save;
};

TEST_F(InLevel, MenuStringsComposeSettingsAndTheContinueQuestion)
{
    // Money lost adds a cost line with a thousands separator and a blank line before Retry, while
    // nothing lost gives the short question; tilt off shows Off whatever its mode, tilt on shows
    // its mode's own text.
    const struct {
        const char* why;
        int id;
        int64_t lost;
        bool popupsOff, tilt;
        int tiltMode;
        std::wstring text;
    } rows[] = {
        {"nothing", 0, 0, false, false, 0, L""},
        {"continue with money at stake", 324, 1500, false, false, 0, L"Continue playing?\nCost: $1,500\n\nRetry"},
        {"continue for free", 324, 0, false, false, 0, L"Try again?\nRetry"},
        {"pop-ups on", 244, 0, false, false, 0, L"Tutorial pop-ups On"},
        {"pop-ups off", 244, 0, true, false, 0, L"Tutorial pop-ups Off"},
        {"tilt off", 1081, 0, false, false, 1, L"Tilt control Off"},
        {"tilt in position mode", 1081, 0, false, true, 0, L"Tilt: position"},
        {"tilt in offset mode", 1081, 0, false, true, 1, L"Tilt: steering"},
        {"music on", 245, 0, false, false, 0, L"Music On"},
        {"plain entry", 323, 0, false, false, 0, L"Continue playing?"},
        {"an id past the table", 5000, 0, false, false, 0, L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        CAIGame::lostVal = row.lost;
        CAIGame::m_isDeactivatedPopUp = row.popupsOff;
        CAIGame::m_isGyroscope = row.tilt;
        CAIGame::m_nGyroscopeMode = row.tiltMode;
        EXPECT_EQ(Menu(row.id), row.text);
    }
    CAIGame::lostVal = 0;
    // Text 1160 is 900 characters; the result is cut to the buffer size minus one for the
    // terminator.
    EXPECT_EQ(Menu(1160).size(), size_t(CAIGame::kMenuStringSize - 1));  // cut, never past the buffer
}

TEST_F(InLevel, DisablingAnEntryMarksOrRemovesIt)
{
    int list[4] = {10, 11, 12, 13};
    CAIGame::Menu_Init(0, list, 4, 4);
    CAIGame::s_menuSelection = 3;
    // With false the entry stays, its id with bit 0x10000 set, and the count is unchanged.
    CAIGame::Menu_DisableItem(11, false);
    EXPECT_EQ(CAIGame::s_menuCurrent[1], 11 | 0x10000);
    EXPECT_EQ(CAIGame::s_menuNumItems, 4);

    // With true, 12 is removed and 13 moves up to index 2.
    CAIGame::Menu_DisableItem(12, true);
    EXPECT_EQ(CAIGame::s_menuNumItems, 3);
    EXPECT_EQ(CAIGame::s_menuCurrent[2], 13);
    EXPECT_EQ(CAIGame::s_menuSelection, 0);  // past the shortened list: back to the top
    // An id not in the list changes nothing.
    CAIGame::Menu_DisableItem(99, true);
    EXPECT_EQ(CAIGame::s_menuNumItems, 3);
}

TEST_F(InLevel, PauseAndOptionsListsFollowTheGameMode)
{
    {
        // Without a tilt sensor (a desktop) the options have no tilt entry.
        CAIGame::_game_mode = 9;
        // No TiltSensor exists yet, so even mode 9's options lack 1081.
        f.game->StateIGMOptionsInit();
        EXPECT_EQ(std::vector<int>(CAIGame::s_menuCurrent, CAIGame::s_menuCurrent + CAIGame::s_menuNumItems),
                  (std::vector<int>{244, 911}));
    }
    // From here a sensor is present for the rest of the test, adding 1081 to each options list.
    const test::TiltSensor sensor;
    // Mode 10 lacks 227 and mode 1 also lacks 241; 244 appears only in mode 9's options.
    const struct {
        int mode;
        std::vector<int> pause, options;
    } rows[] = {
        {9, {242, 241, 230, 227, 248, 235}, {244, 911, 1081}},
        {10, {242, 241, 230, 248, 235}, {911, 1081}},
        {1, {242, 230, 248, 235}, {911, 1081}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        CAIGame::_game_mode = uint8_t(row.mode);
        f.game->StateInGameMenuInit();
        EXPECT_EQ(std::vector<int>(CAIGame::s_menuCurrent, CAIGame::s_menuCurrent + CAIGame::s_menuNumItems),
                  row.pause);
        EXPECT_EQ(CAIGame::s_nNumCurShownIGM, int(row.pause.size()));
        // The pause list is centred in 11 rows: 6 entries start at row 2, 5 or 4 at row 3.
        EXPECT_EQ(CAIGame::PauseMenuFirstRow(), (11 - int(row.pause.size())) / 2);
        f.game->StateIGMOptionsInit();
        EXPECT_EQ(std::vector<int>(CAIGame::s_menuCurrent, CAIGame::s_menuCurrent + CAIGame::s_menuNumItems),
                  row.options);
    }
}

TEST_F(InLevel, TiltEntryStepsThroughItsThreeSettings)
{
    CAIGame::m_isGyroscope = false;
    CAIGame::m_nGyroscopeMode = 1;
    const struct {
        bool on;
        int mode;
    } steps[] = {{true, 0}, {true, 1}, {false, 1}, {true, 0}};
    for (const auto& step : steps) {
        CAIGame::StepTiltControl();
        EXPECT_EQ(CAIGame::m_isGyroscope, step.on);
        EXPECT_EQ(CAIGame::m_nGyroscopeMode, step.mode);
    }
}

TEST_F(InLevel, PopupQueueTakesEachBoxOnceInStoryLevels)
{
    CAIGame::InitPopupBoxData();
    CAIGame::_game_mode = 9;
    CAIGame::s_isBossLevel = false;
    CAIGame::m_isDeactivatedPopUp = false;

    // While the level waits for its ball, a box is refused and stays free.
    EXPECT_FALSE(CAIGame::addPopupBoxData(0, 0, 10, 10, 1, nullptr, false));
    EXPECT_EQ(CAIGame::_alreadyActivatedPopupBoxes[1], 0);
    // Once the ball is in, box 1 is taken, and a second add of it is refused.
    CAIGame::_doNotAddPopUpsUntilBall = false;
    EXPECT_TRUE(CAIGame::addPopupBoxData(0, 0, 10, 10, 1, nullptr, false));
    EXPECT_FALSE(CAIGame::addPopupBoxData(0, 0, 10, 10, 1, nullptr, false));
    EXPECT_EQ(CAIGame::_nrPopupBoxItems, 1);
    // Box 1 shows the text stored at id 1152.
    EXPECT_EQ(std::wstring(CAIGame::s_popUpBoxText[0]), L"This is your racket.");

    // Endless mode, boss rush, boss levels, the player's switch and box ids outside the flags all
    // refuse a box.
    const struct {
        const char* why;
        int mode;
        bool boss, off;
        int box;
    } refused[] = {
        {"endless mode", 1, false, false, 2},        {"boss rush", 7, false, false, 2},
        {"boss level", 9, true, false, 2},           {"switched off", 9, false, true, 2},
        {"box past the flags", 9, false, false, 68}, {"negative box", 9, false, false, -1},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.why);
        CAIGame::_game_mode = uint8_t(row.mode);
        CAIGame::s_isBossLevel = row.boss;
        CAIGame::m_isDeactivatedPopUp = row.off;
        EXPECT_FALSE(CAIGame::addPopupBoxData(0, 0, 10, 10, row.box, nullptr, false));
    }
    CAIGame::_game_mode = 9;
    CAIGame::s_isBossLevel = false;
    CAIGame::m_isDeactivatedPopUp = false;

    // Boxes 2 to 10 join box 1 for ten queued, the most the queue holds here; box 11 is refused
    // without being marked.
    for (int box = 2; box <= 10; ++box)
        EXPECT_TRUE(CAIGame::addPopupBoxData(0, 0, 10, 10, box, nullptr, false));
    EXPECT_EQ(CAIGame::_nrPopupBoxItems, 10);
    EXPECT_FALSE(CAIGame::addPopupBoxData(0, 0, 10, 10, 11, nullptr, false));
    EXPECT_EQ(CAIGame::_alreadyActivatedPopupBoxes[11], 0);  // still to be shown later
    // Index 8 holds box 9 since boxes were queued in order 1..10; its text is cut to the buffer
    // minus the terminator.
    EXPECT_EQ(std::wstring(CAIGame::s_popUpBoxText[8]).size(),
              size_t(CAIGame::kPopupTextSize - 1));  // box 9's long text, cut
}

TEST_F(InLevel, PopupPositionsAreSigned24BitLevelPixels)
{
    CAIGame::InitPopupBoxData();
    CAIGame::_game_mode = 9;
    CAIGame::_doNotAddPopUpsUntilBall = false;
    // Camera coordinates are in 1/256 pixel, so these put the camera at 100, 50.
    CAIGame::s_cameraX = 100 * 256;
    CAIGame::s_cameraY = 50 * 256;
    CAIGame::addPopupBoxData(0xFFFFF6, 300, 40, 30, 7, nullptr);  // -10, and box 7 sits 20 px left
    // The first queued entry holds x, y, width and height.
    const int32_t* entry = CAIGame::_nrPopupBoxArray.data[0].data;
    // x: -10 - 20 = -30, minus the camera's 100, plus the left border; y: 300 - 50 plus the top
    // border.
    EXPECT_EQ(entry[0], -30 - 100 + Display_Border_Left());
    EXPECT_EQ(entry[1], 300 - 50 + Display_Border_Top());
    EXPECT_EQ(entry[2], 40);
    EXPECT_EQ(entry[3], 30);
}

TEST_F(InLevel, TwoPopupBoxesCloseInTurnInsideTheirScreen)
{
    CAIGame::InitPopupBoxData();
    CAIGame::_game_mode = 9;
    CAIGame::_doNotAddPopUpsUntilBall = false;
    CAIGame::addPopupBoxData(0, 0, 10, 10, 1, nullptr, false);
    CAIGame::addPopupBoxData(0, 0, 10, 10, 2, nullptr, false);
    // One frame before and one after the switch so the pop-up state is current before any tap.
    f.frame();
    CAIGame::SwitchState(STATE_GAME_POPUP_BOX);
    f.frame();
    ASSERT_EQ(CAIGame::s_stateCurrent, STATE_GAME_POPUP_BOX);

    // A tap before 500 ms does nothing; after, the front box closes 600 ms later.
    Tap();
    // Nothing scheduled: this tap came before 500 ms.
    EXPECT_EQ(CAIGame::_do_menu_action, 0);
    for (int i = 0; i < 45; ++i)
        f.frame();
    Tap();
    EXPECT_EQ(CAIGame::_do_menu_action, 600);
    // Up to 45 frames for the front box to go; with one box left the state stays and no next state
    // is asked for.
    for (int i = 0; i < 45 && CAIGame::_nrPopupBoxItems == 2; ++i)
        f.frame();
    EXPECT_EQ(CAIGame::_nrPopupBoxItems, 1);
    EXPECT_EQ(CAIGame::s_stateCurrent, STATE_GAME_POPUP_BOX);
    EXPECT_EQ(CAIGame::s_stateNext, -1);

    Tap();  // the second box needs no new wait
    for (int i = 0; i < 45 && CAIGame::_nrPopupBoxItems == 1; ++i)
        f.frame();
    EXPECT_EQ(CAIGame::_nrPopupBoxItems, 0);
    // The last box closing asks for STATE_INGAME.
    EXPECT_EQ(CAIGame::s_stateNext, STATE_INGAME);
}

TEST_F(InLevel, ConfirmDefaultsAndAnswers)
{
    for (int kind = 0; kind <= 15; ++kind) {
        SCOPED_TRACE(kind);
        // Kinds 4, 8 and 12 default to answer 0, every other kind from 0 to 15 to 1.
        EXPECT_EQ(CAIGame::ConfirmDefaultAnswer(kind), kind == 4 || kind == 8 || kind == 12 ? 0 : 1);
    }
    for (int kind : {1, 2, 3}) {
        SCOPED_TRACE(kind);
        CAIGame::s_confirm = kind;
        CAIGame::s_menuTransition = 0;
        // Kinds 1 to 3 answered no return to the in-game menu with transition 4.
        f.game->ConfirmAnswer(false);
        EXPECT_EQ(CAIGame::s_menuTransition, 4);
        EXPECT_EQ(CAIGame::s_loadingNextState, STATE_INGAME_MENU);
    }

    // Continuing in boss rush starts again from the first location's boss.
    CAIGame::s_confirm = 4;
    CAIGame::_game_mode = 7;
    CAIGame::_currentPlace = 5;
    CAIGame::_current_level = 70;
    f.game->ConfirmAnswer(true);
    EXPECT_EQ(CAIGame::_currentPlace, 0);
    EXPECT_EQ(CAIGame::_current_level, 12);
    // Loading type 4 and STATE_LEVEL_START restart the level after the move to location 0.
    EXPECT_EQ(CAIGame::s_loadingType, 4);
    EXPECT_EQ(CAIGame::s_menuTransition, 1);
    EXPECT_EQ(CAIGame::s_loadingNextState, STATE_LEVEL_START);

    // A gift bought in the gallery: page 3, item 2.
    CAIGame::s_confirm = 14;
    CAIGame::_galleryPage = 3;
    CAIGame::_galleryItem = 2;
    CAIGame::m_storyModeScore = 1000000;
    CAIGame::_stats[16] = 7;
    f.game->ConfirmAnswer(true);
    EXPECT_EQ(CAIGame::m_storyModeScore, 1000000 - 450000);
    EXPECT_EQ(CAIGame::_stats[16], 7 + 450000);
    // Four gifts a page: page 3, item 2 is gift 3 * 4 + 2 = 14; its 450000 cost leaves the story
    // score and is added to _stats[16].
    EXPECT_EQ(CAIGame::_gifts[14], 1);
    EXPECT_EQ(CAIGame::s_loadingNextState, STATE_GALLERY);
}

TEST_F(InLevel, ErasingTheProgressShowsTheMessageThenTheMenu)
{
    CAIGame::s_confirm = 6;
    CAIGame::m_storyModeScore = 5000;
    // Erasing (kind 6) zeroes the score and queues message 0.
    f.game->ConfirmAnswer(true);
    EXPECT_EQ(CAIGame::m_storyModeScore, 0);
    EXPECT_EQ(CAIGame::s_message, 0);
    EXPECT_EQ(CAIGame::s_loadingNextState, STATE_MESSAGE);

    f.game->StateMessageInit();
    EXPECT_EQ(std::wstring(CAIGame::s_messageString), L"All progress has been erased.");
    CAIGame::s_menuTransition = 0;
    // A release of key 7 while the message shows leaves for the main menu with transition 4.
    Key(7);
    f.game->StateMessageUpdate();
    EXPECT_EQ(CAIGame::s_menuTransition, 4);
    EXPECT_EQ(CAIGame::s_loadingNextState, STATE_MAIN);
}

TEST_F(InLevel, LeavingTheLevelStartMakesTheSlotMachinePlayableAgain)
{
    f.game->m_slotLeft = true;
    CAIGame::s_stateNext = STATE_ISLAND;
    // With m_slotLeft set, leaving toward STATE_ISLAND must clear it.
    f.game->StateLevelStartExit();
    EXPECT_FALSE(f.game->m_slotLeft);
}

TEST_F(InLevel, EnteringPlayPaintsTheFrozenLevelOnceWithItsTapRegion)
{
    CAIGame::_drawPress5 = true;
    CAIGame::s_isInCinematic = false;
    CAIGame::_isGamePaused = true;  // the init itself un-pauses
    CAIGame::s_stateCurrent = STATE_INGAME;
    CAIGame::Touch_RemoveAllObj();
    // With _drawPress5 set, the init adds only the tap region in slot 0.
    f.game->StateInGameInit();
    EXPECT_EQ(Slots(), std::vector<int>{0});
    f.game->StateInGameExit();
    // Reset because CAIGame's fields are static and outlive this fixture.
    CAIGame::_drawPress5 = false;
}

// ---- The level-complete tally

struct Tally : InLevel {
    // Into the tally of an ordinary (or boss) level whose loading has `loaded`.
    void Open(bool boss, bool loaded, int total)
    {
        // Flags first, then the init, then the total and load state, since the init runs before
        // those are given.
        CAIGame::s_isBossLevel_ShowLevelComplete = boss;
        CAIGame::s_bNeedUpdateHS = false;
        f.game->StateLevelCompleteInit_Loading();
        CAIGame::s_totalDollars = total;
        Loaded(loaded);
    }
    void Loaded(bool loaded)
    {
        CAIGame::s_bLoadingOverLvComplete = loaded;
        // -1 marks the tally waiting for its load; once loaded it moves to 0 so counting can
        // start, and a later call never moves it back.
        if (loaded && CAIGame::s_statisticsScreenState == -1)
            CAIGame::s_statisticsScreenState = 0;
    }
    void Frame(int key = -1, int slot = -1)
    {
        Key(key, slot);
        // Update before paint, as in a running frame.
        f.game->StateLevelCompleteUpdate_Loading();
        f.game->StateLevelCompletePaint_Loading();
    }
    int RunUntilButtons(int frames = 400)
    {
        int n = 0;
        // s_stepLvComplete reaching 2 ends the count; the cap stops a stuck tally, and the count
        // of frames run is returned.
        for (; n < frames && CAIGame::s_stepLvComplete < 2; ++n)
            Frame();
        Frame();  // the frame that puts the buttons up
        return n;
    }
    // The buttons take a tap once they have stood a moment (taps hurrying the count come fast).
    void WaitOutButtons()
    {
        // 40 frames outlast the moment after the buttons appear in which taps are dropped.
        for (int i = 0; i < 40; ++i)
            Frame();
    }
};

TEST_F(Tally, ButtonsComeOnceTheCountIsDoneWithoutANewHighScore)
{
    // The counter reaches the full 3000, the screen reaches state 2 and the last sound is 64.
    Open(false, true, 3000);
    RunUntilButtons();
    EXPECT_EQ(CAIGame::s_totalDollarsCounter, 3000);
    EXPECT_EQ(CAIGame::s_statisticsScreenState, 2);
    EXPECT_FALSE(CAIGame::s_bLeveCompleteHighScoreHasSfx);  // never the new-high-score title
    EXPECT_EQ(Slots(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(f.traced("sound").back(), 64);
}

TEST_F(Tally, BossAndSecretLevelsOfferTwoButtons)
{
    Open(true, true, 100);
    RunUntilButtons();
    // A boss tally offers only 2 and 3.
    EXPECT_EQ(Slots(), (std::vector<int>{2, 3}));

    // With s_curLevel_retry at 95 an ordinary tally also offers only 2 and 3.
    CAIGame::s_curLevel_retry = 95;
    Open(false, true, 100);
    RunUntilButtons();
    EXPECT_EQ(Slots(), (std::vector<int>{2, 3}));
}

// A player's level under --play ends the program from its tally: its Next is offered whatever
// the level holds, a beaten boss too; from the Custom levels page a boss's tally has none.
TEST_F(Tally, UnderPlayEveryLevelOffersItsNext)
{
    const std::string kite = test::sourceDir() + "/examples/sets/first-steps/kite.level";
    const struct {
        const char* what;
        bool boss, played, exitAfter;
        std::vector<int> slots;
    } cases[] = {
        {"a boss under --play", true, true, true, {2, 3, 4}},
        {"a level under --play", false, true, true, {2, 3, 4}},
        {"a boss from the Custom levels page", true, true, false, {2, 3}},
        {"a level from the Custom levels page", false, true, false, {2, 3, 4}},
        {"the story's boss", true, false, false, {2, 3}},
    };
    // Set to 5 since 95 above cut the buttons to two; the cases then differ only in the boss flag
    // and in how the level was opened.
    CAIGame::s_curLevel_retry = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        leveltext::Error error;
        // The played cases open kite.level from the Custom levels page, exitAfter telling the
        // --play cases apart; the story case closes any open player level.
        if (c.played)
            ASSERT_TRUE(playerlevel::Open(kite, error, STATE_CUSTOM_LEVELS, c.exitAfter)) << error.Text();
        else
            playerlevel::Close();
        Open(c.boss, true, 100);
        RunUntilButtons();
        EXPECT_EQ(Slots(), c.slots);
        // Closed after each case so the next starts with none open.
        playerlevel::Close();
    }
}

TEST_F(Tally, ATapWhileLoadingSkipsNothing)
{
    // Not yet loaded: the state stays -1 and a tap on slot 10 changes nothing.
    Open(false, false, 3000);
    Frame();
    Frame(7, 10);
    EXPECT_EQ(CAIGame::s_statisticsScreenState, -1);
    EXPECT_EQ(CAIGame::s_totalDollarsCounter, 0);

    Loaded(true);
    Frame(7, 10);  // once loaded, a tap shows every line; its release, seen again, skips no more
    Frame(7, 10);
    EXPECT_EQ(CAIGame::s_currentLine, CAIGame::s_totalLines);
    // Every line is shown but the dollars are still counting.
    EXPECT_LT(CAIGame::s_totalDollarsCounter, 3000);
    for (int i = 0; i < 10; ++i)
        Frame();
    Frame(7, 10);  // the next tap, the whole amount
    EXPECT_EQ(CAIGame::s_totalDollarsCounter, 3000);
}

TEST_F(Tally, ANegativeTotalCountsDown)
{
    // The loop tracks the lowest value seen and checks each frame that the count never passes -500
    // on its way down.
    Open(false, true, -500);
    int lowest = 0;
    for (int n = 0; n < 400 && CAIGame::s_statisticsScreenState != 2; ++n) {
        Frame();
        lowest = std::min(lowest, CAIGame::s_totalDollarsCounter);
        EXPECT_GE(CAIGame::s_totalDollarsCounter, -500);
    }
    EXPECT_EQ(CAIGame::s_totalDollarsCounter, -500);
    EXPECT_EQ(lowest, -500);
}

TEST_F(Tally, RetryRestoresTheLevelItStartedWith)
{
    // The retry values differ from the current ones set after Open, so the check sees them
    // restored.
    CAIGame::s_curLevel_retry = 5;
    CAIGame::s_curGameMode_retry = 10;
    CAIGame::s_curPlace_retry = 2;
    Open(false, true, 100);
    CAIGame::_current_level = 6;
    CAIGame::_game_mode = 9;
    CAIGame::_currentPlace = 3;
    RunUntilButtons();
    // A tap on slot 2 the moment the buttons come is ignored.
    Frame(7, 2);
    EXPECT_NE(f.traced("sound").back(), 60) << "a tap the moment the buttons come";
    WaitOutButtons();
    Frame(7, 2);
    EXPECT_EQ(f.traced("sound").back(), 60);
    // 21 frames let the leave run before the loading settings are read.
    for (int i = 0; i < 21; ++i)
        Frame();
    EXPECT_EQ(CAIGame::_current_level, 5);
    EXPECT_EQ(CAIGame::_game_mode, 10);
    EXPECT_EQ(CAIGame::_currentPlace, 2);
    // Loading type 9, and the level-complete screen is not shown while loading.
    EXPECT_EQ(CAIGame::s_loadingType, 9);
    EXPECT_EQ(CAIGame::s_loadingNextState, STATE_LEVEL_START);
    EXPECT_FALSE(CAIGame::m_bShowLevelCompleteWhenLoading);
}

// The shop button is offered only with the shop's build switch cleared; then it loads the shop,
// whose way back leads to the world map.
TEST_F(Tally, TheShopButtonComesOnlyWithTheShopSwitchCleared)
{
    Open(false, true, 100);
    RunUntilButtons();
    EXPECT_EQ(Slots(), (std::vector<int>{2, 3, 4}));

    // The switch starts set, which hides the shop; clearing it adds button 1.
    DisableShopForNOOK = false;
    Open(false, true, 100);
    RunUntilButtons();
    EXPECT_EQ(Slots(), (std::vector<int>{1, 2, 3, 4}));
    WaitOutButtons();
    Frame(7, 1);
    EXPECT_EQ(f.traced("sound").back(), 60);
    for (int i = 0; i < 21; ++i)
        Frame();
    // Set again before the checks, so later tests find it set even if one fails.
    DisableShopForNOOK = true;
    // The shop is entered with STATE_ISLAND as its way back and loading type 5.
    EXPECT_EQ(CAIGame::s_stateEnterShop, STATE_ISLAND);
    EXPECT_EQ(CAIGame::s_loadingType, 5);
    EXPECT_EQ(CAIGame::s_loadingNextState, STATE_SHOP);
}

}  // namespace
