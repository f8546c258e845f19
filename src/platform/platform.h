// Stand-ins for the desktop services the shell expects: tick counter, screen size,
// keyboard snapshot by Windows virtual-key code, and swap pacing.
#pragma once
#include <cstdint>

namespace taupier::platform {

// Current value of the monotonic tick counter.
int64_t tickCounter();
// Ticks per second of the tick counter.
int64_t tickFrequency();

// Width of the primary screen in pixels; 0 when there is no display.
int primaryScreenWidth();
// Height of the primary screen in pixels; 0 when there is no display.
int primaryScreenHeight();

// Whether the X server of DISPLAY answers: without it no window can open.
bool windowSystemReachable();
// Names the current GL window to the desktop: its class (instance and class names), the process
// that owns it, and its icon as _NET_WM_ICON values (width, height, then ARGB pixels row by row).
void describeWindowToDesktop(const char* instance, const char* className, const uint32_t* icon,
                             int iconValues);

// Copies the 256-byte key snapshot: bit 7 set while the key is down, bit 0 flipped on every press.
void readKeyboardState(unsigned char keys[256]);
// Records a press of the virtual key; a press of a key already down (auto-repeat) counts nothing.
void keyPressed(int virtualKey);
// Records a release of the virtual key.
void keyReleased(int virtualKey);
// From now on takes the key presses, releases and down bits of the current GL window from its X
// server, each X key code turned into a virtual key through the active layout, kept current when
// the layout changes.
void followWindowKeyboard();
// Whether the key was already down when the window's keyboard was first read, and is still.
bool keyDownBeforeWindow(int virtualKey);
// The desktop's key repeat: the milliseconds a held key waits before it repeats and between two
// repeats; false when the desktop has key repeat turned off.
bool keyRepeatTiming(int& delayMs, int& intervalMs);
// Virtual key of an X key code in the active layout; 0 for none or before a window is followed.
int virtualKeyOfXKeycode(int keycode);
// Forgets every press and release: all keys up, all toggle bits clear.
void clearKeyboardState();

// Asks the window manager to switch the current GL window's full-screen state on or off; without
// a window manager that offers the state nothing changes.
void toggleWindowFullScreen();
// Whether the window manager shows the current GL window full screen; false without a window.
bool windowFullScreen();
// Asks the window manager never to make the current GL window smaller than the size in pixels.
void setWindowMinimumSize(int width, int height);

// Asks the driver to pace buffer swaps to the display's refresh (interval 1) where it offers that.
void requestSwapInterval(int interval);

} // namespace taupier::platform
