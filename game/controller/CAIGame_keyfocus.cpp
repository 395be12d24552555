// Menus without a mouse: the keyboard's and gamepad's keys (the desktop's keyboard screen events)
// act through the touch registry, so every screen that registers its buttons is played by keys
// with no code of its own. Outside a level the arrows move a visible focus over the registered
// buttons in reading order and Enter or Space taps the focused one; with no focus shown it taps a
// "tap to continue" screen, or else shows the focus on the first button. Escape taps the screen's
// back button (the one in the bottom-right corner). In a level Escape raises key 27, the back key that
// pauses (the racket keys and taps are fingers already, made by the platform).
#include "game/controller/KeyFocus.h"

#include "game/controller/CAIGame.h"
#include "game/screens/LevelEditor.h"

#include <algorithm>
#include <vector>

#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"

namespace {

constexpr int kLayers = 3;
constexpr int kKeyEscape = 27, kKeyReturn = 13, kKeySpace = 32;
constexpr int kKeyLeft = 0xF051, kKeyUp = 0xF052, kKeyRight = 0xF053, kKeyDown = 0xF054;
constexpr int kBackKey = 27;

struct Region {
    int x, y, w, h;
    bool operator==(const Region&) const = default;
};

Region s_focus{0, 0, 0, 0};  // w 0: no focus shown
Region s_tapAt{0, 0, 0, 0};  // a tap made by a key, let go once the press has been seen
bool s_tapDown = false;

bool TapAnywhere(const CAITouchObj* o) { return o->m_w >= Screen_Width() * 3 / 4 && o->m_h >= Screen_Height() / 2; }

// Every button a finger could press now: the layers' regions and the lists' entries, in reading
// order; regions covering most of the screen (a "tap anywhere") are no buttons to focus.
std::vector<Region> Buttons(bool* tapAnywhere = nullptr)
{
    std::vector<Region> out;
    if (tapAnywhere)
        *tapAnywhere = false;
    auto add = [&](const CAITouchObj* o) {
        if (o->m_w > 0 && o->m_h > 0 && !TapAnywhere(o))
            out.push_back({o->m_x, o->m_y, o->m_w, o->m_h});
        else if (tapAnywhere && TapAnywhere(o))
            *tapAnywhere = true;
    };
    for (int layer = 0; layer < kLayers && layer < CAIGame::s_touch_vector.length; ++layer) {
        const TouchLayer* objs = CAIGame::s_touch_vector.data[layer];
        if (!objs)
            continue;
        for (const CAITouchObj* o : *objs) {
            if (o->m_kind == CAITouchObj::LIST)
                for (const CAITouchObj* child : o->m_children)
                    add(child);
            else
                add(o);
        }
    }
    std::sort(out.begin(), out.end(), [](const Region& a, const Region& b) {
        const int ay = a.y + a.h / 2, by = b.y + b.h / 2;
        if (std::abs(ay - by) > 24)  // one row when their middles nearly line up
            return ay < by;
        return a.x < b.x;
    });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void Tap(const Region& r)
{
    s_tapAt = {r.x + r.w / 2, r.y + r.h / 2, 1, 1};
    s_tapDown = true;
    CAIGame::pointerPressed(s_tapAt.x, s_tapAt.y);
}

void MoveFocus(int step)
{
    const std::vector<Region> buttons = Buttons();
    if (buttons.empty()) {
        s_focus = {};
        return;
    }
    const auto at = std::find(buttons.begin(), buttons.end(), s_focus);
    if (at == buttons.end()) {
        s_focus = step > 0 ? buttons.front() : buttons.back();
        return;
    }
    const int n = int(buttons.size());
    s_focus = buttons[size_t(((int(at - buttons.begin()) + step) % n + n) % n)];
}

// The back button of the menus sits in the bottom-right corner.
bool TapBack()
{
    const int W = Screen_Width(), H = Screen_Height();
    for (const Region& r : Buttons())
        if (r.x <= W - 48 && r.x + r.w >= W - 48 && r.y <= H - 50 && r.y + r.h >= H - 50) {
            Tap(r);
            return true;
        }
    return false;
}

}  // namespace

void keyfocus::Key(int sym, bool down)
{
    using G = CAIGame;
    if (level_editor::Key(sym, down))
        return;
    if (G::s_stateCurrent == STATE_INGAME) {
        if (sym == kKeyEscape)
            down ? G::keyPressed(kBackKey) : G::keyReleased(kBackKey);
        return;
    }
    if (!down || s_tapDown)
        return;
    switch (sym) {
    case kKeyLeft:
    case kKeyUp: MoveFocus(-1); break;
    case kKeyRight:
    case kKeyDown: MoveFocus(1); break;
    case kKeyReturn:
    case kKeySpace: {
        bool tapAnywhere = false;
        const std::vector<Region> buttons = Buttons(&tapAnywhere);
        if (std::find(buttons.begin(), buttons.end(), s_focus) != buttons.end())
            Tap(s_focus);
        else if (tapAnywhere || buttons.empty())
            Tap({Screen_Width() / 2, Screen_Height() / 2, 0, 0});  // "tap to continue"
        else
            MoveFocus(1);  // the first press shows where the focus is
        break;
    }
    case kKeyEscape:
        if (!TapBack() && G::s_stateCurrent == STATE_INGAME_MENU) {
            G::keyPressed(kBackKey);
            G::keyReleased(kBackKey);
        }
        break;
    default: break;
    }
}

void keyfocus::FocusFirst()
{
    s_focus = {};
    MoveFocus(1);
}

void keyfocus::Clear() { s_focus = {}; }

void keyfocus::Update()
{
    using G = CAIGame;
    // The press went through one frame's hit test; the release makes it a tap.
    if (s_tapDown && !G::s_touchStateNeedProcessed) {
        s_tapDown = false;
        G::pointerReleased(s_tapAt.x, s_tapAt.y);
    }
    if (s_focus.w == 0)
        return;
    const std::vector<Region> buttons = Buttons();
    if (std::find(buttons.begin(), buttons.end(), s_focus) == buttons.end())
        s_focus = {};  // its screen is gone: the next arrow starts afresh
}

void keyfocus::Paint()
{
    using G = CAIGame;
    if (s_focus.w == 0 || G::s_stateCurrent == STATE_INGAME)
        return;
    // A yellow frame in a dark one, seen on light and dark buttons alike.
    auto frame = [](int x, int y, int w, int h, int t) {
        ViDuz::FillRect(x, y, w, t);
        ViDuz::FillRect(x, y + h - t, w, t);
        ViDuz::FillRect(x, y + t, t, h - 2 * t);
        ViDuz::FillRect(x + w - t, y + t, t, h - 2 * t);
    };
    const int t = 5, x = s_focus.x - t, y = s_focus.y - t, w = s_focus.w + 2 * t, h = s_focus.h + 2 * t;
    ViDuz::SetColorRGBA(0xFF181A2Eu);  // the palette's ink
    frame(x - 2, y - 2, w + 4, h + 4, t + 4);
    ViDuz::SetColorRGBA(0xFFFAD23Cu);  // the palette's yellow
    frame(x, y, w, h, t);
}
