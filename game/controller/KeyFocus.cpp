// Menus without a mouse: the keyboard's and gamepad's keys (the desktop's keyboard screen events)
// act through the touch registry, so every screen that registers its buttons is played by keys
// with no code of its own. Outside a level a focus sits on one button a finger could press now
// (not one hidden under a later region), starting on the screen's main action; the arrows move it
// to the nearest button that way, or turn a carousel; Enter, Space or A tap it. A "tap to
// continue" screen (one region over most of the screen) goes on with Enter whatever else it
// shows. A screen whose first button would change a setting opens on one that changes nothing
// (the current choice, a page turn, a way on). Sliders are stops of their own that Left and Right
// move. Escape (B, Back) answers a question with its cancelling answer, resumes from the pause
// menu, closes a tutorial pop-up, else taps the screen's own back button; the main menu has none.
// In a level Escape raises key 27, the back key that pauses (the steer, the serve and P are play's
// own: CAIGame::PlayKey). While a screen slides away the keys press nothing. The focus is drawn
// only while the player uses keys or a pad, over all the screen draws.
#include "game/controller/KeyFocus.h"

#include "game/controller/CAIGame.h"
#include "game/draw/UiPalette.h"
#include "game/screens/CustomLevels.h"
#include "game/screens/KeysPanel.h"
#include "game/screens/LevelEditor.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "framework/AppPlaybook.h"
#include "framework/CPhoneDevice.h"
#include "framework/ScreenGeometry.h"
#include "framework/Trace.h"
#include "framework/ViDuz.h"
#include "platform/Input.h"

namespace {

constexpr int kLayers = 3;
constexpr int kMenuIdMask = int(0x9FF4FFFFu);
constexpr int kAnswerNo = 207, kPauseResume = 242, kOptionsSound = 911;
constexpr int kSliderLayer = -1;  // a slider's stop: no registry layer
constexpr int kNoBack = -1;       // a screen Escape leaves alone

struct Region {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Region&) const = default;
    int cx() const { return x + w / 2; }
    int cy() const { return y + h / 2; }
};

struct Button {
    Region r;
    int layer = 0;
    int slot = -1;
    int child = -1;  // a list's entry, or -1
};

// Where a screen keeps its main action (the first of two slots it registers), its way back when
// that is no corner button, and its carousel's step buttons, all layer-1 slots but the tally's.
struct ScreenKeys {
    int state;
    int layer;
    int main[2];
    int back;                // 0: the corner button; kNoBack: none
    int prevSlot, nextSlot;  // 0: no carousel
    bool vertical;
};

constexpr ScreenKeys kScreens[] = {
    {STATE_MAIN, 1, {1, 1}, kNoBack, 0, 0, false},      // Play; the Custom levels corner is no way back
    {STATE_ISLAND, 1, {1, 1}, 0, 3, 4, false},          // the centre card of the world map
    {STATE_SHOP, 1, {1, 1}, 0, 3, 4, false},            // the centre category
    {STATE_GAME_MODES, 1, {3, 3}, 0, 1, 2, true},       // the centre mode
    {STATE_LEVEL_COMPLETE, 0, {4, 3}, 3, 0, 0, false},  // Next Level, else World Map
    {STATE_LOADING, 0, {4, 3}, 3, 0, 0, false},         // the tally, while the next level loads
    {STATE_LEVEL_EDITOR, 0, {1, 1}, 0, 0, 0, false},    // the editor's first tool: its buttons read in order
};

const ScreenKeys* ThisScreen()
{
    for (const ScreenKeys& s : kScreens)
        if (s.state == CAIGame::s_stateCurrent)
            return &s;
    return nullptr;
}

Region s_focus;                                             // w 0: none
int s_focusLayer = 0, s_focusSlot = -1, s_focusChild = -1;  // the button it is on, across a page turn
int s_focusState = -1;                                      // the screen the focus was set on
bool s_focusQuestion = false;  // with a question over it (a purchase's): a screen of its own
bool s_playerMoved = false;    // the player moved it on this screen: it no longer follows the main action
bool s_focusHeld = false;      // a screen keeps the keys for itself (the editor's grid): no focus
Region s_tapAt;                // a tap made by a key, let go once the press has been seen
bool s_tapDown = false;
bool s_leaving = false;  // the screen slides away to another: its buttons take no key

struct Slider {
    int id;
    Region r;
    void (*step)(int id, int direction);
};
std::vector<Slider> s_sliders;  // this screen's

bool TapAnywhere(const CAITouchObj* o) { return o->m_w >= Screen_Width() * 3 / 4 && o->m_h >= Screen_Height() / 2; }

// The region a finger at (x, y) would press: the registry's own order, top layer and last added first.
const CAITouchObj* HitAt(int x, int y, int& child)
{
    const int savedCursor = CAITouchObj::_list_cursor_id;
    const CAITouchObj* hit = nullptr;
    child = -1;
    for (int layer = kLayers - 1; layer >= 0 && !hit; --layer) {
        const TouchLayer* objs = layer < CAIGame::s_touch_vector.length ? CAIGame::s_touch_vector.data[layer] : nullptr;
        if (!objs)
            continue;
        for (int i = int(objs->size()) - 1; i >= 0; --i) {
            const CAITouchObj* o = (*objs)[size_t(i)];
            if (o->isTrigger(x, y)) {
                hit = o;
                child = o->m_kind == CAITouchObj::LIST ? CAITouchObj::_list_cursor_id : -1;
                break;
            }
        }
    }
    CAITouchObj::_list_cursor_id = savedCursor;
    return hit;
}

// Every button a finger could press now, each pressed at its middle; a region covering most of
// the screen is a "tap anywhere", no button.
std::vector<Button> Buttons(const CAITouchObj** tapAnywhere = nullptr)
{
    std::vector<Button> out;
    if (tapAnywhere)
        *tapAnywhere = nullptr;
    auto add = [&](const CAITouchObj* o, const CAITouchObj* owner, int layer, int child) {
        if (TapAnywhere(o)) {
            if (tapAnywhere && !*tapAnywhere)
                *tapAnywhere = o;
            return;
        }
        if (o->m_w <= 0 || o->m_h <= 0)
            return;
        const Region r{o->m_x, o->m_y, o->m_w, o->m_h};
        int hitChild = -1;
        if (HitAt(r.cx(), r.cy(), hitChild) != owner || hitChild != child)
            return;  // under another region: a finger there presses that one
        out.push_back({r, layer, owner->m_slot, child});
    };
    for (int layer = 0; layer < kLayers && layer < CAIGame::s_touch_vector.length; ++layer) {
        const TouchLayer* objs = CAIGame::s_touch_vector.data[layer];
        if (!objs)
            continue;
        for (const CAITouchObj* o : *objs) {
            if (o->m_kind == CAITouchObj::LIST)
                for (size_t c = 0; c < o->m_children.size(); ++c)
                    add(o->m_children[c], o, layer, int(c));
            else
                add(o, o, layer, -1);
        }
    }
    for (const Slider& sl : s_sliders)
        out.push_back({sl.r, kSliderLayer, sl.id, -1});
    return out;
}

const Button* Find(const std::vector<Button>& buttons, const Region& r)
{
    for (const Button& b : buttons)
        if (b.r == r)
            return &b;
    return nullptr;
}

const Button* FindSlot(const std::vector<Button>& buttons, int layer, int slot, int child = -1)
{
    for (const Button& b : buttons)
        if (b.layer == layer && b.slot == slot && b.child == child)
            return &b;
    return nullptr;
}

const Button* FindMenuEntry(const std::vector<Button>& buttons, int id)
{
    for (const Button& b : buttons)
        if (b.child >= 0 && b.child < CAIGame::s_menuNumItems && b.child < 40 &&
            (CAIGame::s_menuCurrent[b.child] & kMenuIdMask) == id)
            return &b;
    return nullptr;
}

// The back button of the menus sits in the bottom-right corner.
const Button* BackButton(const std::vector<Button>& buttons)
{
    const int W = Screen_Width(), H = Screen_Height();
    for (const Button& b : buttons)
        if (b.r.x <= W - 48 && b.r.x + b.r.w >= W - 48 && b.r.y <= H - 50 && b.r.y + b.r.h >= H - 50)
            return &b;
    return nullptr;
}

const Button* FirstOf(const std::vector<Button>& buttons, int layer, std::initializer_list<int> slots)
{
    for (int slot : slots)
        if (const Button* b = FindSlot(buttons, layer, slot))
            return b;
    return nullptr;
}

// A screen whose buttons change settings opens on one that changes nothing: the current choice,
// the page turn, a button that leads on.
const Button* Opening(const std::vector<Button>& buttons)
{
    using G = CAIGame;
    switch (G::s_stateCurrent) {
    case STATE_CONTROL_SETTING:
        if (keys_panel::IsOpen())
            return FindSlot(buttons, keys_panel::kLayer, keys_panel::FocusSlot());
        // The bricks are touch, tilt and tilt steering (slots 1-3).
        return FindSlot(buttons, 1, G::m_isGyroscope && CPhoneDevice::HasTiltSensor() ? 2 + G::m_nGyroscopeMode : 1);
    case STATE_LANGUAGE_SETTING: return FindSlot(buttons, 1, G::s_gameLanguage);
    case STATE_GAME_SETTING: return FindSlot(buttons, 1, 1);  // Language, not the story's switch
    case STATE_HELP:
    case STATE_HIGHSCORE: return FirstOf(buttons, 1, {2, 1});  // next page, else previous
    case STATE_ACHIEVEMENT: return FirstOf(buttons, 1, {11, 10});
    case STATE_GALLERY: return FirstOf(buttons, 1, {6, 5});
    case STATE_SOUND_SETTING_NEW: return FindSlot(buttons, kSliderLayer, 0);
    case STATE_IGM_OPTIONS: return FindMenuEntry(buttons, kOptionsSound);
    case STATE_CUSTOM_LEVELS: return FindSlot(buttons, 1, customlevels::FocusedRowSlot());  // the page's own focus
    default: return nullptr;
    }
}

// The screen's main action: its own, the next level to play, a list's selected entry, else the
// button nearest the middle of the screen that is not the way back.
const Button* MainAction(const std::vector<Button>& buttons)
{
    using G = CAIGame;
    if (buttons.empty())
        return nullptr;
    if (const Button* b = Opening(buttons))
        return b;
    if (const ScreenKeys* s = ThisScreen())
        for (int slot : s->main)
            if (const Button* b = FindSlot(buttons, s->layer, slot))
                return b;
    if (G::s_stateCurrent == STATE_SELECT_WORLD_LEVEL)
        for (const Button& b : buttons)
            if (b.child >= 0 && b.child == std::clamp(G::s_nextLevel, 0, 12))
                return &b;
    for (const Button& b : buttons)
        if (b.child >= 0 && b.child == G::s_menuSelection)
            return &b;
    const Button* back = BackButton(buttons);
    const Button* best = nullptr;
    long long bestDistance = LLONG_MAX;
    for (const Button& b : buttons) {
        if (&b == back && buttons.size() > 1)
            continue;
        const long long dx = b.r.cx() - Screen_Width() / 2, dy = b.r.cy() - Screen_Height() / 2;
        if (dx * dx + dy * dy < bestDistance) {
            bestDistance = dx * dx + dy * dy;
            best = &b;
        }
    }
    return best;
}

void SetFocus(const Button* b)
{
    s_focus = b ? b->r : Region{};
    s_focusLayer = b ? b->layer : 0;
    s_focusSlot = b ? b->slot : -1;
    s_focusChild = b ? b->child : -1;
}

const Button* Closest(const std::vector<Button>& buttons, const Region& to)
{
    const Button* best = nullptr;
    long long bestDistance = LLONG_MAX;
    for (const Button& b : buttons) {
        const long long dx = b.r.cx() - to.cx(), dy = b.r.cy() - to.cy();
        if (dx * dx + dy * dy < bestDistance) {
            bestDistance = dx * dx + dy * dy;
            best = &b;
        }
    }
    return best;
}

const Slider* FocusedSlider()
{
    if (s_focusLayer != kSliderLayer)
        return nullptr;
    for (const Slider& sl : s_sliders)
        if (sl.id == s_focusSlot && sl.r == s_focus)
            return &sl;
    return nullptr;
}

void Tap(int x, int y)
{
    s_tapAt = {x, y, 1, 1};
    s_tapDown = true;
    CAIGame::pointerPressed(x, y);
}

void Tap(const Region& r) { Tap(r.cx(), r.cy()); }

// A "tap anywhere" is tapped where no other region takes the finger.
void TapRegion(const CAITouchObj* o)
{
    const int xs[] = {o->m_x + o->m_w / 2, o->m_x + 4, o->m_x + o->m_w - 4};
    const int ys[] = {o->m_y + o->m_h / 2, o->m_y + o->m_h / 4, o->m_y + o->m_h * 3 / 4, o->m_y + 4};
    for (int y : ys)
        for (int x : xs) {
            int child = -1;
            if (HitAt(x, y, child) == o) {
                Tap(x, y);
                return;
            }
        }
    Tap(o->m_x + o->m_w / 2, o->m_y + o->m_h / 2);
}

// The nearest button whose middle lies that way, within a cone of it if any does; one far off to
// the side counts as further.
const Button* Nearest(const std::vector<Button>& buttons, const Region& from, int dx, int dy)
{
    const Button* best = nullptr;
    long long bestScore = LLONG_MAX;
    bool bestInCone = false;
    for (const Button& b : buttons) {
        if (b.r == from)
            continue;
        const int ox = b.r.cx() - from.cx(), oy = b.r.cy() - from.cy();
        const int along = dx ? ox * dx : oy * dy;
        const int across = std::abs(dx ? oy : ox);
        if (along <= 0)
            continue;
        const bool inCone = across <= 2 * along;
        const long long score = (long long)along + 2LL * across;
        if ((inCone && !bestInCone) || (inCone == bestInCone && score < bestScore)) {
            bestScore = score;
            best = &b;
            bestInCone = inCone;
        }
    }
    return best;
}

void MoveFocus(int dx, int dy)
{
    const std::vector<Button> buttons = Buttons();
    if (const ScreenKeys* s = ThisScreen(); s && s->prevSlot) {
        // A carousel turns with the arrows along it while the focus is on its card.
        const Button* card = FindSlot(buttons, s->layer, s->main[0]);
        const bool along = s->vertical ? dy != 0 : dx != 0;
        if (card && along && card->r == s_focus) {
            const int step = s->vertical ? dy : dx;
            if (const Button* arrow = FindSlot(buttons, s->layer, step < 0 ? s->prevSlot : s->nextSlot)) {
                Tap(arrow->r);
                return;
            }
        }
    }
    if (dx != 0 && dy == 0)
        if (const Slider* sl = FocusedSlider()) {
            sl->step(sl->id, dx);
            return;
        }
    if (!Find(buttons, s_focus)) {
        SetFocus(MainAction(buttons));
        return;
    }
    if (const Button* next = Nearest(buttons, s_focus, dx, dy)) {
        SetFocus(next);
        s_playerMoved = true;
    }
}

bool Cancel()
{
    using G = CAIGame;
    const std::vector<Button> buttons = Buttons();
    const Button* target = nullptr;
    if (G::s_stateCurrent == STATE_CONFIRM || G::s_bShowConfirm)  // a question of its own or over a screen
        target = FindMenuEntry(buttons, kAnswerNo);
    else if (G::s_stateCurrent == STATE_INGAME_MENU)
        target = FindMenuEntry(buttons, kPauseResume);
    else if (const ScreenKeys* s = ThisScreen(); s && s->back == kNoBack)
        return true;
    else if (s && s->back)
        target = FindSlot(buttons, s->layer, s->back);
    if (!target)
        target = BackButton(buttons);
    if (!target)
        return false;
    Tap(target->r);
    return true;
}

void Press()
{
    const CAITouchObj* anywhere = nullptr;
    const std::vector<Button> buttons = Buttons(&anywhere);
    if (anywhere) {
        TapRegion(anywhere);  // "tap to continue", whatever else the screen shows
        return;
    }
    if (const Button* b = Find(buttons, s_focus)) {
        if (b->layer != kSliderLayer)
            Tap(b->r);
        return;
    }
    if (const Button* main = MainAction(buttons)) {
        SetFocus(main);
        if (main->layer != kSliderLayer)
            Tap(main->r);
    }
}

}  // namespace

void keyfocus::Key(int sym, bool down)
{
    using G = CAIGame;
    if (level_editor::Key(sym, down) || customlevels::Key(sym, down) || keys_panel::Key(sym, down))
        return;
    if (G::s_stateCurrent == STATE_INGAME) {
        if (sym == platform::KEYCODE_ESCAPE)
            down ? G::keyPressed(GAME_KEY_PAUSE) : G::keyReleased(GAME_KEY_PAUSE);
        return;
    }
    if (!down || s_tapDown || s_leaving)
        return;
    switch (sym) {
    case platform::KEYCODE_LEFT: MoveFocus(-1, 0); break;
    case platform::KEYCODE_RIGHT: MoveFocus(1, 0); break;
    case platform::KEYCODE_UP: MoveFocus(0, -1); break;
    case platform::KEYCODE_DOWN: MoveFocus(0, 1); break;
    case platform::KEYCODE_PAUSE:
        if (G::s_stateCurrent == STATE_INGAME_MENU) {
            Cancel();
            break;
        }
        Press();
        break;
    case platform::KEYCODE_RETURN:
    case platform::KEYCODE_SPACE: Press(); break;
    case platform::KEYCODE_ESCAPE: {
        if (G::s_stateCurrent == STATE_GAME_POPUP_BOX) {
            Press();  // a tutorial pop-up has only "go on"
            break;
        }
        if (Cancel())
            break;
        const CAITouchObj* anywhere = nullptr;
        Buttons(&anywhere);
        if (anywhere) {
            TapRegion(anywhere);
            break;
        }
        G::keyPressed(GAME_KEY_BACK);
        G::keyReleased(GAME_KEY_BACK);
        break;
    }
    default: break;
    }
}

namespace {

// The frame around a focused region: a button at the screen's edge keeps its whole frame, which
// moves in over the button there.
constexpr int kFrameInk = 14, kFrameYellow = 8, kFrameOut = keyfocus::kFrameReach;
static_assert(kFrameOut == kFrameYellow + 3, "the yellow band and its dark edge outside the region");
Region FrameAround(const Region& r)
{
    const int left = std::max(0, r.x - kFrameOut), top = std::max(0, r.y - kFrameOut);
    const int right = std::min(Screen_Width(), r.x + r.w + kFrameOut);
    const int bottom = std::min(Screen_Height(), r.y + r.h + kFrameOut);
    return {left, top, right - left, bottom - top};
}

void TraceFocus()
{
    static Region traced;
    if (s_focus == traced)
        return;
    traced = s_focus;
    const Region f = s_focus.w > 0 ? FrameAround(s_focus) : Region{};
    Trace("focus %d %d %d %d frame %d %d %d %d", s_focus.x, s_focus.y, s_focus.w, s_focus.h, f.x, f.y, f.w, f.h);
}

// A screen leaves by naming the next one and sliding out; until the next one is entered, keys
// would press the buttons of the one that is leaving. The tally shown while a level loads names
// the level and stays.
void WatchLeave()
{
    using G = CAIGame;
    static int state = -2, next = -2;
    if (G::s_stateCurrent != state) {
        state = G::s_stateCurrent;
        next = G::s_loadingNextState;
        s_leaving = false;
    } else if (G::s_loadingNextState != next) {
        next = G::s_loadingNextState;
        s_leaving = next >= 0 && next != state && state != STATE_LOADING;
    }
}

void UpdateFocus()
{
    using G = CAIGame;
    if (G::s_stateCurrent != s_focusState || G::s_bShowConfirm != s_focusQuestion) {
        s_focusState = G::s_stateCurrent;
        s_focusQuestion = G::s_bShowConfirm;
        s_playerMoved = false;
        s_focusHeld = false;
        s_sliders.clear();
        SetFocus(nullptr);
    }
    if (G::s_stateCurrent == STATE_INGAME || s_focusHeld) {
        SetFocus(nullptr);
        return;
    }
    const std::vector<Button> buttons = Buttons();
    if (s_playerMoved) {
        if (Find(buttons, s_focus))
            return;
        // A page turn may build the buttons again: the focus stays on its own, waits for it while
        // there are none, and goes to the nearest one when its own is gone (the last page's "next").
        if (const Button* same = FindSlot(buttons, s_focusLayer, s_focusSlot, s_focusChild)) {
            s_focus = same->r;
            return;
        }
        if (buttons.empty())
            return;
        SetFocus(Closest(buttons, s_focus));
        return;
    }
    // Until the player moves it, the focus follows the main action as the screen builds up.
    SetFocus(MainAction(buttons));
}

}  // namespace

void keyfocus::FocusFirst()
{
    s_focusHeld = false;
    s_playerMoved = false;
    UpdateFocus();
}

void keyfocus::Clear()
{
    s_focusHeld = true;
    SetFocus(nullptr);
}

void keyfocus::AddSlider(int id, int x, int y, int w, int h, void (*step)(int id, int direction))
{
    if (!step || w <= 0 || h <= 0)
        return;
    const Slider slider{id, {x, y, w, h}, step};
    for (Slider& sl : s_sliders)
        if (sl.id == id) {
            sl = slider;
            return;
        }
    s_sliders.push_back(slider);
}

void keyfocus::Update()
{
    using G = CAIGame;
    // The press went through one frame's hit test; the release makes it a tap.
    if (s_tapDown && !G::s_touchStateNeedProcessed) {
        s_tapDown = false;
        G::pointerReleased(s_tapAt.x, s_tapAt.y);
    }
    WatchLeave();
    UpdateFocus();
    TraceFocus();
}

bool keyfocus::Region(int& x, int& y, int& w, int& h)
{
    x = s_focus.x, y = s_focus.y, w = s_focus.w, h = s_focus.h;
    return s_focus.w > 0;
}

void keyfocus::MoveTo(int x, int y, int w, int h)
{
    // The button there, so that a rebuilt page finds the focus on it and not on the one before.
    const struct Region at {
        x, y, w, h
    };
    const std::vector<Button> buttons = Buttons();
    if (const Button* b = Find(buttons, at))
        SetFocus(b);
    else
        s_focus = at, s_focusLayer = 0, s_focusSlot = -1, s_focusChild = -1;
    s_playerMoved = true;
}

bool keyfocus::Shown()
{
    using G = CAIGame;
    const InputDevice device = LastInputDevice();
    if (s_focus.w == 0 || G::s_stateCurrent == STATE_INGAME ||
        (device != InputDevice::Keys && device != InputDevice::Pad))
        return false;
    const CAITouchObj* anywhere = nullptr;
    return Find(Buttons(&anywhere), s_focus) && !anywhere;
}

int keyfocus::ShownEntry() { return Shown() ? s_focusChild : -1; }

void keyfocus::Paint()
{
    if (!Shown())
        return;
    // A thick yellow frame between dark ones, seen on light and dark buttons alike.
    auto frame = [](int x, int y, int w, int h, int t) {
        ViDuz::FillRect(x, y, w, t);
        ViDuz::FillRect(x, y + h - t, w, t);
        ViDuz::FillRect(x, y + t, t, h - 2 * t);
        ViDuz::FillRect(x + w - t, y + t, t, h - 2 * t);
    };
    const auto f = FrameAround(s_focus);
    ViDuz::SetColorRGBA(ui_palette::kInk);
    frame(f.x, f.y, f.w, f.h, kFrameInk);
    ViDuz::SetColorRGBA(ui_palette::kYellow);
    frame(f.x + 3, f.y + 3, f.w - 6, f.h - 6, kFrameYellow);
}
