// The upgrade shop: the carousel of three categories (state 23) and a category's buy list
// (state 24), where story money and collected stars buy the fourteen permanent upgrades after a
// confirm box. The shop table comes from the data: every value is read through ShopValue, so a
// short or hostile row can never be read past its end nor sell what it should not.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "framework/CGame.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "framework/ViDuzPlayer.h"
#include "framework/WideFormat.h"
#include "game/controller/CAIGame.h"
#include "game/controller/KeyFocus.h"
#include "game/draw/LayoutPaint.h"
#include "game/screens/StepCarousel.h"
#include "game/draw/GameText.h"
#include "game/draw/PluralText.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/WrappedText.h"

namespace {

using namespace step_carousel;

// Runs the upgrade shop's two states. State 23 shows the three categories on a step carousel; a
// confirm tap on the centre card stores the category in s_shopBuyMenu and asks for state 24. State
// 24 lists that category's rows, checks the selected upgrade's next step with BuyItem, and on a
// second confirm opens the confirm box by re-entering itself with s_bShowConfirm set; Back returns
// to state 23. Each upgrade's row in _shop_stats gives its top level (column 2), step prices in
// thousands (3 to 5) and step star counts (6 to 8). Both states load GUI sprites 32 and 25 from
// pack "15" when they start and drop them when they exit.
constexpr int kGUI = 32, kGUIShop = 25;
constexpr int kMapIconItem = 14;  // of pack "15"
// Frames the carousel counts down after the confirm tap before it flags exit animation 1 as over;
// the paint's blink windows, 8 to 14 and 23 to 29, fall inside this count.
constexpr int kExitCountdown = 30;
// The categories' first upgrades 0, 6 and 11 with 6, 5 and 3 rows cover indices 0 to 13, exactly
// this count.
constexpr int kUpgrades = 14;
// Levels run 0 to 3, so each row has three purchasable steps (levels 0, 1 and 2), each with one
// price column and one star column.
constexpr int kMaxLevel = 3;
// Holds the title, money, stars, description areas and price bar for every category; category 0
// also puts its rows here, which is why init and update skip a second reset or update when the
// category's layer equals it.
constexpr int kSharedLayer = 3;
constexpr int kPriceBar = 5, kPriceBarSlot = 2;  // the shared layer's price bar; its touch slot

// The carousel: three categories on the world map's slots, entry 2 - item.
int s_shopMenu[3] = {520, 521, 522};
// Indexed by the carousel entry, in the same order as s_shopMenu.
constexpr int kCategoryDescription[3] = {523, 524, 525};
// Carousel state, reset each time state 23 starts.
SStepCarousel s_shop;

// The shop sprite's category pictures carry their names: in English at 0-2, in every language
// at kCategoryFrames + 3 * language + entry (where the data has them).
constexpr int kCategoryFrames = 95;
int CategoryFrame(const CAISprite* shop, int entry)
{
    return game_text::LanguageFrame(shop, kCategoryFrames, 3, entry, entry);
}

// A buy-list category: its layer, rows, row texts, first upgrade and its elements' bases.
struct SCategory {
    // rows is how many of texts and of each element base are used. Each row's text id is followed
    // by four more: text + 1, and text + 2 + level for levels 0 to 2, hence the step of 5 between
    // rows.
    int layer, rows;
    int texts[6];
    int firstUpgrade;
    // Element bases: row r uses base + r, so category 0's third row uses button element 18.
    int button, info, selected, arrow, icon, level;
};
constexpr SCategory kCategories[3] = {
    {3, 6, {526, 531, 536, 541, 546, 551}, 0, 16, 22, 28, 34, 40, 46},
    {5, 5, {556, 561, 566, 571, 576}, 6, 0, 5, 10, 15, 20, 25},
    {6, 3, {581, 586, 591}, 11, 0, 3, 6, 9, 12, 15},
};
// Menu_Init is handed this writable copy of the category's row texts, filled in StateShopBuyInit.
int s_rowTexts[6];

// Maps s_shopBuyMenu 5 and 6 to categories 1 and 2; 3, and any other value, gives category 0.
const SCategory& Category(int category)
{
    return category == 5 ? kCategories[1] : category == 6 ? kCategories[2] : kCategories[0];
}

CAISprite* GUI() { return CAIGame::GetGUISprite(kGUI); }
int LW() { return CGame::GetLogicWidthOffset(); }
int LH() { return CGame::GetLogicHeighOffset(); }

using game_text::Text;
using screen_helpers::FingerOn;

// Nulls the slot after dropping the sprite, and does nothing for an empty slot.
void ReleaseGUI(int slot)
{
    if (CAISprite* sprite = CAIGame::GetGUISprite(slot)) {
        sprite->drop();
        CAIGame::m_spritesGUI.data[slot] = nullptr;
    }
}

using screen_helpers::DeletePlayer;

using wrapped_text::DrawWrapped;

// The wide-character languages on small resources show names in the sea colour.
COLOR_NAME NameColour()
{
    const int language = CAIGame::s_gameLanguage;
    // Languages 5 to 7 are the wide-character block used throughout this file.
    return language >= 5 && language <= 7 && CAIGame::IsUsingSmallResource() ? COLOR_SEA : COLOR_NONE;
}

void PaintBlackBar(int y, int h)
{
    // Draws a full-width band behind the money and star counts.
    ViDuz::SetColorRGBA(0xBF000000);
    ViDuz::FillRect(0, y, Screen_Width(), h);
}

// A step the player cannot pay for says what is missing, above its price bar, for a while: the
// refusal's sound alone read as a dead button.
constexpr int kShortShownMs = 2500;
constexpr int kShortMoneyText = 701, kShortStarsText = 702;
// s_shortMs counts down in StateShopBuyUpdate, and s_shortUpgrade ties the message to one upgrade,
// so moving to another row hides it. StateShopBuyInit clears both.
int s_shortMs = 0, s_shortUpgrade = -1;
int64_t s_shortMoney = 0;
int s_shortStars = 0;

void SayWhatIsShort(int upgrade, int64_t money, int stars)
{
    s_shortMs = kShortShownMs, s_shortUpgrade = upgrade;
    // Negative shortfalls become 0. With enough money but too few stars, money comes in negative
    // and the star message is shown instead.
    s_shortMoney = std::max<int64_t>(0, money), s_shortStars = std::max(0, stars);
}

void PaintWhatIsShort(int upgrade, int barTop)
{
    CAISprite* font = CAIGame::_sprites[7];
    // Nothing is shown once the timer runs out, when another upgrade is selected, or when font 7
    // is missing.
    if (s_shortMs <= 0 || upgrade != s_shortUpgrade || !font)
        return;
    wchar_t amount[64], line[160];
    line[0] = 0;
    // Money takes precedence: when both are short, only the money is named.
    if (s_shortMoney > 0) {
        CAIGame::GetMoneyString((long long)s_shortMoney, amount);
        if (const wchar_t* format = Text(kShortMoneyText))
            WSPRINTFW(line, format, amount);
    } else if (const wchar_t* format = game_text::Plural(kShortStarsText, unsigned(std::max(0, s_shortStars)))) {
        WSPRINTFW(line, format, s_shortStars);
    }
    // The line stays empty when the text lookup returns null, and then nothing is drawn.
    if (line[0])
        font->DrawString(line, Screen_Width() / 2, barTop - 24, 3, COLOR_YELLOW);
}

}  // namespace

// ---- The shop table and buying

int CAIGame::ShopValue(int upgrade, int column)
{
    // An out-of-range upgrade or column, or a missing table or row, reads as 0.
    if (upgrade < 0 || upgrade >= _shop_stats.length || !_shop_stats.data)
        return 0;
    const CDataArray<int32_t>& row = _shop_stats.data[upgrade];
    return column >= 0 && column < row.length && row.data ? row.data[column] : 0;
}

// Clamps column 2 into 0 to 3: a value of 5 gives 3, and -1 or a missing column gives 0, which
// leaves nothing for sale.
int CAIGame::ShopMaxLevel(int upgrade) { return std::clamp(ShopValue(upgrade, 2), 0, kMaxLevel); }

// A step whose price or star count is missing from its row, or negative, is not for sale.
bool CAIGame::ShopStepForSale(int upgrade, int level)
{
    // Only levels 0 to 2 are steps; reaching level 2 needs column 8, so a row needs at least nine
    // columns.
    if (upgrade < 0 || upgrade >= _shop_stats.length || !_shop_stats.data || level < 0 || level >= kMaxLevel)
        return false;
    const CDataArray<int32_t>& row = _shop_stats.data[upgrade];
    return 6 + level < row.length && ShopValue(upgrade, 3 + level) >= 0 && ShopValue(upgrade, 6 + level) >= 0;
}

// Returns -1 when the step is not for sale or stars are short; otherwise the money left after
// paying. With a score of 5000 and price 3, that is 2000; with price 6 it is -1000, which callers
// also treat as refusal.
int64_t CAIGame::CheckRequisites(int upgrade, int level)
{
    if (!ShopStepForSale(upgrade, level) || GetTotalStars() < ShopValue(upgrade, 6 + level))
        return -1;
    return m_storyModeScore - int64_t(ShopValue(upgrade, 3 + level)) * 1000;
}

// With apply 0 it only checks and returns 1 when the next step is affordable; with apply nonzero
// it also pays and raises the level.
int CAIGame::BuyItem(int upgrade, unsigned char apply)
{
    if (upgrade < 0 || upgrade >= kUpgrades)
        return 0;
    const int level = _upgrades_bought[upgrade];
    // An upgrade already at its top level, or one whose top is 0, cannot be bought.
    if (level >= ShopMaxLevel(upgrade))
        return 0;
    // The remainder stays 64 bits wide: a rich player is neither refused nor robbed of the
    // multiples of 2^32 a 32-bit remainder would drop.
    const int64_t left = CheckRequisites(upgrade, level);
    if (left < 0)
        return 0;
    if (!apply)
        return 1;
    const int64_t price = int64_t(ShopValue(upgrade, 3 + level)) * 1000;
    m_storyModeScore = left;
    // _stats[16] accumulates every price paid.
    _stats[16] += price;
    // level + 1 is at most 3 here, so it fits the byte.
    _upgrades_bought[upgrade] = uint8_t(level + 1);
    return 1;
}

// ---- The slide-in of the buy list's elements

namespace {

void SetSlide(int layer, int element, int index, int value) { CAIGame::SetParamValue(layer, element, index, value); }

// Recover writes the values the list slides in with; Clear sets the same ones to 0.
void WriteShopBuySlide(int category, bool recover)
{
    // Each element group writes its slide value into param 14 or 15 and zero into the next index.
    // Clear writes zero into both.
    const int l = kSharedLayer;
    auto v = [recover](int value) { return recover ? value : 0; };
    SetSlide(l, 7, 14, v(640)), SetSlide(l, 7, 15, 0);
    SetSlide(l, 6, 15, 0), SetSlide(l, 6, 16, 0);
    SetSlide(l, 13, 14, 0), SetSlide(l, 13, 15, 0);
    for (int e : {2, 3, 5})
        SetSlide(l, e, 15, v(700)), SetSlide(l, e, 16, 0);
    for (int e : {8, 9, 10, 11, 14, 15})
        SetSlide(l, e, 14, v(700)), SetSlide(l, e, 15, 0);
    const SCategory& c = Category(category);
    // The five bases of every row in the category are written; the arrow base is not.
    for (int r = 0; r < c.rows; ++r)
        for (int base : {c.button, c.info, c.selected, c.icon, c.level})
            SetSlide(c.layer, base + r, 15, v(-640)), SetSlide(c.layer, base + r, 16, 0);
}

}  // namespace

// Called on Back before the buy list leaves for state 23.
void CAIGame::RecoverShopBuyLayerAnimation(int category) { WriteShopBuySlide(category, true); }
// Called when the confirm box opens and when state 24 re-enters itself.
void CAIGame::ClearShopBuyLayerAnimation(int category) { WriteShopBuySlide(category, false); }

// ---- State 23: the carousel of categories

void CAIGame::game_handleMessage_STATE_SHOP(int kind)
{
    switch (kind) {
    case MSG_INIT: StateShopInit(); break;
    case MSG_UPDATE: StateShopUpdate(); break;
    case MSG_PAINT: StateShopPaint(); break;
    case MSG_EXIT: StateShopExit(); break;
    default: break;
    }
}

void CAIGame::StateShopInit()
{
    // Deleting the old players first leaves no earlier player running when the state is entered
    // again.
    DeletePlayer(g_pIslandAnimPlayer);
    DeletePlayer(g_pTouchAnimPlayer);
    g_pTouchAnimPlayer = new ViDuzPlayer;
    g_pTouchAnimPlayer->SetSprite(s_touchSpr);
    int bw, bh;
    layout_paint::FrameSize(s_touchSpr, 31, bw, bh);
    // Bottom-right back button, centred by half its frame size. It matches the touch rect of
    // button 2 in StateShopUpdate.
    g_pTouchAnimPlayer->SetPos(Screen_Width() - 95 + bw / 2, Screen_Height() - 100 + bh / 2);
    StartBackTranslation(0, 2);
    SetAllUIExitAnimOver();
    // Slots 1 and 2 are set again by the update when the state is left.
    s_arrUIExitAnimOver[1] = s_arrUIExitAnimOver[2] = 0;

    ViDuz::Pack_Open("15");
    LoadGUISprite(kGUI, false);
    LoadGUISprite(kGUIShop, false);
    // Loaded only when absent; StateShopExit drops it and nulls the pointer.
    if (!g_pMapiconSprite)
        g_pMapiconSprite = LoadSprite(kMapIconItem, 0, false);
    ViDuz::Pack_Close();

    g_pIslandAnimPlayer = new ViDuzPlayer;
    g_pIslandAnimPlayer->SetSprite(GUI());
    g_pIslandAnimPlayer->SetPos(LW(), LH());
    g_pIslandAnimPlayer->SetAnim(19, -1);

    Reset(s_shop, kMapGeometry, 2, 3, 5);
    s_nStateMenuTrans_New = 0;
    s_nFrameCount_New = 0;

    if (s_loopingMusicId != 1)
        SND_PlayBGMusic(SND_MUSIC_TITLE, true);
    // The star total is capped at 255 to fit the byte, then saved.
    _stars_in_shop = uint8_t(std::min(GetTotalStars(), 255));
    SaveWrite();
    Menu_Init(12, s_shopMenu, 3, 3);
}

void CAIGame::StateShopUpdate()
{
    for (ViDuzPlayer* p : {g_pIslandAnimPlayer, g_pTouchAnimPlayer})
        if (p)
            p->Update(_timeElapsed);

    int bw, bh;
    layout_paint::FrameSize(s_touchSpr, 31, bw, bh);
    const int lw = LW(), lh = LH();
    // Each frame registers four buttons, all sending GAME_KEY_CONFIRM: 1 the centre card, 2 back,
    // and 3 and 4 the side arrows. The touched slot tells them apart.
    Touch_Add_Button(1, 1, 0, CAITouchObj::RECT, lw + kCardButton[0], lh + kCardButton[1], kCardButton[2],
                     kCardButton[3], -1, GAME_KEY_CONFIRM, 0);
    Touch_Add_Button(1, 2, 0, CAITouchObj::RECT, Screen_Width() - 95, Screen_Height() - 100, bw, bh, -1,
                     GAME_KEY_CONFIRM, 0);
    Touch_Add_Button(1, 3, 0, CAITouchObj::RECT, lw + 153, lh + 271, 60, 136, -1, GAME_KEY_CONFIRM, 0);
    Touch_Add_Button(1, 4, 0, CAITouchObj::RECT, lw + 427, lh + 271, 60, 136, -1, GAME_KEY_CONFIRM, 0);

    // After the confirm tap the count runs from 30 down; once it passes zero, exit animation 1 is
    // flagged over.
    if (s_nStateMenuTrans_New == -1 && --s_nFrameCount_New < 0) {
        s_nFrameCount_New = 0;
        s_arrUIExitAnimOver[1] = 1;
    }
    UpdateUIStateChangeTranslation();
    // No input is taken while a back translation or the exit countdown is running.
    if (UpdateBackTranslation() != 0 || s_nStateMenuTrans_New != 0)
        return;

    int speed = 1, distance = 0;
    int result = getPointerTouchOnDragDir(speed, distance, true, 100, 2, true, 0, 0, std::max(640, Screen_Width()),
                                          std::max(960, Screen_Height()), false);
    const bool confirm = WasKeyReleased(GAME_KEY_CONFIRM);
    const int touched = confirm && s_curObj ? s_curObj->m_slot : 0;
    if (confirm)
        ResetAKey(GAME_KEY_CONFIRM);
    bool button = false;
    // Arrow 3 steps right and arrow 4 steps left, overriding any drag, at speed 1.
    if (touched == 3 || touched == 4) {
        result = touched == 3 ? kRight : kLeft;
        speed = 1;
        button = true;
    }
    Tick();
    // Only drag results in the carousel's range reach it.
    if (result >= kNoFinger && result <= kRight)
        Input(s_shop, kMapGeometry, result, speed, button);
    // The carousel counts from the other end: its index 0 is menu entry 2.
    s_menuSelection = 2 - s_scrollMenuSelected_New;

    if (g_nMenuBackTranslationMode == 0) {
        // The back button plays animation 3 while a finger is on slot 2, otherwise 2.
        const int wanted = FingerOn(2) ? 3 : 2;
        if (g_pTouchAnimPlayer && g_pTouchAnimPlayer->GetAnim() != wanted)
            StartBackTranslation(0, wanted);
    }

    if (touched == 1) {
        SND_PlaySFXSound(SND_MENU_CONFIRM);
        const int id = Menu_GetSelectedID();
        s_nFrameCount_New = kExitCountdown;
        s_nStateMenuTrans_New = -1;
        // Menu id 521 gives 5 and 522 gives 6; anything else gives 3, matching Category.
        s_shopBuyMenu = id == 521 ? 5 : id == 522 ? 6 : 3;
        s_loadingNextState = STATE_SHOP_BUY;
        s_arrUIExitAnimOver[2] = 1;
    } else if (touched == 2) {
        screen_helpers::GoBack(s_stateEnterShop);
        s_arrUIExitAnimOver[1] = 1;
    }
}

void CAIGame::StateShopPaint()
{
    CAISprite* gui = GUI();
    CAISprite* shop = GetGUISprite(kGUIShop);
    const int lw = LW(), lh = LH(), w = Screen_Width(), h = Screen_Height();
    if (gui) {
        gui->PaintFrame(22, lw, lh, 0);
        gui->PaintFrame(67, lw, lh + 884, 0);
    }

    SSlotView views[kSlots];
    Animate(s_shop, kMapGeometry, views);
    // True during two stretches of the 30-frame exit countdown, so the chosen card flashes twice.
    const bool blink =
        (s_nFrameCount_New >= 8 && s_nFrameCount_New <= 14) || (s_nFrameCount_New >= 23 && s_nFrameCount_New <= 29);
    // Fixed paint order; slots painted later cover earlier ones.
    for (int s : {0, 1, 2, 3, 4, 7, 6, 5}) {
        const SSlotView& v = views[s];
        if (!v.drawn || v.item < 0 || v.item > 2)
            continue;
        // At scale 100: 108 - 313 = -205, halved to -102, so y is 237.
        const int y = 339 + (v.scale * 108 / 100 - 313) / 2;
        // The centre card lights while a finger holds it and the carousel is not stepping, or
        // during the exit blink.
        const bool lit = s == kCentre && ((FingerOn(1) && !Stepping()) || (s_nStateMenuTrans_New == -1 && blink));
        if (gui) {
            if (lit)
                gui->PaintFrame(69, lw + v.x - 156, lh + y, 0, 0, 0, v.alpha, 0, v.scale, v.scale, nullptr, -1);
            else
                gui->PaintModule(37, lw + v.x - 156, lh + y, 0, 0, v.scale, v.scale, v.alpha, nullptr, -1);
        }
        if (shop)
            shop->PaintFrame(CategoryFrame(shop, 2 - v.item), lw + v.x, lh + 339, 0, 0, 0, v.alpha, 0, v.scale, v.scale,
                             nullptr, -1);
    }

    if (_sprites[5])
        _sprites[5]->DrawString(Text(319), w / 2, 50, 17, COLOR_NONE);
    // Clamped because the text tables have only three entries.
    const int entry = std::clamp(s_menuSelection, 0, 2);
    if (_sprites[4])
        _sprites[4]->DrawString(Text(s_shopMenu[entry]), w / 2, lh + 520, 17, NameColour());
    DrawWrapped(_sprites[7], Text(kCategoryDescription[entry]), w - 20, w / 2, lh + 727, 3, NameColour());

    PaintBlackBar(150, 70);
    wchar_t line[64];
    GetMoneyString((long long)m_storyModeScore, line);
    if (_sprites[7])
        _sprites[7]->DrawString(line, lw + 598, 185, 10, COLOR_NONE);
    if (gui)
        gui->PaintFrame(40, lw + 37, 165, 0);
    WSPRINTFW(line, L"x %d", GetTotalStars());
    if (_sprites[7])
        _sprites[7]->DrawString(line, lw + 88, 185, 6, COLOR_NONE);

    if (g_pIslandAnimPlayer) {
        const layout_paint::SSavedClip clip;
        // Selection 2 shows the island player only on the right half, 0 only on the left, and 1
        // unclipped; the saved clip is restored afterwards.
        if (s_scrollMenuSelected_New == 2)
            ViDuz::SetClip(w / 2, 0, w - w / 2, h);
        else if (s_scrollMenuSelected_New == 0)
            ViDuz::SetClip(0, 0, w / 2, h);
        g_pIslandAnimPlayer->Render();
        clip.restore();
    }
    if (g_pTouchAnimPlayer)
        g_pTouchAnimPlayer->Render();
}

void CAIGame::StateShopExit()
{
    // Releases what StateShopInit loaded.
    ReleaseGUI(kGUI);
    DeletePlayer(g_pIslandAnimPlayer);
    DeletePlayer(g_pTouchAnimPlayer);
    if (g_pMapiconSprite)
        g_pMapiconSprite->drop();
    g_pMapiconSprite = nullptr;
    ReleaseGUI(kGUIShop);
}

// ---- State 24: a category's buy list, with the confirm box over it

void CAIGame::game_handleMessage_STATE_SHOP_BUY(int kind)
{
    // While the confirm box is up, init and update belong to the box, and the buy list is still
    // painted beneath it.
    if (s_bShowConfirm) {
        switch (kind) {
        case MSG_INIT: StateConfirmInit(); break;
        case MSG_UPDATE: StateConfirmUpdate(); break;
        case MSG_PAINT:
            StateShopBuyPaint();
            // The box is painted only after its init has run.
            if (s_bConfirmInited)
                StateConfirmPaint();
            break;
        case MSG_EXIT:
            StateShopBuyExit();
            StateConfirmExit();
            // Cleared so the next entry into state 24 runs the buy list's own init.
            s_bShowConfirm = false;
            break;
        default: break;
        }
        return;
    }
    switch (kind) {
    case MSG_INIT: StateShopBuyInit(); break;
    case MSG_UPDATE: StateShopBuyUpdate(); break;
    case MSG_PAINT: StateShopBuyPaint(); break;
    case MSG_EXIT:
        StateShopBuyExit();
        s_bShowConfirm = false;
        break;
    default: break;
    }
}

void CAIGame::StateShopBuyInit()
{
    if (s_loopingMusicId != 1)
        SND_PlayBGMusic(SND_MUSIC_TITLE, true);
    _stars_in_shop = uint8_t(std::min(GetTotalStars(), 255));
    SaveWrite();

    const SCategory& c = Category(s_shopBuyMenu);
    ResetLayerData(kSharedLayer);
    // Category 0 lives on the shared layer, so it is reset only once.
    if (c.layer != kSharedLayer)
        ResetLayerData(c.layer);
    std::copy(c.texts, c.texts + c.rows, s_rowTexts);
    Menu_Init(13, s_rowTexts, c.rows, c.rows, 0, 1);
    s_shopBuy_Butt = c.button;
    s_shopBuy_Info = c.info;
    s_shopBuy_Butt_Selected = c.selected;
    s_shopBuy_Butt_Arrow = c.arrow;
    s_shopBuy_Butt_Icon = c.icon;
    s_shopBuy_Butt_Num = c.level;
    s_shopBuy_initialId = c.firstUpgrade;

    ViDuz::Pack_Open("15");
    LoadGUISprite(kGUI, false);
    LoadGUISprite(kGUIShop, false);
    ViDuz::Pack_Close();
    SetParamValue(kSharedLayer, 1, 10, 0);
    s_menuSelection = 0;
    s_nLastShopBuyPressed = 0;
    // Re-entering from itself, after the confirm box, restores the frozen row clamped to the
    // category, and marks it as already pressed so one confirm on it tries to buy.
    if (s_stateLast == STATE_SHOP_BUY) {
        s_menuSelection = std::clamp(s_menuSelection_Freeze, 0, std::max(0, c.rows - 1));
        s_nLastShopBuyPressed = s_menuSelection;
        ClearShopBuyLayerAnimation(s_shopBuyMenu);
    }
    Menu_ResetWindowAnim();
    _leftSoftkeyId = 253;
    _rightSoftkeyId = 204;
    SetParamValue(kSharedLayer, 0, 6, 22);
    // Drops any shortfall message left from a previous visit.
    s_shortMs = 0, s_shortUpgrade = -1;
}

int CAIGame::SelectedShopUpgrade()
{
    // Selection counts from the menu start: category 5 (first upgrade 6), selection 2 and start 0
    // give upgrade 8; a selection above the start gives -1.
    const int row = s_menuSelection - s_menuStartIndex;
    return row < 0 ? -1 : s_shopBuy_initialId + row;
}

void CAIGame::StateShopBuyUpdate()
{
    const SCategory& c = Category(s_shopBuyMenu);
    // Counts down by elapsed time, never below 0.
    s_shortMs = std::max(0, s_shortMs - int(_timeElapsed));
    UpdateGameLayerAnims(kSharedLayer);
    if (c.layer != kSharedLayer)
        UpdateGameLayerAnims(c.layer);
    Menu_UpdateGrid(3);
    // With keys or a pad the row in focus is the one described, and Enter on it buys.
    if (const int entry = keyfocus::ShownEntry(); entry >= 0 && entry < c.rows && !s_bShowConfirm) {
        const int row = std::clamp(s_menuStartIndex + entry, 0, c.rows - 1);
        if (row != s_menuSelection)
            s_menuSelection = s_nLastShopBuyPressed = row;
    }

    if (WasKeyReleased(GAME_KEY_BACK)) {
        ResetAKey(GAME_KEY_BACK);
        RecoverShopBuyLayerAnimation(s_shopBuyMenu);
        LeavePages(STATE_SHOP);
    } else if (WasKeyReleased(GAME_KEY_CONFIRM)) {
        ResetAKey(GAME_KEY_CONFIRM);
        // The price bar buys the selected step at once, as a second tap on its row does.
        if (s_curObj && s_curObj->m_kind == CAITouchObj::BUTTON && s_curObj->m_slot == kPriceBarSlot)
            s_nLastShopBuyPressed = s_menuSelection;
        // A first confirm on a new row only selects it; a confirm on the same row tries to buy.
        if (s_nLastShopBuyPressed != s_menuSelection) {
            s_nLastShopBuyPressed = s_menuSelection;
        } else if (const int upgrade = SelectedShopUpgrade(); upgrade >= 0) {
            if (BuyItem(upgrade, 0)) {
                SND_PlaySFXSound(SND_MENU_CONFIRM);
                s_nCurShopBuyItem = upgrade;
                s_confirm = CONFIRM_BUY_SHOP_ITEM;
                s_bShowConfirm = true;
                // Re-enters state 24 with s_bShowConfirm set, so the handler routes the coming
                // init to the confirm box.
                SwitchState(STATE_SHOP_BUY);
                s_stateEnterNext = true;
                s_stateExitCurrent = false;
                Touch_RemoveAllObj();
                // The price of the next step, in units, for the confirm box.
                s_nCurShopBuyMoney = ShopValue(upgrade, 3 + _upgrades_bought[upgrade]) * 1000;
                GetMenuFreeze();
                ClearShopBuyLayerAnimation(s_shopBuyMenu);
            } else {
                SND_PlaySFXSound(SND_FORBID);
                const int level = _upgrades_bought[upgrade];
                // The shortfall is said only when a next step exists and is for sale; its money
                // part may be 0 or less when only stars are short.
                if (level < ShopMaxLevel(upgrade) && ShopStepForSale(upgrade, level))
                    SayWhatIsShort(upgrade, int64_t(ShopValue(upgrade, 3 + level)) * 1000 - m_storyModeScore,
                                   ShopValue(upgrade, 6 + level) - GetTotalStars());
            }
        }
    }
    const int upgrade = SelectedShopUpgrade();
    // 599 labels the right softkey when the selected step is affordable, 204 otherwise.
    _rightSoftkeyId = upgrade >= 0 && BuyItem(upgrade, 0) ? 599 : 204;
    Menu_WindowUpdate(1);
}

void CAIGame::StateShopBuyPaint()
{
    const SCategory& c = Category(s_shopBuyMenu);
    const int lw = LW(), lh = LH();
    PaintAllVisibleItems(kSharedLayer);
    if (CAISprite* gui = GUI())
        gui->PaintFrame(67, lw, lh + 884, 0);

    const bool confirm = s_bShowConfirm;
    if (!confirm)
        Touch_Add_List(1, 1, 0, 58, GAME_KEY_CONFIRM, 10);
    // With the box up, the list is drawn from the frozen menu values.
    const int selection = confirm ? s_menuSelection_Freeze : s_menuSelection;
    const int start = confirm ? s_menuStartIndex_Freeze : s_menuStartIndex;
    const int shown = std::min(confirm ? s_menuMaxItemsShown_Freeze : s_menuMaxItemsShown,
                               confirm ? s_menuNumItems_Freeze : s_menuNumItems);
    for (int r = 0; r < std::min(shown, c.rows); ++r) {
        if (!confirm)
            AddGraphItemTouch(c.layer, c.button + r, 36, 1, 0, 0);
        const bool selected = r + start == selection;
        int element = c.button + r;
        // The selected row shows its selected element while a touch cursor is on the list, its
        // info element otherwise.
        if (selected)
            element = s_curObj && CAITouchObj::_list_cursor_id >= 0 ? c.selected + r : c.info + r;
        PaintGraphItem(c.layer, element);
        PaintGraphItem(c.layer, c.icon + r);
        if (!selected)
            continue;
        const int upgrade = c.firstUpgrade + r;
        const int level = _upgrades_bought[upgrade];
        const int text = c.texts[r];
        // Frame 44 plus the level, capped at 3; level 2 gives 46.
        SetParamValue(c.layer, c.level + r, 6, 44 + std::min(level, kMaxLevel));
        PaintGraphItem(c.layer, c.level + r);
        PaintTextAreaItem(text, kSharedLayer, 8);
        PaintTextAreaItem(text + 1, kSharedLayer, 9);
        // At level 3 no step text remains.
        if (level <= 2)
            PaintTextAreaItem(text + 2 + level, kSharedLayer, 10);
        if (level < ShopMaxLevel(upgrade) && ShopStepForSale(upgrade, level)) {
            if (!confirm) {
                // The bar as drawn: the keys' focus frames it whole, its price inside.
                int bar[4];
                // The drawn rect makes the touch button; the touch rect below places the shortfall
                // message just above the bar.
                GetGraphItemRectDrawn(bar, kSharedLayer, kPriceBar);
                screen_helpers::TraceLabel("price-bar", bar[0], bar[1], bar[2], bar[3]);
                Touch_Add_Button(1, kPriceBarSlot, 0, CAITouchObj::RECT, bar[0], bar[1], bar[2], bar[3], -1,
                                 GAME_KEY_CONFIRM, 0);
            }
            PaintGraphItem(kSharedLayer, kPriceBar);
            int bar[4];
            GetGraphItemRectTouch(bar, kSharedLayer, kPriceBar);
            PaintWhatIsShort(upgrade, bar[1]);
            wchar_t line[64];
            GetMoneyString((long long)ShopValue(upgrade, 3 + level) * 1000, line);
            PaintTextAreaItem(line, kSharedLayer, 15);
            WSPRINTFW(line, L"x %d", ShopValue(upgrade, 6 + level));
            PaintTextAreaItem(line, kSharedLayer, 14);
        }
    }

    // Same mapping as Category: 5 and 6 give texts 521 and 522, anything else 520.
    const int title = s_shopBuyMenu == 5 ? 521 : s_shopBuyMenu == 6 ? 522 : 520;
    PaintTextAreaItem(title, kSharedLayer, 7);
    int bar[4];
    GetGraphItemRectTouch(bar, kSharedLayer, 1);
    PaintBlackBar(bar[1], bar[3]);
    if (CAISprite* gui = GUI())
        gui->PaintFrame(33, lw + GetParamValue(kSharedLayer, 6, 2), GetParamValue(kSharedLayer, 6, 3), 0);
    wchar_t line[64];
    GetMoneyString((long long)m_storyModeScore, line);
    PaintTextAreaItem(line, kSharedLayer, 13);
    WSPRINTFW(line, L"x %d", GetTotalStars());
    PaintTextAreaItem(line, kSharedLayer, 12);
    DrawNewKeyHints(253, _rightSoftkeyId, true);
    // With the box up, the back button frame is drawn in the same spot as in state 23.
    if (confirm && s_touchSpr) {
        int bw, bh;
        layout_paint::FrameSize(s_touchSpr, 31, bw, bh);
        s_touchSpr->PaintFrame(31, Screen_Width() - 95 + bw / 2, Screen_Height() - 100 + bh / 2, 0);
    }
}

void CAIGame::StateShopBuyExit()
{
    ReleaseGUI(kGUI);
    ReleaseGUI(kGUIShop);
}
