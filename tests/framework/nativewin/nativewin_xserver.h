// The X server's own answers for the native window tests: a private server per test process,
// window geometry and properties, real pointer and key input through the X test extension.
// Free of the X headers, whose macros clash with the test framework's.
#pragma once
#include <string>
#include <vector>

// Starts Xvfb (1280 x 1024, 24 bits) on a free display with an extra 1024 x 768 mode and points
// DISPLAY at it; the process that started it stops it at exit.
void startPrivateServer();
// The same server without XRandR, in its one mode; false when one with modes already runs.
bool startPrivateServerWithoutModes();
// Starts openbox on the private server and waits until it manages the screen; its files go to a
// folder of its own, and it ends with the process that started it.
void startWindowManager();
// Stops the private server (SIGSTOP) or lets it go on: while held it answers no client.
void holdPrivateServer(bool held);
// The screen size as the xrandr program reports it ("1280x1024"); empty when it cannot tell.
std::string xrandrScreenSize();
// The client area's position on the screen and its size, as the server has it.
struct Geometry {
    int x, y, width, height;
};
Geometry windowGeometry(unsigned long window);
// The screen's size as the server runs it now.
Geometry screenGeometry();
// WM_NAME of the window, bytes as stored.
std::string windowName(unsigned long window);
// The decorations field of the window's Motif hints; -1 without hints.
long motifDecorations(unsigned long window);
// True when _NET_WM_STATE lists _NET_WM_STATE_FULLSCREEN.
bool fullscreenState(unsigned long window);
// True while the window is viewable.
bool windowViewable(unsigned long window);
// The window holding the keyboard focus.
unsigned long focusWindow();
// The visual of the current GL context is double-buffered and the context is current.
bool currentContextDoubleBuffered();
// The current GLX context; null when none.
void* currentGlContext();
// A window with exactly this name anywhere in the tree, waiting up to the seconds; 0 when none.
unsigned long findNamedWindow(const std::string& name, double seconds);
// The child window with this name; 0 when none.
unsigned long childNamed(unsigned long parent, const std::string& name);
// Moves the pointer to a point of the window (from its top-left corner).
void movePointer(unsigned long window, int x, int y);
// Moves the pointer to a point of the screen.
void movePointerOnScreen(int x, int y);
// Presses or releases a pointer button (1 left, 2 middle, 3 right, 4 and 5 the wheel).
void pointerButton(int button, bool down);
// Presses and releases the key of the key symbol's name ("F", "Escape").
void typeKey(const std::string& keysymName);
// Presses or releases the key of the key symbol's name.
void pressKey(const std::string& keysymName, bool down);
// Resizes the window as a user or window manager would.
void resizeFromOutside(unsigned long window, int width, int height);
// Destroys the window from another client, as a killed window's server would.
void destroyFromOutside(unsigned long window);
// Sends the window manager's close request (WM_DELETE_WINDOW) to the window.
void requestClose(unsigned long window);
// The window's pixel at (x, y) from its top-left corner, as 0xRRGGBB.
unsigned long windowPixel(unsigned long window, int x, int y);
// The X errors the program's connections met since the last call, one line each; empty when none.
std::string programXErrors();
// Sleeps for the seconds.
void pause(double seconds);
