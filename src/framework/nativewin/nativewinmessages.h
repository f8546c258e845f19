// The native window in the desktop's own terms, for programs that want its messages: the window
// procedure every native window's class is registered with and the pixel format they ask for,
// with the desktop's names (HWND, WPARAM, CreateWindowExA, ...) they are written in.
#pragma once
#include "nativewin.h"
#include "win32window.h"

#include <type_traits>

// The record's handles are the desktop's, in types of the same kind.
static_assert(std::is_same<decltype(NativeWindow::hwnd), HWND>::value, "hwnd is an HWND");
static_assert(std::is_same<decltype(NativeWindow::instance), HINSTANCE>::value,
              "instance is an HINSTANCE");
static_assert(std::is_same<decltype(NativeWindow::glContext), HGLRC>::value,
              "glContext is an HGLRC");
static_assert(std::is_pointer<HDC>::value, "an HDC is held as a pointer");

// The pixel format every window asks for, filled with the colour depth of the first creation.
extern PIXELFORMATDESCRIPTOR nativePixelFormat;

// The class's window procedure: size, close, pointer, buttons and wheel into the shell's state.
LRESULT nativeWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The window's device context as the desktop's type.
inline HDC nativeDeviceContext(const NativeWindow& window) {
    return static_cast<HDC>(window.deviceContext);
}
