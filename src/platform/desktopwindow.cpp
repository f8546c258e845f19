/*
 * Tells the desktop about the window that is current for OpenGL: its class, process id, icon and
 * smallest size. Both setters take display and window from the current GLX context, so they do
 * nothing until one is bound, and each flushes so its requests leave at once.
 */
#include "platform.h"
#include "xdisplay.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <vector>

namespace taupier::platform {

bool windowSystemReachable() {
    return platformDisplay() != nullptr;
}

void describeWindowToDesktop(const char* instance, const char* className, const uint32_t* icon,
                             int iconValues) {
    Display* display = glXGetCurrentDisplay();
    Window window = glXGetCurrentDrawable();
    if (!display || !window) return;
    XClassHint hint = {const_cast<char*>(instance), const_cast<char*>(className)};
    XSetClassHint(display, window, &hint);
    // 32-bit properties travel as longs through Xlib, whatever a long's size.
    long pid = static_cast<long>(getpid());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
    // An icon starts with its width and height, so two values or fewer hold no pixel; a 16 by 16
    // one takes 2 + 256 = 258.
    if (icon && iconValues > 2) {
        std::vector<long> values(icon, icon + iconValues);
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL,
                        32, PropModeReplace, reinterpret_cast<unsigned char*>(values.data()),
                        iconValues);
    }
    XFlush(display);
}

void setWindowMinimumSize(int width, int height) {
    Display* display = glXGetCurrentDisplay();
    Window window = glXGetCurrentDrawable();
    if (!display || !window) return;
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    // The other hints the window has, GLUT's among them, stay as they are.
    long supplied = 0;
    // When the window has no hints yet, the zeroed structure stays as allocated and the minimum
    // size becomes the only hint set.
    XGetWMNormalHints(display, window, hints, &supplied);
    hints->flags |= PMinSize;
    hints->min_width = width;
    hints->min_height = height;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
    XFlush(display);
}

} // namespace taupier::platform
