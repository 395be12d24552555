// The hubs between the main menu and the screens that do the work: extras (46), options (36),
// information (39) and records (40). Each is the animated menu scene with a title banner, a
// signboard of two or three bricks and a back button that saves; the information hub adds the
// share link. The game, control and older sound settings (44, 43, 42) are brick screens of the
// same kind. Also
// the back button's and title's leave (shared with the world map).
#include <algorithm>
#include <iterator>
#include <string>

#include "framework/AppPlaybook.h"
#include "framework/CGame.h"
#include "framework/CPhoneDevice.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "framework/ViDuzPlayer.h"
#include "game/controller/CAIGame.h"
#include "game/draw/GameText.h"
#include "game/draw/UiPalette.h"
#include "game/screens/BrickScreens.h"
#include "game/screens/KeysPanel.h"
#include "game/screens/WrappedText.h"
#include "game/screens/ScreenHelpers.h"

namespace {

constexpr int kMarkerSprite = 105;
constexpr int kTitleSprite = 114, kTitleItem = 38;
constexpr int kShareSprite = 113, kShareItem = 37;
// Touch slots: bricks take 1-3 (brick index + 1), back is 4, share 8 and keys 9. HubUpdate tells
// the presses apart by s_curObj->m_slot.
constexpr int kBackSlot = 4, kShareSlot = 8, kKeysSlot = 9;
constexpr int kKeysText = 682, kShareText = 51;
// The share button's picture has no word: the word stands right of its pictogram.
constexpr int kShareLeft = 16, kShareUp = 100, kShareW = 280, kShareH = 80, kShareWordX = 175, kShareWordW = 190;
// When non-zero, the state the records hub's back button goes to instead of hub.back. It is set
// through brick_screens::SetRecordsBack and cleared whenever a hub brick opens the records.
int s_recordsBack = 0;
// Shake animation for each brick slot, started when the device is shaken while the board is idle.
constexpr int kBrickShake[3] = {5, 6, 4};

// One hub's layout. Every array is indexed by brick slot 0-2, and a false brick leaves that slot
// hidden and untouchable. The hub's back button leads to `back` and plays `backAnim` on the board.
struct SHub {
    int state;
    bool brick[3];  // the bricks of the layout
    int title;
    int caption[3];      // text ids by brick
    int preDrawn[3][3];  // sprite 110 frames by language 5-7, then brick
    int target[3];       // by brick
    int leaveAnim[3];    // the signboard's leave animation by brick
    int back, backAnim;
    bool settings = false;            // the bricks change settings (brick_screens)
    const int (*touch)[4] = nullptr;  // the bricks' own rectangles, without the logical offsets
};

// The older sound settings' two bricks.
constexpr int kSoundBricks[3][4] = {{45, 485, 240, 180}, {0, 0, 0, 0}, {328, 675, 296, 200}};

// A two-brick layout leaves its middle slot zero. The control settings have no targets, because
// every brick there changes a setting. The sound settings have all -1 pictures and their own touch
// rectangles.
constexpr SHub kHubs[] = {
    {STATE_BONUS_SETTING,
     {true, false, true},
     953,
     {602, 0, 747},
     {{1, 0, 2}, {29, 0, 30}, {57, 0, 58}},
     {STATE_GAME_MODES, 0, STATE_GALLERY},
     {28, 0, 29},
     STATE_MAIN,
     20},
    {STATE_OPTIONS_MAIN_MENU,
     {true, true, true},
     230,
     {918, 912, 911},
     {{3, 4, 5}, {31, 32, 33}, {59, 60, 61}},
     {STATE_GAME_SETTING, STATE_CONTROL_SETTING, STATE_SOUND_SETTING_NEW},
     {1, 2, 3},
     STATE_MAIN,
     27},
    {STATE_INFORMATION,
     {true, true, true},
     955,
     {236, 235, 954},
     {{22, 21, 25}, {50, 49, 53}, {78, 77, 81}},
     {STATE_ABOUT, STATE_HELP, STATE_RECORD},
     {1, 2, 3},
     STATE_MAIN,
     27},
    {STATE_RECORD,
     {true, false, true},
     954,
     {240, 0, 956},
     {{24, 0, 26}, {52, 0, 54}, {80, 0, 82}},
     {STATE_HIGHSCORE, 0, STATE_ACHIEVEMENT},
     {28, 0, 29},
     STATE_INFORMATION,
     20},
    {STATE_GAME_SETTING,
     {true, true, true},
     918,
     {919, 1000, 921},
     {{6, 9, 11}, {34, 37, 39}, {62, 65, 67}},
     {STATE_LANGUAGE_SETTING, 0, STATE_CONFIRM},
     {1, 0, 3},
     STATE_OPTIONS_MAIN_MENU,
     27,
     true},
    {STATE_CONTROL_SETTING,
     {true, true, true},
     912,
     {916, 1128, 1129},
     {{12, 15, 16}, {40, 43, 44}, {68, 71, 72}},
     {0, 0, 0},
     {0, 0, 0},
     STATE_OPTIONS_MAIN_MENU,
     27,
     true},
    {STATE_SOUND_SETTING,
     {true, false, true},
     911,
     {914, 0, 915},
     {{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}},
     {0, 0, 0},
     {0, 0, 0},
     STATE_OPTIONS_MAIN_MENU,
     20,
     true,
     kSoundBricks},
};

// Linear search. An unknown state falls back to the first entry, which is why HubCaptionFrame
// checks the state again.
const SHub& Hub(int state)
{
    for (const SHub& h : kHubs)
        if (h.state == state)
            return h;
    return kHubs[0];
}

// An empty middle slot makes a two-brick layout, which enters with board animation 19 instead of
// 0.
bool TwoBricks(const SHub& h) { return !h.brick[1]; }

using screen_helpers::DeletePlayer;
using screen_helpers::HasTitle;

// Each player is heap-allocated and freed by DeletePlayer, either before it is replaced or in
// HubExit.
ViDuzPlayer* NewPlayer(CAISprite* sprite, int x, int y)
{
    auto* p = new ViDuzPlayer;
    p->SetSprite(sprite);
    p->SetPos(x, y);
    return p;
}

// Takes the size from frame 31 of the touch sprite. Without that sprite it is 0x0, which leaves
// the back touch rectangle empty.
void BackButtonSize(int& w, int& h)
{
    w = h = 0;
    if (!CAIGame::s_touchSpr)
        return;
    int r[4];
    CAIGame::s_touchSpr->GetFrameRect(r, 31, 0, 0, 0);
    w = r[2] - r[0], h = r[3] - r[1];
}

using screen_helpers::FingerOn;

int StringLanguage() { return g_pStringManager ? g_pStringManager->GetLanguage() : 0; }

// ---- One hub's entry, frame, overlay and leave

void HubInit(const SHub& hub)
{
    if (!CAIGame::s_bInitedAllMMSprites || hub.state == STATE_SOUND_SETTING)
        CAIGame::LoadAllMMSprites();  // the older sound settings always load them afresh
    const int lw = CGame::GetLogicWidthOffset(), lh = CGame::GetLogicHeighOffset();

    CAIGame::UnloadSprite(kTitleSprite);
    // The old banner player is deleted before a new one is made, so each entry holds exactly one.
    DeletePlayer(CAIGame::g_pMenuTitleAnimPlayer);
    ViDuz::Pack_Open("15");
    CAIGame::LoadSprite(kTitleSprite, kTitleItem, 0, true);
    ViDuz::Pack_Close();
    CAIGame::g_pMenuTitleSprite = CAIGame::_sprites[kTitleSprite];
    CAIGame::g_pMenuTitleAnimPlayer = NewPlayer(CAIGame::g_pMenuTitleSprite, lw, lh);
    CAIGame::g_pMenuTitleAnimPlayer->SetAnim(1, 1);

    DeletePlayer(CAIGame::g_pTouchAnimPlayer);
    int bw, bh;
    BackButtonSize(bw, bh);
    // x = W + bw/2 - 95 is the centre of the back touch rectangle added at W - 95 in HubUpdate; y
    // is centred the same way from H - 100.
    CAIGame::g_pTouchAnimPlayer =
        NewPlayer(CAIGame::s_touchSpr, Screen_Width() + bw / 2 - 95, Screen_Height() + bh / 2 - 100);
    // Animation 2 is the back button at rest; HubUpdate switches to 3 while a finger is on it.
    CAIGame::StartBackTranslation(0, 2);

    const int enter = TwoBricks(hub) ? 19 : 0;
    CAIGame::DeleteMainMenuPlayers();
    CAISprite* board = CAIGame::_sprites[kMarkerSprite];
    CAIGame::g_pTitleBrickAnimPlayer = NewPlayer(board, lw, lh);
    CAIGame::g_pTitleBrickAnimPlayer->SetAnim(enter, 1);
    CAIGame::g_pMenuBrickAnimPlayer = NewPlayer(board, lw, lh);
    // Every slot gets a player, even a hidden brick's, but only layout bricks are updated and
    // rendered.
    for (ViDuzPlayer*& p : CAIGame::g_pMenuBrickCtrAniPlayer)
        p = NewPlayer(board, lw, lh);
    CAIGame::InitMainMenuBGAnimPlayer();

    CAIGame::s_menuSelection = 0;
    CAIGame::g_fSunLightAngle = 0;
    CAIGame::g_fSunLightRadius = 0;
    CAIGame::StartMenuTranslation(1, -1, -1);
    CAIGame::s_nShakeBrickCount = 1;
    for (int b = 0; b < CAIGame::kMenuBrickSlots; ++b) {
        CAIGame::g_nMenuBrickTransMode_Part[b] = 0;
        CAIGame::g_nMenuBrickPosX[b] = CAIGame::g_nMenuBrickPosY[b] = -1;
    }
    CAIGame::StartMenuBrickTranslation(1, enter, -1, 0);
    CAIGame::SetAllUIExitAnimOver();
    // The exit flags start at zero. HubUpdate and UpdateBackTranslation later set indexes 0, 2 and
    // 3 as the leave animations finish.
    for (uint8_t& flag : CAIGame::s_arrUIExitAnimOver)
        flag = 0;

    if (hub.state == STATE_CONTROL_SETTING)
        CAIGame::s_HasTipCtlr = true;
    // Only the information hub loads the share button; HubExit unloads it.
    if (hub.state == STATE_INFORMATION) {
        ViDuz::Pack_Open("15");
        CAIGame::LoadSprite(kShareSprite, kShareItem, 0, true);
        ViDuz::Pack_Close();
    }
}

void HubUpdate(const SHub& hub)
{
    CAIGame::UpdateUIStateChangeTranslation();
    for (ViDuzPlayer* p : CAIGame::g_pMenuBGAnimationPlayer)
        if (p)
            p->Update(CAIGame::_timeElapsed);
    for (ViDuzPlayer* p :
         {CAIGame::g_pMenuTitleAnimPlayer, CAIGame::g_pTitleBrickAnimPlayer, CAIGame::g_pMenuBrickAnimPlayer})
        if (p)
            p->Update(CAIGame::_timeElapsed);
    for (int b = 0; b < CAIGame::kMenuBrickSlots; ++b)
        if (hub.brick[b] && CAIGame::g_pMenuBrickCtrAniPlayer[b])
            CAIGame::g_pMenuBrickCtrAniPlayer[b]->Update(CAIGame::_timeElapsed);
    if (CAIGame::g_pTouchAnimPlayer)
        CAIGame::g_pTouchAnimPlayer->Update(CAIGame::_timeElapsed);
    CAIGame::UpdateMenuTranslation();
    const int back = CAIGame::UpdateBackTranslation();
    const int board = CAIGame::UpdateMenuBrickTranslation();
    // While the back button or the board is still moving, nothing is touchable and presses are not
    // read. An open keys panel also takes the whole update.
    if (back != 0 || board != 0)
        return;
    if (hub.state == STATE_CONTROL_SETTING && keys_panel::Update())
        return;

    const int lw = CGame::GetLogicWidthOffset(), lh = CGame::GetLogicHeighOffset();
    const int W = Screen_Width(), H = Screen_Height();
    const int rects[3][4] = {{X_BRICK1_TOUCH, Y_BRICK1_TOUCH, W_BRICK1_TOUCH, H_BRICK1_TOUCH},
                             {X_BRICK2_TOUCH, Y_BRICK2_TOUCH, W_BRICK2_TOUCH, H_BRICK2_TOUCH},
                             {X_BRICK3_TOUCH, Y_BRICK3_TOUCH, W_BRICK3_TOUCH, H_BRICK3_TOUCH}};
    for (int b = 0; b < CAIGame::kMenuBrickSlots; ++b) {
        if (!hub.brick[b])
            continue;
        // A hub's own rectangles are used as they stand; the default brick rectangles get the
        // logical offsets added.
        if (hub.touch)
            CAIGame::Touch_Add_Button(1, b + 1, 0, CAITouchObj::RECT, hub.touch[b][0], hub.touch[b][1], hub.touch[b][2],
                                      hub.touch[b][3], -1, GAME_KEY_CONFIRM, 0);
        else
            CAIGame::Touch_Add_Button(1, b + 1, 0, CAITouchObj::RECT, lw + rects[b][0], lh + rects[b][1], rects[b][2],
                                      rects[b][3], -1, GAME_KEY_CONFIRM, 0);
    }
    if (hub.state == STATE_INFORMATION)
        CAIGame::Touch_Add_Button(1, kShareSlot, 0, CAITouchObj::RECT, kShareLeft, H - kShareUp, kShareW, kShareH, -1,
                                  GAME_KEY_CONFIRM, 0);
    if (hub.state == STATE_CONTROL_SETTING)
        CAIGame::Touch_Add_Button(1, kKeysSlot, 0, CAITouchObj::RECT, 16, H - 100, 280, 80, -1, GAME_KEY_CONFIRM, 0);
    int bw, bh;
    BackButtonSize(bw, bh);
    CAIGame::Touch_Add_Button(1, kBackSlot, 0, CAITouchObj::RECT, W - 95, H - 100, bw, bh, -1, GAME_KEY_CONFIRM, 0);

    // The pressed look (3) is switched in only while the back button is not in a translation.
    if (CAIGame::g_nMenuBackTranslationMode == 0) {
        const int wanted = FingerOn(kBackSlot) ? 3 : 2;
        if (CAIGame::g_pTouchAnimPlayer && CAIGame::g_pTouchAnimPlayer->GetAnim() != wanted)
            CAIGame::StartBackTranslation(0, wanted);
    }

    const int slot = CAIGame::s_curObj ? CAIGame::s_curObj->m_slot : 0;
    // Bricks 1-3 map to indexes 0-2. Slot 0 (no object) gives -1, and the back slot gives 3; both
    // fail the range checks below.
    const int brick = slot - 1;
    if (CAIGame::WasKeyReleased(GAME_KEY_CONFIRM) && CAIGame::s_curObj) {
        CAIGame::ResetAKey(GAME_KEY_CONFIRM);  // a release that arrived after the keys aged is seen one frame more
        if (slot == kBackSlot) {
            // Back leaves for hub.back, except on the records hub when s_recordsBack is set. The
            // board and title brick play backAnim, and exit flag 0 is set.
            screen_helpers::GoBack(hub.state == STATE_RECORD && s_recordsBack ? s_recordsBack : hub.back, true);
            CAIGame::s_arrUIExitAnimOver[0] = 1;
            CAIGame::StartMenuBrickTranslation(-1, hub.backAnim, -1, 0);
            if (CAIGame::g_pTitleBrickAnimPlayer)
                CAIGame::g_pTitleBrickAnimPlayer->SetAnim(hub.backAnim, 1);
        } else if (slot == kKeysSlot && hub.state == STATE_CONTROL_SETTING) {
            CAIGame::SND_PlaySFXSound(SND_MENU_CONFIRM);
            keys_panel::Open();
        } else if (slot == kShareSlot && hub.state == STATE_INFORMATION) {
            CAIGame::ShowLinkNotice(openBrowser(CAIGame::ShareLinkUrl().c_str()));  // the hub stays
            CAIGame::SND_PlaySFXSound(SND_MENU_CONFIRM);
        } else if (brick >= 0 && brick < CAIGame::kMenuBrickSlots && hub.brick[brick] && hub.settings &&
                   brick_screens::SettingsAct(hub.state, brick)) {
            // the setting changed; the screen stays
        } else if (brick >= 0 && brick < CAIGame::kMenuBrickSlots && hub.brick[brick]) {
            CAIGame::SND_PlaySFXSound(SND_MENU_CONFIRM);
            // A brick leaves for its target state. The menu and board run their leave
            // translations, the title brick plays the brick's leave animation, and exit flag 2 is
            // set.
            CAIGame::s_loadingNextState = hub.target[brick];
            // Entering the records from a hub clears the special back target, so the records' back
            // returns to information.
            if (hub.target[brick] == STATE_RECORD)
                s_recordsBack = 0;
            CAIGame::StartMenuTranslation(-1, -1, -1);
            CAIGame::StartMenuBrickTranslation(-1, hub.leaveAnim[brick], -1, 0);
            if (CAIGame::g_pTitleBrickAnimPlayer)
                CAIGame::g_pTitleBrickAnimPlayer->SetAnim(hub.leaveAnim[brick], 1);
            CAIGame::s_arrUIExitAnimOver[2] = 1;
        }
    } else if (CPhoneDevice::GetInstance() && CPhoneDevice::GetInstance()->IsShaked() &&
               CAIGame::g_nMenuBrickTranslationMode == 0) {
        // Only bricks in the layout shake, each with its own animation from kBrickShake.
        for (int b = 0; b < CAIGame::kMenuBrickSlots; ++b)
            if (hub.brick[b])
                CAIGame::StartMenuBrickTranslation(0, kBrickShake[b], b, 0);
    } else {
        // A brick outside the layout is hidden and never touched, so the three-brick feedback fits both.
        CAIGame::UpdateBrickPressFeedback(CAIGame::kMenuBrickSlots);
    }
    // Once the board starts leaving (mode -1) the share button is hidden; HubExit clears the flag
    // again.
    if (hub.state == STATE_INFORMATION && CAIGame::g_nMenuBrickTranslationMode == -1)
        CAIGame::s_IsMMOtherItemHide = true;
}

// Painting order: background additions, banner, board, then for each brick its animation, caption
// and tick. The share or keys button follows, then the back button, the title text and the link
// notice. The keys panel comes last, so it covers the rest.
void HubOverlay(const SHub& hub)
{
    CAIGame::PaintMainMenuBGAnim_Added();
    if (CAIGame::g_pMenuTitleAnimPlayer)
        CAIGame::g_pMenuTitleAnimPlayer->Render();
    if (CAIGame::g_pMenuBrickAnimPlayer)
        CAIGame::g_pMenuBrickAnimPlayer->Render();
    const int language = StringLanguage();
    for (int b = 0; b < CAIGame::kMenuBrickSlots; ++b) {
        if (!hub.brick[b])
            continue;
        if (CAIGame::g_pMenuBrickCtrAniPlayer[b])
            CAIGame::g_pMenuBrickCtrAniPlayer[b]->Render();
        brick_screens::SBrickLook look;
        look.text = hub.caption[b];
        // A pre-drawn caption frame for languages 5-7 comes first, and the settings look may
        // override it. Otherwise two text ids are joined into one caption, or a single text is
        // drawn.
        look.special = CAIGame::HubCaptionFrame(hub.state, language, b);
        if (hub.settings)
            brick_screens::SettingsLook(hub.state, b, language, look);
        if (look.special >= 0) {
            CAIGame::DrawMenuTitle_New_Special(look.special, b);
        } else if (g_pStringManager && look.text2) {
            wchar_t caption[256];
            wrapped_text::Join(caption, std::size(caption), g_pStringManager->GetString(look.text),
                               g_pStringManager->GetString(look.text2));
            CAIGame::DrawMenuTitle_New(caption, b, 100, 100);
        } else if (g_pStringManager) {
            CAIGame::DrawMenuTitle_New(g_pStringManager->GetString(look.text), b, 100, 100);
        }
        // The tick goes over the caption, whose pre-drawn pictures would hide it.
        CAISprite* board = CAIGame::_sprites[kMarkerSprite];
        // The tick is drawn only while both the board and the back button are idle.
        if (look.marker >= 0 && board && CAIGame::g_nMenuBrickTranslationMode == 0 &&
            CAIGame::g_nMenuBackTranslationMode == 0)
            board->PaintFrame(look.marker, CGame::GetLogicWidthOffset(), CGame::GetLogicHeighOffset(), 0);
    }
    if (hub.state == STATE_INFORMATION && !CAIGame::s_IsMMOtherItemHide && CAIGame::_sprites[kShareSprite]) {
        const int top = Screen_Height() - kShareUp;
        // Frame 19 is shown while a finger is on the share slot, 18 otherwise.
        CAIGame::_sprites[kShareSprite]->PaintFrame(FingerOn(kShareSlot) ? 19 : 18, kShareLeft - 2, top - 2, 0);
        if (CAISprite* font = CAIGame::_sprites[7]; font && game_text::Text(kShareText)) {
            wchar_t* word = game_text::Text(kShareText);
            const int width = font->GetStringWidth(word);
            // Words wider than 190 shrink to fit, but never below 67%. A width of 250 gives
            // 190*100/250 = 76%; a width of 400 would give 47, so 67 is used.
            const int scale = width > kShareWordW ? std::max(67, kShareWordW * 100 / width) : 100;
            font->DrawString(word, kShareLeft + kShareWordX, top + kShareH / 2, 3, 0, 255, 0, scale, scale, false,
                             false, 0, false, true, false, COLOR_NONE);
        }
    }
    // Under the open keys panel the button is hidden: its label showed through the panel's Reset.
    if (hub.state == STATE_CONTROL_SETTING && !CAIGame::s_IsMMOtherItemHide && !keys_panel::IsOpen()) {
        // The keys and pad: a button of the game's palette where the information hub has its share.
        const int H = Screen_Height();
        // The yellow fill, 3 pixels larger on each side, forms the border around the 280x80 button
        // laid over it.
        ViDuz::SetColorRGBA(ui_palette::kYellow);
        ViDuz::FillRect(13, H - 103, 286, 86);
        ViDuz::SetColorRGBA(FingerOn(kKeysSlot) ? ui_palette::kButtonOn : ui_palette::kButton);
        ViDuz::FillRect(16, H - 100, 280, 80);
        if (CAIGame::_sprites[7])
            CAIGame::_sprites[7]->DrawString(game_text::Text(kKeysText), 156, H - 60, 3, COLOR_NONE);
    }
    if (CAIGame::g_pTouchAnimPlayer)
        CAIGame::g_pTouchAnimPlayer->Render();
    int x, y;
    // The title text is drawn at module 2 of the banner animation, and only when that module's
    // position is found.
    if (CAIGame::g_pMenuTitleAnimPlayer && CAIGame::g_pMenuTitleAnimPlayer->GetModulePos(2, x, y) &&
        CAIGame::_sprites[5] && g_pStringManager)
        CAIGame::_sprites[5]->DrawString(g_pStringManager->GetString(hub.title), x, y, 3, COLOR_NONE);
    CAIGame::PaintLinkNotice();
    if (hub.state == STATE_CONTROL_SETTING)
        keys_panel::Paint();
}

// Undoes HubInit: closes the keys panel, frees every player and unloads the banner and share
// sprites.
void HubExit(const SHub& hub)
{
    if (keys_panel::IsOpen())
        keys_panel::Close();
    DeletePlayer(CAIGame::g_pTouchAnimPlayer);
    CAIGame::UnloadSprite(kTitleSprite);
    CAIGame::g_pMenuTitleSprite = nullptr;
    DeletePlayer(CAIGame::g_pMenuTitleAnimPlayer);
    CAIGame::DeleteMainMenuPlayers();
    if (hub.state == STATE_INFORMATION) {
        CAIGame::UnloadSprite(kShareSprite);
        CAIGame::s_IsMMOtherItemHide = false;
    }
}

}  // namespace

// ---- The back button and the title banner

void CAIGame::StartBackTranslation(int mode, int anim)
{
    // Mode -1 is a leave: on screens with a title the banner plays its leave animation 2. The back
    // player's loop argument is -1 for mode 0, 1 for mode 1 and 2 otherwise.
    if (HasTitle(s_stateCurrent) && mode == -1 && g_pMenuTitleAnimPlayer)
        g_pMenuTitleAnimPlayer->SetAnim(2, 1);
    g_nMenuBackTranslationMode = mode;
    if (g_pTouchAnimPlayer)
        g_pTouchAnimPlayer->SetAnim(anim, mode == 0 ? -1 : mode == 1 ? 1 : 2);
}

// A player without a sprite (its picture missing from the data) has nothing to play: it counts
// as over, so that the screen can still leave.
int CAIGame::UpdateBackTranslation()
{
    auto silent = [](ViDuzPlayer* p) { return !p || !p->GetSprite(); };
    // Exit flag 2 is set once the back button's leave is over. Flag 3 is set once the banner's
    // animation 2 ends, or at once when there is no banner to play.
    if (g_nMenuBackTranslationMode == -1 && (silent(g_pTouchAnimPlayer) || g_pTouchAnimPlayer->IsAnimOver()))
        s_arrUIExitAnimOver[2] = 1;
    if (silent(g_pMenuTitleAnimPlayer) ||
        (g_pMenuTitleAnimPlayer->GetAnim() == 2 && g_pMenuTitleAnimPlayer->IsAnimOver()))
        s_arrUIExitAnimOver[3] = 1;
    // HubUpdate treats any non-zero mode as busy and reads no input.
    return g_nMenuBackTranslationMode;
}

void CAIGame::SetMMCursorInOptions()
{
    static const int kMainMenu[6] = {229, 739, 602, 230, 747, 237};
    int index = 0;
    // Finds 230 at index 3 of the main menu's ids. Without started progression the cursor index
    // becomes 2.
    for (int i = 1; i < 6 && index == 0; ++i)
        if (kMainMenu[i] == 230)
            index = i;
    if (!ProgressionStarted())
        --index;
    s_menuLastIndex[1] = index;
}

// Returns -1 outside languages 5-7, for a bad brick, an unknown state or a hidden brick. Options
// hub, language 6, brick 2 gives preDrawn[1][2] = 33. The sound settings always give -1.
int CAIGame::HubCaptionFrame(int state, int language, int brick)
{
    if (language < 5 || language > 7 || brick < 0 || brick >= kMenuBrickSlots)
        return -1;
    const SHub& hub = Hub(state);
    return hub.state == state && hub.brick[brick] ? hub.preDrawn[language - 5][brick] : -1;
}

void brick_screens::SetRecordsBack(int state) { s_recordsBack = state; }

std::string CAIGame::ShareLinkUrl()
{
    return "https://share.quendrax.example/redir/?from=QDRX&op=QX&game=QDRX&t=social";
}

// ---- The four hubs' handlers: entry, frame and leave with the menu effects

#define QX_HUB(HandlerName, Init, Update, Paint, Exit, PaintAdded, State) \
    void CAIGame::HandlerName(int kind)                                   \
    {                                                                     \
        switch (kind) {                                                   \
        case MSG_INIT:                                                    \
            Init();                                                       \
            MMEffectInit();                                               \
            MMEffectOpen();                                               \
            break;                                                        \
        case MSG_UPDATE: Update(); break;                                 \
        case MSG_PAINT: Paint(); break;                                   \
        case MSG_EXIT:                                                    \
            Exit();                                                       \
            MMEffectClose();                                              \
            MMEffectDestroy();                                            \
            break;                                                        \
        default: break;                                                   \
        }                                                                 \
    }                                                                     \
    void CAIGame::Init() { HubInit(Hub(State)); }                         \
    void CAIGame::Update() { HubUpdate(Hub(State)); }                     \
    void CAIGame::Paint() { PaintMainMenuBGAnim(); }                      \
    void CAIGame::PaintAdded() { HubOverlay(Hub(State)); }                \
    void CAIGame::Exit() { HubExit(Hub(State)); }

// Each expansion defines a state's handler and its five wrappers. Init runs the hub setup and then
// opens the menu effect, and exit undoes both in reverse. Paint draws only the background;
// everything else comes from Paint_Added.
QX_HUB(game_handleMessage_STATE_BONUS_SETTING, StateBonusSettingInit, StateBonusSettingUpdate, StateBonusSettingPaint,
       StateBonusSettingExit, StateBonusSettingPaint_Added, STATE_BONUS_SETTING)
QX_HUB(game_handleMessage_STATE_OPTIONS_MAIN_MENU, StateOptionsMainMenuInit, StateOptionsMainMenuUpdate,
       StateOptionsMainMenuPaint, StateOptionsMainMenuExit, StateOptionsMainMenuPaint_Added, STATE_OPTIONS_MAIN_MENU)
QX_HUB(game_handleMessage_STATE_INFORMATION, StateInformationInit, StateInformationUpdate, StateInformationPaint,
       StateInformationExit, StateInformationPaint_Added, STATE_INFORMATION)
QX_HUB(game_handleMessage_STATE_RECORD, StateRecordInit, StateRecordUpdate, StateRecordPaint, StateRecordExit,
       StateRecordPaint_Added, STATE_RECORD)
QX_HUB(game_handleMessage_STATE_GAME_SETTING, StateGameSettingInit, StateGameSettingUpdate, StateGameSettingPaint,
       StateGameSettingExit, StateGameSettingPaint_Added, STATE_GAME_SETTING)
QX_HUB(game_handleMessage_STATE_SOUND_SETTING, StateSoundSettingInit, StateSoundSettingUpdate, StateSoundSettingPaint,
       StateSoundSettingExit, StateSoundSettingPaint_Added, STATE_SOUND_SETTING)
QX_HUB(game_handleMessage_STATE_CONTROL_SETTING, StateControlSettingInit, StateControlSettingUpdate,
       StateControlSettingPaint, StateControlSettingExit, StateControlSettingPaint_Added, STATE_CONTROL_SETTING)
#undef QX_HUB
