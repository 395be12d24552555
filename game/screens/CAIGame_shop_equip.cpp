// Consumables and the equipment screen (state 51): the super add-ons won at the slot machine
// are equipped here before a level, one card each; an equipped one works from the launch until
// the ball is lost. The level's music is remembered on entry and resumed where it was on leaving.
#include <algorithm>

#include "audio/KezEngine.h"
#include "framework/CGame.h"
#include "framework/CKezManager.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuzPlayer.h"
#include "framework/ViDuz.h"
#include "framework/WideFormat.h"
#include "game/controller/CAIGame.h"
#include "game/draw/LayoutPaint.h"
#include "framework/TextFit.h"
#include "game/draw/GameText.h"
#include "game/screens/WrappedText.h"

namespace {

constexpr int kGUI = 32, kGUIShop = 25;
// Frames a confirmed press waits before it takes effect. StateEquipMenuUpdate counts
// s_nFrameCount_New down from it, and UpdateLevelStartEquipButton counts m_equipButtonDelay down
// from it before switching to this screen.
constexpr int kPressDelay = 20;
constexpr int kFont = 4, kTitleFont = 2;
// Frame numbers in the kGUIShop sprite: the plain, focused and pressed card, and the description
// panel.
constexpr int kCardFrame = 68, kFocusedCard = 70, kPressedCard = 94, kPanel = 72;
constexpr int kEquippedButton = 80, kEquipButton = 82;
// The tick or plus on the equip buttons' left, which their label keeps clear of.
struct SBox {
    // Offsets and size relative to the button's top-left corner.
    int x, y, w, h;
};
constexpr SBox kEquipIcon{8, 8, 40, 40};
// Touch slot of the HUD bomb button added in ActivatePurchaseMenu.
constexpr int kBombSlot = 40;
// The bomb player's animations.
constexpr int kBombGoingOff = 4, kBombReady = 9, kBombNotUsable = 11, kBombEmpty = 14;

// Items 2-4 (absorber, shooter, bigger racket): touch slot, picture, title and description.
struct SEquipItem {
    int slot, picture, title, description;
};
// Each row's slot must match ItemOfSlot: slot 43 is item 2, 44 is item 3, 45 is item 4.
constexpr SEquipItem kItems[3] = {{43, 77, 309, 1075}, {44, 76, 927, 932}, {45, 78, 276, 1074}};

// Clamps out-of-range items, so 0 reads item 2's row and 9 reads item 4's row; kItems is never
// indexed outside its three rows.
const SEquipItem& Item(int item) { return kItems[std::clamp(item, 2, 4) - 2]; }
// The inverse of SEquipItem::slot. Any other slot gives -1, which callers test with >= 0.
int ItemOfSlot(int slot) { return slot >= 43 && slot <= 45 ? slot - 41 : -1; }

using game_text::Text;
using wrapped_text::DrawWrapped;

// An equip button's label centred in the room right of its icon, made smaller when wider.
void EquipLabel(CAISprite* font, wchar_t* text, int left, int y, int room)
{
    if (!font || !text)
        return;
    const int width = font->GetStringWidth(text);
    // The scale shrinks only when the label is wider than its room, and never below 60. For
    // example, width 200 in room 150 gives 75, while width 400 in room 150 gives 37, raised to 60.
    const int scale = width > room ? std::max(60, room * 100 / width) : 100;
    font->DrawString(text, left + room / 2, y, 3, 0, 255, 0, scale, scale, false, false, 0, false, true, false,
                     COLOR_NONE);
}
}  // namespace

// ---- Counts

int CAIGame::WillPurchaseOverflow(int consumable, int amount)
{
    // Out-of-range consumables and non-positive amounts report no overflow (0).
    if (consumable <= 0 || consumable > 4 || amount <= 0)
        return 0;
    // Consumables 0 and 1 are counted in m_arrayEquipCount, and 2 to 4 in m_arrayPurchaseCount.
    const int32_t count = consumable <= 1 ? m_arrayEquipCount[consumable] : m_arrayPurchaseCount[consumable];
    // The addition goes through unsigned to avoid signed overflow. For example, count 2147483647
    // plus 1 becomes -2147483648, which is <= count, so 1 is returned.
    const int32_t sum = int32_t(uint32_t(count) + uint32_t(amount));  // wraps as the 32-bit sum does
    return sum <= count || sum <= 0 ? 1 : 0;
}

// ---- In play: the equipped add-ons switch on once the ball is launched

void CAIGame::EquipRacket()
{
    CAIGame* game = GetInstance();
    if (!game)
        return;
    // m_bEquipLock index item-2 holds items 2, 3 and 4. Each add-on starts only if it is not
    // already active, so repeated calls do not restart one that is running.
    if (m_bEquipLock[0] && !game->m_superAbsorber.active)
        UseSuperAbsober();
    if (m_bEquipLock[1] && !game->m_superShooter.active)
        UseSuperShooter();
    if (m_bEquipLock[2] && !game->m_biggerRacket.active)
        UseSuperRacketBigger();
}

// The bomb button of the HUD and the bombs left beside it.
void CAIGame::PaintBombButton()
{
    if (!s_pBombPlayer)
        return;
    s_pBombPlayer->Render();
    wchar_t count[16];
    // Shows m_arrayEquipCount[1], the counter ActivatePurchaseMenu lowers when a bomb goes off.
    WSPRINTFW(count, L"%d", m_arrayEquipCount[1]);
    if (CAISprite* font = s_gameFonts[0])
        font->DrawString(count, CGame::GetLogicWidthOffset() + 72, 64, 0, COLOR_NONE);
}

// ---- The level music's position

bool CAIGame::MusicCursor(float& seconds)
{
    CKezManager* kez = CKezManager::GetInstance();
    const bool valid = kez->IsMusicEmitterValid();
    // Without a valid music emitter, the reported position is 0 and the result is false, so
    // callers can tell it is not a real position.
    seconds = valid ? kez->GetMusicPlayCursor() : 0;
    return valid;
}

void CAIGame::SetMusicCursor(float seconds)
{
    CKezManager* kez = CKezManager::GetInstance();
    // Does nothing when no music emitter is valid.
    if (kez->IsMusicEmitterValid())
        kez->SetMusicPlayCursor(seconds);
}

// ---- State 51

int CAIGame::EquipCardX(int item)
{
    int wc, hc;
    layout_paint::FrameSize(GetGUISprite(kGUIShop), kCardFrame, wc, hc);
    const int w = Screen_Width();
    // Leaves equal gaps of (w - 3*wc)/4 around and between the three cards. For example, w 1280
    // and wc 300 give left 245, so the centres are 245, 640 and 1035, and every gap is 95. Any
    // item other than 2 or 3 takes the right position.
    const int left = wc / 2 + (w - 3 * wc) / 4;
    return item == 2 ? left : item == 3 ? w / 2 : w - left;
}

void CAIGame::game_handleMessage_STATE_EQUIP_MENU(int kind)
{
    switch (kind) {
    case MSG_INIT:
        StateEquipMenuInit();
        // Clears any press or highlight carried over from the previous screen. Focus, and the card
        // a tap can equip, both start on item 2.
        s_scrollMenuSelected_New = -1;
        s_nPressedBtn_New = -1;
        s_nFrameCount_New = 0;
        m_equipFocus = m_equipFocusOnEntry = 2;
        CloseConfirmOneButtonMode();
        break;
    case MSG_UPDATE:
        // While the one-button message is open, only its tip is updated, so the cards take no
        // input.
        if (m_oneButtonMessageShown)
            UpdateMessageTip();
        else
            StateEquipMenuUpdate();
        break;
    case MSG_PAINT:
        StateEquipMenuPaint();
        if (m_oneButtonMessageShown)
            ShowMessageTip();
        break;
    case MSG_EXIT: StateEquipMenuExit(); break;
    default: break;
    }
}

void CAIGame::StateEquipMenuInit()
{
    _leftSoftkeyId = 253;
    _rightSoftkeyId = 254;
    // Both GUI sprites load from pack "15" between Pack_Open and Pack_Close. StateEquipMenuExit
    // drops them.
    ViDuz::Pack_Open("15");
    LoadGUISprite(kGUI, false);
    LoadGUISprite(kGUIShop, false);
    ViDuz::Pack_Close();
    // The level's music is saved only when coming from level start or the in-game menu. Other ways
    // in leave the music as it is.
    if (s_stateLast == STATE_LEVEL_START || s_stateLast == STATE_INGAME_MENU) {
        CKezManager* kez = CKezManager::GetInstance();
        m_lastBGMId = s_loopingMusicId;
        float cursor = 0;
        if (MusicCursor(cursor)) {
            g_fCurrentPauseMusicCursor = cursor;
            g_nCurrentPauseMusicIndex = kez->CurrentMusic();
        } else {
            // With no valid emitter, track 4 is resumed from its start on exit.
            g_fCurrentPauseMusicCursor = 0;
            g_nCurrentPauseMusicIndex = 4;
        }
        // Stops the level's track and starts track 1 for this screen. StateEquipMenuExit plays the
        // saved track again and seeks to the saved cursor.
        kez->ResumeBGM(0);
        kez->StopBGM(g_nCurrentPauseMusicIndex, true, 0);
        kez->PlayBGM(1, true, 1);
    }
}

void CAIGame::StateEquipMenuUpdate()
{
    // While the press delay runs, the rest of the update is skipped, including the back key and
    // the fade. Only the highlight is cleared.
    if (s_nFrameCount_New > 0) {
        s_scrollMenuSelected_New = -1;
        --s_nFrameCount_New;
        return;
    }
    if (s_nPressedBtn_New == -1) {
        // With no pending press, the held object is highlighted, and holding a card also moves the
        // focus to it.
        if (!s_touchPressedNew || s_touchReleased || !s_curObj) {
            s_scrollMenuSelected_New = -1;
        } else {
            s_scrollMenuSelected_New = s_curObj->m_slot;
            if (const int item = ItemOfSlot(s_curObj->m_slot); item >= 0)
                m_equipFocus = item;
        }
    } else if (const int item = ItemOfSlot(s_nPressedBtn_New); item >= 0) {
        m_bEquipLock[item - 2] = 1;
        --m_arrayPurchaseCount[item];
        ++m_arrayEquipCount[item];
        SaveWrite();
        s_nPressedBtn_New = -1;
    }
    // Fades the menu in up to alpha 128 in steps of 24.
    if (_nMenuAlpha < 128)
        _nMenuAlpha += 24;
    if (_nMenuEffectCounter < 10)
        ++_nMenuEffectCounter;

    // Only a release over one of the three card slots yields an item.
    const int item = WasKeyReleased(GAME_KEY_BUTTON) && s_curObj ? ItemOfSlot(s_curObj->m_slot) : -1;
    if (item >= 0) {
        ResetAKey(GAME_KEY_BUTTON);
        // A tap on a card that is already equipped, or that is not the current equip target, only
        // focuses it. A second tap on the same card equips it. On entry the target is 2, so item 2
        // equips on the first tap.
        if (m_bEquipLock[item - 2] || m_equipFocusOnEntry != item) {
            m_equipFocus = m_equipFocusOnEntry = item;
            SND_PlaySFXSound(SND_MENU_BROWSE_2);
        } else if (m_arrayPurchaseCount[item] <= 0) {
            SND_PlaySFXSound(SND_FORBID);
            OpenConfirmOneButtonMode(0);
            _nMenuAlpha = 0;
            Touch_RemoveAllObj();
        } else {
            SND_PlaySFXSound(SND_MENU_CONFIRM);
            s_nPressedBtn_New = Item(item).slot;
            s_nFrameCount_New = kPressDelay;
        }
    }
    s_menuConfirmSoundEnabled = true;
    if (WasKeyReleased(GAME_KEY_BACK)) {
        ResetAKey(GAME_KEY_BACK);
        SND_PlaySFXSound(SND_MENU_BACK);
        int back = STATE_LEVEL_START;
        // Back returns to the state pushed on m_returnStates (UpdateLevelStartEquipButton pushes
        // STATE_LEVEL_START). An empty stack falls back to level start.
        if (!m_returnStates.empty()) {
            back = m_returnStates.top();
            m_returnStates.pop();
        }
        SwitchState(back);
    }
}

void CAIGame::StateEquipMenuPaint()
{
    CAISprite* shop = GetGUISprite(kGUIShop);
    CAISprite* font = s_gameFonts[kFont];
    const int w = Screen_Width(), h = Screen_Height();
    const int lw = CGame::GetLogicWidthOffset(), lh = CGame::GetLogicHeighOffset();
    ViDuz::SetClip(0, 0, w, h);
    if (CAISprite* gui = GetGUISprite(kGUI))
        gui->PaintFrame(22, lw, lh, 0);

    int wc, hc, wb, hb;
    layout_paint::FrameSize(shop, kCardFrame, wc, hc);
    layout_paint::FrameSize(shop, kEquipButton, wb, hb);
    const int y = h / 4;
    for (int item = 2; item <= 4; ++item) {
        const SEquipItem& it = Item(item);
        const int x = EquipCardX(item);
        const bool equipped = m_bEquipLock[item - 2] != 0;
        int card = kCardFrame;
        if (m_equipFocus == item)
            card = s_nPressedBtn_New == it.slot && PressNeedToBeLighted() ? kPressedCard : kFocusedCard;
        if (shop)
            shop->PaintFrame(card, x, y, 0);
        wchar_t count[16];
        // The number above each card is the bought count, not the equipped count.
        WSPRINTFW(count, L"%d", m_arrayPurchaseCount[item]);
        if (font)
            font->DrawString(count, x, y - hc / 2 - 5, 33, COLOR_NONE);
        // The equip button is centred under the card, 25 pixels below the card's bottom edge.
        const int bx = x - wb / 2, by = y + hc / 2 + 25;
        if (shop)
            shop->PaintFrame(equipped ? kEquippedButton : kEquipButton, bx, by, 0);
        text_fit::Pictured(bx + kEquipIcon.x, by + kEquipIcon.y, bx + kEquipIcon.x + kEquipIcon.w,
                           by + kEquipIcon.y + kEquipIcon.h, "equip icon");
        // Text 974 labels an equipped item and 973 one that is not equipped. The label's room is
        // the button width less the icon and its margins.
        EquipLabel(font, Text(equipped ? 974 : 973), bx + kEquipIcon.x + kEquipIcon.w + 4, by + hb / 2,
                   wb - kEquipIcon.x - kEquipIcon.w - 10);
        // The touch rectangle is the card widened by 36 on each side and extended 62 below it,
        // which reaches into the equip button.
        Touch_Add_Button(2, it.slot, 0, CAITouchObj::RECT, x - wc / 2 - 36, y - hc / 2, wc + 72, hc + 62, -1,
                         GAME_KEY_BUTTON, 0);
        // The item picture is painted after the card and the button so that it sits on top.
        if (shop)
            shop->PaintFrame(it.picture, x, y, 0);
    }

    if (shop)
        shop->PaintFrame(kPanel, lw, h / 2 - 40, 0);
    // The panel always describes the focused item. Item() keeps this in range.
    const SEquipItem& focused = Item(m_equipFocus);
    if (font)
        font->DrawString(Text(focused.title), lw + 50, h / 2 + 20, 6, COLOR_NONE);
    DrawWrapped(font, Text(focused.description), w - 2 * lw - 100, lw + 50, h / 2 + 100, 6);
    if (CAISprite* title = s_gameFonts[kTitleFont])
        title->DrawString(Text(972), w / 2, 20, 17, COLOR_NONE);
    DrawWrapped(font, Text(976), 450, lw + 50, 3 * h / 4 - 30, 6);

    // While the message is open, a touch-sprite frame replaces the key hints.
    if (m_oneButtonMessageShown) {
        int bw, bh;
        layout_paint::FrameSize(s_touchSpr, 31, bw, bh);
        if (s_touchSpr)
            s_touchSpr->PaintFrame(31, w - 95 + bw / 2, h - 100 + bh / 2, 0);
    } else {
        DrawNewKeyHints(253, 254, true);
    }
}

void CAIGame::StateEquipMenuExit()
{
    Touch_RemoveAllObj();
    if (CAISprite* shop = GetGUISprite(kGUIShop)) {
        shop->drop();
        // The GUI slot is cleared after drop, so it no longer holds the released sprite.
        m_spritesGUI.data[kGUIShop] = nullptr;
    }
    SaveWrite();
    if (CAISprite* gui = GetGUISprite(kGUI)) {
        gui->drop();
        m_spritesGUI.data[kGUI] = nullptr;
    }
    // The saved track resumes only when returning to level start or the in-game menu. It is seeked
    // to the saved cursor and, for the in-game menu, paused again.
    if (s_stateNext == STATE_LEVEL_START || s_stateNext == STATE_INGAME_MENU) {
        SND_PlayBGMusic(g_nCurrentPauseMusicIndex, true);
        SetMusicCursor(g_fCurrentPauseMusicCursor);
        if (s_stateNext == STATE_INGAME_MENU)
            CKezManager::GetInstance()->PauseBGM(1);
    }
}

// ---- The bomb button in play

// Every frame of play: the button's animation, its touch region while the build switch is
// cleared, and a press. True when the press takes the frame (the empty button shaking).
bool CAIGame::ActivatePurchaseMenu()
{
    if (!s_pBombPlayer)
        return false;
    s_pBombPlayer->Update(_timeElapsed);
    // When the going-off animation ends, the button shows ready or not usable, depending on
    // CanUseBomb at that moment.
    if (s_pBombPlayer->GetAnim() == kBombGoingOff && s_pBombPlayer->IsAnimOver())
        s_pBombPlayer->SetAnim(CanUseBomb() ? kBombReady : kBombNotUsable, -1);
    // The touch region is added only while DisableShopForNOOK is clear. A key release is still
    // handled below either way.
    if (!DisableShopForNOOK)
        Touch_Add_Button(2, kBombSlot, 0, CAITouchObj::RECT, CGame::GetLogicWidthOffset() + 20, 65, 75, 75, -1,
                         GAME_KEY_BUTTON, 0);
    if (!WasKeyReleased(GAME_KEY_BUTTON))
        return false;
    // With no bombs left, the empty animation starts once, and every release while empty returns
    // true.
    if (m_arrayEquipCount[1] <= 0) {
        if (s_pBombPlayer->GetAnim() != kBombEmpty) {
            s_pBombPlayer->SetAnim(kBombEmpty, 3);
            SND_PlaySFXSound(SND_MENU_BROWSE_2);
        }
        return true;
    }
    // A bomb goes off only after launch, when CanUseBomb allows it, with no bomb running and the
    // button not already going off. Even then, the call returns false.
    if (IsBallLaunched() && CanUseBomb() && !IsBombRunning() && s_pBombPlayer->GetAnim() != kBombGoingOff) {
        s_pBombPlayer->SetAnim(kBombGoingOff, 5);
        StartDestroyAllBricks(false);
        --m_arrayEquipCount[1];
        SaveWrite();
    }
    return false;
}

// ---- The level start's way in

namespace {
constexpr int kEquipSlot = 50, kEquipFrame = 72, kEquipLitFrame = 73, kEquipText = 972;

void EquipButtonRect(int& x, int& y, int& w, int& h)
{
    layout_paint::FrameSize(CAIGame::s_touchSpr, kEquipFrame, w, h);
    x = Screen_Width() / 2 - w / 2;
    // The button is centred across the screen. Its centre sits 190 below half of (height - 125);
    // for height 720 that is 297 + 190 = 487.
    y = (Screen_Height() - 125) / 2 + 190 - h / 2;
}
}  // namespace

bool CAIGame::UpdateLevelStartEquipButton()
{
    if (DisableShopForNOOK)
        return false;
    // After a press, kPressDelay frames pass with true returned each frame before the switch.
    // STATE_LEVEL_START is pushed so the equip screen's back key returns here.
    if (m_equipButtonDelay > 0) {
        if (--m_equipButtonDelay == 0) {
            m_returnStates.push(STATE_LEVEL_START);
            SwitchState(STATE_EQUIP_MENU);
        }
        return true;
    }
    if (WasKeyReleased(GAME_KEY_BUTTON) && s_curObj && s_curObj->m_slot == kEquipSlot) {
        ResetAKey(GAME_KEY_BUTTON);
        SND_PlaySFXSound(SND_MENU_CONFIRM);
        m_equipButtonDelay = kPressDelay;
        return true;
    }
    return false;
}

void CAIGame::PaintLevelStartEquipButton()
{
    if (DisableShopForNOOK)
        return;
    int x, y, w, h;
    EquipButtonRect(x, y, w, h);
    // Flashes while the delay runs, in 4-frame phases: delay 20 is unlit, 19 to 16 lit, 15 to 12
    // unlit, and so on.
    const bool lit = m_equipButtonDelay > 0 && (m_equipButtonDelay / 4) % 2 == 0;
    if (s_touchSpr)
        s_touchSpr->PaintFrame(lit ? kEquipLitFrame : kEquipFrame, x, y, 0);
    Touch_Add_Button(2, kEquipSlot, 0, CAITouchObj::RECT, x, y, w, h, -1, GAME_KEY_BUTTON, 0);
    if (CAISprite* font = s_gameFonts[kFont])
        font->DrawString(Text(kEquipText), x + w / 2, y + h / 2, 3, COLOR_NONE);
}
