// X events into the desktop's messages: the pointer, its buttons and wheel, keys, sizes and close
// requests, queued by window and taken and dispatched as the desktop does.
#include "platform.h"
#include "windowstate.h"

#include <algorithm>
#include <cstring>

namespace taupier::platform {

using namespace win32;

namespace {
// Messages translated from X events and not yet taken.
std::deque<MSG> pendingMessages;

WPARAM buttonFlags(unsigned state) {
    WPARAM flags = 0;
    if (state & Button1Mask) flags |= MK_LBUTTON;
    if (state & Button2Mask) flags |= MK_MBUTTON;
    if (state & Button3Mask) flags |= MK_RBUTTON;
    if (state & ShiftMask) flags |= MK_SHIFT;
    if (state & ControlMask) flags |= MK_CONTROL;
    return flags;
}

WORD word(int value) {
    return static_cast<WORD>(static_cast<int16_t>(value));
}

LPARAM position(int x, int y) {
    return MAKELPARAM(word(x), word(y));
}

bool translateButton(const XButtonEvent& button, bool down, MSG& message) {
    static constexpr UINT downMessages[] = {WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN};
    static constexpr UINT upMessages[] = {WM_LBUTTONUP, WM_MBUTTONUP, WM_RBUTTONUP};
    static constexpr WPARAM ownFlags[] = {MK_LBUTTON, MK_MBUTTON, MK_RBUTTON};
    WPARAM flags = buttonFlags(button.state);
    if (button.button >= Button1 && button.button <= Button3) {
        message.message = (down ? downMessages : upMessages)[button.button - Button1];
        // X gives the buttons held before the event, the message those held after it.
        WPARAM own = ownFlags[button.button - Button1];
        message.wParam = down ? flags | own : flags & ~own;
        message.lParam = position(button.x, button.y);
        return true;
    }
    // Wheel notches arrive as presses of buttons 4 (forward) and 5; their releases say nothing.
    if (!down || (button.button != Button4 && button.button != Button5)) return false;
    int delta = button.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA;
    message.message = WM_MOUSEWHEEL;
    message.wParam = MAKEWPARAM(static_cast<WORD>(flags), word(delta));
    message.lParam = position(button.x_root, button.y_root); // screen position, as the wheel has
    return true;
}

// The desktop's scan code of an X key code, with the extended-key bit (24) of a key message. X
// key codes are the kernel's key numbers plus 8, and the kernel numbers the keys of the basic
// set by their scan codes; the keys the extended set added sit above them.
LPARAM scanCodeBits(unsigned keycode) {
    struct ExtendedKey {
        unsigned kernelCode;
        LPARAM scanCode;
    };
    static constexpr ExtendedKey extendedKeys[] = {
        {96, 0x1C},  {97, 0x1D},  {98, 0x35},  {99, 0x37},  {100, 0x38}, {102, 0x47},
        {103, 0x48}, {104, 0x49}, {105, 0x4B}, {106, 0x4D}, {107, 0x4F}, {108, 0x50},
        {109, 0x51}, {110, 0x52}, {111, 0x53}, {125, 0x5B}, {126, 0x5C}, {127, 0x5D}};
    constexpr unsigned numLock = 69, pause = 119, lastBasic = 88;
    constexpr LPARAM extended = LPARAM(1) << 24;
    unsigned kernelCode = keycode - 8;
    if (kernelCode == numLock) return (0x45 << 16) | extended;
    if (kernelCode == pause) return 0x45 << 16;
    if (kernelCode >= 1 && kernelCode <= lastBasic) return static_cast<LPARAM>(kernelCode) << 16;
    for (const ExtendedKey& key : extendedKeys)
        if (key.kernelCode == kernelCode) return (key.scanCode << 16) | extended;
    return 0;
}

// Key messages name a modifier by its generic code; the left and right codes are the keyboard
// state's.
WPARAM messageKey(int virtualKey) {
    if (virtualKey == 160 || virtualKey == 161) return 16;
    if (virtualKey == 162 || virtualKey == 163) return 17;
    if (virtualKey == 164 || virtualKey == 165) return 18;
    return static_cast<WPARAM>(virtualKey);
}

// The X key codes down in the program's windows, for the previous-state bit; keys that went
// down or up while another window had the focus are forgotten when it comes back.
bool keycodeDown[256];

// Key codes become virtual keys through the keyboard's own table of the active layout, so the
// messages name the keys the snapshot counts. lParam packs a repeat count of 1, the scan code
// and extended bit, the key's previous state (bit 30) and the transition (bit 31, set on up).
bool translateKey(XKeyEvent& key, bool down, MSG& message) {
    int virtualKey = virtualKeyOfXKeycode(static_cast<int>(key.keycode));
    if (virtualKey == 0 || key.keycode > 255) return false;
    bool wasDown = keycodeDown[key.keycode];
    keycodeDown[key.keycode] = down;
    constexpr LPARAM previouslyDown = LPARAM(1) << 30, goingUp = LPARAM(1) << 31;
    LPARAM bits = 1 | scanCodeBits(key.keycode);
    if (down)
        bits |= wasDown ? previouslyDown : 0;
    else
        bits |= previouslyDown | goingUp;
    message.message = down ? WM_KEYDOWN : WM_KEYUP;
    message.wParam = messageKey(virtualKey);
    message.lParam = static_cast<LPARAM>(static_cast<DWORD>(bits));
    return true;
}

// Each resize the program makes comes back from the server as an echo of its size, in the order
// asked, a side of 0 as 1 pixel (X has no empty windows). Only sizes that differ from what the
// program asked for are news: a user's or a window manager's resize.
bool translateSize(const XConfigureEvent& configure, MSG& message) {
    WindowRecord* record = findWindow(configure.window);
    if (!record) return false;
    int width = configure.width, height = configure.height;
    std::deque<Size>& asked = record->askedSizes;
    auto echo = std::find_if(asked.begin(), asked.end(), [&](const Size& size) {
        return xSize(size.width) == static_cast<unsigned>(width) &&
               xSize(size.height) == static_cast<unsigned>(height);
    });
    if (echo != asked.end()) {
        // The server now holds a size the program asked for, as the program gave it.
        bool newest = echo + 1 == asked.end();
        Size size = *echo;
        asked.erase(asked.begin(), echo + 1);
        if (!newest) return false; // a later request's echo is on its way
        width = size.width;
        height = size.height;
    } else if (static_cast<unsigned>(width) == xSize(record->width) &&
               static_cast<unsigned>(height) == xSize(record->height)) {
        return false; // a move, or the size confirmed
    }
    if (width == record->width && height == record->height) return false;
    record->width = width;
    record->height = height;
    message.message = WM_SIZE;
    message.wParam = SIZE_RESTORED;
    message.lParam = MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height));
    return true;
}

bool translateClose(const XClientMessageEvent& client, MSG& message) {
    if (client.message_type != atom("WM_PROTOCOLS") ||
        static_cast<Atom>(client.data.l[0]) != atom("WM_DELETE_WINDOW"))
        return false;
    message.message = WM_CLOSE;
    return true;
}

bool translate(XEvent& event, MSG& message) {
    message = MSG();
    message.hwnd = event.xany.window;
    switch (event.type) {
    case ConfigureNotify:
        return translateSize(event.xconfigure, message);
    case ClientMessage:
        return translateClose(event.xclient, message);
    case FocusIn:
        std::memset(keycodeDown, 0, sizeof keycodeDown);
        return false;
    case MotionNotify:
        message.message = WM_MOUSEMOVE;
        message.wParam = buttonFlags(event.xmotion.state);
        message.lParam = position(event.xmotion.x, event.xmotion.y);
        message.time = static_cast<DWORD>(event.xmotion.time);
        return true;
    case ButtonPress:
    case ButtonRelease:
        message.time = static_cast<DWORD>(event.xbutton.time);
        return translateButton(event.xbutton, event.type == ButtonPress, message);
    case KeyPress:
    case KeyRelease:
        message.time = static_cast<DWORD>(event.xkey.time);
        return translateKey(event.xkey, event.type == KeyPress, message);
    default:
        return false;
    }
}

// A window another client destroyed takes its messages not yet taken along.
void forgetWindow(Window window) {
    WindowRecord* record = findWindow(window);
    if (!record) return;
    record->destroyed = true;
    pendingMessages.erase(std::remove_if(pendingMessages.begin(), pendingMessages.end(),
                                         [&](const MSG& m) { return m.hwnd == window; }),
                          pendingMessages.end());
}

bool matches(const MSG& message, HWND window, UINT first, UINT last) {
    if (window && message.hwnd != window) return false;
    if (first == 0 && last == 0) return true;
    return message.message >= first && message.message <= last;
}
} // namespace

LRESULT DefWindowProcA(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

BOOL PeekMessageA(MSG* message, HWND hwnd, UINT firstMessage, UINT lastMessage, UINT remove) {
    if (!session || !message) return false;
    while (XPending(session)) {
        XEvent event;
        XNextEvent(session, &event);
        if (event.type == DestroyNotify) {
            forgetWindow(event.xdestroywindow.window);
            continue;
        }
        MSG translated;
        if (findWindow(event.xany.window) && translate(event, translated))
            pendingMessages.push_back(translated);
    }
    for (auto it = pendingMessages.begin(); it != pendingMessages.end(); ++it) {
        if (!matches(*it, hwnd, firstMessage, lastMessage)) continue;
        *message = *it;
        if (!(remove & PM_REMOVE)) return true;
        pendingMessages.erase(it);
        return true;
    }
    return false;
}

LRESULT DispatchMessageA(const MSG* message) {
    WindowRecord* record = message ? findWindow(message->hwnd) : nullptr;
    if (!record) return 0;
    return record->windowClass->attributes.procedure(message->hwnd, message->message,
                                                     message->wParam, message->lParam);
}

} // namespace taupier::platform
