// Pixel formats and GL contexts through GLX.
#include "windowstate.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace taupier::platform {

using namespace win32;

// The handle is the address of the context inside the window's record, so a pixel format set
// through it is still there at the next call.
HDC GetDC(HWND hwnd) {
    WindowRecord* record = findWindow(hwnd);
    return record ? &record->deviceContext : nullptr;
}

namespace {
int configValue(Display* display, GLXFBConfig config, int attribute) {
    int value = 0;
    glXGetFBConfigAttrib(display, config, attribute, &value);
    return value;
}

// How far a configuration is from the descriptor; a lower score fits better.
int distance(Display* display, GLXFBConfig config, const PIXELFORMATDESCRIPTOR& wanted) {
    auto value = [&](int attribute) { return configValue(display, config, attribute); };
    bool doubleBuffered = (wanted.flags & PFD_DOUBLEBUFFER) != 0;
    // The weights rank the mismatches: wrong buffering costs 1000, too little depth 500, surplus
    // depth 1 for each full 8 bits. With 24 depth bits wanted and all else equal, a 32-bit depth
    // scores 1 and a 16-bit one 500.
    int score = (value(GLX_DOUBLEBUFFER) != 0) == doubleBuffered ? 0 : 1000;
    score += std::abs(value(GLX_BUFFER_SIZE) - wanted.colorBits);
    score += 4 * std::abs(value(GLX_ALPHA_SIZE) - wanted.alphaBits);
    int depth = value(GLX_DEPTH_SIZE);
    score += depth < wanted.depthBits ? 500 : (depth - wanted.depthBits) / 8;
    score += std::abs(value(GLX_STENCIL_SIZE) - wanted.stencilBits);
    return score;
}

// An X window keeps the visual it was created with, so only configurations of that same visual can
// be used to draw in it.
bool fitsWindow(Display* display, GLXFBConfig config, const DeviceContext& context) {
    return static_cast<VisualID>(configValue(display, config, GLX_VISUAL_ID)) == context.visual &&
           (configValue(display, config, GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) &&
           (configValue(display, config, GLX_RENDER_TYPE) & GLX_RGBA_BIT);
}
} // namespace

// The result is the configuration's place in the GLX list plus 1, which leaves 0 for failure.
// SetPixelFormat fetches the list again and takes the same place, so both must ask for it in the
// same way. On equal scores the earlier one stays.
int ChoosePixelFormat(HDC deviceContext, const PIXELFORMATDESCRIPTOR* descriptor) {
    if (!deviceContext || !descriptor) {
        errno = EINVAL;
        return 0;
    }
    Display* display = deviceContext->display;
    int count = 0;
    GLXFBConfig* configs = glXGetFBConfigs(display, DefaultScreen(display), &count);
    int best = 0, bestScore = INT_MAX;
    for (int k = 0; k < count; ++k) {
        if (!fitsWindow(display, configs[k], *deviceContext)) continue;
        int score = distance(display, configs[k], *descriptor);
        if (score < bestScore) {
            best = k + 1;
            bestScore = score;
        }
    }
    if (configs) XFree(configs);
    if (!best) errno = ENOENT;
    return best;
}

BOOL SetPixelFormat(HDC deviceContext, int format, const PIXELFORMATDESCRIPTOR*) {
    if (!deviceContext || format < 1) {
        errno = EINVAL;
        return false;
    }
    // A window's format is set once: asking for the same one again succeeds, another is refused.
    if (deviceContext->pixelFormat) return format == deviceContext->pixelFormat;
    Display* display = deviceContext->display;
    int count = 0;
    GLXFBConfig* configs = glXGetFBConfigs(display, DefaultScreen(display), &count);
    // The range test comes first, so a missing or shorter list is never indexed.
    bool fits = format <= count && fitsWindow(display, configs[format - 1], *deviceContext);
    if (fits) {
        deviceContext->pixelFormat = format;
        // XFree below releases only the array; the configuration handle copied here stays valid.
        deviceContext->config = configs[format - 1];
    }
    if (configs) XFree(configs);
    if (!fits) errno = EINVAL;
    return fits;
}

// Needs a successful SetPixelFormat first, which stores the configuration used here. The context
// shares no objects with another.
HGLRC wglCreateContext(HDC deviceContext) {
    if (!deviceContext || !deviceContext->pixelFormat) {
        errno = EINVAL;
        return nullptr;
    }
    return glXCreateNewContext(deviceContext->display, deviceContext->config, GLX_RGBA_TYPE,
                               nullptr, True);
}

BOOL wglMakeCurrent(HDC deviceContext, HGLRC context) {
    // A null context releases the current one, whatever the device context; having none current
    // counts as success.
    if (!context) {
        Display* display = glXGetCurrentDisplay();
        return display ? glXMakeCurrent(display, None, nullptr) : true;
    }
    if (!deviceContext) {
        errno = EINVAL;
        return false;
    }
    trapErrors();
    Bool made = glXMakeCurrent(deviceContext->display, deviceContext->window,
                               static_cast<GLXContext>(context));
    // errorsTrapped stands first so that it runs even when glXMakeCurrent reports failure.
    return !errorsTrapped(deviceContext->display) && made;
}

BOOL SwapBuffers(HDC deviceContext) {
    if (!deviceContext) {
        errno = EINVAL;
        return false;
    }
    glXSwapBuffers(deviceContext->display, deviceContext->window);
    return true;
}

} // namespace taupier::platform
