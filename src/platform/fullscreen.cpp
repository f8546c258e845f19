/*
 * Switches the window current for OpenGL in or out of full screen through the window manager, and
 * reads the state back from the window's property. The toggle only sends a request, so
 * windowFullScreen() can still give the old answer right after it. No flag is kept here, so a
 * change made from the desktop shows as well.
 */
#include "platform.h"

#include <GL/glx.h>
#include <X11/Xatom.h>

namespace taupier::platform {

void toggleWindowFullScreen() {
    Display* display = glXGetCurrentDisplay();
    Window window = glXGetCurrentDrawable();
    XWindowAttributes attributes;
    if (!display || !window || !XGetWindowAttributes(display, window, &attributes)) return;
    // The window manager owns the state: a mapped window asks it through the root window.
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // toggle
    event.xclient.data.l[1] =
        static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
    // Slot 2, for a second state to change together with this one, keeps the initialiser's 0,
    // meaning none.
    event.xclient.data.l[3] = 1; // asked by the application itself
    XSendEvent(display, attributes.root, False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(display);
}

bool windowFullScreen() {
    Display* display = glXGetCurrentDisplay();
    Window window = glXGetCurrentDrawable();
    if (!display || !window) return false;
    Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    // Reads at most 64 atoms; a window without the property still gives Success, but with format
    // 0, and so counts as not full screen.
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), 0, 64,
                           False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        // Format 32 properties come back as longs, whatever a long's size.
        const long* states = reinterpret_cast<const long*>(data);
        for (unsigned long k = 0; k < count && !found; ++k)
            found = static_cast<Atom>(states[k]) == fullScreen;
    }
    if (data) XFree(data);
    return found;
}

} // namespace taupier::platform
