// The step carousel: a strip of items that moves one item per step, from drags (with inertia)
// or buttons, animated over painted frames. Its state is the controller's shared statics
// (s_scrollMenu*_New, s_scrollMenuTime_oneStep, s_arrIdPosIslandItem, s_arrScaleIslandItem,
// s_arrCurScaleIslandItem) plus a screen's own SStepCarousel; a screen hands its geometry in.
// All arithmetic is on integers and every division truncates toward zero.
#pragma once

namespace step_carousel {

constexpr int kSlots = 8;
constexpr int kCentre = 5;
constexpr int kFrameMs = 50;  // a painted frame of a step
constexpr int kFadeTop = 63;  // alpha in per cent of an item fading in or out

// Drag results of the pointer gesture.
enum { kNoFinger = -1, kResting = 0, kLeft = 1, kRight = 2 };

struct SGeometry {
    int x[kSlots];          // slot centres (logical); slots 0 and 2 are where items enter
    int restScale[kSlots];  // per cent
    int leaveLeftX;         // where the last slot leaves to when the selection falls
    int leaveRightX;        // where slot 3 leaves to when the selection rises
    bool wraps;             // false: steps past either end are refused
};

// The world map's slot places and rest scales; the shop's carousel stands on the same slots.
extern const SGeometry kMapGeometry;

// The centre card's button (logical, x y w h): the card as drawn at rest, so that the keys' focus
// frame stays clear of the name drawn under it.
constexpr int kCardButton[4] = {220, 256, 200, 167};

// One screen's locals: the painted frames of the running step and the inertia of the last drag.
struct SStepCarousel {
    int subStep = 0;
    int inertiaCount = 5;
    bool inertia = false;
    int dragSpeed = 0;
    int dragResult = 3;
};

// One slot as it is to be drawn this frame.
struct SSlotView {
    int item = 0;
    int x = 0;
    int scale = 0;
    int alpha = 0;  // 0-255
    bool drawn = false;
};

int StepTime(int speed);      // 400, 300 or 200 ms for speed class 1, 2 or 3
int InertiaSteps(int speed);  // 3, 4 or 6
bool Stepping();              // a step runs

// The carousel at rest on `selected`, shown `shown` of `max` items.
void Reset(SStepCarousel& c, const SGeometry& g, int selected, int max, int shown);
// One frame of input: the gesture's result and speed class; a button steps without inertia.
// Answers whether a step was taken.
bool Input(SStepCarousel& c, const SGeometry& g, int result, int speed, bool button);
// The timer falls by a frame's 50 ms, never below 0.
void Tick();
// The paint's part: advances a running step by one painted frame and lays out every slot.
// Answers the step's direction (+1 the selection rose, -1 it fell, 0 at rest).
int Animate(SStepCarousel& c, const SGeometry& g, SSlotView (&out)[kSlots]);

}  // namespace step_carousel
