#include "platform.h"

#include <X11/Xlib.h>

namespace {
// Opens the default display just long enough to read one screen dimension.
int screenDimension(bool width) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    int screen = DefaultScreen(display);
    int value = width ? DisplayWidth(display, screen) : DisplayHeight(display, screen);
    XCloseDisplay(display);
    return value;
}
} // namespace

int primaryScreenWidth() {
    return screenDimension(true);
}
int primaryScreenHeight() {
    return screenDimension(false);
}
