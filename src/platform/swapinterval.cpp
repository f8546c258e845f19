/*
 * Asks GLX to apply a swap interval to the drawable current on the calling thread, through the EXT
 * extension or, failing that, the MESA one. With nothing current or neither extension offered, the
 * request is dropped without a report, so a context must be made current first.
 */
#include "platform.h"

#include <GL/glx.h>

#include <cstring>

namespace taupier::platform {

namespace {
bool hasExtension(Display* display, int screen, const char* name) {
    const char* all = glXQueryExtensionsString(display, screen);
    if (!all) return false;
    size_t length = std::strlen(name);
    // Only a whole space-separated word counts, as strstr also finds a name inside a longer one;
    // after such a hit the search goes on one character further.
    for (const char* p = std::strstr(all, name); p; p = std::strstr(p + 1, name))
        if ((p == all || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0')) return true;
    return false;
}
} // namespace

void requestSwapInterval(int interval) {
    Display* display = glXGetCurrentDisplay();
    GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !drawable) return;
    int screen = DefaultScreen(display);
    using SwapExt = void (*)(Display*, GLXDrawable, int);
    using SwapMesa = int (*)(unsigned);
    if (hasExtension(display, screen, "GLX_EXT_swap_control")) {
        auto swap = reinterpret_cast<SwapExt>(
            glXGetProcAddress(reinterpret_cast<const GLubyte*>("glXSwapIntervalEXT")));
        if (swap) swap(display, drawable, interval);
    } else if (hasExtension(display, screen, "GLX_MESA_swap_control")) {
        auto swap = reinterpret_cast<SwapMesa>(
            glXGetProcAddress(reinterpret_cast<const GLubyte*>("glXSwapIntervalMESA")));
        if (swap) swap(static_cast<unsigned>(interval));
    }
}

} // namespace taupier::platform
