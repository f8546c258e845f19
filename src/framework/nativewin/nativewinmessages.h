// The native window in the desktop's own terms, for programs that want its messages: the window
// procedure every native window's class is registered with and the pixel format they ask for,
// with the desktop's names (platform::HWND, platform::WPARAM, CreateWindowExA, ...) they are
// written in.
#pragma once
#include "nativewin.h"
#include "win32window.h"

#include <type_traits>

namespace taupier {

// The record's handles are the desktop's, in types of the same kind.
static_assert(std::is_same<decltype(NativeWindow::hwnd), platform::HWND>::value, "hwnd is an HWND");
static_assert(std::is_same<decltype(NativeWindow::instance), platform::HINSTANCE>::value,
              "instance is an HINSTANCE");
static_assert(std::is_same<decltype(NativeWindow::glContext), platform::HGLRC>::value,
              "glContext is an HGLRC");
static_assert(std::is_pointer<platform::HDC>::value, "an HDC is held as a pointer");

// The pixel format every window asks for, filled with the colour depth of the first creation.
extern platform::PIXELFORMATDESCRIPTOR nativePixelFormat;

// The class's window procedure: size, close, pointer, buttons and wheel into the shell's state.
platform::LRESULT nativeWindowProc(platform::HWND hwnd, platform::UINT message,
                                   platform::WPARAM wParam, platform::LPARAM lParam);
// The window's device context as the desktop's type.
inline platform::HDC nativeDeviceContext(const NativeWindow& window) {
    return static_cast<platform::HDC>(window.deviceContext);
}

} // namespace taupier
