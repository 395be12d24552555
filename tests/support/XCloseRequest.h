#pragma once
// What a window manager sends a window whose close button was pressed. Included after the
// other headers, as Xlib is: its macros clash with their names.

#include <X11/Xlib.h>

namespace test {

inline void sendCloseRequest(Display* x, Window win)
{
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = win;
    close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
    XSendEvent(x, win, False, NoEventMask, &close);
    XSync(x, False);
}

}  // namespace test
