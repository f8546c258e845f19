/*
 * Creates a desktop window with an OpenGL context, turns its messages into size and mouse state,
 * switches it to and from full-screen, and paces its frames. createNativeWindow comes first,
 * because it makes current the context that the GL calls elsewhere draw into. In each frame
 * pumpNativeWindow dispatches waiting messages to nativeWindowProc, and presentNativeWindow swaps
 * the buffers. The pair windowWidthF and windowHeightF ties the parts together: creation, moves
 * and size messages write it, while the projection, the mouse's y flip and the saved windowed size
 * read it.
 */
#include "files.h"
#include "nativewinmessages.h"
#include "pacing.h"
#include "platform.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdlib>

namespace taupier {
using namespace platform;

// Shared by all windows: createNativeWindow fills it once and passes it to both pixel format
// calls.
PIXELFORMATDESCRIPTOR nativePixelFormat;

namespace {
constexpr UINT messageBoxStyle = MB_OK | MB_ICONEXCLAMATION;
constexpr DWORD modeSizeFields = DM_PELSWIDTH | DM_PELSHEIGHT;

// The one pixel format, filled the first time a window gets that far.
bool pixelFormatFilled = false;
// The context presentNativeWindow last asked the driver to pace.
HGLRC pacedContext = nullptr;
// Set up again by presentNativeWindow whenever the context changes, before paceFrame uses it.
FramePacer presentPacer;

// Runs for the first window that gets this far, so a later creation's colour depth does not alter
// the format.
void fillPixelFormat(int colourBits) {
    nativePixelFormat = PIXELFORMATDESCRIPTOR();
    nativePixelFormat.size = sizeof(PIXELFORMATDESCRIPTOR);
    nativePixelFormat.version = 1;
    nativePixelFormat.flags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    nativePixelFormat.pixelType = PFD_TYPE_RGBA;
    nativePixelFormat.colorBits = static_cast<BYTE>(colourBits);
    nativePixelFormat.depthBits = 16;
    nativePixelFormat.layerType = PFD_MAIN_PLANE;
    pixelFormatFilled = true;
}

// A zeroed mode record with its size set and the given fields marked.
DEVMODEA displayMode(int width, int height, DWORD fields) {
    DEVMODEA mode = DEVMODEA();
    mode.size = sizeof(DEVMODEA);
    mode.fields = fields;
    mode.width = static_cast<DWORD>(width);
    mode.height = static_cast<DWORD>(height);
    return mode;
}

bool registerWindowClass(HINSTANCE instance) {
    WNDCLASSA windowClass = WNDCLASSA();
    // CS_OWNDC gives each window a device context of its own, which is why the one taken at
    // creation can be kept for the window's life.
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    windowClass.procedure = nativeWindowProc;
    windowClass.instance = instance;
    windowClass.icon = LoadIconA(nullptr, IDI_WINLOGO);
    windowClass.cursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.className = "OpenGL";
    return RegisterClassA(&windowClass) != 0;
}

// The signed 16-bit number held in a message word half.
int signedWord(WORD half) {
    // The cast keeps negative values: 0xFFFB becomes -5 rather than 65531, as needed for pointer
    // positions left of or above the client area and for backward wheel turns.
    return static_cast<int16_t>(half);
}
} // namespace

void createNativeWindow(NativeWindow& window, const std::string& title, int width, int height,
                        int colourBits, bool fullscreen) {
    RECT rect = {0, 0, width, height};
    window.fullscreen = fullscreen;
    window.instance = GetModuleHandleA(nullptr);
    if (!registerWindowClass(window.instance)) {
        MessageBoxA(0, "Failed To Register The Window Class.", "ERROR", messageBoxStyle);
        return;
    }
    // Tried before the styles are chosen, so that a refused mode clears the flag and the window is
    // made with an ordinary frame instead.
    if (window.fullscreen) {
        DEVMODEA mode = displayMode(width, height, modeSizeFields | DM_BITSPERPEL);
        mode.bitsPerPixel = static_cast<DWORD>(colourBits);
        if (ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL)
            window.fullscreen = false;
    }
    DWORD extendedStyle = WS_EX_APPWINDOW;
    DWORD style = WS_POPUP;
    if (!window.fullscreen) {
        extendedStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
        style = WS_OVERLAPPEDWINDOW;
    }
    // Grows the rectangle from the wanted client area to the outer size including the frame. Its
    // left and top can turn negative, so the outer size is taken below as right minus left and
    // bottom minus top.
    AdjustWindowRectEx(&rect, style, false, extendedStyle);
    window.hwnd = CreateWindowExA(
        extendedStyle, "OpenGL", title.c_str(), style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
        rect.right - rect.left, rect.bottom - rect.top, 0, nullptr, window.instance, nullptr);
    if (!window.hwnd) {
        MessageBoxA(0, "Window Creation Error.", "ERROR", messageBoxStyle);
        return;
    }
    if (!pixelFormatFilled) fillPixelFormat(colourBits);
    HDC deviceContext = GetDC(window.hwnd);
    window.deviceContext = deviceContext;
    // The format has to be set on the device context before wglCreateContext, which builds the
    // context to match it.
    int format = ChoosePixelFormat(deviceContext, &nativePixelFormat);
    SetPixelFormat(deviceContext, format, &nativePixelFormat);
    window.glContext = wglCreateContext(deviceContext);
    windowWidthF = static_cast<float>(width);
    windowHeightF = static_cast<float>(height);
    wglMakeCurrent(deviceContext, window.glContext);
    ShowWindow(window.hwnd, SW_SHOW);
    SetForegroundWindow(window.hwnd);
    SetFocus(window.hwnd);
    // Keys reach the shell's snapshot from the window's X key events, as with the GLUT window.
    followWindowKeyboard();
}

// Handled messages still go on to DefWindowProcA, so the default behaviour is kept; WM_CLOSE is
// the exception, as it ends the process at once.
LRESULT nativeWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        // The low half of lParam holds the new client width and the high half its height.
        windowWidthF = LOWORD(static_cast<uintptr_t>(lParam));
        windowHeightF = HIWORD(static_cast<uintptr_t>(lParam));
        glViewport(0, 0, LOWORD(static_cast<uintptr_t>(lParam)),
                   HIWORD(static_cast<uintptr_t>(lParam)));
        break;
    case WM_CLOSE:
        std::exit(0);
    case WM_MOUSEMOVE:
        // Messages count y down from the top, while rawY counts up from the bottom: in a window
        // 600 high, a message y of 100 is stored as 500. A stale windowHeightF would shift every
        // position.
        mouse.rawX = signedWord(LOWORD(static_cast<uintptr_t>(lParam)));
        mouse.rawY = static_cast<int>(
            windowHeightF - static_cast<float>(signedWord(HIWORD(static_cast<uintptr_t>(lParam)))));
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        // Button slots are 0 for left, 1 for middle and 2 for right, and the flag is true on the
        // press and false on the release.
        setMouseButton(mouse, 0, message == WM_LBUTTONDOWN);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        setMouseButton(mouse, 2, message == WM_RBUTTONDOWN);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        setMouseButton(mouse, 1, message == WM_MBUTTONDOWN);
        break;
    case WM_MOUSEWHEEL:
        // Adds up, so several wheel messages handled in one pump all count. One standard notch is
        // 120, negative when turned towards the user.
        mouse.wheel += signedWord(HIWORD(wParam));
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Works on the global nativeWindow, not on a window passed in, so setFullscreen changes that
// window's frame whichever record it is given.
void setWindowFrame(bool withFrame) {
    LONG style = GetWindowLongA(nativeWindow.hwnd, GWL_STYLE);
    constexpr LONG frame = static_cast<LONG>(WS_CAPTION | WS_THICKFRAME);
    // Only the caption and sizing bits change; the rest of the style read above is written back as
    // it was.
    style = withFrame ? (style | frame) : (style & ~frame);
    SetWindowLongA(nativeWindow.hwnd, GWL_STYLE, style);
    // SWP_FRAMECHANGED makes the new style take effect on the frame. The position and size passed
    // here are ignored because of SWP_NOMOVE and SWP_NOSIZE.
    SetWindowPos(nativeWindow.hwnd, 0, 0, 0, static_cast<int>(windowWidthF),
                 static_cast<int>(windowHeightF),
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void moveNativeWindow(NativeWindow& window, int x, int y, int width, int height) {
    if (!MoveWindow(window.hwnd, x, y, width, height, true)) fatalError("GetProcessId");
    // Recorded here directly, so callers can use the new size without waiting for a size message
    // to be pumped.
    windowWidthF = static_cast<float>(width);
    windowHeightF = static_cast<float>(height);
    glViewport(0, 0, width, height);
}

void setFullscreen(NativeWindow& window, bool on, int width, int height) {
    if (on) {
        // Must be saved before moveNativeWindow below overwrites the current size, or the way back
        // to windowed would restore the full-screen one.
        window.savedWidth = static_cast<int32_t>(windowWidthF);
        window.savedHeight = static_cast<int32_t>(windowHeightF);
        // The frame goes first, so that the move that follows gives the whole rectangle to the
        // client area.
        setWindowFrame(false);
        if (width == 0) width = GetSystemMetrics(SM_CXSCREEN);
        if (height == 0) height = GetSystemMetrics(SM_CYSCREEN);
        moveNativeWindow(window, 0, 0, width, height);
        DEVMODEA mode = displayMode(width, height, modeSizeFields);
        // The flag follows the display mode alone: if the mode is refused, the window stays
        // frameless and resized but is not marked full-screen.
        if (ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL)
            window.fullscreen = true;
        return;
    }
    setWindowFrame(true);
    // A width of 0 selects screenWidth and screenHeight together; the height passed in is then not
    // looked at.
    DEVMODEA mode = width == 0 ? displayMode(screenWidth, screenHeight, modeSizeFields)
                               : displayMode(width, height, modeSizeFields);
    if (ChangeDisplaySettingsA(&mode, 0) == DISP_CHANGE_SUCCESSFUL) window.fullscreen = false;
    moveNativeWindow(window, 0, 0, window.savedWidth, window.savedHeight);
}

void initGl2D(NativeWindow&) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is the window height and top is 0, so one unit is one pixel, with (0,0) at the top
    // left and y growing downwards.
    gluOrtho2D(0, windowWidthF, windowHeightF, 0);
    int width = static_cast<int>(windowWidthF);
    int height = static_cast<int>(windowHeightF);
    glViewport(0, 0, width, height);
    // Rows of uploaded pixels are read without padding: a row of three RGB byte pixels takes 9
    // bytes, where the default alignment of 4 would expect 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // Filters belong to the texture bound at this moment; textures bound later carry their own.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glShadeModel(GL_FLAT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    // The last shade model set is the one in force, so the triangle below blends its three corner
    // colours.
    glShadeModel(GL_SMOOTH);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBegin(GL_TRIANGLES);
    glColor3f(0, 1, 1);
    glVertex2f(0, 0);
    glColor3f(1, 1, 0);
    glVertex2f(static_cast<float>(width), 0);
    glColor3f(1, 0, 0);
    glVertex2f(static_cast<float>(width), static_cast<float>(height));
    glEnd();
}

void pumpNativeWindow(NativeWindow&) {
    // Every window the program made, not only the newest: each keeps answering its close button,
    // and no window's messages pile up unread.
    MSG message;
    while (PeekMessageA(&message, 0, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}

void readPointerPosition(NativeWindow& window) {
    POINT at;
    // If either call fails, the mouse keeps its last position. Otherwise the client position goes
    // through the window procedure, so the y flip is shared, and the WORD casts lose no sign
    // because signedWord restores it.
    if (!GetCursorPos(&at) || !ScreenToClient(window.hwnd, &at)) return;
    // Taken as the move there would be.
    nativeWindowProc(window.hwnd, WM_MOUSEMOVE, 0,
                     MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
}

void presentNativeWindow(NativeWindow& window) {
    // The swap interval belongs to a context, so it is requested again for each new one, and the
    // pacer restarts with the display's current refresh rate. The first call gets here too, since
    // pacedContext starts out null.
    if (window.glContext != pacedContext) {
        requestSwapInterval(1);
        initFramePacer(presentPacer, displayRefreshRate());
        pacedContext = window.glContext;
    }
    SwapBuffers(nativeDeviceContext(window));
    // Where the swap returned at once, the loop waits out the rest of the refresh itself.
    paceFrame(presentPacer);
}

} // namespace taupier
