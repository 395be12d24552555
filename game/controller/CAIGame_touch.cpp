// The touch registry: screens register regions every frame; pointer events record the finger;
// Touch_update hit-tests once a frame and turns a touched region into a press and a (possibly
// delayed) release of its key, so touch and keys share one path.
#include "game/controller/CAIGame.h"

#include <algorithm>

#include "engine/os/Timer.h"
#include "framework/ScreenGeometry.h"

namespace {

// Hit-testing walks the layers from 2 down to 0, so a region on a higher layer wins over one below
// it.
constexpr int kLayers = 3;
// AddTouchObj accepts slots 0 to 51 only, and s_slots lets each slot hold one top-level region at
// a time.
constexpr int kSlots = 52;
// The key of the last layer-1 region made current; 0 means none is remembered.
int s_lastLayer1Key = 0;

// A press and its release that arrive between two registry passes: the next pass sees the press
// again and the one after it the release, so every screen sees the finger down for a frame and
// up the next, as for a slower tap. The pointer state itself follows the events as they come.
struct SPoint {
    bool set = false;
    int x = 0, y = 0;
};
// pointerPressed sets s_unseenPress and every Touch_update clears it. s_heldRelease is set only
// when a release arrives while its press is still unseen.
SPoint s_unseenPress, s_heldRelease;

// A layer must be under both the fixed count and the vector's length.
bool ValidLayer(int layer) { return layer >= 0 && layer < kLayers && layer < CAIGame::s_touch_vector.length; }

TouchLayer* Layer(int layer) { return ValidLayer(layer) ? CAIGame::s_touch_vector.data[layer] : nullptr; }

// The slot index is not range-checked here; AddTouchObj checks it before calling.
bool SlotTaken(int slot) { return CAIGame::s_slots.data && CAIGame::s_slots.data[slot] != 0; }

void SetSlot(int slot, uint8_t taken)
{
    if (slot >= 0 && slot < CAIGame::s_slots.length)
        CAIGame::s_slots.data[slot] = taken;
}

// Every global that may still point at obj is cleared, so nothing keeps the region once
// Touch_RemoveObj deletes it.
void ForgetRegion(CAITouchObj* obj)
{
    if (CAIGame::s_curObj == obj)
        CAIGame::s_curObj = nullptr;
    if (CAIGame::s_pressingObj == obj)
        CAIGame::s_pressingObj = nullptr;
    CDataArray<CAITouchObj*>& racket = CAIGame::s_Racket_button_TouchObj;
    for (int i = 0; i < racket.length; ++i) {
        if (racket.data[i] == obj)
            racket.data[i] = nullptr;
    }
}

}  // namespace

int CAITouchObj::_list_cursor_id = -1;

// A list is never hit by its own shape. Inside its children's bounding box it asks its children
// and records the hit child's index in _list_cursor_id as a side effect.
bool CAITouchObj::isTrigger(int x, int y) const
{
    if (m_kind == LIST) {
        if (x >= m_bounds[0] && x <= m_bounds[2] && y >= m_bounds[1] && y <= m_bounds[3]) {
            // Children are tried from last to first, so the one added last wins where they
            // overlap.
            for (int i = int(m_children.size()) - 1; i >= 0; --i) {
                if (m_children[size_t(i)]->isTrigger(x, y)) {
                    _list_cursor_id = i;
                    return true;
                }
            }
        }
        _list_cursor_id = -1;
        return false;
    }
    switch (m_shape) {
    // All edges are inclusive: with m_x 10 and m_w 20, any x from 10 to 30 hits.
    case RECT: return x >= m_x && x <= m_x + m_w && y >= m_y && y <= m_y + m_h;
    case CIRCLE: {
        // The circle is centred in the box with a radius of half the width, and the squares are
        // taken in long long so they cannot overflow. Example: a 20 by 20 box at 0,0 and the point
        // 17,17 give 49+49-100 = -2, which is a hit.
        const long long r = m_w / 2;
        const long long dx = x - m_x - r, dy = y - m_y - m_h / 2;
        return dx * dx + dy * dy - r * r <= 0;
    }
    case DIAMOND: {
        const int hw = m_w / 2, hh = m_h / 2;
        // a is the vertical distance from the box centre and b the horizontal distance from the
        // nearer side edge, so the test is a/h < b/w, which is strict. Example: with w = h = 20,
        // the point 10,5 gives 20*5 - 20*10 < 0, a hit, and the point 2,2 gives 160 - 40 > 0, a
        // miss.
        const long long a = hh + (y > m_y + hh ? y - m_h - m_y : m_y - y);
        const long long b = x > m_x + hw ? m_x + m_w - x : x - m_x;
        return (long long)m_w * a - (long long)m_h * b < 0;
    }
    default: return false;
    }
}

void CAITouchObj::AddChild(CAITouchObj* child)
{
    m_children.push_back(child);
    // -1 means the bound is unset, so the first child sets every bound outright.
    auto smaller = [](int& bound, int v) { bound = bound == -1 ? v : std::min(bound, v); };
    auto larger = [](int& bound, int v) { bound = bound == -1 ? v : std::max(bound, v); };
    smaller(m_bounds[0], child->m_x);
    smaller(m_bounds[1], child->m_y);
    larger(m_bounds[2], child->m_x + child->m_w);
    larger(m_bounds[3], child->m_y + child->m_h);
}

// ---- Pointer entry points (logical coordinates, from the touch tracker)

void CAIGame::pointerPressed(int x, int y)
{
    s_heldRelease.set = false;  // a new press supersedes the earlier tap's release
    // The press stays unseen until the next Touch_update, which may have to replay it.
    s_unseenPress = SPoint{true, x, y};
    s_first_intoConfirm = false;
    s_touch_x = x;
    s_touch_y = y;
    s_release_x = s_release_y = 0;
    s_touchReleased = false;
    s_touchPressed = true;
    if (s_stateCurrent == STATE_INGAME) {
        const float h = float(Screen_Height());
        // In game, a press counts for g_bNeedCheckPress only in the band from 12% to 88% of the
        // height, minus 2, which is the band Touch_add_full_screen covers. Example: with a height
        // of 1000, y runs from 120 to 878.
        if (x > 0 && x <= Screen_Width() - 2 && float(y) >= h * 0.12f && float(y) <= h * 0.88f - 2)
            g_bNeedCheckPress = true;
    }
    s_touchStateNeedProcessed = true;
    s_touchStateHasProcessed = false;
    s_touchState = 1;
    s_touch_down_time = int32_t(pravik::os::Timer::getRealTime());
    s_touchPressedNew = true;
}

void CAIGame::pointerDragged(int x, int y)
{
    s_touch_x = x;
    s_touch_y = y;
    // On the island, one drag inside this fixed strip sends a press and release of key 36 or 30,
    // depending on whether the finger is above s_racket_target_y. IsMove blocks repeats until
    // pointerReleased clears it.
    if (s_stateCurrent == STATE_ISLAND && x > 10 && x <= 164 && y > 105 && y <= 614 && !IsMove) {
        const int key = y < s_racket_target_y ? 36 : 30;
        keyPressed(key);
        keyReleased(key);
        IsMove = true;
    }
    s_touchPressed = true;
    s_touchStateNeedProcessed = true;
    s_touchStateHasProcessed = false;
    // s_touchState is 1 after a press, 4 after a drag and 2 after a release. Touch_update tests
    // bits 1 and 4 and tests for equality with 2.
    s_touchState = 4;
}

void CAIGame::pointerReleased(int x, int y)
{
    // The release is kept back so that Touch_update can replay the press in one pass and the
    // release in the next.
    if (s_unseenPress.set)
        s_heldRelease = SPoint{true, x, y};
    // The squared distance from the last press or drag position is clamped to the int maximum
    // before it is narrowed.
    const long long dx = x - s_touch_x, dy = y - s_touch_y;
    s_touch_press_dis_pow2 = int32_t(std::min<long long>(dx * dx + dy * dy, 0x7FFFFFFF));
    IsMove = false;
    s_touch_x = s_touch_y = 0;
    s_release_x = x;
    s_release_y = y;
    s_touchReleased = true;
    s_touchPressed = false;
    g_bNeedCheckPress = false;
    s_touchStateNeedProcessed = true;
    s_touchStateHasProcessed = false;
    s_touchState = 2;
    s_touch_press_time = int32_t(pravik::os::Timer::getRealTime()) - s_touch_down_time;
    s_touchPressedNew = false;
    s_pressingObj = nullptr;
}

// A click moved less than 80 (6400 is 80 squared) and lasted less than 300 timer units since the
// press.
bool CAIGame::isClick() { return s_touch_press_dis_pow2 < 6400 && s_touch_press_time < 300; }

void CAIGame::keyPressed(int key)
{
    // Without a pad the key is dropped.
    if (CPad* pad = KeyPad())
        pad->KeyClick(key, true);
}

void CAIGame::keyReleased(int key)
{
    if (CPad* pad = KeyPad())
        pad->KeyClick(key, false);
}

// ---- Registry

namespace {

// A button or a list in a free slot of a layer: its index in the layer, or -1.
int AddTouchObj(TouchLayer* objs, CAITouchObj::Kind kind, int slot, int shape, int x, int y, int w, int h,
                int highlightFrame, int key, int ticks)
{
    // Returns -1, and allocates nothing, for a missing layer, a slot outside 0 to 51, or a slot
    // already taken.
    if (!objs || slot < 0 || slot >= kSlots || SlotTaken(slot))
        return -1;
    SetSlot(slot, 1);
    // The layer owns the region until Touch_RemoveObj or Touch_RemoveAllObj deletes it.
    auto* obj = new CAITouchObj;
    obj->m_kind = kind;
    obj->m_shape = shape;
    obj->m_x = x, obj->m_y = y, obj->m_w = w, obj->m_h = h;
    obj->m_highlightFrame = highlightFrame;
    obj->m_key = key;
    obj->m_effectTicks = ticks;
    obj->m_slot = slot;
    objs->push_back(obj);
    // The returned index shifts down when an earlier entry of the layer is removed, because erase
    // moves the later ones.
    return int(objs->size()) - 1;
}

}  // namespace

int CAIGame::Touch_Add_Button(int layer, int slot, int, int shape, int x, int y, int w, int h, int highlightFrame,
                              int key, int ticks)
{
    return AddTouchObj(Layer(layer), CAITouchObj::BUTTON, slot, shape, x, y, w, h, highlightFrame, key, ticks);
}

int CAIGame::Touch_Add_List(int layer, int slot, int shape, int highlightFrame, int key, int ticks)
{
    // The list's own box stays empty; its hit area comes only from the bounds AddChild grows from
    // its children.
    return Touch_Add_List(layer, slot, 0, shape, 0, 0, 0, 0, highlightFrame, key, ticks);
}

int CAIGame::Touch_Add_List(int layer, int slot, int, int shape, int x, int y, int w, int h, int highlightFrame,
                            int key, int ticks)
{
    const int index = AddTouchObj(Layer(layer), CAITouchObj::LIST, slot, shape, x, y, w, h, highlightFrame, key, ticks);
    // The newest list is remembered so that AddGraphItemTouch can append children to it.
    if (index >= 0)
        _last_list_id = index;
    return index;
}

int CAIGame::Touch_Add_List_Btn(int layer, int list, int x, int y, int w, int h)
{
    CAITouchObj* parent = Touch_GetObj(layer, list);
    if (!parent || parent->m_kind != CAITouchObj::LIST)
        return -1;
    auto* child = new CAITouchObj;
    // This overload shifts x by the logic width offset and copies slot, highlight, key and ticks
    // from the parent. The overload below takes them as arguments and adds no offset. Children
    // never take a slot in s_slots.
    child->m_x = x + CGame::GetLogicWidthOffset(), child->m_y = y, child->m_w = w, child->m_h = h;
    child->m_slot = parent->m_slot;
    child->m_highlightFrame = parent->m_highlightFrame;
    child->m_key = parent->m_key;
    child->m_effectTicks = parent->m_effectTicks;
    parent->AddChild(child);
    return int(parent->m_children.size()) - 1;
}

int CAIGame::Touch_Add_List_Btn(int layer, int list, int slot, int x, int y, int w, int h, int, int highlightFrame,
                                int key)
{
    CAITouchObj* parent = Touch_GetObj(layer, list);
    if (!parent || parent->m_kind != CAITouchObj::LIST)
        return -1;
    auto* child = new CAITouchObj;
    child->m_x = x, child->m_y = y, child->m_w = w, child->m_h = h;
    child->m_slot = slot;
    child->m_highlightFrame = highlightFrame;
    child->m_key = key;
    child->m_effectTicks = parent->m_effectTicks;
    parent->AddChild(child);
    return int(parent->m_children.size()) - 1;
}

// Returns the index of the first child added. A count of zero or less adds nothing and returns the
// current child count.
int CAIGame::Touch_Add_List_Btns(int layer, int list, int slot, int count, int x, int y, int w, int h, int dx, int dy,
                                 int highlightFrame, int key)
{
    CAITouchObj* parent = Touch_GetObj(layer, list);
    if (!parent || parent->m_kind != CAITouchObj::LIST)
        return -1;
    const int before = int(parent->m_children.size());
    for (int i = 0; i < count; ++i)
        Touch_Add_List_Btn(layer, list, slot, x + i * dx, y + i * dy, w, h, 0, highlightFrame, key);
    return before;
}

void CAIGame::AddGraphItemTouch(int layer, int element, int anchor, int selectFirst, int x, int y)
{
    int rect[4];
    GetGraphItemRectTouch(rect, layer, element);
    const int w = rect[2], h = rect[3];
    x += GetParamValue(layer, element, 2);
    y += GetParamValue(layer, element, 3);
    // The anchor bits move the point to the top-left corner: 0x04 subtracts half the width and
    // 0x08 the whole width. Example: w 40, x 100 and anchor 0x04 give 80. 0x20 and 0x40 do the
    // same vertically.
    if (anchor & 0x04)
        x -= w / 2;
    else if (anchor & 0x08)
        x -= w;
    if (anchor & 0x20)
        y -= h / 2;
    else if (anchor & 0x40)
        y -= h;
    // The child always goes to layer 1's newest list. If there is none, child is -1 and
    // selectFirst is not set.
    const int child = Touch_Add_List_Btn(1, _last_list_id, x, y, w, h);
    if (CAITouchObj* list = child >= 0 ? Touch_GetObj(1, _last_list_id) : nullptr)
        list->m_children[size_t(child)]->m_selectFirst = selectFirst;
}

CAITouchObj* CAIGame::Touch_GetObj(int layer, int index)
{
    TouchLayer* objs = Layer(layer);
    if (!objs || index < 0 || index >= int(objs->size()))
        return nullptr;
    return (*objs)[size_t(index)];
}

int CAIGame::Touch_GetObjID(int layer, CAITouchObj* obj)
{
    TouchLayer* objs = Layer(layer);
    if (!objs || !obj)
        return -1;
    const auto it = std::find(objs->begin(), objs->end(), obj);
    return it == objs->end() ? -1 : int(it - objs->begin());
}

void CAIGame::Touch_RemoveObj(int layer, int index)
{
    CAITouchObj* obj = Touch_GetObj(layer, index);
    if (!obj)
        return;
    // Removing a list steps _last_list_id back by one.
    if (obj->m_kind == CAITouchObj::LIST)
        --_last_list_id;
    // The order is: free the slot, clear the globals, erase the entry (which shifts later indices
    // down), then delete.
    SetSlot(obj->m_slot, 0);
    ForgetRegion(obj);
    TouchLayer* objs = Layer(layer);
    objs->erase(objs->begin() + index);
    delete obj;
}

void CAIGame::Touch_RemoveLayer(int layer)
{
    // Index 0 is removed again and again until the layer is empty, and the layer is looked up
    // afresh on each pass.
    while (TouchLayer* objs = Layer(layer)) {
        if (objs->empty())
            break;
        Touch_RemoveObj(layer, 0);
    }
}

void CAIGame::Touch_RemoveAllObj()
{
    // Regions are deleted directly without ForgetRegion, so the globals that could point at them
    // are cleared below.
    for (int layer = kLayers - 1; layer >= 0; --layer) {
        if (TouchLayer* objs = Layer(layer)) {
            for (CAITouchObj* obj : *objs)
                delete obj;
            objs->clear();
        }
    }
    for (int i = 0; i < s_slots.length; ++i)
        s_slots.data[i] = 0;
    _last_list_id = -1;
    s_curObj = s_pressingObj = nullptr;
    s_nPressingSelectItem = -1;
    for (int i = 0; i < s_Racket_button_TouchObj.length; ++i)
        s_Racket_button_TouchObj.data[i] = nullptr;
}

void CAIGame::ResetSoftkeys() { _leftSoftkeyId = _rightSoftkeyId = 204; }

void CAIGame::Touch_add_full_screen()
{
    const int w = Screen_Width(), h = Screen_Height();
    // The region fills slot 0 with key 7, no highlight frame and zero ticks, so a release sends
    // the key at once. Example: with a height of 1000 it spans y 120 with a height of 878, ending
    // at h-2 like the pointerPressed band.
    if (s_stateCurrent == STATE_INGAME)
        Touch_Add_Button(0, 0, 0, CAITouchObj::RECT, 1, int(0.12 * h), w - 2, int(0.88 * h - 2), -1, 7, 0);
    else
        Touch_Add_Button(0, 0, 0, CAITouchObj::RECT, 1, 1, w - 2, h - 2, -1, 7, 0);
}

// The touch sprite's animation plays after an animated button is let go. A player without a
// sprite never ends by itself, so it counts as finished: otherwise a missing touch sprite would
// leave every tap ignored.
static bool TouchAniRunning()
{
    return CAIGame::s_touchAni && CAIGame::s_touchAni->GetSprite() && !CAIGame::s_touchAni->IsAnimOver();
}

// A region became current: a key other than the remembered layer-1 key clears the pressed keys.
static void MakeCurrent(CAITouchObj* obj, int layer)
{
    if (s_lastLayer1Key != 0 && obj->m_key != s_lastLayer1Key) {
        CAIGame::ResetKey();
        s_lastLayer1Key = 0;
    }
    if (layer == 1)
        s_lastLayer1Key = obj->m_key;
    CAIGame::s_curObj = obj;
}

static void FireCurrentKey()
{
    // Sends the delayed release of the current region's key, then resets the selection, animation
    // and highlight state.
    if (CAIGame::s_curObj)
        CAIGame::keyReleased(CAIGame::s_curObj->m_key);
    CAIGame::s_sel_cnt = 0;
    CAIGame::s_touch_ani_cnt = 0;
    CAITouchObj::_list_cursor_id = -1;
    CAIGame::s_frame_HL_id = -1;
    CAIGame::s_touch_ani_state = 0;
}

void CAIGame::Touch_update()
{
    // Pass one replays pointerPressed, which clears s_heldRelease, so the release is saved and
    // restored around the call. Pass two clears the flag first and then replays pointerReleased.
    if (s_heldRelease.set) {
        if (s_unseenPress.set) {
            const SPoint release = s_heldRelease;
            pointerPressed(s_unseenPress.x, s_unseenPress.y);  // this pass: the finger down
            s_heldRelease = release;
        } else {
            s_heldRelease.set = false;
            pointerReleased(s_heldRelease.x, s_heldRelease.y);  // the next: its release
        }
    }
    s_unseenPress.set = false;
    if (s_touchStateNeedProcessed)
        s_touchStateHasProcessed = true;

    // While the touch animation plays, this pass does nothing else. When it ends, the current key
    // is released and the counters are reset.
    if (s_touch_ani_state == 1) {
        if (!TouchAniRunning()) {
            if (s_effectTick > 0)
                s_can_touch = false;
            if (s_curObj)
                keyReleased(s_curObj->m_key);
            CAITouchObj::_list_cursor_id = s_frame_HL_id = -1;
            s_touch_ani_state = s_effectTick = s_sel_cnt = 0;
        } else {
            s_touchAni->Update(s_game_frameDT);
        }
        if (!s_can_touch)
            s_touch_ani_cnt = 1;
        return;
    }
    // The countdown fires the key on its last tick. Example: with 3 ticks, the passes go 3→2, 2→1
    // and 1→0, and the third one fires. In the shop, a changed selection with no confirm showing
    // fires at once.
    if (s_effectTick >= 1) {
        const int before = s_effectTick--;
        if (s_stateCurrent == STATE_SHOP_BUY && s_nLastShopBuyPressed != s_menuSelection && !s_bShowConfirm) {
            s_effectTick = 0;
            FireCurrentKey();
        } else if (before == 1) {
            FireCurrentKey();
        }
        return;
    }
    // State 0 means no pointer event has come yet.
    if (s_touchState == 0) {
        s_touch_ani_state = 0;
        return;
    }
    if (TouchAniRunning())
        return;
    if (!s_can_touch) {
        s_frame_HL_id = -1;
        return;
    }
    // A release, state 2, sets neither bit.
    const bool press = (s_touchState & 1) != 0, drag = (s_touchState & 4) != 0;
    // Layers are walked from the top down and each layer from its last region back, so the region
    // registered latest on top wins, and the first hit ends the pass.
    for (int layer = kLayers - 1; layer >= 0; --layer) {
        TouchLayer* objs = Layer(layer);
        if (!objs)
            continue;
        for (int i = int(objs->size()) - 1; i >= 0; --i) {
            CAITouchObj* obj = (*objs)[size_t(i)];
            if (press || drag) {
                if (!obj->isTrigger(s_touch_x, s_touch_y))
                    continue;
                MakeCurrent(obj, layer);
                s_frame_HL_id = obj->m_highlightFrame;
                if (press) {
                    // Only a real press sends the key and records s_pressingObj. A drag just moves
                    // the highlight and the current region.
                    keyPressed(obj->m_key);
                    if (!drag) {
                        s_pressingObj = obj;
                        s_nPressingSelectItem = CAITouchObj::_list_cursor_id;
                    }
                }
                // The first touch on a selectFirst entry that is not the current selection (or any
                // first press) only selects it. s_sel_cnt = 1 makes the matching release skip its
                // key.
                if (obj->m_selectFirst > 0 &&
                    (CAITouchObj::_list_cursor_id != s_menuSelection || s_press_item_cnt == 0))
                    s_sel_cnt = 1;
                ++s_press_item_cnt;
                return;
            }
            if (s_touchState == 2) {
                if (!obj->isTrigger(s_release_x, s_release_y))
                    continue;
                MakeCurrent(obj, layer);
                // A release has three outcomes: a select-only touch is swallowed; a region with no
                // highlight or no ticks gets keyReleased now; otherwise the highlight stays and
                // the countdown above releases the key later.
                s_effectTick = obj->m_effectTicks;
                if (obj->m_selectFirst > 0 && s_sel_cnt == 1) {
                    s_sel_cnt = 0;
                    s_effectTick = 0;
                } else if (obj->m_highlightFrame < 0 || obj->m_effectTicks < 1) {
                    s_frame_HL_id = CAITouchObj::_list_cursor_id = -1;
                    keyReleased(obj->m_key);
                    s_effectTick = 0;
                    s_touch_ani_state = 0;
                } else {
                    s_frame_HL_id = obj->m_highlightFrame;
                    // s_menuSelection outside 0 to 39 reads as entry 0.
                    const int entry = s_menuSelection >= 0 && s_menuSelection < 40 ? s_menuCurrent[s_menuSelection] : 0;
                    // For highlight frames 23 or 1, when the entry lacks bit 0x10000, touches are
                    // blocked and the touch animation starts. The key is then released when the
                    // animation ends.
                    if ((entry & 0x10000) == 0 && (obj->m_highlightFrame == 23 || obj->m_highlightFrame == 1)) {
                        s_can_touch = false;
                        s_touch_ani_state = 1;
                        if (s_touchAni && !TouchAniRunning())
                            s_touchAni->SetAnim(0, 1);
                    }
                }
                return;
            }
        }
    }
    // No region was hit: the highlight and the current region are cleared, and a plain press on
    // nothing also forgets the pressed region.
    s_frame_HL_id = CAITouchObj::_list_cursor_id = -1;
    s_touch_ani_state = 0;
    s_curObj = nullptr;
    if (press && !drag) {
        s_pressingObj = nullptr;
        s_nPressingSelectItem = -1;
    }
}
