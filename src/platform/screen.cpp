#include "platform.h"
#include "xdisplay.h"

namespace taupier::platform {

Display* platformDisplay() {
    // One attempt: a process without a display stays without one.
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

int primaryScreenWidth() {
    Display* display = platformDisplay();
    return display ? DisplayWidth(display, DefaultScreen(display)) : 0;
}

int primaryScreenHeight() {
    Display* display = platformDisplay();
    return display ? DisplayHeight(display, DefaultScreen(display)) : 0;
}

} // namespace taupier::platform
