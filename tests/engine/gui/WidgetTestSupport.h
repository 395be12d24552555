/*
 * Gives widget tests a GUI fixture whose user event receiver records each widget event as the
 * caller's name plus an event label. It also has helpers that post clicks and key presses in
 * down-then-up order. take() drains the record, so each check sees only the events since the
 * previous one. wheel() and typed() build mouse-wheel and character events on top of the shared
 * mouse() and key() builders.
 */
#pragma once
// What the widget tests share: the GUI fixture with a receiver that keeps the widget events
// reaching the user as "name KIND", and events built as the environment gets them.

#include "tests/engine/gui/GuiTestSupport.h"

#include <string>
#include <vector>

namespace test::gui {

inline const char* widgetEventName(int kind)
{
    static const char* const names[] = {"FOCUS_LOST",
                                        "FOCUSED",
                                        "HOVERED",
                                        "LEFT",
                                        "CLOSED",
                                        "BUTTON_CLICKED",
                                        "SCROLL_BAR_CHANGED",
                                        "CHECK_BOX_CHANGED",
                                        "LIST_BOX_CHANGED",
                                        "LIST_BOX_SELECTED_AGAIN",
                                        "FILE_SELECTED",
                                        "DIALOG_CANCELLED",
                                        "MESSAGE_BOX_YES",
                                        "MESSAGE_BOX_NO",
                                        "MESSAGE_BOX_OK",
                                        "MESSAGE_BOX_CANCEL",
                                        "EDIT_BOX_ENTER",
                                        "TAB_CHANGED",
                                        "MENU_ITEM_SELECTED",
                                        "COMBO_BOX_CHANGED",
                                        "SPIN_BOX_CHANGED",
                                        "TABLE_CHANGED",
                                        "TABLE_HEADER_CHANGED",
                                        "TABLE_SELECTED_AGAIN"};
    // Labels are chosen by position in the table, and kinds outside 0..23 come back as "?".
    return kind >= 0 && kind < 24 ? names[kind] : "?";
}

// Keeps widget events (kinds above LEFT) as "name KIND"; focus and hover traffic is dropped.
class WidgetReceiver : public IEventReceiver {
public:
    bool onEvent(const SEvent& e) override
    {
        // Events at or below EGUIE_LEFT are skipped. The caller must be non-null for every event
        // kept.
        if (e.EventType == EET_GUI_EVENT && e.GUIEvent.EventType > EGUIE_LEFT)
            log.push_back(std::string(e.GUIEvent.Caller->getName()) + " " + widgetEventName(e.GUIEvent.EventType));
        // This always returns false, so the receiver never reports an event as taken.
        return false;
    }
    std::vector<std::string> take()
    {
        std::vector<std::string> all;
        // Swapping leaves log empty, so the next take() returns only newer events.
        all.swap(log);
        return all;
    }
    std::vector<std::string> log;
};

inline SEvent wheel(int x, int y, float steps)
{
    SEvent e = mouse(EMIE_MOUSE_WHEEL, x, y);
    e.MouseInput.Wheel = steps;
    return e;
}

inline SEvent typed(wchar_t c)
{
    // The key code is fixed, and tests read the character from Char. The last argument, true, is
    // the same down flag that press() sends first.
    SEvent e = key(EKEY_CODE(0x41), false, false, true);
    e.KeyInput.Char = c;
    return e;
}

class WidgetTest : public GuiTest {
protected:
    // The receiver is installed at construction, before any test body posts events.
    WidgetTest() { env->setUserEventReceiver(&user); }
    void click(int x, int y)
    {
        // Down and up come at the same point, so the element under it sees a full click.
        env->postEventFromUser(mouse(EMIE_LMOUSE_PRESSED_DOWN, x, y));
        env->postEventFromUser(mouse(EMIE_LMOUSE_LEFT_UP, x, y));
    }
    void press(EKEY_CODE code)
    {
        env->postEventFromUser(key(code, false, false, true));
        env->postEventFromUser(key(code, false, false, false));
    }
    using Log = std::vector<std::string>;
    WidgetReceiver user;
};

}  // namespace test::gui
