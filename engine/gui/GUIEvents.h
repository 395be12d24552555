#pragma once
// What widgets share: the GUI event a widget sends about itself to its parent (caller the
// widget, no second element; nothing without a parent), and numbers from files kept in range.

#include "engine/SEvent.h"
#include "engine/gui/IGUIElement.h"

namespace pravik::gui {

inline SEvent makeGUIEvent(IGUIElement* caller, IGUIElement* element, EGUI_EVENT_TYPE kind)
{
    SEvent e{};
    e.EventType = EET_GUI_EVENT;
    e.GUIEvent.Caller = caller;
    e.GUIEvent.Element = element;
    e.GUIEvent.EventType = kind;
    return e;
}

// Sums of positions, steps and counts from files stay inside int.
inline int saturatingAdd(long long a, long long b)
{
    const long long v = a + b;
    return v > 2147483647LL ? 2147483647 : v < -2147483647LL ? -2147483647 : int(v);
}

// A wheel value as whole steps, truncated toward zero; NaN and huge turns stay in range.
inline int wheelSteps(float wheel)
{
    if (!(wheel > -1e6f && wheel < 1e6f)) return wheel > 0 ? 1000000 : wheel < 0 ? -1000000 : 0;
    return int(wheel);
}

// An alignment read from a file: a missing or unknown name (-1) reads as upper-left.
inline EGUI_ALIGNMENT alignmentFrom(int value)
{
    return value >= EGUIA_UPPERLEFT && value <= EGUIA_SCALE ? EGUI_ALIGNMENT(value) : EGUIA_UPPERLEFT;
}

inline bool sendToParent(IGUIElement* caller, EGUI_EVENT_TYPE kind)
{
    IGUIElement* parent = caller->getParent();
    return parent ? parent->onEvent(makeGUIEvent(caller, nullptr, kind)) : false;
}

}  // namespace pravik::gui
