// Touch-highlighted painting of layout graphics: list buttons with their touch child, the blink
// of a pressed entry, the soft keys, and the loading tips under the progress bar.
#include "framework/CGame.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "game/controller/CAIGame.h"
#include "game/draw/LayoutPaint.h"

using namespace layout_paint;

namespace {

// Slots up to 13 count as list entries. Higher slots count as buttons, which use
// Touch_Draw_HL_frame2's blink instead.
constexpr int kLastListSlot = 13;
// Loading tips use the text area of layer 8, element 5, and pictures from sprite slot 10.
constexpr int kTipsLayer = 8, kTipsElement = 5, kTipsSprite = 10;
// The exit button: drawn with frame 10, highlighted by frame 11, which cycles frames 31 to 36.
constexpr int kExitFrame = 10, kExitHighlight = 11, kExitFirst = 31, kExitLast = 36;
// File-level state shared by every call, so the cycle steps once per highlighted paint of the exit
// button, not with time.
int s_exitCycle = kExitLast;  // the first highlighted call shows frame 31
// The soft keys: touch layer 2, the bar and pause button in layer 7, the texts' font in slot 7.
constexpr int kKeysTouchLayer = 2, kKeysLayer = 7, kKeysFontSlot = 7, kNoCommand = 204;
constexpr int kLeftSlot = 14, kRightSlot = 15, kPauseSlot = 16, kPauseBandSlot = 41;
constexpr int kButtonFrame = 6, kPauseFrame = 6;

// With no current touch object, both OnListEntry and the button test in Touch_Draw_HL_frame2 hold.
bool OnListEntry() { return !CAIGame::s_curObj || CAIGame::s_curObj->m_slot <= kLastListSlot; }

// The picture of a tip (frame of sprite slot 10), -1 for none.
int TipPicture(int text)
{
    // Tips without a picture give -1, and PaintLoadingTips_New then draws only the text.
    switch (text) {
    case 472: return 0;
    case 485: return 13;
    case 491: return 19;
    case 498: return 26;
    case 504: return 32;
    case 506: return 34;
    case 507: return 35;
    case 508: return 36;
    default: return -1;
    }
}

}  // namespace

// m_loadingTipId indexes these 14 ids and is range-checked before use.
const int CAIGame::s_textLoading_tips[14] = {452, 454, 455, 457, 458, 472, 485, 491, 498, 504, 506, 507, 508, 510};

void CAIGame::Touch_Draw_HL_frame(CAISprite* sprite, int frame, int x, int y, int flags, bool highlighted)
{
    if (!sprite)
        return;
    x += CGame::GetLogicWidthOffset();
    // Highlighting applies only on list entries. A running touch animation, or one with
    // s_touch_ani_cnt above 0, replaces the frame entirely at the shifted x.
    if (highlighted && OnListEntry()) {
        if (s_touchAni && (!s_touchAni->IsAnimOver() || s_touch_ani_cnt > 0)) {
            s_touchAni->SetPos(x, y);
            s_touchAni->Render();
            return;
        }
        // Otherwise the entry blinks: ticks 0 to 4 of every 10 show the highlight frame, and a
        // negative highlight id falls back to the normal frame.
        if (s_effectTick % 10 < 5 && s_frame_HL_id >= 0) {
            sprite->PaintFrame(s_frame_HL_id, x, y, flags);
            return;
        }
    }
    sprite->PaintFrame(frame, x, y, flags);
}

void CAIGame::Touch_Draw_HL_frame2(CAISprite* sprite, int frame, int x, int y, int anchor, bool blink)
{
    if (!sprite)
        return;
    // The exit button's place, bottom right, centred on the touch sprite's frame 31.
    auto exitButton = [sprite](int exitFrame) {
        // The exit button ignores x and y. It sits 95 pixels from the right and 100 from the
        // bottom, shifted by half of frame 31's size.
        int w = 0, h = 0;
        layout_paint::FrameSize(s_touchSpr, kExitFirst, w, h);
        sprite->PaintFrame(exitFrame, Screen_Width() - 95 + w / 2, Screen_Height() - 100 + h / 2, 0);
    };
    const bool onButton = !s_curObj || s_curObj->m_slot > kLastListSlot;
    // Buttons blink on the same 5 ticks of 10 as list entries, since <= 4 matches < 5.
    if (blink && onButton && s_effectTick % 10 <= 4 && s_frame_HL_id >= 0) {
        if (s_frame_HL_id == kExitHighlight) {
            // Steps 31, 32 … 36, then back to 31. A value outside that range restarts at 31.
            s_exitCycle = s_exitCycle >= kExitLast || s_exitCycle < kExitFirst ? kExitFirst : s_exitCycle + 1;
            exitButton(s_exitCycle);
        } else {
            sprite->PaintFrame(s_frame_HL_id, x, y, anchor);
        }
        return;
    }
    // Frame 10, unhighlighted, is also drawn at the exit spot as frame 31.
    if (frame == kExitFrame)
        exitButton(kExitFirst);
    else
        sprite->PaintFrame(frame, x, y, anchor);
}

void CAIGame::DrawNewKeyHints(int right, int left, bool drawBar)
{
    const int sw = Screen_Width(), sh = Screen_Height();
    CAISprite* font = _sprites[kKeysFontSlot];
    // The font's palette is changed below for the key texts and put back at the end.
    const int savedPalette = font ? font->m_palette : 0;
    if (s_isIngame) {
        if (font)
            font->m_palette = drawBar ? 1 : 3;
        // In the game state itself the bar isn't painted; the pause button is drawn instead.
        if (drawBar && s_stateCurrent != STATE_INGAME)
            PaintGraphItem(kKeysLayer, 0, 0, 0, 0);
        if (s_stateCurrent == STATE_INGAME) {
            int rect[4];
            GetGraphItemRectTouch(rect, kKeysLayer, 2);
            // The pause touch area is the frame size of layer 7, element 2, placed at the top
            // right. The second button is a band over the middle half of the screen, from y 20 and
            // 60 tall.
            Touch_Add_Button(kKeysTouchLayer, kPauseSlot, 0, CAITouchObj::RECT, sw - rect[2], 0, rect[2], rect[3], 7,
                             27, 0);
            Touch_Draw_HL_frame2(s_touchSpr, kPauseFrame, sw - rect[2] / 2, V(kKeysLayer, 2, 3), 0, s_frame_HL_id == 7);
            Touch_Add_Button(kKeysTouchLayer, kPauseBandSlot, 0, CAITouchObj::RECT, sw / 4, 20, sw / 2, 60, -1, 8, 0);
        } else {
            SetGraphItemVisibility(kKeysLayer, 2, 0);
            SetGraphItemVisibility(kKeysLayer, 3, 0);
        }
    } else {
        if (drawBar)
            PaintGraphItem(kKeysLayer, 0, 0, 0, 0);
        if (font)
            font->m_palette = 1;
    }
    // Layer 2's buttons are dropped only when either command differs from the last call's; the
    // stored pair is then updated.
    if (right != s_cmd_right || left != s_cmd_left)
        Touch_RemoveLayer(kKeysTouchLayer);
    s_cmd_right = right, s_cmd_left = left;
    // These three left commands are treated as no command.
    if (left == 229 || left == 254 || left == 255)
        left = kNoCommand;
    int w = 0, h = 0;
    layout_paint::FrameSize(s_touchSpr, kButtonFrame, w, h);
    // The Parts' "key" of a soft key is the highlight frame its region shows; its key code follows.
    if (left == 383) {
        Touch_Add_Button(kKeysTouchLayer, kLeftSlot, 0, CAITouchObj::RECT, 0, sh - h, w, h, 9, 27, 10);
        Touch_Draw_HL_frame2(s_touchSpr, 8, w / 2, sh - h / 2, 0, s_frame_HL_id == 9);
    }
    if (right != kNoCommand) {
        // Right commands 800 and 383 use frame 8 with highlight 9; others use 10 with 11. Command
        // 746 passes 0 rather than 10 as the last argument.
        const bool skip = right == 800 || right == 383;
        const int highlight = skip ? 9 : 11, frame = skip ? 8 : 10;
        Touch_Add_Button(kKeysTouchLayer, kRightSlot, 0, CAITouchObj::RECT, sw - w, sh - h, w, h, highlight, 8,
                         right == 746 ? 0 : 10);
        Touch_Draw_HL_frame2(s_touchSpr, frame, sw - w / 2, sh - h / 2, 0, s_frame_HL_id == highlight);
    }
    if (font)
        font->m_palette = savedPalette;
}

void CAIGame::PaintGraphItemTouch(int layer, int element, int frame, bool blink)
{
    PaintGraphItemTouch(layer, element, frame, blink, 0);
}

void CAIGame::PaintGraphItemTouch(int layer, int element, int frame, bool blink, int selectFirst)
{
    int w = 0, h = 0;
    layout_paint::FrameSize(s_touchSpr, frame, w, h);
    const int x = V(layer, element, 2), y = V(layer, element, 3);
    // Registers the element's position, sized by the touch frame, as a child of list
    // _last_list_id.
    const int child = Touch_Add_List_Btn(1, _last_list_id, x, y, w, h);
    // The child is marked only when both ids are valid and the child index lies within the list's
    // children.
    if (selectFirst && child >= 0 && _last_list_id >= 0)
        if (CAITouchObj* list = Touch_GetObj(1, _last_list_id); list && child < int(list->m_children.size()))
            list->m_children[size_t(child)]->m_selectFirst = 1;
    const SSlide s = Slide(V(layer, element, 14), V(layer, element, 15), V(layer, element, 16), V(layer, element, 17));
    // While the slide is still running (r above 0), the layout graphic is drawn instead of the
    // touch frame, so nothing highlights mid-slide.
    if (s.r > 0) {
        // Sliding in: half the slide plus half the button, so it lines up with the frame drawn after.
        const int dy = (V(layer, element, 16) * s.r / s.u + h) / 2;
        PaintGraphItem(layer, element, 0, 0, dy - s.dy);
    } else {
        // y + h/2 places the touch frame at the element's vertical centre.
        Touch_Draw_HL_frame(s_touchSpr, frame, x, y + h / 2, 0, blink);
    }
}

void CAIGame::Touch_Draw_GraphItem_No_Blank(int layer, int element, bool flag, int x, int y, bool blink, int,
                                            int altFrame)
{
    // On the shop-buy screen an entry lights only when the confirmation shows or the pressed entry
    // is the current selection.
    const bool shopBuyOk =
        s_stateCurrent != STATE_SHOP_BUY || s_bShowConfirm || s_nLastShopBuyPressed == s_menuSelection;
    // Lighting needs blink, a list entry, no pending s_sel_cnt, and a nonzero tick within the
    // first 5 of each 10.
    const bool lit =
        blink && OnListEntry() && s_sel_cnt <= 0 && s_effectTick != 0 && s_effectTick % 10 <= 4 && shopBuyOk;
    if (!lit) {
        PaintGraphItem(layer, element, flag, x, y);
        return;
    }
    const int frame = V(layer, element, 6);
    // Value 6 is swapped to altFrame only for this paint and restored after, so the layout data is
    // left as it was.
    SetParamValue(layer, element, 6, altFrame);
    PaintGraphItem(layer, element, flag, x, y);
    SetParamValue(layer, element, 6, frame);
}

void CAIGame::PaintLoadingTips_New()
{
    // An out-of-range tip id draws neither picture nor text.
    if (m_loadingTipId < 0 || m_loadingTipId >= int(std::size(s_textLoading_tips)))
        return;
    const int text = s_textLoading_tips[m_loadingTipId];
    const int picture = TipPicture(text);
    // The picture sits 50 pixels in from the left, vertically centred 10 pixels above the text
    // element's y.
    if (CAISprite* sprite = picture >= 0 ? _sprites[kTipsSprite] : nullptr) {
        int w = 0, h = 0;
        layout_paint::FrameSize(sprite, picture, w, h);
        sprite->PaintFrame(picture, CGame::GetLogicWidthOffset() + 50,
                           CGame::GetLogicHeighOffset() + V(kTipsLayer, kTipsElement, 3) - h / 2 - 10, 0);
    }
    // The masks clear bits of the id before it is used as a text id. The height offset is passed
    // as dy.
    PaintTextAreaItem(text & ~0x60000000 & ~0xB0000, kTipsLayer, kTipsElement, 0, 0, CGame::GetLogicHeighOffset(),
                      COLOR_NAME(2));
}
