// Stand-in for the desktop's window interface, on Xlib, GLX and XRandR: window classes, windows
// and their messages, display modes, pixel formats, GL contexts, message boxes and error texts.
// A window handle is the X window id (0 = none). Window sizes are client sizes: any frame is the
// window manager's and lies outside the X window. Failures leave their code in errno, which
// GetLastError reads.
#pragma once
#include <cstdint>

namespace taupier::platform {

// The desktop's types by their Windows names: integers, handles and the window procedure.
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using UINT = unsigned int;
using BOOL = int;
using ATOM = WORD;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using HWND = unsigned long; // the X window id
using HINSTANCE = void*;    // the program's own module handle
using HMENU = void*;        // menus do not exist here; always null
using HBRUSH = void*;       // backgrounds are never painted; always null
using HICON = uintptr_t;    // the stock icon's id
using HCURSOR = uintptr_t;  // the stock cursor's id
using HLOCAL = void*;       // a buffer the stand-in allocated for its caller
struct DeviceContext;       // a window's display connection, drawable and pixel format
using HDC = DeviceContext*;
using HGLRC = void*; // a GLX context
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001, CS_HREDRAW = 0x0002, CS_OWNDC = 0x0020;
// Window styles; the frame a style asks for is passed on as window manager hints.
constexpr DWORD WS_OVERLAPPED = 0, WS_POPUP = 0x80000000u, WS_CLIPSIBLINGS = 0x04000000u,
                WS_CLIPCHILDREN = 0x02000000u, WS_BORDER = 0x00800000u, WS_DLGFRAME = 0x00400000u,
                WS_CAPTION = WS_BORDER | WS_DLGFRAME, WS_SYSMENU = 0x00080000u,
                WS_THICKFRAME = 0x00040000u, WS_MINIMIZEBOX = 0x00020000u,
                WS_MAXIMIZEBOX = 0x00010000u,
                WS_OVERLAPPEDWINDOW = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                                      WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
// Extended window styles.
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100u, WS_EX_APPWINDOW = 0x00040000u;
// Which style GetWindowLongA and SetWindowLongA read or replace.
constexpr int GWL_STYLE = -16, GWL_EXSTYLE = -20;
// SetWindowPos's flags.
constexpr UINT SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004,
               SWP_NOACTIVATE = 0x0010, SWP_FRAMECHANGED = 0x0020;
// ShowWindow's command.
constexpr int SW_SHOW = 5;
// GetSystemMetrics's indexes: the screen's width and height.
constexpr int SM_CXSCREEN = 0, SM_CYSCREEN = 1;
// The stock cursor's and icon's ids.
constexpr uintptr_t IDC_ARROW = 32512, IDI_WINLOGO = 32517;

// Messages the X events turn into.
constexpr UINT WM_SIZE = 0x0005, WM_CLOSE = 0x0010, WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101,
               WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202,
               WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205, WM_MBUTTONDOWN = 0x0207,
               WM_MBUTTONUP = 0x0208, WM_MOUSEWHEEL = 0x020A;
// WM_SIZE's kind of resize.
constexpr WPARAM SIZE_RESTORED = 0;
// The buttons and modifiers held, in the pointer messages' wParam.
constexpr WPARAM MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004, MK_CONTROL = 0x0008,
                 MK_MBUTTON = 0x0010;
// WM_MOUSEWHEEL's step of one notch.
constexpr int WHEEL_DELTA = 120;
// Whether PeekMessageA takes the message off the queue.
constexpr UINT PM_NOREMOVE = 0, PM_REMOVE = 1;

// Message boxes.
constexpr UINT MB_OK = 0x0000, MB_ICONEXCLAMATION = 0x0030;
// MessageBoxA's result.
constexpr int IDOK = 1;

// Display modes.
constexpr DWORD DM_BITSPERPEL = 0x00040000u, DM_PELSWIDTH = 0x00080000u,
                DM_PELSHEIGHT = 0x00100000u;
// ChangeDisplaySettingsA's flag and results.
constexpr DWORD CDS_FULLSCREEN = 0x00000004u;
constexpr LONG DISP_CHANGE_SUCCESSFUL = 0, DISP_CHANGE_FAILED = -1, DISP_CHANGE_BADMODE = -2;

// Pixel formats.
constexpr DWORD PFD_DOUBLEBUFFER = 0x0001, PFD_DRAW_TO_WINDOW = 0x0004, PFD_SUPPORT_OPENGL = 0x0020;
// The pixel type and layer every format asks for.
constexpr BYTE PFD_TYPE_RGBA = 0, PFD_MAIN_PLANE = 0;

// Error texts.
constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x0100, FORMAT_MESSAGE_IGNORE_INSERTS = 0x0200,
                FORMAT_MESSAGE_FROM_SYSTEM = 0x1000;
// The language FormatMessageA writes in.
constexpr DWORD LANG_USER_DEFAULT = 0x0400;

// A rectangle in pixels: left and top inclusive, right and bottom exclusive.
struct RECT {
    LONG left, top, right, bottom;
};

// A point in pixels.
struct POINT {
    LONG x, y;
};

// One message taken from a window's queue.
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

// What a window class gives every window made from it.
struct WNDCLASSA {
    UINT style;
    WNDPROC procedure;
    int classExtraBytes;
    int windowExtraBytes;
    HINSTANCE instance;
    HICON icon;
    HCURSOR cursor;
    HBRUSH background;
    const char* menuName;
    const char* className;
};

// A display mode; only the fields marked in `fields` are asked for.
struct DEVMODEA {
    WORD size;
    DWORD fields;
    DWORD bitsPerPixel;
    DWORD width;
    DWORD height;
};

// The pixel format a GL window asks for: 40 bytes, as the interface lays it out.
struct PIXELFORMATDESCRIPTOR {
    WORD size;
    WORD version;
    DWORD flags;
    BYTE pixelType;
    BYTE colorBits;
    BYTE redBits, redShift, greenBits, greenShift, blueBits, blueShift;
    BYTE alphaBits, alphaShift;
    BYTE accumBits, accumRedBits, accumGreenBits, accumBlueBits, accumAlphaBits;
    BYTE depthBits;
    BYTE stencilBits;
    BYTE auxBuffers;
    BYTE layerType;
    BYTE reserved;
    DWORD layerMask;
    DWORD visibleMask;
    DWORD damageMask;
};

// Low and high 16 bits of a message word.
inline WORD LOWORD(uintptr_t value) {
    return static_cast<WORD>(value & 0xffff);
}
inline WORD HIWORD(uintptr_t value) {
    return static_cast<WORD>((value >> 16) & 0xffff);
}
// Two 16-bit halves packed into a message word, low first.
inline LPARAM MAKELPARAM(WORD low, WORD high) {
    return static_cast<LPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
inline WPARAM MAKEWPARAM(WORD low, WORD high) {
    return static_cast<WPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}

// --- Program and classes ---

// The program itself for a null name, otherwise the loaded library of that name; null if none.
HINSTANCE GetModuleHandleA(const char* moduleName);
// The stock icon with this id (only stock icons exist here).
HICON LoadIconA(HINSTANCE instance, uintptr_t id);
// The stock cursor with this id (only stock cursors exist here).
HCURSOR LoadCursorA(HINSTANCE instance, uintptr_t id);
// Registers a class for its program; the same class again succeeds, another under its name fails.
ATOM RegisterClassA(const WNDCLASSA* windowClass);

// --- Windows ---

// Grows a client rectangle to the window's outer size; here the same, the frame being outside.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD extendedStyle);
// Creates a top-level X window of a registered class with a GL-capable visual; 0 on failure.
HWND CreateWindowExA(DWORD extendedStyle, const char* className, const char* title, DWORD style,
                     int x, int y, int width, int height, HWND parent, HMENU menu,
                     HINSTANCE instance, void* creationData);
// Shows the window and waits until it is viewable; true when it was visible before.
BOOL ShowWindow(HWND window, int command);
// Raises the window and asks for it to become the active one.
BOOL SetForegroundWindow(HWND window);
// Gives the keyboard focus to the window; the window that had it, or 0.
HWND SetFocus(HWND window);
// The window's style or extended style.
LONG GetWindowLongA(HWND window, int index);
// Replaces the style or extended style; the old value. A frame change shows on SetWindowPos.
LONG SetWindowLongA(HWND window, int index, LONG value);
// Moves, resizes and restacks as the flags allow; SWP_FRAMECHANGED applies the style's frame.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
// Places the window's client area; false when the window is unknown or the size impossible.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// What the system does with a message no procedure handled: nothing, and 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Takes the next message of the window (0 = any) translated from its X events; false when none.
BOOL PeekMessageA(MSG* message, HWND window, UINT firstMessage, UINT lastMessage, UINT remove);
// Hands the message to its window's class procedure; its result.
LRESULT DispatchMessageA(const MSG* message);
// Where the pointer is on the screen; false without a display.
BOOL GetCursorPos(POINT* point);
// Turns a screen point into one of the window's client area, from its top-left corner.
BOOL ScreenToClient(HWND window, POINT* point);
// Screen width or height in pixels as the display runs now; 0 without a display.
int GetSystemMetrics(int index);

// --- Display modes ---

// Switches the screen to the mode (null: the original one), undone at exit; the failure's reason.
LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags);

// --- Message boxes ---

// "caption: text" to standard error and, with a display, in a box until OK is pressed; IDOK.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

// --- GL through GLX ---

// The window's own device context, the same on every call; null for an unknown window.
HDC GetDC(HWND window);
// The 1-based index of the GLX configuration closest to the descriptor; 0 when none fits.
int ChoosePixelFormat(HDC deviceContext, const PIXELFORMATDESCRIPTOR* descriptor);
// Fixes the window's pixel format, once; false for another format or an unfit index.
BOOL SetPixelFormat(HDC deviceContext, int format, const PIXELFORMATDESCRIPTOR* descriptor);
// A GL context for the window's pixel format; null when it has none.
HGLRC wglCreateContext(HDC deviceContext);
// Makes the context current on the window (null both: releases the current one).
BOOL wglMakeCurrent(HDC deviceContext, HGLRC context);
// Shows the back buffer.
BOOL SwapBuffers(HDC deviceContext);

// --- Errors ---

// The calling thread's last error code (errno).
DWORD GetLastError();
// The text of an error code into the buffer (or a new one stored through it); its length or 0.
DWORD FormatMessageA(DWORD flags, const void* source, DWORD messageId, DWORD languageId,
                     char* buffer, DWORD size, void* arguments);
// Releases a buffer FormatMessageA allocated; null.
HLOCAL LocalFree(HLOCAL memory);

} // namespace taupier::platform
