/*
 * Records touch events from the shell, forwards each one to the game as a pointer call in logic
 * coordinates, and tracks which fingers are down so that only a lone finger steers the racket.
 * Every Pad*Event goes through Record, which stores the raw input-space event in one of 20 slots
 * and scales its position from 320x480 to the screen size. Each slot stays live through one Update
 * and is freed at the next, so Update must run once a frame. The Check* queries scan the live
 * slots through Find and return a pointer to the matching slot's x field, with its y beside it in
 * the same struct. Clear and Pause both empty the finger list, and Clear also zeroes the live
 * count.
 */
#include "framework/CTouchPad.h"

#include "framework/CGame.h"
#include "framework/GameInterface.h"
#include "framework/ScreenGeometry.h"
#include "framework/Trace.h"

// The last recorded position, in input space, shared by every instance and overwritten by each
// event of any kind.
int CTouchPad::m_nLastX = 0;
int CTouchPad::m_nLastY = 0;

namespace {

void pointerPressed(int x, int y)
{
    Trace("pointer pressed %d %d", x, y);
    GameInterface().pointerPressed(x, y);
}

void pointerDragged(int x, int y)
{
    Trace("pointer dragged %d %d", x, y);
    GameInterface().pointerDragged(x, y);
}

void pointerReleased(int x, int y)
{
    Trace("pointer released %d %d", x, y);
    GameInterface().pointerReleased(x, y);
}

}  // namespace

void CTouchPad::Record(int x, int y, void* id, int kind, int value, int& lx, int& ly)
{
    // Slot 0 is used when it is free; otherwise the first free slot from 1 up is used. For
    // example, with slots 0 and 1 live the event goes to slot 2. When all 20 are live, slot stays
    // 0 and that event is overwritten.
    int slot = 0;
    if (m_slots[0].live) {
        for (int i = 1; i < SLOT_COUNT; ++i)
            if (!m_slots[i].live) {
                slot = i;
                break;
            }
    }
    SEvent& e = m_slots[slot];
    e.x = x;
    e.y = y;
    e.id = id;
    e.kind = kind;
    e.value = value;
    e.aged = false;
    e.live = true;
    ++m_liveCount;
    m_nLastX = x;
    m_nLastY = y;
    // Input space is 320x480, so with a 640-wide screen an x of 160 becomes 320.
    lx = int(float(x) * float(Screen_Width()) / 320.0f);
    ly = int(float(y) * float(Screen_Height()) / 480.0f);
}

void CTouchPad::PadTouchEvent(int x, int y, void* id, int value)
{
    int lx, ly;
    Record(x, y, id, KIND_PRESS, value, lx, ly);
    // The pointer press is sent even for an id that is already down; only the finger list ignores
    // the repeat.
    pointerPressed(lx, ly);
    for (const SFinger& f : m_fingers)
        if (f.id == id)
            return;
    // The finger keeps the logic position where it pressed, which the release and the hand-over
    // use later. Only the first finger down starts a racket click.
    m_fingers.push_back(SFinger{0, id, lx, ly});
    if (m_fingers.size() == 1)
        GameInterface().RacketOnClick(lx, ly, true);
}

void CTouchPad::PadMoveEvent(int x, int y, void* id)
{
    int lx, ly;
    Record(x, y, id, KIND_MOVE, 0, lx, ly);
    // The move is still recorded for CheckMoved, but the racket and the pointer drag follow it
    // only while exactly one finger is down, so nothing moves after Pause has emptied the list.
    if (m_fingers.size() != 1)
        return;
    GameInterface().RacketOnMove(lx, ly);
    pointerDragged(lx, ly);
}

void CTouchPad::PadUntouchEvent(int x, int y, void* id, int value)
{
    int lx, ly;
    Record(x, y, id, KIND_RELEASE, value, lx, ly);
    pointerReleased(lx, ly);
    // A known finger ends its racket click at the spot where it pressed, and an unknown id ends it
    // at the release point. If one finger is left, it is pressed again at its own press position.
    int rx = lx, ry = ly;
    for (auto it = m_fingers.begin(); it != m_fingers.end(); ++it)
        if (it->id == id) {
            rx = it->x;
            ry = it->y;
            m_fingers.erase(it);
            break;
        }
    GameInterface().RacketOnClick(rx, ry, false);
    if (m_fingers.size() == 1)
        GameInterface().RacketOnClick(m_fingers.front().x, m_fingers.front().y, true);
}

void CTouchPad::PadCancelEvent(int x, int y, void* id)
{
    // A cancel drops the game's key press and every finger before it is recorded, so no racket
    // hand-over follows it.
    if (CGame* game = CGame::GetGame())
        game->ClearKeyPress();
    Clear();
    int lx, ly;
    Record(x, y, id, KIND_CANCEL, 0, lx, ly);
    pointerReleased(lx, ly);
}

void CTouchPad::Update()
{
    // Aging takes two steps. The first Update after Record marks the event aged and the second
    // frees it, so an event posted during a frame is still visible after that frame's Update.
    for (int i = SLOT_COUNT - 1; i >= 0; --i) {
        SEvent& e = m_slots[i];
        if (!e.live)
            continue;
        if (!e.aged) {
            e.aged = true;
        } else {
            e.live = false;
            --m_liveCount;
        }
    }
}

void CTouchPad::Clear()
{
    m_liveCount = 0;
    m_fingers.clear();
}

void CTouchPad::Pause() { m_fingers.clear(); }

template <typename Test>
int* CTouchPad::Find(Test test)
{
    // The scan runs from the highest slot down, so when several events match, the one in the
    // highest-numbered slot wins.
    for (int i = SLOT_COUNT - 1; i >= 0; --i)
        if (m_slots[i].live && test(m_slots[i]))
            return &m_slots[i].x;
    return nullptr;
}

namespace {
bool inside(const CTouchPad::SRect& r, const CTouchPad::SEvent& e)
{
    return r.x1 <= e.x && e.x <= r.x2 && r.y1 <= e.y && e.y <= r.y2;
}
// A null id matches events from any finger.
bool matches(void* id, const CTouchPad::SEvent& e) { return !id || e.id == id; }
}  // namespace

int* CTouchPad::CheckClicked()
{
    return Find([](const SEvent& e) { return e.kind == KIND_PRESS; });
}

int* CTouchPad::CheckClickedInRegion(const SRect& r)
{
    return Find([&](const SEvent& e) { return e.kind == KIND_PRESS && inside(r, e); });
}

int* CTouchPad::CheckUnClicked(void* id)
{
    return Find([&](const SEvent& e) { return (e.kind == KIND_RELEASE || e.kind == KIND_CANCEL) && matches(id, e); });
}

int* CTouchPad::CheckUnClickedInRegion(const SRect& r, void* id)
{
    return Find([&](const SEvent& e) {
        return (e.kind == KIND_RELEASE || e.kind == KIND_CANCEL) && matches(id, e) && inside(r, e);
    });
}

int* CTouchPad::CheckMoved(void* id)
{
    return Find([&](const SEvent& e) { return e.kind == KIND_MOVE && matches(id, e); });
}

int* CTouchPad::CheckMovedInRegion(const SRect& r, void* id)
{
    return Find([&](const SEvent& e) { return e.kind == KIND_MOVE && matches(id, e) && inside(r, e); });
}

int* CTouchPad::CheckUnMovedInRegion(const SRect& r)
{
    // Only cancels match here; ordinary releases do not.
    return Find([&](const SEvent& e) { return e.kind == KIND_CANCEL && inside(r, e); });
}

// The rates are screen size over window size. A 640x960 window is treated as 320x480, and a zero
// dimension as 1. For example, a 640-wide screen in a 320-wide window gives rx = 2.
void CTouchPad::GetCoorRate(float& rx, float& ry) const
{
    const CGame* game = CGame::GetGame();
    const int w = game ? game->GetWindowWidth() : Screen_Width();
    const int h = game ? game->GetWindowHeigh() : Screen_Height();
    const bool retina = w == 640 && h == 960;
    rx = float(Screen_Width()) / float(retina ? 320 : (w ? w : 1));
    ry = float(Screen_Height()) / float(retina ? 480 : (h ? h : 1));
}
