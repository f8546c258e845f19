// What the files of the desktop's window interface share: the X connection every window uses,
// the classes and windows the program made, and the helpers more than one of them needs.
#pragma once
#include "win32window.h"

#include <GL/glx.h>

#include <deque>
#include <string>

namespace taupier::platform {

struct DeviceContext {
    Display* display;
    Window window;
    VisualID visual;
    int pixelFormat; // 1-based index into the screen's GLX configurations; 0 until set
    GLXFBConfig config;
};

// Internal to the framework: kept out of the shared libraries' exported names.
#pragma GCC visibility push(hidden)
namespace win32 {
struct WindowClass {
    std::string name;
    WNDCLASSA attributes;
};

struct Size {
    int width, height;
};

struct WindowRecord {
    const WindowClass* windowClass;
    LONG style, extendedStyle;
    int x, y;
    int width, height; // the client size the program asked for or was told of; may be 0
    bool mapped;
    DeviceContext deviceContext;
    // The sizes the program asked for whose echo from the server has not come yet, oldest first.
    std::deque<Size> askedSizes;
    bool destroyed; // by another client; its id may come back for a window not ours
};

// The windows the program made, in the order made.
extern std::deque<WindowRecord> windows;
// The connection every window of the program shares; null until the first needs it.
extern Display* session;

// The shared connection, opened on the first call; null without a display.
Display* openSession();
// The atom of the name on the shared connection.
Atom atom(const char* name);
// The screen's root window.
Window rootWindow();
// Collects X errors from here to errorsTrapped, instead of ending the process.
void trapErrors();
// Waits for the server's answers; true when any request since trapErrors failed.
bool errorsTrapped(Display* display);
// The program's window of the handle; null (errno EBADF) when it has none such.
WindowRecord* findWindow(HWND hwnd);
// The X size of a side the program gave: X has no empty windows.
unsigned xSize(int size);
// The root window's size.
void rootSize(int& width, int& height);
// Tells the window manager, or the window's state property, whether the window is full-screen.
void writeFullscreenState(const WindowRecord& record);
} // namespace win32
#pragma GCC visibility pop

} // namespace taupier::platform
