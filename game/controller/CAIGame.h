// The game controller: the one object through which the framework runs the game. Almost all of
// its state is static (CAIGame_statics.inc lists every static with its start value); the game's
// later parts read and write those statics directly. Each frame the framework calls Game_update,
// Game_Paint and Render3D; screens are numbered states receiving four kinds of message, and any
// code may ask for another screen with SwitchState, applied at the start of the next update.
// Main thread only, except the save writer's thread (CSaveWriter).
#pragma once

#include <cstdint>
#include <deque>
#include <stack>
#include <string>

#include "engine/core/vector2d.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIBrick.h"
#include "game/enemies/CAIEnemy.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"
#include "game/controller/CAITouchObj.h"
#include "game/controller/CAchievement.h"
#include "game/controller/FrameworkLinks.h"
#include "framework/GameStates.h"
#include "game/controller/LoadingTypes.h"
#include "framework/GameKeys.h"
#include "framework/SoundTable.h"

enum {
    MSG_INIT = 0,
    MSG_UPDATE = 1,
    MSG_PAINT = 2,
    MSG_EXIT = 3,
};

// The game modes, as the save and the level select store them (_game_mode).
enum GameMode {
    GAME_MODE_TWO_PLAYERS = 0,
    GAME_MODE_ARCADE = 1,  // random levels one after another
    GAME_MODE_ENDLESS_BLOCKS = 2,
    GAME_MODE_TIME_ATTACK = 3,
    GAME_MODE_SURVIVAL = 4,
    GAME_MODE_PONG = 5,  // against the computer's racket
    GAME_MODE_FRENZY = 6,
    GAME_MODE_BOSS_RUSH = 7,
    GAME_MODE_ADDON_MANIA = 8,
    GAME_MODE_STORY = 9,
    GAME_MODE_INSTANT_PLAY = 10,  // one story level again, from the level select
};

// Set in the program as shipped: no equipment screen, bomb button or slot machine. Only a
// script's test line clears it, so that tests can reach those screens.
inline bool DisableShopForNOOK = true;

class CAIGame {
public:
    class CGameAchievement : public CAchievement {
    public:
        void OnFinishAchievement(GAME_ACHIEVEMENT achievement) override;
    };

    CAIGame();
    virtual ~CAIGame();
    CAIGame(const CAIGame&) = delete;
    CAIGame& operator=(const CAIGame&) = delete;

    static CAIGame* GetInstance() { return s_instance; }  // null when none exists

    void InitializeVariable();
    static void ReleaseStaticData();         // frees what the statics own; nothing loaded is fine
    static void InitLocation(int location);  // star flags of a location, lives (argument unused)

    // ---- Frame entry points and the state machine
    void Game_update();
    void Game_Paint();
    void Render3D();
    static void SwitchState(int next);  // applied at the start of the next update
    static void StateMachine_Init();
    void StateMachine_Update();
    void StateMachine_SendMessage(int kind);
    static bool CanActivateIngameMenu();
    static void WinLevel();
    static bool ActivatePopupBox();
    static bool HasStateHandler(int state);  // 6, 7, 8, 11, 35, 50 and numbers outside 0-52 have none

    // Tests watch the messages sent (state, kind); the game never sets it.
    using MessageObserver = void (*)(int state, int kind);
    static MessageObserver s_messageObserver;

    // ---- Music, sounds, keys and small services of play
    static void SND_PlayBGMusic(int id, bool loop);
    static void SND_StopBGMusic();
    static bool SND_IsSoundPlaying(int id)
    {
        (void)id;
        return false;
    }
    static void SND_PlaySFXSound(int id);
    static void SND_StopSounds() {}
    static void UpdateKeypad();
    static void DisableKeys(int ms = 0x7FFFFFFF);  // 0x7FFFFFFF never runs out
    static void ResetKey();
    static CPad* KeyPad();             // the application's key table, or null
    static void SetKeyPad(CPad* pad);  // tests: a key table of their own (null: the application's)
    static bool IsKeyDown(int key);
    static bool WasKeyPressed(int key);
    static bool WasKeyReleased(int key);
    static int WasAnyKeyPressed();  // first key released this frame, 14 with none
    static int WasAnyKeyReleased();
    static void ResetAKey(int key);
    static void SetTouchFlagReleased();
    static int ApplyBulletTime(int ms) { return ms; }  // bullet time slows nothing
    static void SetBulletTime(unsigned char on, unsigned char keepDelay);
    static void SFXPause();
    static void SFXResume();
    static void UpdateFrameNB() { s_currFrameNB = s_game_currentFrameNB; }
    static bool IsNestedUpdateLoop() { return s_currFrameNB == s_game_currentFrameNB; }
    static int GetFrameTime() { return m_nCurrentFrameTime; }
    static CStringManager* GetStringManager();
    static void LoadSFX();
    static void ReleaseSFX();
    // The slot takes the named picture (clamped, nearest when shrunk), releasing the one it held.
    static void LoadTexture(TextureHandle& slot, const char* name, pravik::video::E_TEXTURE_FILTER_TYPE magnification);
    static void ReleaseTexture(TextureHandle& slot);  // gives the texture back to the manager

    // ---- Save file (wzt5.sav)
    static constexpr int kSaveSize = 2000;
    static void SaveWrite();  // the record now; written on the writer's thread
    static void SaveLoad();
    static void SaveDelete();
    static void BuildSaveRecord(unsigned char* buffer);        // the 2000 bytes from the statics
    static void ApplySaveRecord(const unsigned char* record);  // a version-8 record into the statics
    static void SetSaveFolder(const std::string& folder);      // absolute, with a trailing '/'
    static std::string SaveFilePath();                         // default: working directory at start + "/data/wzt5.sav"
    // Called (tests) once a damaged save is set aside, before the player is told of it.
    static void (*s_afterDamagedSaveSetAside)();
    static int WriteInt(unsigned char* buffer, int offset, int32_t value);
    static int SetInt(unsigned char* buffer, int offset, int32_t value) { return WriteInt(buffer, offset, value); }
    static int WriteLong(unsigned char* buffer, int offset, int64_t value);
    static int WriteShort(unsigned char* buffer, int offset, int16_t value);
    static int SetShort(unsigned char* buffer, int offset, int16_t value) { return WriteShort(buffer, offset, value); }
    static int32_t ReadInt(const unsigned char* buffer, int offset);
    static int32_t GetInt(const unsigned char* buffer, int offset) { return ReadInt(buffer, offset); }
    static int64_t ReadLong(const unsigned char* buffer, int offset);
    static int16_t ReadShort(const unsigned char* buffer, int offset);
    static int16_t GetShort(const unsigned char* buffer, int offset) { return ReadShort(buffer, offset); }

    // ---- Progress, secret levels, high scores and statistics
    static constexpr int64_t kScoreCap = 9999999999999LL;
    static void ResetPerLevelStats();
    static void ResetProgression();
    static void UpdateStartProgression();
    static bool ProgressionStarted();
    static int GetNextStoryLevel();  // -1 with no location open
    static int GetLevelInLocation(int level);
    static bool IsSecretLevel(int level) { return level > 90; }
    static int GetLevelLocation(int level);
    static int GetLifesOnLocation(int entry) { return entry <= 0 ? 3 : 4; }
    static bool HasLevelStar(int location, int position);
    static bool HasLevelGoldStar(int location, int position);
    static bool HasLevelClearStar(int location, int position);
    static CDataArray<int32_t>* GetSecretLevelsInLevel(int level);  // null outside 0-90 or unloaded
    static int GetSecretLevelCount(int level);
    static int GetSecretLevelLocation(int secret);
    static int GetSecretLevelSourceLevel(int secret);
    static int GetSecretLevelStatus(int secret);  // 0 outside 0-15
    static bool IsSecretLevelUnlocked(int secret);
    static bool IsSelectableSecretLevel(int location, int position, int n, bool force = false);
    static int GetNextSecretLevel(int secret);
    static int GetPreviousSecretLevel(int secret);
    static void UnlockSecretLevels(int location);
    static void SecretLevelDefeated(int secret);
    static void ResetSecretLevelsStatus();
    static void InitSecretsLevelsData() { ResetSecretLevelsStatus(); }
    static void ResetHighScoreStats();
    static int64_t GetGivenSmallLevelHS(int level);
    static int64_t GetGivenSmallLevelHS(int location, int position);
    static int64_t GetGameHighScore() { return GetGivenSmallLevelHS(_current_level_HS); }
    static int64_t GetGivenBigLevelHS(int location);
    static void UpdateSmallLevelHS(int level, int64_t score);
    static void ResetGeneralStats();
    static void UpdateLife();
    static void OnFinishAchievement(int achievement);
    static int ExtraHighScoreLevel(int location, int which);  // level index of entry 0 or 1

    // ---- Loadings and the boot screens
    static void SetLoadingType(int type);
    static void Loading_Reset();
    // The sprites a step loads from one pack, items first to first + count - 1. The steps whose
    // pictures are decoded ahead load through these, so the two cannot name different items.
    struct SStepSprites {
        const char* pack;
        int first, count;
    };
    static constexpr SStepSprites kFontSheets{"2", 0, 6};    // step 4, slots 3 to 8
    static constexpr SStepSprites kTitleArt{"15", 2, 1};     // step 27, slot 1
    static constexpr SStepSprites kGallerySheet{"8", 0, 1};  // step 20, slot 14
    static constexpr SStepSprites kTouchSheet{"15", 29, 1};  // step 32, GUI slot 29: follows no layer
    static void DecodeLoadingPicturesAhead(const int* steps, int count);
    static void DecodeSplashPicturesAhead();
    // Starts decoding the pictures of item `item` of `pack`'s sprites on worker threads.
    static void DecodeSpritePicturesAhead(const char* pack, int item);
    static void Loading_Update();
    static bool Loading_CheckComplete();
    static void Loading_LoadStep(int step);
    static void LoadMMSounds_Step(int step);
    static void LoadStepPressFiveContinue();
    static void LoadStepUnloadMainMenuData();
    static void LoadAndInitMathData();
    static void ChooseLoadingTip();
    static void EnsureGUISprite29();
    static void PaintLoadingProgressBar(int y, int done, int total);
    static void PaintLoadingProgressBar(int y, int done, int total, int colour);
    static void PaintLoadingProgressBar_3DS(int y, int done, int total, int colour);
    void game_handleMessage_STATE_INIT(int kind);
    void game_handleMessage_STATE_QRN_LOGO(int kind);
    void game_handleMessage_STATE_SPLASH(int kind);
    void game_handleMessage_STATE_LOADING(int kind);
    void StateQrnLogoInit();
    void StateQrnLogoUpdate();
    void StateQrnLogoPaint();
    void StateQrnLogoExit();
    void StateSplashInit();
    void StateSplashUpdate();
    void StateSplashPaint();
    void StateSplashExit();
    void StateLoadingInit();
    void StateLoadingUpdate();
    void StateLoadingPaint();
    void StateLoadingExit();
    // Called by the loading.
    static void MathInit(const char* pack, int cosRow);
    static void InitGameLayers();
    static void LoadGameLayer(int layer, int flag);
    static void FreeGameLayer(int layer, int flag);
    static void ResetLayerData(int layer);
    static bool IsGameLayerLoaded(int layer);
    static void LoadGameLayerData(int layer);
    static void LoadAllMMGameLayers_New();
    // The layout layers of the menus, loaded and freed together.
    static constexpr int kMainMenuLayers[] = {4, 1, 2, 3, 5, 6, 11, 13, 17, 22, 21, 14, 15, 16, 33, 12};
    static int GetGameLayerElementCount(int layer);  // 0 for a layer not loaded
    // Live values; numbers outside the loaded layer read 0 and their writes are dropped.
    static int GetParamValue(int layer, int element, int index);
    static bool GetParamBooleanValue(int layer, int element, int index);
    static void SetParamValue(int layer, int element, int index, int value);
    static void SetGraphItemVisibility(int layer, int element, int visible);
    static void ResetMenuTransitionTime(int percent);
    static void UpdateGameLayerAnims(int layer);  // once a frame at most
    static void LoadGlobals();
    static void LoadMasksAndTemplate();
    static void InitSecretLevels();
    static void InitPopupBoxData();
    static void LoadFonts();
    static void LoadTextFromPack();
    static void SetStringLanguage(int language);
    static void ChangeNeonPalette(int k, int m);
    static void LoadSpecialFX();
    static void UnloadSpecialFX();
    static void LoadMMSounds();
    static void LoadSoundIngame();
    static void LoadSounds(int kind);
    static void SaveAllMPC2WAV_ByStep(int step);
    static void LoadOrFreeSpritesGUI();
    static void DecodeGUISpritesAhead();  // the pictures LoadOrFreeSpritesGUI would load now
    // GUI slot j holds sprite j of pack "15". Null outside 0-38 or when empty.
    static CAISprite* GetGUISprite(int slot);
    // Fills an empty GUI slot from the open pack ("15" opened and closed here when openPack);
    // answers the slot's sprite.
    static CAISprite* LoadGUISprite(int slot, bool openPack);
    // Sprite slots of _sprites: a slot holds one reference; loading an occupied slot keeps it.
    static void LoadSprite(int slot, int id, const char* pack);
    static void LoadSprite(int slot, int id, int palette, bool flag);  // the open pack
    static CAISprite* LoadSprite(int id, int palette, bool flag);      // new, not stored
    static void ReloadSprite(int slot, int id);                        // the open pack, replacing the slot's sprite
    static CAISprite* GetSprite(int slot, int id, const char* pack);
    static void FreeSprite(int slot) { UnloadSprite(slot); }
    static void UnloadSprite(int slot);
    static void Background_LoadSprites(bool openPack);
    static void Background_ReleaseSprites();
    static void Foreground_LoadSprites(bool openPack);
    static void Foreground_ReleaseSprites();
    static void LoadDeadAreasSprite();
    static void ReleaseDeadAreasSprite();
    static void LoadGallerySprites();
    static void ReleaseWinLevelAnimsSprites();
    static void InitMovableStructuresData(int n = 15);
    static void InitializeSuperBomb();
    static void ClearMenuSprites();
    static void ClearLocationSpecificSprites();
    static void Background_ReleaseTileset();
    static void ClearLevelSpecificSprites();
    static void ClearLevelSpecificData();
    static void InitElementsCounter();
    static bool LevelParse(int level);
    static void LoadLevelObjectSprites();
    static void LoadLocationSpecificSprites();
    static void LoadIngameSpriteGroup(int step);
    static void ClearIngameSprites();
    static void InitLevelStep(int step);
    static void InitLevelLoadingInfo(int level);
    static void InitCheat();
    static void PaintBlinkIngamePress5Message();
    static void PaintBlinkIngamePress5Message(int palette);
    static void PaintPress5Message(int x, int y);
    static int CurrentLocationStat(int column);
    static void ClearStarFlags();

    // ---- Touch regions and pointer input
    static void pointerPressed(int x, int y);
    static void pointerDragged(int x, int y);
    static void pointerReleased(int x, int y);
    static bool isClick();
    static void keyPressed(int key);
    static void keyReleased(int key);
    static int Touch_Add_Button(int layer, int slot, int ignored, int shape, int x, int y, int w, int h,
                                int highlightFrame, int key, int ticks);
    static int Touch_Add_List(int layer, int slot, int shape, int highlightFrame, int key, int ticks);
    static int Touch_Add_List(int layer, int slot, int ignored, int shape, int x, int y, int w, int h,
                              int highlightFrame, int key, int ticks);
    // Children of list `list`: -1 when that is no list. The first form takes the list's slot, frame,
    // key and ticks and shifts x by the logical width offset; the others name their own.
    static int Touch_Add_List_Btn(int layer, int list, int x, int y, int w, int h);
    static int Touch_Add_List_Btn(int layer, int list, int slot, int x, int y, int w, int h, int ignored,
                                  int highlightFrame, int key);
    static int Touch_Add_List_Btns(int layer, int list, int slot, int count, int x, int y, int w, int h, int dx, int dy,
                                   int highlightFrame, int key);  // the children it had before
    // A child of layer 1's last list over a layout element's current frame, placed by the anchor.
    static void AddGraphItemTouch(int layer, int element, int anchor, int selectFirst, int x, int y);
    static CAITouchObj* Touch_GetObj(int layer, int index);
    static int Touch_GetObjID(int layer, CAITouchObj* obj);  // -1 when absent
    static void Touch_RemoveObj(int layer, int index);
    static void Touch_RemoveLayer(int layer);
    static void Touch_add_full_screen();
    static void ResetSoftkeys();
    // Swipe direction of the finger on the pad: 0 none this call, -1 finger up, 1 left, 2 right, 3 up,
    // 4 down; speed 1 to 3. Only the points inside (rx, ry, rw, rh) count.
    static int getPointerTouchOnDragDir(int& speed, int& distance, bool timed, int minDX, int minDY, bool horizontal,
                                        int rx, int ry, int rw, int rh, bool clickSound);
    static void ResetDragGesture();  // forgets the recogniser's sample (a new controller)

    // ---- Screens: handlers and their functions (those that do nothing listed in CAIGame_screens.inc)
#define QX_SCREEN_BARE(state, HandlerName) void HandlerName(int kind);
#include "game/screens/CAIGame_screens.inc"
#undef QX_SCREEN_BARE
    void game_handleMessage_STATE_MAIN(int kind);
    void StateMMInit_New();
    void StateMMUpdate_New();
    void StateMMPaint_New();
    void StateMMExit_New();
    void game_handleMessage_STATE_INGAME(int kind);
    void StateInGameInit();
    void StateInGameUpdate();
    void UpdateLevelFrameEnd();  // element animations, pause key, bomb button, the bomb
    void StateInGamePaint();
    void StateInGameExit();
    static void CheckLoseGame();
    static bool ActivateIngameMenu();
    static void ChangeFromGameToIGM(bool sound);
    static int GetEndLevelStat(int row);
    static int GetEndLevelStatBoss(int row);
    static int GetTotalLevelScore();
    void game_handleMessage_STATE_SELECTBALL(int kind);  // empty screen
    void game_handleMessage_STATE_RANKING(int kind);     // does nothing

    // Parts of other screens the frame and the overlay pass call
    static void Touch_update();
    static void Touch_RemoveAllObj();
    static void StartLoadingWithLevelComplete();
    static void UnLoadAllMMSprites();
    static bool IsInCinematic() { return s_isInCinematic; }
    static bool CanUseBomb();
    static void PaintBallModifiersFont();
    static void PaintCinematic();
    static void PaintInterface();
    void PaintAchievement();
    void StateMMPaint_New_Added();
    void StateOptionsMainMenuPaint_Added();
    void StateGameModeMainMenuPaint_Added();
    void StateInformationPaint_Added();
    void StateRecordPaint_Added();
    void StateSoundSettingPaint_Added();
    void StateControlSettingPaint_Added();
    void StateGameSettingPaint_Added();
    void StateBonusSettingPaint_Added();

    // ---- The animated menu scene shared by the main menu and its hubs, and the main menu
    static constexpr int kMenuBrickSlots = 3;
    static void LoadAllMMSprites();
    static void DecodeMMSpritesAhead();  // the pictures the main menu's start loads
    static void InitMainMenuBGAnimPlayer();
    static void DeleteMainMenuPlayers();
    static void StartMenuTranslation(int mode, int layer, int anim);
    static int UpdateMenuTranslation();
    static void StartMenuBrickTranslation(int mode, int anim, int brick, unsigned char useBrickMode);
    static int UpdateMenuBrickTranslation();
    static void UpdateUIStateChangeTranslation();
    static void SetAllUIExitAnimOver();
    static void PaintMainMenuBGAnim();
    static void PaintMainMenuBGAnim_Added();
    static void PaintSunLight();
    static void UpdateBrickPressFeedback(int bricks);
    static void MMLeaveTo(int state, int anim);
    // A short line over a menu after a web link: the page opens in the browser, or none opened.
    static void ShowLinkNotice(bool opened, int durationMs = 2500);
    static void ShowNotice(int text, int durationMs = 2500);  // any text of the table, the same way
    static void PaintLinkNotice();
    static std::string MMOnlineServiceUrl(int language);  // the online-service page for a game language
    static int MMStoreButtonFrame(int language);          // frame of sprite 113, unpressed
    static void PaintFourSquares(pravik::video::ITexture* texture, int px, int py, float r, float t);
    static void DrawBackGroundElement(float x, float y);  // turns it 0.01 rad per 33 ms
    static void PaintBackGround_FromBackupBuffer();
    static void DrawMenuTitle_New(wchar_t* text, int brick, int scaleX, int scaleY);
    static void DrawMenuTitle_New_Special(int frame, int brick);
    static void MenuCaptionOrigin(int brick, int length, int& x, int& y);  // from the brick's caption place
    void MMEffectInit();
    void MMEffectOpen();
    void MMEffectClose();
    void MMEffectDestroy();

    // ---- List menus: the shared list model, its navigation and the list box's window animation
    static void Menu_Init(int menu, int* items, int count, int shown, unsigned char confirmSound,
                          unsigned char backSound);  // at most 40 items are kept
    static void Menu_Init(int menu, int* items, int count, int shown);
    static void Menu_Reset(int menu, int shown, unsigned char confirmSound, unsigned char backSound);
    static void Menu_CheckLimits();
    static int Menu_GetSelectedID();  // without the flag bits
    static void Menu_Update();
    static void Menu_Update(unsigned char wrap);
    static void Menu_Update(unsigned char wrap, unsigned char swapped);
    static void Menu_UpdateGrid(int columns);  // with wrap-around
    static void Menu_UpdateGrid(unsigned char wrap, int columns);
    static void Menu_ResetWindowAnim();
    static int Menu_WindowUpdate(unsigned char switchOnClose);  // 1 when opening or closing completes
    static int Menu_WindowUpdate(unsigned char switchOnClose, int revealTime);
    static bool IsConfirmMenu();
    static void GetMenuFreeze();
    static bool PressNeedToBeLighted();
    static void PaintMMBG();

    // ---- Layout-layer painters (values past an element's end read 0; unloaded sprites draw nothing)
    static void PaintTextArea(wchar_t* text, int x, int y, int w, int h, int valign, int halign, int font, int palette,
                              bool wrap, COLOR_NAME colour);
    static void PaintTextAreaItem(wchar_t* text, int layer, int element, unsigned char, int dx, int dy,
                                  COLOR_NAME colour);
    static void PaintTextAreaItem(wchar_t* text, int layer, int element, int dx, int dy);
    static void PaintTextAreaItem(wchar_t* text, int layer, int element);
    static void PaintTextAreaItem(int id, int layer, int element, unsigned char, int dx, int dy, COLOR_NAME colour);
    static void PaintTextAreaItem(int id, int layer, int element, int dx, int dy);
    static void PaintTextAreaItem(int id, int layer, int element);
    static void PaintGraphItem(int layer, int element, unsigned char, int dx, int dy);
    static void PaintGraphItem(int layer, int element);
    static void PaintRectItem(int layer, int element, int dx, int dy);
    static void PaintGradientRectItem(int layer, int element, int dx, int dy);
    static void PaintAllVisibleItems(int layer, unsigned char, int dx, int dy);
    static void PaintAllVisibleItems(int layer);
    static int GetGraphItemRectTouch(int* rect, int layer, int element);   // x, y, w, h; returns x
    static void GetGraphItemRectDrawn(int* rect, int layer, int element);  // where its frame is drawn
    static void PaintNewRectBG(int x, int y, int w, int h);
    static bool IsUsingSmallResource();
    static int GetTotalStars();
    static void GetEndLevelStatisticLeftSide(int line, wchar_t* out);
    static void GetEndLevelStatisticLeftSideBoss(int line, wchar_t* out);

    // ---- Message tip, loading text and small front-end operations
    void OpenConfirmOneButtonMode(int kind);
    void CloseConfirmOneButtonMode();
    void UpdateMessageTip();  // instead of the screen's update while it is open
    void ShowMessageTip();    // after the screen's paint
    static void ShowLoadingText(bool full);
    static int SerchFirstString(int n);  // 907 when the credits hold fewer sections
    static int SerchLastString(int n);
    static void GetCurLevel(int& location, int& level);
    static void BB_InitBackBuffer(int, int);
    static void BB_ClearBackBuffer(int);
    static void BB_DrawBuffer();
    static void BB_DrawBuffer(int, int);
    static void BB_FreeBuffer();
    static void LoadDebriefSprite();
    static void UnLoadDebriefSprite();
    static const int s_textLoading_tips[14];
    static void PaintLoadingTips_New();
    static void Touch_Draw_HL_frame(CAISprite* sprite, int frame, int x, int y, int flags, bool highlighted);
    // The button variant (slots 14 and up): the blinking highlight frame; frames 10 and 11 are the exit button.
    static void Touch_Draw_HL_frame2(CAISprite* sprite, int frame, int x, int y, int anchor, bool blink);
    // The soft keys at the bottom (and the pause button in a level), in touch layer 2; the screens
    // pass their left command first. 204 (and 229, 254, 255 on the left) shows no button.
    static void DrawNewKeyHints(int right, int left, bool drawBar);
    static void PaintGraphItemTouch(int layer, int element, int frame, bool blink);
    static void PaintGraphItemTouch(int layer, int element, int frame, bool blink, int selectFirst);
    static void Touch_Draw_GraphItem_No_Blank(int layer, int element, bool flag, int x, int y, bool blink, int,
                                              int altFrame);
    static void SND_StopAndPlaySFXSound(int id);
    static void SND_SetSoundTempo(int track, int percent);

    // ---- Number, time and money texts
    static void Text_FormatNumber(long long value, int language, wchar_t* out, unsigned char forMoney);
    static void ConvertTime(long long ms, unsigned char shortForm, wchar_t* out);  // low 32 bits of ms
    static uint8_t* ConvertTimeChars(long long ms, unsigned char shortForm);       // s_genericChars
    static void GetMoneyString(int value, wchar_t* out);
    static void GetMoneyString(long long value, wchar_t* out);  // empty for an unknown language

    // ---- Level actors' services: angles (4096 units a turn), lookups and the ball trail
    static int getCos(int angle);               // 4096 = 1.0; 0 without the cosine table
    static int atan2(int x, int y);             // y down: 0 = +x, 1024 = +y; 0..4096; 0 without the table
    static int normAngle(int angle);            // into -2048..2048
    static int Random(int n);                   // 0..n-1 from the shared generator; 0 when n <= 0
    static int SearchType(int key1, int key2);  // first _bricks_stats row with columns 1, 2 = keys, or -1
    static void UpdateTrailInfo();              // every ball below _nb_ball records its trail point
    // value x _timeElapsed / 33.333332, truncated; the division in single precision so replays repeat
    static int FrameScale(int value) { return int(float(int64_t(value) * _timeElapsed) / 33.333332f); }
    // Reached by the actors.
    static void ExplodeRange(int x, int y, int radius);
    static bool AreStaticBricksInRect(int x, int y, int w, int h);  // edges left in s_nColl*
    static bool AreMovingBricksInRect(int x, int y, int w, int h);
    static void InitBalls();
    static bool IsLevelPrefect();  // no ball lost and time left

    // ---- Balls in level play: the pool of 30, the packed lists of balls and pucks
    static void CreateBalls();
    static void ClearBalls();
    static CAIBall* GetBall(int x, int y, int dx, int dy, unsigned char kind);  // null: the pool is spent
    static CAIBall* GetBall(CAIBall* source);
    static void FreeBall(CAIBall* ball);
    static int GetBallIndex(CAIBall* ball);
    static int CreateBall(CAIRacket* racket);
    static void DestroyBall(int index);
    static void DestroyOtherBalls(int index);
    static void DestroyAllBalls();
    static void DestroyPuck(int index);
    static void ReleaseAllBalls();
    static void DisappearBalls();
    static void CollectBall(CAIBall* ball);
    static void DoOthersBallsFollowBall(CAIBall* ball);
    static CAIBall* GetClosestBall(int x, int y);
    static bool AreBallsInRect(int x, int y, int w, int h);
    static bool IsBallLaunched() { return _ballLaunched; }
    static void SetBallLaunched(bool launched) { _ballLaunched = launched; }
    static void UpdateProtagonistBall();
    static void PreUpdateBalls();
    static void UpdateRacketBalls();
    static void UpdateBalls();
    static void UpdateAutomaticBalls();
    static void UpdateDisappearingBalls();
    static void UpdatePucks();
    static void UpdateBallAgainstRacketsMiscelaneous();
    static void CollideBallWithModifiers();
    static int returnSpeed();
    static void SetMinimumAndMaximumSpeedOfTheBall();
    static void SetMaximumBallSpeed(int pixels);
    static bool notApplyBrickDependentSpeed();
    static void MultiplyBall(CAIBall* ball, int count);
    static void MultiplyBall(int count, int balls);
    static void SplitBalls();
    static void CheckRemainingBalls();
    static void AddChangeBallBox(int id, int x, int y, int w, int h, int powerIndex, int value, unsigned char flag);
    static void IncludeKillBallFX(int deadZone, int x, int y);  // x, y: the ball's centre
    static int LevelHeightUnits();  // the level's height or the view's, the larger, in 1/256 px
    static int LevelWidthUnits();
    // The collision pass of one ball or puck: the code of what it met, -1 nothing.
    static int computeCollisions(CAIBall* ball, int hit = 1);
    static void ResetSystemCollisionData();
    static void GetSystemCollisions(CAIBall* ball, unsigned char apply);
    static bool CollisionHappened();
    static bool IsCollisionReboundingBall(CAIBall* ball);
    static void SetSystemBrickCollideData(CAIBall* ball);
    static int TestBrickCollisions(CAIBall* ball, CDataArray<CDataArray<int16_t>>& map, unsigned char apply);
    static bool SpecialBrickCollided(CAIBall* ball, int brick, unsigned char apply);
    static bool CollideGateBricks(CAIBall* ball, int brick, unsigned char apply);
    static bool CollideDiagonalBricks(CAIBall* ball, int brick);
    static int TestBrickWallCollisions(CAIBall* ball, CDataArray<CDataArray<int16_t>>& map, unsigned char apply);
    static int TestBallPhisicalsCollisions(CAIBall* ball);
    static int TestBallMovingBricksCollisions(CAIBall* ball, unsigned char apply);
    static int TestBallArcBricksCollisions(CAIBall* ball);
    static void TestBallArcBrickCollision(CAIBall* ball, CAIBrick* brick);
    static int TestBallEnemyCollisions(CAIBall* ball);
    static CAIBrick* GetMovingBrickInPoint(int x, int y);  // a live brick of an active structure, or null

    // ---- Rackets in level play
    static void UpdateRackets();
    static void InteractRackets();
    // The desktop's action keys in a level (AppPlaybook.h): the serve/fire taps above the
    // protagonist, P and a pad pulled out pause. False when the key is not one of play's now.
    static bool PlayKey(int sym, bool down);
    static void UpdatePlayKeys();  // once a frame, before the touch pass: the serve's tap let go
    static void UpdateProtagonistRacket();
    static void KillRackets();
    static void PlayerLosesOneLife();
    static void UpdateRacketsDead();
    static void RespawnRackets();
    static void PostPoseRacketRespawn();
    static bool IsKillingRackets() { return s_killingRackets; }
    static void SetKillingRackets(bool on) { s_killingRackets = on; }
    static void SetRespawnTime(int frames) { s_respawnTime = frames; }
    static CAIRacket* GetRacketById(int slot) { return slot >= 0 && slot < 20 ? _rackets[slot] : nullptr; }
    static CAIRacket* GetRacketIdByOmbrelId(int editorId);
    static int GetClosestRacket(int x, int y);
    static void CenterRacketsByOmbrelId(int editorId);  // -1: every racket

    // ---- Bricks: hits and area effects (positions and sizes in 1/256 px)
    using GroupsMap = CDataArray<CDataArray<int16_t>>;  // [cell x][cell y], -1 empty
    static void HitBrick(int brick, CAIBall* ball, int damage, int kind, unsigned char force);
    static void SND_PlayBallBounceSound(CAIBall* ball, CAIRacket* racket, CAIBrick* brick);
    static void checkAndDestroyBinaryBricks(int structure, int playSound);
    static void ExplodeDestroyNeededStaticBricksInRect(int x, int y, int w, int h, unsigned char force = 0);
    static void ExplodeDestroyNeededMovingBricksInRect(int x, int y, int w, int h, unsigned char force = 0);
    static void ExplodeNeighbours(int brick);
    static void DestroyMovingBrickInPoint(int x, int y, unsigned char throwItem);
    static void CheckImpactOfMissileOnBricks(int x, int y);
    static void CheckMissileEffectOnLayers(int x, int y);
    static void FreezeDestroyNeededStaticBricksInRect(int x, int y, int w, int h);
    static void FreezeDestroyNeededMovingBricksInRect(int x, int y, int w, int h);
    static int MeltBricks(int brickA, int brickB);  // the merged brick's index, -1 when refused
    static void PreUpdateAllBricks();
    static void ClipStaticBricks();
    static void UpdateAllBricks();
    // ---- Bricks: bookkeeping, queries and level completion
    static void SetNumberOfBricks(unsigned char reset);
    static int GetTotalBricksInCurrentCameraLimit();
    static void CheckLevelComplete();
    static void CleanBricks();
    static bool CheckIfSomeBricksNeedClean();
    static void DeleteGroup(int index, int keepMap);
    static void InitInstanceManager(int bricks);
    static void ClearInstanceManager();
    static void UpdateInstanceManager() {}
    static void CreateBricks(int n);
    static CAIBrick* GetBrick(int x, int y, int w, int h, int templateIndex);  // null when the pool is spent
    static void FreeBrick(CAIBrick* brick);
    static void ClearBricks();
    static void InsertGroupInList(int group);
    static bool IsGroupInList(int group);
    static int GetBricksInRect(int x, int y, int w, int h, CDataArray<int>& out);
    static int GetDestroyNeededBricksInRect(int x, int y, int w, int h, int* out);  // out may be null
    static bool AreDestroyNeededStaticBricksInRect(int x, int y, int w, int h);
    static bool AreDestroyNeededPhisicalBricksInRect(int x, int y, int w, int h);
    static CAIBrick* GetClosestXBrickLeftInRect(CAIRacket* racket, int x, int y, int w, int h);
    static CAIBrick* GetClosestYBrickLeftInRect(CAIRacket* racket, int x, int y, int w, int h);
    static int GetLowestAspriableStaticBrickInRect(int cellX, int cellY, int cellW, int cellH);
    static CAIBrick* GetBrickInRange(int x, int y, int angle, int halfRange);
    static int getBrick(int cellX, int cellY, const GroupsMap& map);  // -1 outside the level
    static int getBrick(int cellX, int cellY);
    static CAIBrick* GroupAt(int index);                           // null outside 0-569 or for an empty slot
    static void GetArcNeighbours(int cellX, int cellY, int* out);  // nine entries, -1 ended
    static int GetTile(int type, int subtype);                     // 1-based brick id, -1 when none
    static void UpdateCameraClippingZone();
    static void UpdateCameraTileClippingZone();
    static void ClipObjects();
    static void ClipMovableStructures();
    static void ClipPhisicals();
    static void ClipTriggers();
    static void ClipEnemies();
    static int64_t Math_FP_PointLineDistancePow(int px, int py, int lx, int ly, int ux, int uy);
    static bool isAngleInInterval(int a, int from, int to);
    // Reached by the bricks.
    static void CreateGroup(int x, int y, int w, int h, int v, GroupsMap& groupsMap, int structure);
    static void CombSystemEvent_Hit();
    static int GetCombLevel();
    static int AddItem(int id, int x, int y, int direction, int highPermanence, int followBall);
    static void TriggerTrigger(int trigger, CAIBall* ball);
    static void ExplodeEnemiesInRect(int x, int y, int w, int h);
    static void UpdateMovableStructuresBricks();
    static void CheckMissileEffectOnMovableInstances(int x, int y);
    static int SetNumberOfBricksForSuperShot();
    static void SetPathNode(int path, int node, int x, int y);
    static void EndlessBlockMasterModeLost();

    // ---- Level drawing: paint order, bricks, background and foreground layers, brick-layer cache
    static void PaintIngameFreeze();  // one whole frozen level frame
    static void SetLevelClip();       // the level area below the top display border
    static void PaintFlash();
    static bool IsDarken() { return s_darken; }  // nothing ever darkens the level
    static void DisableDarken();
    static void PaintAllBricks();                     // overlays, structures, physical objects, pucks
    static void PaintBricksToBuffer(bool wallLayer);  // metal kinds 8, 9, 12, or every other kind
    static void PaintMovableStructures();
    static void PaintPhisicals();
    static void CreatePaintingTileMap(const GroupsMap& levelMap, CDataArray<CDataArray<int32_t>>& tileMap, int);
    static void CreateGlowBricksMap(const GroupsMap& levelMap, CDataArray<CDataArray<uint8_t>>& glowMap);
    static void UpdatePaintOnlyBricks(int);
    static void PaintPaintOnlyBricksOnRect(int x, int y, int w, int h);  // level pixels
    static void PaintSideFill(int c0, int cn, int r0, int rn);           // the view's cells, clamped
    static void DrawRepeatTileInRect(CAISprite* sprite, int frame, int x, int y, int columns, int rows, int*, int);
    static void PaintCameraPath();
    static void PaintPath();
    static void Background_PaintFloatingGraphicsToScreen();
    static constexpr int kMaxBackgroundElements = 16, kMaxStillForeground = 30, kMaxAnimForeground = 10;
    static void Background_InitData();
    static void Foreground_InitData();
    static int ReadBgTileMaps(const uint8_t* bytes, int size, int offset, int layers, bool create, bool wide);
    static void Background_AddLayer(unsigned char* header, int headerLength, const CDataArray<unsigned char>& cells,
                                    const CDataArray<unsigned char>& flags, CAISprite* tileset, int a, int b, int c);
    static void Background_Init();
    static void Background_Update();
    static void Background_PaintFloatingGraphics(bool base);
    static void Foreground_PaintElements();
    static void Foreground_Init() { Foreground_PaintElements(); }
    static void PaintForegroundAnimObjects();
    static void Background_Clear();
    static void Foreground_Clear();
    static int Background_GetPositionX();  // the top tile layer's camera; 0 without layers
    static int Background_GetPositionY();
    static float GetBGAnimUpdateScaleByCurSound();
    static int GetCurBackGroundAnimLevelByPassTime();                      // 0, 1 or 2 as the time runs out
    static void CalcCurBackGroundAnimID(int value, int& count, int* ids);  // ids: room for 8
    // A frame at a level pixel relative to the top layer's camera; nothing without a layer.
    static void Background_PaintSpriteFrame(CAISprite* sprite, int frame, int x, int y, int flags = 0,
                                            bool repaint = false);
    static void Background_PaintSpriteFrame(int slot, int frame, int x, int y);
    static void Background_CleanZone(int x, int y, int w, int h);
    static void Background_CleanZone(int x, int y);
    static void Background_CleanZone(CAISprite* sprite, int frame, int x, int y, int flags = 0);
    static void GetDefaultOptimizeSetting();
    static bool CreateBrickCacheTexture();   // false when the texture cannot be made
    static void Background_PaintElements();  // the background pass
    static void Background_PaintFloatingGraphics_CacheEnable();
    static void Background_PaintBricks();
    static void BuildBrickCache();
    static void PaintBallModifiers_ToBuffer();
    static int16_t m_fgStaticElementsCount, m_fgAnimElementsCount;
    static CAIObject* m_fgAnimObjects[10];  // owned
    // Tests watch the tiles and side fill drawn; the game never sets them.
    using RepeatTileObserver = void (*)(int frame, int x, int y, int columns, int rows);
    static RepeatTileObserver s_repeatTileObserver;
    using BackgroundFrameObserver = void (*)(CAISprite* sprite, int frame, int x, int y);
    static BackgroundFrameObserver s_backgroundFrameObserver;
    // What the level drawing calls that other parts build (empty or plain until they are built).
    static void PaintRacketTouchRect();
    static bool ProtagonistHasExplosive();
    static const uint8_t* GetTime();  // the time left as narrow text, for the HUD
    // ---- Object, effect and HUD painters (paint order's callees), screen-effect textures
    // Pools are visited in slot order; free slots, null entries and absent players are skipped.
    static void PaintAllFX() { PaintFX(0); }
    static void PaintAllFX(int a) { PaintFX(a); }
    static void PaintFX(int a);
    static void PaintSpecificBallTrailFX(CAIBall* ball, int a);
    static void PaintItems() { PaintItems(0); }
    static void PaintItems(int a);
    static void PaintBullets();
    static void PaintExplosions();
    static void PaintTriggers() { PaintTriggers(0); }
    static void PaintTriggers(int a);
    static void PaintBallModifiers();
    static void PaintFadeTexts();
    // The fade texts PaintFadeTexts draws: the live ones among the first min(count, 8) from the head.
    static int FadeTextsToPaint(CAIObject* out[8]);
    static void PaintBalls();
    static void PaintPlayerRackets();
    static void PaintEnemies();
    static void PrePaintEnemies();
    static void PaintBoss();
    static void PrePaintBoss();
    static void PosPaintBoss();
    static void PaintBossInterface();
    static void PaintDeadZones();
    static void PaintDeadZone(int zone);
    static void PaintDeadZone(int zone, unsigned char) { PaintDeadZone(zone); }
    static void PaintDeadZone(int zone, int dy, unsigned char);  // dy in 1/256 px, racket moved along
    static bool SetDeadZoneClippingArea(int record);             // false: nothing of the zone is in the level area
    static void PaintDeadZoneAnim(int record, int);
    static void PaintFoamAnim(int record);
    static int GetDeadZonePaintFlags(int record);  // 0, 3, 7, 4 for sides 0-3
    static void CheckFoamNeed(int record);
    static void UpdateDeadZoneAnim();
    static constexpr int k_deadZoneSpriteOrder[12] = {0, 1, 2, 0, 2, 1, 0, 2, 0, 1, 2, 0};
    static constexpr int kDeadZoneLongWaveStep = 177408;  // 693 px
    static void InitInterface();
    static void UpdateInterface();
    static void PaintInterfaceLife();
    static void PaintInterfaceTime();
    static bool HudShowsEarnings();  // modes whose HUD has no score of its own, levels with bricks
    static void PaintInterfaceEarnings();
    static void PaintGoalText();
    static void PaintGoalStarEffect(int x, int y);
    static void UpdateStarAnimation();
    static void UpdateGoalStarEffect() { UpdateStarAnimation(); }
    static void PaintForCombSystem();
    static void PaintFlickerBackGround();
    static void PaintDestroyAllBrickes();
    static void BallBorderFX_Init() {}
    static void BorderGlowFX_Init() {}
    static void BallBorderFX_Release();
    static bool IsBallBorderFXEnable() { return _nb_ball < 2; }
    static void BallBorderFX_Paint(int x, int y, int sx, int sy);  // its image is never made: nothing
    static int BallShineIndex(const CAIBall& ball);                // 4 crazy, 3 fire, 2 freezer, 1 cannon, 0
    static void RenderBallShine(int x, int y, CAIBall* ball);
    static void BltTexture(int x, int y, int w, int h, boost::intrusive_ptr<pravik::video::ITexture> texture, int mode);
    static void LoadEndLevelExpoBG();
    static void DrawEndLevelExpoBG();
    static void ReleaseEndLevelExpoBG();
    struct SEndLevelLight {
        TextureHandle texture;  // none: the beam is skipped
        int32_t x = 0, y = 0;   // base, pixels
        float angle = 0;        // radians, 0 straight up
        float speed = 0;        // radians a drawn frame
        float halfWidth = 0;    // pixels
        float limit = 0;        // radians either side
    };
    // ---- Falling items in play: ids 1-50 from the item table, 51 the star, 52-79 the gifts
    static int AddItem(int id, int x, int y, int direction);                     // long-lived off, follows a ball
    static int AddItem(int x, int y, int direction, const int* ids, int count);  // a random one of ids
    static int AddMalus(int x, int y, int direction, const int* forbidden, int count);
    static int GetItemOmbrelType(int id);  // column 0 of the item's row, 0 without one
    enum { kItemBonus, kItemMalus, kItemAddOn };
    static int GetItemType(int id);  // kItemBonus, kItemMalus or kItemAddOn
    static bool IsItemChangeable(int id);
    static void InitItems();
    static void ClearItems();
    static void UpdateItems();
    static void ItemsCollideRacket(int slot, CAIRacket* racket);
    static int ItemSoundId(int id);  // -1: a malus that plays nothing
    static void PlayItemSound(int id);
    static int ItemEffectType(int id);
    static EffectImpl* PlayItemEffect(int id, int x, int y, CAIRacket* racket);  // may be null
    // The collect effect's rotation (x, y, z, w) for a racket's orientation; true when a side-wall
    // racket's effect goes on a dummy node, turned a quarter.
    static bool ItemEffectRotation(int orientation, float* xyzw);
    static void ItemsCollideGoalTrigger(int slot, int x, int y);
    static void ExplodeItem(int slot);
    static void ExplodeFollowingItems(CAIBall* ball);
    static void RemoveAllItems();
    static CAIObject* GetItem(int slot) { return slot >= 0 && slot < kItemSlots ? _items_instance[slot] : nullptr; }
    static void AddMoney(long long amount);  // money and statistic 15, saturating
    // ---- Object pools of level play: animations, fade texts, bullets, explosions, physical objects
    static void InitFX();
    static void ClearFX();
    static void AddFX(int sprite, int anim, int palette, int x, int y, int renderFlags);
    static void AddFX(int sprite, int anim, int palette, int x, int y) { AddFX(sprite, anim, palette, x, y, 0); }
    static void UpdateFX();
    static void UpdateAllFX();
    static void InitFadeTexts();
    static void ClearFadeTexts();
    // 0-47 the slot taken, -1 not added (ring full or no text), -2 refused by a more important text
    static int AddFadeText(wchar_t* text, int colour, int x, int y, int rise, int durationMs, unsigned char banner,
                           int blinkHigh, int blinkLow, int replaceType, int worldAnchored, int direction,
                           int priority);
    static void AddRacketFadeText(wchar_t* text, int colour, CAIRacket* racket, int replaceType, int dy);
    static void AddRacketFadeText(wchar_t* text, int colour, CAIRacket* racket, int replaceType)
    {
        AddRacketFadeText(text, colour, racket, replaceType, 0);
    }
    static void AddRacketFadeText(int stringId, int colour, CAIRacket* racket, int replaceType, int dy);
    static void AddRacketFadeText(int stringId, int colour, CAIRacket* racket, int replaceType)
    {
        AddRacketFadeText(stringId, colour, racket, replaceType, 0);
    }
    static void UpdateFadeTexts();
    static void CancelMessage(int replaceType);
    static void CancelAllMessages();
    static int GetFadeTextCount() { return s_messageCount; }
    static int GetReplaceableSlot(int replaceType, int priority);
    static int NextIndex(int i) { return (i + 1) % 48; }
    static int AdvanceIndex(int i, int n) { return (i + n) % 48; }
    static void InitBullets();
    static void ClearBullets();
    static void UpdateBullets();
    static void InitExplosions();
    static void ClearExplosions();
    static void AddExplosion(int x, int y, int value);
    static void UpdateExplosions();
    static void UpdatePhisicals();
    static void ForceDeletionOfPhisicals();
    static void ClearPhisicals();
    static void ClearIngameObjects();  // rackets, ball references and the pools' objects
    static void ClearLevelData();      // maps, templates, masks and brick groups
    static void ClearIngameData();     // the whole level: what a new level must not find
    static void ClearEndlessBlockMasterLevelData();
    static CAIObject* GetPhisical(int i)
    {
        return i >= 0 && i < _nrPhisical && i < 200 ? _phisical_instances[i] : nullptr;
    }
    static void SetFlash(int ms);
    static void UpdateFlash();
    static void DisableFlash() { s_flash = false; }
    static pravik::scene::ISceneNode* GetDummyNode();
    static int ComputeActiveParticles() { return 0; }
    // ---- Movable structures and ball modifiers
    // The moving bricks' collision reads the structures' brick lists through these four.
    static int GetMovableStructureCount() { return _num_movables; }  // slots in use, some may be empty
    static CAIObject* GetMovableStructure(int i);                    // null outside the table or for an empty slot
    static int GetMovableStructureBrickCount(int i);                 // entries of its brick list, 0 without one
    static int GetMovableStructureBrick(int i, int entry);           // a group index, -1 empty or outside
#include "game/play/CAIGame_structures.inc"
    // ---- Camera, paths, cinematics, level script, triggers, dead zones and super-shot targets
    // Paths: the balls' own paths (0-29) come first, then the level's; appends past 50 paths or
    // 140 nodes are refused (-1). Getters answer 0 (or -1 for ids) for a path that does not exist.
    static void InitPath();
    static void ClearPath();
    static bool IsValidPath(int path);
    static int GetPathLength(int path);
    static int GetPathStartNode(int path);
    static int GetNodeX(int node);
    static int GetNodeY(int node);
    static int GetNodeFromPath(int path, int i);
    static int GetLastNode(int path);
    static int GetNextNode(int path, int i, unsigned char loop);  // -1 at the end unless loop
    static int GetPathOmbrelId(int path);
    static int GetPathIndexByOmbrelId(int editorId);
    static int GetRandomPath();
    static int GetDistanceToNode(int path, int from, int to);
    static int GetNearestNodeInPath(int path, int x, int y);
    static int64_t DistToNodePow(int node, int x, int y);
    // Camera: the view's top-left corner in 1/256 px; limits are {left, right, top, bottom}.
    static int ViewWidthUnits();   // (screen width - 2 x left border) x 256
    static int ViewHeightUnits();  // level display height x 256
    // The top a ball bounces off: the view's while the camera climbs or is held, else the level's.
    static int BallCeiling();
    static void InitCamera();
    static void ClearCameraLimits();
    static void InitCameraLimits();
    static void SetCurrentCameraLimit(int id, int left, int right, int top, int bottom);
    static void ComputeOrientationOfCameraLimits();
    static void UpdateCamera();
    static void UpdateCameraFollowBall();
    static void UpdateCameraGoToTarget();
    static void UpdateCameraFree();
    static void UpdateCameraGoingUp();
    static void CameraMove(int dirX, int dirY, int speed);
    static void SetCameraPosition(int x, int y);
    static void SetCameraTarget(int x, int y);
    static void SetCameraState(int state) { s_cameraState = state; }
    static int GetCameraState() { return s_cameraState; }
    static void SetCameraSpeed(int speed) { s_linearSpeed = speed; }
    static int GetCameraSpeed() { return s_linearSpeed; }
    static void SetCameraShake(unsigned char on) { s_cameraShake = on != 0; }
    static void SetCameraLoopOffsetY(int offset) { s_cameraLoopOffsetY = offset; }
    static void SetCameraReachedTarget(unsigned char reached) { s_cameraReachedTarget = reached != 0; }
    static bool CameraReachedTarget() { return s_cameraReachedTarget; }
    static void UndoShakeMovement();
    static int GetCameraDistanceToTarget();
    static bool CheckAndSetCameraLimit(int tx, int ty);
    static int ApplyCameraLimitToTargetPosition();  // bit 1: x clamped, bit 2: y clamped
    static int GetCameraLimitContainer(int x, int y);
    static bool RectInCameraLimit(int id, int x, int y, int w, int h);
    static bool RectInCurrentCameraLimit(int x, int y, int w, int h);
    static bool IsInCamera(int x, int y, int w, int h);
    static bool IsCameraStatic();
    static bool CameraChangedCameraLimit() { return s_lastCameraLimitId != s_currentCameraLimitId; }
    static bool IsAnyCameraLimitActive() { return s_currentCameraLimitId != -1; }
    // Camera paths: 20 nodes {x, y, wait, travel, continue, text} over at most 5 paths.
    static void InitCameraPath();
    static void ClearCameraPath();
    static void StartNewCameraPath(int firstNode);
    static int GetCameraPathNodeIndex(int node) { return node * 6; }
    static void ActivateCameraPath(int path);
    static void UpdateCameraPath();
    static void DeactivateCameraPath();
    // Super-shot target points {x, y, camera limit}.
    static void SetRoomOfCurrentTargets();
    static void ClearTargets();
    static void AddTarget(int x, int y) { AddTarget(x, y, -1); }
    static int TargetInCameraLimitId(int limitId);
    static int GetTargetInRect(int x, int y, int w, int h);
    static int GetTargetPointPosX(int i);
    static int GetTargetPointPosY(int i);
    static int GetNearestTarget(int x, int y);
    static int GetTargetInRange(int x, int y, int angle, int halfRange);
    // Cinematics
    static void InitCinematics();
    static void BeginCinematic(unsigned char canSkip, unsigned char blackFrames);
    static void BeginCinematic(unsigned char canSkip) { BeginCinematic(canSkip, 1); }
    static void EndCinematic();
    static bool CanSkipCinematic() { return s_canSkipCinematics; }
    static bool UseBlackFrames() { return s_useBlackFrames; }
    static void UpdateCinematic();
    static void UpdateCinematicFrames();
    static void UpdateEnemiesInCinematic() { s_updateEnemiesInCinematic = true; }
    static void UpdateBallsInCinematic() { s_updateBallsInCinematic = true; }
    static void UpdateItemsInCinematic() { s_updateItemsInCinematic = true; }
    static void UpdateRacketsInCinematic() { s_updateRacketsInCinematic = true; }
    static void AddCameraFadeText(int textId, int time, int x, int y, unsigned char banner, int a, int b,
                                  int priority = 0);
    // Triggers (positions in pixels here, stored x 256); -1 when 40 exist.
    static int AddTrigger(int editorId, int type, int x, int y, int w, int h, int eventId, int repeat, int value8,
                          int value9, unsigned char enabled, int sprite);
    static int AddTriggerUnits(int x, int y, const int* parameters, int sprite);  // x, y in 1/256 px
    static int AddKeyHoleTrigger(int editorId, int x, int y, int exitDirection, int eventId, int attraction,
                                 int angularVariation, unsigned char enabled);
    static int AddHitBricksTrigger(int editorId, int x, int y, int w, int h, int eventId, int repeat,
                                   unsigned char enabled);
    static void InitTriggers();
    static CAIObject* GetTrigger(int i);  // null outside the table
    static int GetTriggerState(int i);
    static void UpdateTriggers();
    static void ExecuteInitialTriggers();
    static void SetTriggerStateByOmbrelID(int editorId, unsigned char on);
    static void SetTriggerEventByOmbrelID(int editorId, int eventId);
    static void ReleaseBallFromKeyHole(int editorId);
    static bool AreEnemiesAreaInRect(int x, int y, int w, int h);
    static bool AreDestroyNeededStructuresInRect(int x, int y, int w, int h);
    // Dead zones: eleven values each in s_deadZone (1/256 px).
    enum { DZ_X, DZ_Y, DZ_W, DZ_H, DZ_STATE, DZ_START_INACTIVE, DZ_ID, DZ_DIRECTION, DZ_RACKET, DZ_EDGE_A, DZ_EDGE_B };
    static int DeadZoneField(int zone, int field);  // 0 outside the table
    static void SetDeadZoneField(int zone, int field, int value);
    static void InitDeadZonesData();
    static void InitDeadZones();
    static void UpdateDeadZones();
    static bool BallInDeadZone(CAIBall* ball, int zone);
    static int GetDeadZoneState(int zone);
    static void SetDeadZoneState(int zone, int state);
    static int GetDeadZoneOmbrelId(int zone);
    static void SetDeadZoneStateByOmbrelId(int editorId, unsigned char on);
    static void SetDeadZonePosY(int zone, int y);
    // Super shot
    static int BricksInRectForSuperShot(int x, int y, int w, int h);  // 0-6
    static bool IsBrickAvailableForSuperShot();
    static bool IsEnemyInCamera();
    static bool IsEnemyAvailableForSuperShot();
    static bool IsTargetAvailableForSuperShot();
    static bool IsSuperShotTargetAvailable();
    static void InitAbsorber();
    static void UpdateHelpBonus();
    // ---- World map, level selection and the hubs
    void StateIslandInit();
    void StateIslandUpdate();
    void StateIslandPaint();
    void StateIslandExit();
    static int ComputeLastUnlockedWorld();                  // -1 when location 0 is locked
    static void IslandStarPlace(int mark, int& x, int& y);  // logical place of star mark 0-14
    static void PaintBlackStars_Island();
    static void PaintGeneralStars_Island(int slot);
    static void PaintGoldStars_Island(int slot);
    static void PaintIslandCarousel();
    static void StartBackTranslation(int mode, int anim);
    static int UpdateBackTranslation();
    static void SetMMCursorInOptions();
    void game_handleMessage_STATE_SELECT_WORLD_LEVEL(int kind);
    void SelectWorldLevelScreenInit(int interactive);
    void SelectWorldLevelScreenUpdate();
    void SelectWorldLevelScreenPaint();
    void SelectWorldLevelScreenExit();
    static void SelectWorldLevelScreenProcessInput();
    static void ProcessLevelSelectionInput();
    static void ProcessSecretLevelSelectionInput();
    static void SelectWorldLevelScreenSetFocusPosition(int level, int secret);
    static int GetSelectedLevelIndex();
    static int GetGivenLvAreaId(int index);  // layout element of a touch-list button
    static int GetLevelGraphicElement(int level, int secret);
    static void PaintSelectWorldLevelBB();
    static void StartChosenLevel();  // the tutorial question or the loading into the level start
    void game_handleMessage_STATE_SELECT_LEVEL(int kind);
    void StateSelectLevelInit();
    void StateSelectLevelUpdate();
    void StateSelectLevelPaint();
    void game_handleMessage_STATE_OPTIONS_MAIN_MENU(int kind);
    void game_handleMessage_STATE_INFORMATION(int kind);
    void game_handleMessage_STATE_RECORD(int kind);
    void StateBonusSettingInit();
    void StateBonusSettingUpdate();
    void StateBonusSettingPaint();
    void StateBonusSettingExit();
    void StateOptionsMainMenuInit();
    void StateOptionsMainMenuUpdate();
    void StateOptionsMainMenuPaint();
    void StateOptionsMainMenuExit();
    void StateInformationInit();
    void StateInformationUpdate();
    void StateInformationPaint();
    void StateInformationExit();
    void StateRecordInit();
    void StateRecordUpdate();
    void StateRecordPaint();
    void StateRecordExit();
    static std::string ShareLinkUrl();
    static int HubCaptionFrame(int state, int language, int brick);  // sprite 110's frame, -1 for text

    // ---- The statics
    // Level play's pools: ball, falling item and enemy slots.
    static constexpr int kBallSlots = 32, kItemSlots = 120, kEnemySlots = 20;
    // s_cameraState: following the protagonist ball, going to a target, moving freely, climbing
    // (the view scrolls up and closes the level above it), held (nothing moves; closed above too).
    enum { kCameraFollow, kCameraGoToTarget, kCameraFree, kCameraClimb, kCameraHeld };
#define QX_VALUE(type, name, start) static type name;
#define QX_ARRAY(type, name, dims, start) static type name dims;
#define QX_OBJECT(type, name) static type name;
#include "game/controller/CAIGame_statics.inc"
#undef QX_VALUE
#undef QX_ARRAY
#undef QX_OBJECT
#include "game/level/CAIGame_level.inc"
    static const uint8_t __temp_order_1000[3];
    static const uint8_t __temp_order_0100[3];
    static const uint8_t __temp_order_0010[3];
    static const uint8_t __temp_order_0001[3];

    // ---- Instance members
    int32_t m_cheatMenuState = 0;
    CStringManager* m_pStringManager = nullptr;  // owned; also g_pStringManager
    bool m_bMenuEffectsCreated = false;
    EffectImpl* m_pMenuEffects[6] = {};  // owned
    struct DestroyAllBricks {
        bool running = false;
        bool unlimited = false;
        int32_t brightness = 0;
        int32_t timer[2] = {};
        int32_t counter[2] = {};
        int32_t phase = 0;
    } m_destroyAllBricks;
    std::stack<int32_t, std::deque<int32_t>> m_returnStates;
    int32_t m_oneButtonMessageKind = -1;
    int32_t m_equipFocus = 2;
    int32_t m_equipFocusOnEntry = 2;
    bool m_oneButtonMessageShown = false;
    struct SlotMachine {
        int32_t reels[3][3] = {};
        int32_t state = 0;
        int32_t reelCounters[3] = {};
        int32_t timer = 0;
        uint8_t flags[4] = {};
        bool won = false;
        CAIObject* object = nullptr;
        bool active = false;
    } m_slotMachine;
    CGameAchievement m_achievement;
    CAIRacket* m_pSuperAddonRacket = nullptr;
    struct {
        bool active = false;
        int32_t values[3] = {};
    } m_superShooter;
    struct {
        bool active = false;
        int32_t value = 0;
    } m_biggerRacket;
    struct {
        void* target = nullptr;
        bool active = false;
        int32_t value = 0;
    } m_superAbsorber;

    // --- in-level screens ---
    static int64_t lostVal;  // money a continue after a loss costs
    // Tutorial pop-ups: false when refused (box outside 0-67, shown before, not story mode, boss
    // level, waiting for the ball, switched off, ten queued). Positions relative to the camera
    // are level pixels, else screen pixels.
    static constexpr int kPopupTextSize = 512;
    static bool addPopupBoxData(int x, int y, int a, int b, int box, CAIObject* object, bool relativeToCamera);
    static void addPopupBoxData(int x, int y, int a, int b, int box, CAIObject* object);
    static void DropFrontPopupBox();
    static wchar_t s_popUpBoxText[10][kPopupTextSize];  // queued texts, wrapped in place
    static CAIObject* s_popUpBoxObject[10];             // not owned
    void game_handleMessage_STATE_GAME_POPUP_BOX(int kind);
    void StateInGamePopupBoxInit();
    void StateInGamePopupBoxUpdate();
    void StateInGamePopupBoxPaint();
    void StateInGamePopupBoxExit();
    static void PaintIngamePopupBoxText(int x, int y, int width, int height, wchar_t* text, int textHeight);
    static void PaintIngamePopupBoxFadeScreen(int x, int y, int width, int height);
    // Pause menu and in-level options
    void game_handleMessage_STATE_INGAME_MENU(int kind);
    void StateInGameMenuInit();
    void StateInGameMenuUpdate();
    void StateInGameMenuPaint();
    void StateInGameMenuExit();
    void game_handleMessage_STATE_IGM_OPTIONS(int kind);
    void StateIGMOptionsInit();
    void StateIGMOptionsUpdate();
    void StateIGMOptionsPaint();
    void StateIGMOptionsExit();
    static int PauseMenuFirstRow();  // (11 - entries shown) / 2
    static void StepTiltControl();
    // Level play: tilt steering, the first pop-up, the bomb button
    static void GetPosFromAngle(double degrees, bool horizontal, pravik::core::vector2d<float>& out);
    static void GetOffsetFromAngle(double degrees, bool horizontal, pravik::core::vector2d<float>& out);
    void UpdateTiltSteering();
    static void QueueFirstPopupBox();
    // Confirm and message boxes
    void game_handleMessage_STATE_CONFIRM(int kind);
    void StateConfirmInit();
    void StateConfirmUpdate();
    void StateConfirmPaint();
    void StateConfirmExit();
    void game_handleMessage_STATE_MESSAGE(int kind);
    void StateMessageInit();
    void StateMessageUpdate();
    void StateMessagePaint();
    void StateMessageExit();
    void ConfirmAnswer(bool yes);
    static int ConfirmDefaultAnswer(int kind);  // 0 yes, 1 no
    static int GalleryGiftPrice(int page, int item);
    static void PaintNewConfirmMenus(int questionText);
    // Level start, level complete, location complete
    void game_handleMessage_STATE_LEVEL_START(int kind);
    void StateLevelStartInit();
    void StateLevelStartUpdate();
    void StateLevelStartPaint();
    void StateLevelStartExit();
    void game_handleMessage_STATE_LOCATION_COMPLETE(int kind);
    void StateLocationCompleteInit();
    void StateLocationCompleteUpdate();
    void StateLocationCompletePaint();
    void StateLevelCompleteInit_Loading();
    void StateLevelCompleteUpdate_Loading();
    void StateLevelCompletePaint_Loading();
    void LevelCompleteButton(int button);  // 1 retry, 2 world map, 3 next
    static void RestartLoadingFromLevelComplete(int type, int next);
    static void OpenLevelCompleteHighScoreSfx();
    static void UpdateLevelCompleteHighScoreSfx();
    static void CloseLevelCompleteHighScoreSfx();
    // --- shop, equipment and slot machine ---
    void game_handleMessage_STATE_SHOP(int kind);
    void StateShopInit();
    void StateShopUpdate();
    void StateShopPaint();
    void StateShopExit();
    void game_handleMessage_STATE_SHOP_BUY(int kind);
    void StateShopBuyInit();
    void StateShopBuyUpdate();
    void StateShopBuyPaint();
    void StateShopBuyExit();
    // The shop table's value, 0 past a short row or for an upgrade outside the table.
    static int ShopValue(int upgrade, int column);
    static int ShopMaxLevel(int upgrade);                 // the table's maximum, at most 3
    static bool ShopStepForSale(int upgrade, int level);  // its price and stars are in the row, not negative
    // -1 when the stars are short or the step is not for sale, else the money left after paying
    // the step from `level` (negative when the money is short).
    static int64_t CheckRequisites(int upgrade, int level);
    static int BuyItem(int upgrade, unsigned char apply);  // 1: the next level can be (was) bought
    static int SelectedShopUpgrade();                      // the buy list's selected upgrade, -1 above the window
    static void RecoverShopBuyLayerAnimation(int category);
    static void ClearShopBuyLayerAnimation(int category);
    // Consumables 0 extra life, 1 bomb, 2 super absorber, 3 super shooter, 4 bigger racket.
    static int WillPurchaseOverflow(int consumable, int amount);  // 1: adding would wrap the count
    static int EquipCardX(int item);                              // the centre of item 2-4's card
    static void EquipRacket();           // in play: switches on the equipped add-ons not on yet
    static void PaintBombButton();       // the HUD's bomb button and count (switch cleared)
    static bool ActivatePurchaseMenu();  // the bomb button in play: true when it took the frame
    // The level music's play position; false without a playing music.
    static bool MusicCursor(float& seconds);
    static void SetMusicCursor(float seconds);
    // The level start's equipment button while the build switch is clear: true while its press
    // runs (the level start then reads nothing else).
    bool UpdateLevelStartEquipButton();
    void PaintLevelStartEquipButton();
    int32_t m_equipButtonDelay = 0;  // frames until a pressed equipment button acts
    void game_handleMessage_STATE_EQUIP_MENU(int kind);
    void StateEquipMenuInit();
    void StateEquipMenuUpdate();
    void StateEquipMenuPaint();
    void StateEquipMenuExit();
    // The slot machine (its own screen 52, and undrawn inside the level-complete screen).
    static int SlotPrize(int symbol);  // the consumable a winning symbol pays
    int SlotPaylineSymbol(int reel) const;
    void InitSlotMachine();
    void StartMachine();
    void UpdateMachine();
    void EndSlotMachine();
    void BackFromSlotMachine();
    void CallbackFBPublish(int result);  // 1 published, 0 closed; main thread, between frames
    void CallbackFBDialogInform(int& language, int& postType, int& score);
    void PaintSlotMachine();
    void LeaveSlotMachineToMap();
    void SnapReel(int reel);
    void PaySlotPrize();
    void game_handleMessage_STATE_SLOT_MACHINE_MENU(int kind);
    void StateSlotMachineMenuInit();
    void StateSlotMachineMenuUpdate();
    void StateSlotMachineMenuPaint();
    void StateSlotMachineMenuExit();
    int32_t m_slotSpeed = 40;               // position hundredths a turning reel moves a frame
    bool m_slotLeft = false;                // the player is done with the machine
    int32_t m_slotMachineReturnState = 20;  // where state 52 goes afterwards

private:
    using Handler = void (CAIGame::*)(int kind);
    static const Handler* Handlers();
    static CAIGame* s_instance;

    // --- enemies and test lines ---
public:
    static void TestLine(const char* words);   // a script's test line; ignored without a script
    static void TestSeamFrame();               // the followed target, each frame of play
    static void TestSeamReset();               // forgets what a test line left running
    static bool TestSeamSlotDraw(bool drawn);  // the slot machine's draw, or a win a test line asked for
    // The table of enemies (slots 0 .. s_enemyCount - 1 during play)
    static void InitEnemyInstanceArray();               // level start: count 0, y ordering off
    static void ClearEnemies();                         // level end: deletes and nulls the used slots
    static CAIEnemy* GetEnemy(int i);                   // null past the count
    static CAIEnemy* GetEnemyByOmbrelId(int editorId);  // the first in slot order, or null
    static void EnableDisableEnemyByOmbrelId(unsigned char on, int editorId);
    static int GetEnemiesLeft();  // existing and not dying
    static void UpdateEnemies();  // not the bosses
    static void UpdateBosses();   // only in a boss level
    static void InitBossesLevel();
    static int KillAllEnemies();  // 1 while one in the camera limit was still alive
    static void HitEnemies(int x, int y, int power, int kind);
    static void CheckEnemiesCollision(CAIBrick* brick);  // a thrown brick over enemies
    static void SetCinematicEnemy(CAIEnemy* enemy);
    static void UpdateBossSpeedIncrement(int progression);  // balls speed up 5 per percent
public:
    // --- front end: settings, game modes, extras and the cheat menu ---
    static void Menu_DisableItem(int id, unsigned char remove);  // the current list's entry `id`
    static constexpr int kMenuStringSize = 256;                  // what GetMenuString writes at most, end mark included
    static void GetMenuString(int id, wchar_t* out);             // on/off entries name their setting
    void game_handleMessage_STATE_GAME_MODES(int kind);
    void StateGameModesInit();
    void StateGameModesUpdate();
    void StateGameModesPaint();
    void StateGameModesExit();
    static void PaintGameModesCarousel();
    static void DoAction(int id);   // a game mode's start by its menu entry; others do nothing
    static bool AllLevelsInGold();  // a gold star on all 105 level slots
    void game_handleMessage_STATE_GAME_SETTING(int kind);
    void StateGameSettingInit();
    void StateGameSettingUpdate();
    void StateGameSettingPaint();
    void StateGameSettingExit();
    void game_handleMessage_STATE_CONTROL_SETTING(int kind);
    void StateControlSettingInit();
    void StateControlSettingUpdate();
    void StateControlSettingPaint();
    void StateControlSettingExit();
    void game_handleMessage_STATE_LANGUAGE_SETTING(int kind);
    void StateLanguageSettingInit();
    void StateLanguageSettingUpdate();
    void StateLanguageSettingPaint();
    void StateLanguageSettingExit();
    static void BackButtonSize(int& w, int& h);  // the touch sprite's frame 31; 0 x 0 without it
    static void CreateBackButtonPlayer();        // at the bottom right, idle
    static void PaintMenuBackground();           // frame 22 of GUI sprite 32 (76 in modes 0 and 3)
    static void ReleaseGUISprite(int slot);
    void game_handleMessage_STATE_SOUND_SETTING_NEW(int kind);
    void StateSoundSettingNewInit();
    void StateSoundSettingNewUpdate();
    void StateSoundSettingNewPaint();
    void StateSoundSettingNewExit();
    // A slider's drag: result 1 lowers, 2 raises by distance x 100 / (track - knob); 0-100.
    static int SliderStep(int volume, int result, int distance, int trackWidth, int knobWidth);
    static int SliderKnobX(int volume, int trackWidth, int knobWidth);  // logical, without offsets
    void game_handleMessage_STATE_ACHIEVEMENT(int kind);
    void StateAchievementInit();
    void StateAchievementUpdate();
    void StateAchievementPaint();
    void StateAchievementExit();
    static void SetAchievementLayerValue();  // the current page's rows into layer 4
    // Per cent of the banner's icons of height iconHeight with `queued` shown; at least 50.
    static int AchievementBannerScale(int queued, int iconHeight, int screenHeight);
    static void PaintPageIndicator(int page, int pages, int dy, COLOR_NAME colour);  // "%d / %d", layer 35
    static void ClipPagerArrows(int page, int pages);  // layer 35 without the arrow that leads nowhere
    void game_handleMessage_STATE_GALLERY(int kind);
    void StateGalleryInit();
    void StateGalleryUpdate();
    void StateGalleryPaint();
    void StateGalleryExit();
    static int64_t GiftPrice(int gift);    // gift x 25000 + 100000
    static bool GiftAffordable(int gift);  // not owned and within the money
    static void BuyGift(int gift);         // owned, paid, counted, saved; the confirm's yes
    static int GalleryNextItem();          // -1 when no slot after the tapped one is affordable
    static int GalleryPrevItem();
    static void ClearGalleryLayerAnimtion();
    static void ClearPageLayerAnimation();
    void game_handleMessage_STATE_HELP(int kind);
    void StateHelpInit();
    void StateHelpUpdate();
    void StateHelpPaint();
    void StateHelpExit();
    void game_handleMessage_STATE_ABOUT(int kind);
    void StateAboutInit();
    void StateAboutUpdate();
    void StateAboutPaint();
    void StateAboutExit();
    // The level editor (game/screens/CAIGame_editor*.cpp): a player's level FILE in FOLDER, a new
    // one when FILE is empty; the editor's own state lives in its files.
    void game_handleMessage_STATE_LEVEL_EDITOR(int kind);
    static void OpenLevelEditor(const std::string& folder, const std::string& file);
    void game_handleMessage_STATE_HIGHSCORE(int kind);
    void StateHighScoreInit();
    void StateHighScoreUpdate();
    void StateHighScorePaint();
    void StateHighScoreExit();
    static int StartPageByPage(int type, int title);  // 0 help, 1 about, 2 high scores; the about text's height
    static void UpdatePageByPage();
    static void PaintPageByPage();  // nothing before the reveal's 500 ms
    static void PaintPageByPageHelp();
    static void PaintPageByPageAbout();
    static void PaintPageByPageHighScores();
    static int HelpPageText(int page);  // text id of help page 0-19, 0 outside
    static bool PageRevealed();
    static COLOR_NAME PageTextColour();
    static void EnterPages();  // soft keys, window animation, GUI sprite 32
    static void LeavePages(int next);
    static void PaintPagesFrame(int panelY, int panelH);
    static int StartAboutText();
    static void UpdateAboutText();
    static int AboutScrollStep(int speed, int frameMs);  // pixels, at least 1 up while the speed is negative
    static int AboutWrap(int y, int height);
    static void FormatStatistic(int64_t value, int shown, wchar_t* out);  // 0 "%d", 1 time, 2 number, 3 money
    void game_handleMessage_STATE_CHEATS(int kind);
    void game_handleMessage_STATE_CUSTOM_LEVELS(int kind);  // game/screens/CAIGame_customlevels.cpp
    static const int CHEAT_UNLOCK_CODE[5];
    static uint8_t* CheatBooleans();  // the switches the menu shows
    static void ResetCheatData();     // God Mode and Unlock All off
    static void SetCheatState(int subState);
    static int CheatSubState();
    static void CheatStateInit();
    static void CheatStateUpdate();
    static void CheatStatePaint();
    static void CheatStateExit();
    static void UpdateSelectionPress(int option);  // toggles a cheat switch and runs what it does
    static void SetCheatText(wchar_t* text, int ms);
    static void RenderCheatText();
    static void SwitchGodMode();
    static void CheatUnlockAll();
    static void CheatUnlockUpdate();                    // the hidden access; no screen runs it
    static int TouchZoneAnim(int location, bool wide);  // sprite 63's band of a location
    void game_handleMessage_STATE_SOUND_SETTING(int kind);
    void StateSoundSettingInit();
    void StateSoundSettingUpdate();
    void StateSoundSettingPaint();
    void StateSoundSettingExit();
    void game_handleMessage_STATE_OPTIONS(int kind);
    void StateOptionsInit();
    void StateOptionsUpdate();
    void StateOptionsPaint();
    static void OptionsEntryAction(int id);  // an entry of the older options list, confirmed
    void game_handleMessage_STATE_SOUND_QUESTION(int kind);
    void StateSoundInit();
    void StateSoundUpdate();
    void StateSoundPaint();

public:
    // --- end of level: scoring, progress, win animations, special end, host pictures ---
    static int GetStarsLeft();  // collectable stars not yet collected
    static bool IsNormalLevelPrefect();
    static bool IsBossLevelPrefect();
    static bool IsLevelCleared();                               // a boss level only in story mode, over half its time
    static void GetMultiplierText(int pickups, wchar_t* text);  // "x1.3" in the language's form; 32 units
    static void GetEndLevelStatisticRightSide(int row, wchar_t* text);  // empty for other rows
    static void GetEndLevelStatisticRightSideBoss(int row, wchar_t* text);
    static void ProcessLevelStats();  // once per won level
    static void ProcessLevelStats_Story();
    static void ProcessLevelStats_InstantPlay();
    static void ProcessLevelStats_BossRush();
    static void ProcessSecretLevelStats_Story();
    static void ProcessBossLevelStats_Story();
    static void ProcessRegularLevelStats_Story();
    static void AwardLevelStars(int level, bool locationFlag);
    static void ApplyFoundGift();
    static void LevelEndChooseNextState();  // the loading, then the state after it
    static void LevelEndChooseNextState_Story();
    static void LevelEndChooseNextState_InstantPlay();
    static void LevelEndChooseNextState_BossRush();
    static void LevelEndChooseNextState_Endless();
    static void LoadThenShow(int loadingType, int next);
    // A level of a location in a game mode, through the loading screen, then the state `next`.
    static void StartLevel(int mode, int location, int level, int loadingType = LOADING_TYPE_GAMEPLAY,
                           int next = STATE_LEVEL_START);
    static int GetFBPostType();           // 0 plain, 1 boss level, 2 a new achievement
    static void LoadWinLevelAnimsData();  // the open pack's goal star and its texts
    static void ResetWinLevelAnimsData();
    static void ReleaseWinLevelAnimsArrays();
    // State 16: what remains of play leaves the screen.
    void game_handleMessage_STATE_END_LEVEL_ANIMATIONS(int kind);
    void StateEndLevelAnimationsInit();
    void StateEndLevelAnimationsUpdate();
    void StateEndLevelAnimationsPaint();
    static void CheckEndLevelAnimationsStateChange();
    static void MakeRacketsDisappear();
    static int GetRacketsDisappearing();
    // State 17: the goal star's flight and the star explosions.
    void game_handleMessage_STATE_END_LEVEL_EXPLOSION(int kind);
    void StateEndLevelExplosionInit();
    void StateEndLevelExplosionUpdate();
    void StateEndLevelExplosionPaint();
    void StateEndLevelExplosionExit();
    static void UpdateWinLevelAnimsData();
    static void PaintWinLevelAnimsData();
    static void UpdateEndLvlText();
    static void PlayBigStarExplodeEffect(int x, int y);
    // Tests watch the star explosions (screen pixels); the game never sets it.
    using StarExplosionObserver = void (*)(int x, int y);
    static StarExplosionObserver s_starExplosionObserver;
    static void AddEndLevelExplosionEffect();
    static void UpdateEndLevelAnimationsUnder();
    static void UpdateEndLevelAnimationsOver();
    static void PaintEndLevelAnimationsUnder();
    static void PaintEndLevelAnimationsOver();
    static void OpenHostPicture(int textId);  // state 13 with a host text, from a win
    // State 14: the end panel of the modes other than story and instant play.
    void game_handleMessage_STATE_LEVEL_SPECIALEND(int kind);
    void StateLevelSpecialEndInit();
    void StateLevelSpecialEndUpdate();
    void StateLevelSpecialEndPaint();
    void StateLevelSpecialEndExit();
    // State 13: a host slides in and tells the story.
    void game_handleMessage_STATE_SHOW_BABE(int kind);
    void StateShowBabeInit();
    void StateShowBabeUpdate();
    void StateShowBabePaint();
    void StateShowBabeExit();
    static void LoadBabe(int host);  // hosts 0-6 into sprite slot 2; others load nothing
    static void UnloadBabe();
    static void ShowBabe();
    static void DrawBabeText();
    static void CloseBabeDialog();
    static int BabeHostNumber();  // column 0 of the location's row, -1 without one
    static constexpr int kBabeLinesPerPage = 6;

    // --- add-ons, super add-ons, bomb, game modes, combo ---
public:
    // Super add-ons and the bomb (game/play/CAIGame_supers.cpp)
    static void InitSuperAddon();
    static void InitSuperShooter();
    static void InitSuperRacketBigger();
    static void InitSuperAbsober();
    static void UseSuperShooter();
    static void UseSuperRacketBigger();
    static void UseSuperAbsober();
    static void CancelSuperShooter();
    static void CancelSuperRacketBigger();
    static void CancelSuperAbsober();
    static void CancelAllSupperAddon();
    static CAIRacket* ChooseSuperAddonRacket();  // null: no racket in view
    static void UpdateSuperAddon();
    static void UpdateSuperShooter();
    static void UpdateSuperRacketBigger();
    static void UpdateSuperAbsober();
    static bool BombBallQualifies();
    static bool IsBombRunning();
    static void InitGameData();
    static void StartDestroyAllBricks(bool flag);
    static void UpdateDestroyAllBrickes(int ms);
    static void UpdateSuperBomb();               // an idle bomb button follows whether a bomb may go off
    static int DestoryAllBricks(int zonesOnly);  // 1 when nothing is left to destroy
    // The absorber's pull on a ball (game/play/CAIGame_absorber.cpp)
    static int GetBallDist(const CAIBall* ball, const CAIRacket* racket);
    static bool CanStartBoost(const CAIBall* ball, const CAIRacket* racket);
    static void ApplyBoost(CAIBall* ball, CAIRacket* racket);
    // Game modes (game/play/CAIGame_modes.cpp)
    static const int32_t _pong_param_angle[5];
    static const int32_t _pong_param_speed[5];
    static bool IsBossLevelIndex(int mode, int level);
    static int PongArena(int lastRandomLevel);
    static void InitMultiplayer();
    static void InitEndlessModePong();
    static CAIRacket* PongOpponent();
    static bool NewPongRally();  // true when a rally was started
    static void UpdateMultiplayer();
    static void UpdateEndlessModePong();
    static void SteerPongOpponent(CAIRacket* opponent, int ballX);
    static void GiveModeEightAddon();
    // Combo counter and level music (game/play/CAIGame_combo.cpp)
    static void InitForCombSystem();
    static void DestroyForCombSystem();
    static void CombSystemEvent_CombFaild();
    static bool IsCombing();
    static int GetCombCount() { return s_nCombCount; }
    static void UpdateForCombSystem();
    static void CalcCombNumAnimByCount(int count, int& tensAnim, int& onesAnim, int& tensEffect, int& onesEffect);
    static int ChooseLevelMusic();
    // --- level play: stable ball ids ---
public:
    static int GetBallPoolSlot(const CAIBall* ball);  // 0-29, fixed while the ball lives; -1 none
};

extern CStringManager* g_pStringManager;

// Save-file globals: the version the record was first made under, the program's version, the
// review flag and the finished-level counter.
extern char g_versionCode[8];
extern bool g_bReview;
extern int32_t g_nFinishLevelNum;
void BB_RestoreClip();  // does nothing
