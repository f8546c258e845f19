// Native window: an OpenGL window of its own beside the GLUT one, with full-screen switching, the
// window procedure that keeps the shell's window size and mouse state current, and two mouse
// readouts. A program drives its frames itself: pumpNativeWindow, the shell's per-frame updates,
// its drawing, presentNativeWindow. The window procedure, the pixel format and the desktop's own
// names are in nativewinmessages.h, for the programs that want the window's messages.
#pragma once
#include "shell.h"

#include <cstdint>
#include <string>

namespace taupier {

// The one native window and its GL context. The desktop's handles are held in types of their
// own size, so that a program sees none of the desktop's names: an HWND, an HINSTANCE, an HDC
// and an HGLRC, in this order.
struct NativeWindow {
    unsigned long hwnd;  // the window; 0 until created
    void* instance;      // the program's own module handle
    bool fullscreen;     // set while the display runs in a mode set for this window
    int32_t savedWidth;  // size before the last switch to full-screen; 300 from start-up
    int32_t savedHeight; // 0 from start-up
    void* deviceContext; // taken once at creation and kept
    void* glContext;     // the GL context made for the window
};

// The program's one native window, the one setWindowFrame and the window procedure use.
extern NativeWindow nativeWindow;
// Gives the record its start values: the saved width 300 that a switch back from full-screen
// restores before any switch on.
void resetNativeWindow();

// Registers the class, tries the full-screen mode, shows the window at 0, 0 with a current context.
void createNativeWindow(NativeWindow& window, const std::string& title, int width, int height,
                        int colourBits, bool fullscreen);
// Gives the global window its caption and sizing border, or takes them away.
void setWindowFrame(bool withFrame);
// Moves and resizes the window, records the size and sets the viewport; fatal when it cannot.
void moveNativeWindow(NativeWindow& window, int x, int y, int width, int height);
// Switches to full-screen at the size (0: the desktop's) or back to windowed at the saved size.
void setFullscreen(NativeWindow& window, bool on, int width, int height);
// Top-left 2D projection, the fixed GL state, a clear and the smooth test triangle (no swap).
void initGl2D(NativeWindow& window);
// Length of the system text for the calling thread's last error.
int formatLastError();
// The text formatLastError read last.
const std::string& lastErrorText();
// "x=12 y=30 ML=3 MR=0": position and the left and right held-frame counts.
std::string mouseText(const MouseState& m);
// "x(old)=12(10) y(old)=30(28)": position with the previous frame's.
std::string mouseHistoryText(const MouseState& m);
// Hands the pending events of every window the program made to their procedures, then returns.
void pumpNativeWindow(NativeWindow& window);
// Sets the mouse's raw position from where the pointer is now, as a move there would.
void readPointerPosition(NativeWindow& window);
// Shows the frame just drawn, paced by the display's refresh where the driver offers that.
void presentNativeWindow(NativeWindow& window);

} // namespace taupier
