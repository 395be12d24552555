// The gallery (state 25): the 28 gifts on seven pages of four, one page per location. A gift is
// found in a level or bought here with the story money through the confirm box shown over this
// same state; a page whose four gifts are owned starts its game mode.
#include <algorithm>
#include <limits>

#include "framework/CGame.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "framework/WideFormat.h"
#include "game/controller/CAIGame.h"
#include "game/draw/LayoutPaint.h"
#include "game/screens/GameModes.h"
#include "game/screens/WrappedText.h"
#include "game/draw/GameText.h"
#include "game/screens/ScreenHelpers.h"

namespace {

// Layout ids: kLayer holds the page background and texts, kPager the page indicator and its
// arrows.
constexpr int kLayer = 1, kPager = 35;
constexpr int kPages = 7, kGiftsOnPage = 4;
constexpr int kGUIMenu = 32, kGUIButtons = 25;
constexpr int kGiftSprite = 14;
constexpr int kPageSlot = 4, kPrevSlot = 5, kNextSlot = 6;
// Init lowers the pager's parameter (3, 3) by this amount, and the indicator is painted with the
// same negative offset.
constexpr int kIndicatorRise = 38;
constexpr int kNameMargin = 20;  // px from the screen's left edge to the location's name
constexpr int kConfirmGift = 14;

// The confirm box is painted only after its init has run.
bool s_confirmInited = false;

// Gifts are numbered page-major: page 2, item 1 is gift 9.
int Gift(int page, int item) { return page * kGiftsOnPage + item; }

bool PageComplete(int page)
{
    for (int i = 0; i < kGiftsOnPage; ++i)
        if (!CAIGame::_gifts[Gift(page, i)])
            return false;
    return true;
}

using game_text::Text;

// Row 0's baseline sits at 358 and each row is 155 px lower, so row 3 sits at 823 plus the offset.
int RowY(int row) { return CGame::GetLogicHeighOffset() + 358 + 155 * row; }

}  // namespace

// Prices rise by 25 000 per gift, from 100 000 for gift 0 to 775 000 for gift 27.
int64_t CAIGame::GiftPrice(int gift) { return int64_t(gift) * 25000 + 100000; }

bool CAIGame::GiftAffordable(int gift)
{
    // A gift is affordable only when it is in range, not owned, and covered by the story money.
    return gift >= 0 && gift < 28 && !_gifts[gift] && m_storyModeScore >= GiftPrice(gift);
}

void CAIGame::BuyGift(int gift)
{
    if (gift < 0 || gift >= 28)
        return;
    const int64_t price = GiftPrice(gift);
    _gifts[gift] = 1;
    m_storyModeScore -= price;  // the confirm opens only when the money covers it
    // A save may hold any count: the sum stops at the largest value instead of wrapping.
    constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
    _stats[16] = _stats[16] > kMost - price ? kMost : _stats[16] + price;
    // The gift is saved before the achievement hears of it.
    SaveWrite();
    CAchievement::OnCollectGift(gift);
}

int CAIGame::GalleryNextItem()
{
    // Searches forward from the item after the current one, or from item 0 when none is selected.
    // Returns -1 if no gift on the page is affordable.
    for (int i = std::max(0, _galleryItem + 1); i < kGiftsOnPage; ++i)
        if (GiftAffordable(Gift(_galleryPage, i)))
            return i;
    return -1;
}

int CAIGame::GalleryPrevItem()
{
    // Searches backward from the item before the current one, or from item 3 when none is
    // selected.
    for (int i = (_galleryItem < 0 ? kGiftsOnPage : _galleryItem) - 1; i >= 0; --i)
        if (GiftAffordable(Gift(_galleryPage, i)))
            return i;
    return -1;
}

void CAIGame::ClearGalleryLayerAnimtion()
{
    SetParamValue(kLayer, 5, 14, 0);
    SetParamValue(kLayer, 5, 15, 0);
}

void CAIGame::ClearPageLayerAnimation()
{
    SetParamValue(kPager, 0, 14, 0);
    SetParamValue(kPager, 0, 15, 0);
    SetParamValue(kPager, 3, 15, 0);
    SetParamValue(kPager, 3, 16, 0);
}

void CAIGame::game_handleMessage_STATE_GALLERY(int kind)
{
    // Without the confirm box, the gallery handles its own messages. With it, the confirm's
    // handlers run and the gallery is still painted beneath.
    if (!s_bShowConfirm) {
        switch (kind) {
        case MSG_INIT: StateGalleryInit(); break;
        case MSG_UPDATE: StateGalleryUpdate(); break;
        case MSG_PAINT: StateGalleryPaint(); break;
        case MSG_EXIT: StateGalleryExit(); break;
        default: break;
        }
        return;
    }
    switch (kind) {
    case MSG_INIT:
        StateConfirmInit();
        s_confirmInited = true;
        break;
    case MSG_UPDATE: StateConfirmUpdate(); break;
    case MSG_PAINT:
        StateGalleryPaint();
        if (s_confirmInited)
            StateConfirmPaint();
        break;
    case MSG_EXIT:
        // Closing the box releases both screens and clears both flags, so the next entry is the
        // plain gallery.
        StateGalleryExit();
        StateConfirmExit();
        s_bShowConfirm = false;
        s_confirmInited = false;
        break;
    default: break;
    }
}

void CAIGame::StateGalleryInit()
{
    ResetLayerData(kLayer);
    ResetLayerData(kPager);
    _leftSoftkeyId = 253;
    _rightSoftkeyId = 204;
    // Re-entering from this same state, as the confirm box does, keeps the page and the selection.
    const bool back = s_stateLast == STATE_GALLERY;
    if (!back) {
        _galleryPage = 0;
        _galleryItem = -1;
    }
    ViDuz::Pack_Open("15");
    LoadGUISprite(kGUIButtons, false);
    LoadGUISprite(kGUIMenu, false);
    ViDuz::Pack_Close();
    // ResetLayerData above restores the pager first, so the rise is applied once per entry.
    SetParamValue(kPager, 3, 3, GetParamValue(kPager, 3, 3) - kIndicatorRise);
    Menu_ResetWindowAnim();
    if (back) {
        ClearGalleryLayerAnimtion();
        ClearPageLayerAnimation();
    }
}

void CAIGame::StateGalleryUpdate()
{
    UpdateGameLayerAnims(kPager);
    UpdateGameLayerAnims(kLayer);
    const int lw = CGame::GetLogicWidthOffset(), lh = CGame::GetLogicHeighOffset();
    // Each arrow is enabled only when a page exists in its direction.
    screen_helpers::PageArrow(_galleryPage > 0, kPrevSlot, lw + 165, lh + 816, 94, 66);
    screen_helpers::PageArrow(_galleryPage < kPages - 1, kNextSlot, lw + 407, lh + 816, 94, 66);
    int speed = 1, distance = 0;
    const int drag =
        getPointerTouchOnDragDir(speed, distance, true, 110, 2, true, 0, 0, Screen_Width(), Screen_Height(), false);
    const bool confirm = WasKeyReleased(GAME_KEY_CONFIRM) && s_curObj;
    // A confirm counts only on a touched object; that object's slot says which button was hit.
    const int slot = confirm ? s_curObj->m_slot : -1;
    if (confirm)
        ResetAKey(GAME_KEY_CONFIRM);

    int page = _galleryPage;
    // Drag result 2 goes back a page and 1 goes forward. An arrow tap marks the press, so the same
    // press cannot also start the page's mode below.
    if ((slot == kPrevSlot || drag == 2) && page > 0) {
        if (slot == kPrevSlot)
            s_bPageDragThisPress = true;
        --page;
    } else if ((slot == kNextSlot || drag == 1) && page < kPages - 1) {
        if (slot == kNextSlot)
            s_bPageDragThisPress = true;
        ++page;
    }
    if (page != _galleryPage) {
        _galleryPage = page;
        SND_PlaySFXSound(SND_MENU_BROWSE_2);
        // Touch objects are dropped on a page change and rebuilt by the next paint, and the
        // selection is cleared.
        Touch_RemoveAllObj();
        _galleryItem = -1;
    } else if (WasKeyReleased(GAME_KEY_BACK)) {
        ResetLayerData(kPager);
        ResetLayerData(kLayer);
        LeavePages(STATE_BONUS_SETTING);
    } else if (slot >= 0 && slot < kGiftsOnPage) {
        _galleryItem = slot;
        const int gift = Gift(_galleryPage, slot);
        // An affordable gift re-enters this state with s_bShowConfirm set, so the following
        // messages go to the confirm box while the gallery keeps painting beneath it.
        if (GiftAffordable(gift)) {
            SND_PlaySFXSound(SND_MENU_CONFIRM);
            s_confirm = kConfirmGift;
            s_bShowConfirm = true;
            SwitchState(STATE_GALLERY);
            s_stateEnterNext = true;
            s_stateExitCurrent = false;
            Touch_RemoveAllObj();
            ClearGalleryLayerAnimtion();
            ClearPageLayerAnimation();
        }
    } else if (PageComplete(_galleryPage) && !s_bPageDragThisPress &&
               (slot == kPageSlot || (slot == kPrevSlot && _galleryPage == 0) ||
                (slot == kNextSlot && _galleryPage == kPages - 1))) {
        SND_PlaySFXSound(SND_MENU_CONFIRM);
        DoAction(game_modes::kGalleryModes[_galleryPage]);
        // DoAction sets the loading type and the next state; the switch goes through the loading
        // screen when a type is set.
        SwitchState(s_loadingType != LOADING_TYPE_NONE ? STATE_LOADING : s_loadingNextState);
    }
    Menu_WindowUpdate(1);
}

void CAIGame::StateGalleryPaint()
{
    const int lw = CGame::GetLogicWidthOffset(), lh = CGame::GetLogicHeighOffset();
    const int sw = Screen_Width(), sh = Screen_Height();
    CAISprite* gui = GetGUISprite(kGUIMenu);
    if (gui)
        gui->PaintFrame(22, lw, lh, 0);
    ViDuz::SetColorRGBA(0xBFu << 24);
    // Draws a black band at alpha 0xBF, placed by the layout's item 2.
    ViDuz::FillRect(0, GetParamValue(kLayer, 2, 3) + lh, sw, GetParamValue(kLayer, 2, 6));
    PaintAllVisibleItems(kLayer);
    const int page = std::clamp(_galleryPage, 0, kPages - 1);
    CAISprite* font = _sprites[7];
    if (font)
        // The layout's margin, kept inside a screen narrower than the layout.
        font->DrawString(Text(311 + page), std::max(lw + 23, kNameMargin), 177, 6, COLOR_NONE);
    PaintPageIndicator(page, kPages, -kIndicatorRise, COLOR_NONE);
    ClipPagerArrows(page, kPages);
    wchar_t money[64];
    GetMoneyString((long long)m_storyModeScore, money);
    PaintTextAreaItem(money, kLayer, 4);

    int owned = 0;
    // The owned count decides whether the page offers gift buttons or, once all four are owned,
    // the full-screen page button.
    for (int i = 0; i < kGiftsOnPage; ++i)
        owned += _gifts[Gift(page, i)] ? 1 : 0;
    int wp, hp;
    layout_paint::FrameSize(gui, 59, wp, hp);
    for (int i = 0; i < kGiftsOnPage; ++i) {
        const int g = Gift(page, i), y = RowY(i);
        if (gui)
            gui->PaintFrame(59, lw + 108, y - 73, 0);
        if (_sprites[kGiftSprite])
            _sprites[kGiftSprite]->PaintFrame(g * 11 + 1, lw + 108, y - 73, 0);
        // Unowned gifts get the lock frame over their picture.
        if (!_gifts[g] && gui)
            gui->PaintFrame(60, lw + 108, y - 73, 0);
        if (font) {
            font->DrawString(Text(390 + g), lw + wp / 2 + 122, y - 68, 36, COLOR_NONE);
            wchar_t price[64];
            // An owned gift shows text 757 in place of its price.
            if (_gifts[g])
                wrapped_text::Join(price, std::size(price), Text(757));
            else
                GetMoneyString((long long)GiftPrice(g), price);
            font->DrawString(price, lw + wp / 2 + 122, y, 36, COLOR_SEA);
        }
        // Gift buttons are added only while the page is incomplete and no confirm box is open.
        // Each button is centred on the point where the frame is painted.
        if (owned < kGiftsOnPage && !s_bShowConfirm)
            Touch_Add_Button(1, i, 0, CAITouchObj::RECT, lw + 108 - wp / 2, y - 73 - hp / 2, wp, hp, -1,
                             GAME_KEY_CONFIRM, 0);
    }
    // The right key hint follows the selection; a complete page overrides it with 228.
    int right = _galleryItem >= 0 ? 599 : 204;
    if (owned == kGiftsOnPage) {
        if (!s_bShowConfirm)
            Touch_Add_Button(0, kPageSlot, 0, CAITouchObj::RECT, 1, 1, sw - 2, sh - 2, -1, GAME_KEY_CONFIRM, 0);
        if (gui)
            gui->PaintFrame(67, lw, lh + 884, 0);
        if (font)
            font->DrawString(Text(755), lw + 270, lh + 923, 3, COLOR_YELLOW);
        right = 228;
    }
    PaintTextAreaItem(747, kLayer, 5);
    DrawNewKeyHints(253, right, false);
    // The back button frame is drawn while the confirm box is open.
    if (s_bShowConfirm && s_touchSpr) {
        int bw, bh;
        BackButtonSize(bw, bh);
        s_touchSpr->PaintFrame(31, sw - 95 + bw / 2, sh - 100 + bh / 2, 0);
    }
}

void CAIGame::StateGalleryExit()
{
    ReleaseGUISprite(kGUIMenu);
    ReleaseGUISprite(kGUIButtons);
}
