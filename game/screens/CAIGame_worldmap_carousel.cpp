// The step carousel shared by the world map and the other carousel screens: stepping from a
// gesture or a button, inertia after a drag, and the frame-counted step animation.
#include "game/screens/StepCarousel.h"

#include <algorithm>

#include "game/controller/CAIGame.h"

namespace step_carousel {

namespace {


int Mod(int v, int n) { return n > 0 ? ((v % n) + n) % n : 0; }
int Max() { return std::clamp(CAIGame::s_scrollMenuItemMax_New, 1, kSlots); }
// A step's painted frames; a step time below one frame still takes one.
int StepFrames() { return std::max(1, CAIGame::s_scrollMenuTime_oneStep / kFrameMs); }
int StepMs() { return std::max(kFrameMs, CAIGame::s_scrollMenuTime_oneStep); }

void Rest(const SGeometry& g)
{
    const int sel = CAIGame::s_scrollMenuSelected_New;
    for (int s = 0; s < kSlots; ++s) {
        CAIGame::s_arrIdPosIslandItem[s] = Mod(sel + s - kCentre, Max());
        CAIGame::s_arrCurScaleIslandItem[s] = g.restScale[s];
    }
}

bool TakeStep(const SGeometry& g, int result, int ms)
{
    const int max = Max();
    const int sel = Mod(CAIGame::s_scrollMenuSelected_New, max);
    const int next = Mod(result == kRight ? sel + 1 : sel - 1, max);
    if (!g.wraps && ((sel == max - 1 && next == 0) || (sel == 0 && next == max - 1))) {
        CAIGame::s_scrollMenuTimer_New = 0;  // refused without a sound
        return false;
    }
    CAIGame::s_scrollMenuSelectedLast_New = sel;
    CAIGame::s_scrollMenuSelected_New = next;
    CAIGame::s_scrollMenuTime_oneStep = ms;
    CAIGame::s_scrollMenuTimer_New = ms;
    CAIGame::SND_PlaySFXSound(SND_MENU_BROWSE_2);
    return true;
}

// Items that would need the strip to wrap past either end are not drawn.
bool PastAnEnd(int slot)
{
    const int max = Max();
    const int* id = CAIGame::s_arrIdPosIslandItem;
    auto end = [max](int item) { return item == 0 || item == max - 1; };
    switch (slot) {
    case 0: return end(id[7]);
    case 2: return end(id[3]);
    case 3: return id[3] == max - 2 || id[3] == max - 1;
    case 4: return id[4] == max - 1;
    case 6: return id[6] == 0;
    case 7: return id[7] == 0 || id[7] == 1;
    default: return false;
    }
}

}  // namespace

// The neighbours of the centred card stand far enough out that the step arrows fit between them
// and the centre, and the cards beyond them wait off the screen's edges: closer, every card
// overlapped its neighbour's frame and the arrows stood over the neighbours.
const SGeometry kMapGeometry = {
    {-160, 760, 760, 720, 560, 320, 80, -80}, {10, 30, 50, 63, 72, 100, 72, 63}, -160, 760, false,
};

int StepTime(int speed) { return speed == 1 ? 400 : speed == 2 ? 300 : 200; }
int InertiaSteps(int speed) { return speed == 1 ? 3 : speed == 2 ? 4 : 6; }
bool Stepping() { return CAIGame::s_scrollMenuSelected_New != CAIGame::s_scrollMenuSelectedLast_New; }

void Reset(SStepCarousel& c, const SGeometry& g, int selected, int max, int shown)
{
    c = SStepCarousel();
    CAIGame::s_scrollMenuItemMax_New = max;
    CAIGame::s_scrollMenuItemShown_New = shown;
    CAIGame::s_scrollMenuSelected_New = CAIGame::s_scrollMenuSelectedLast_New = selected;
    CAIGame::s_scrollMenuTimer_New = 0;
    for (int s = 0; s < kSlots; ++s)
        CAIGame::s_arrScaleIslandItem[s] = g.restScale[s];
    Rest(g);
    for (int s = 0; s < kSlots; ++s)
        CAIGame::s_arrIdPosIslandItem[s] = s;
}

bool Input(SStepCarousel& c, const SGeometry& g, int result, int speed, bool button)
{
    bool stepped = false;
    if (result == kLeft || result == kRight) {
        if (!Stepping()) {
            stepped = TakeStep(g, result, StepTime(speed));
            if (!button) {
                c.inertia = true;
                c.inertiaCount = InertiaSteps(speed);
                c.dragSpeed = speed;
                c.dragResult = result;
            }
        }
    } else if (result == kNoFinger) {
        if (c.inertiaCount < 0)
            c.inertiaCount = 0;
        if (c.inertia && !Stepping()) {
            if (c.inertiaCount > 0) {
                stepped = TakeStep(g, c.dragResult, StepTime(c.dragSpeed));
                --c.inertiaCount;
            }
            if (c.inertiaCount == 0)
                c.inertia = false;
        }
    } else if (result == kResting) {
        c.inertia = false;
    }
    return stepped;
}

void Tick() { CAIGame::s_scrollMenuTimer_New = std::max(0, CAIGame::s_scrollMenuTimer_New - kFrameMs); }

int Animate(SStepCarousel& c, const SGeometry& g, SSlotView (&out)[kSlots])
{
    const int max = Max();
    const int sel = CAIGame::s_scrollMenuSelected_New, last = CAIGame::s_scrollMenuSelectedLast_New;
    int* cur = CAIGame::s_arrCurScaleIslandItem;
    int dir = 0;
    if (sel == last) {
        c.subStep = 0;
        Rest(g);
    } else {
        dir = sel > last ? 1 : -1;
        if (last == 0 && sel == max - 1)
            dir = -1;
        else if (last == max - 1 && sel == 0)
            dir = 1;
        ++c.subStep;
    }
    const int ms = StepMs(), frames = StepFrames();
    const int floor = g.restScale[2];
    for (int s = 0; s < kSlots; ++s) {
        SSlotView& v = out[s];
        v = SSlotView();
        v.item = CAIGame::s_arrIdPosIslandItem[s];
        v.x = g.x[s];
        int fade = -1;  // per cent while the slot fades in or out
        if (dir != 0) {
            const int n = Mod(s - dir, kSlots);
            const bool leaving = (dir < 0 && s == 7) || (dir > 0 && s == 3);
            const bool entering = (dir < 0 && s == 2) || (dir > 0 && s == 0);
            if (dir > 0 && s == 0)
                cur[s] = floor + 650 / ms;  // held just above the floor for the whole step
            else
                cur[s] += ((dir < 0 && s == 7 ? floor : g.restScale[n]) - g.restScale[s]) * kFrameMs / ms;
            v.x = g.x[s] + c.subStep * (g.x[n] - g.x[s]) / frames;
            if (leaving)
                fade = kFadeTop - kFadeTop * c.subStep / frames;
            else if (entering)
                fade = kFadeTop * c.subStep / frames;
        }
        v.scale = cur[s];
        v.alpha = (fade >= 0 ? fade : v.scale) * 255 / 100;
        if (s == 1)
            v.drawn = false;
        else if (s == 2)
            v.drawn = v.scale > floor && v.scale <= g.restScale[3];
        else
            v.drawn = v.scale > floor;
        if (v.drawn && !g.wraps && PastAnEnd(s))
            v.drawn = false;
    }
    if (dir != 0 && c.subStep * kFrameMs >= ms) {
        c.subStep = 0;
        CAIGame::s_scrollMenuSelectedLast_New = sel;
        Rest(g);  // the next step starts from the new rest
    }
    return dir;
}

}  // namespace step_carousel
