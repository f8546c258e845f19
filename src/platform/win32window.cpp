#include "win32window.h"
#include "platform.h"

#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xrandr.h>
#include <dlfcn.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

struct DeviceContext {
    Display* display;
    Window window;
    VisualID visual;
    int pixelFormat; // 1-based index into the screen's GLX configurations; 0 until set
    GLXFBConfig config;
};

namespace {
// X sizes are 16-bit and never 0.
constexpr int largestSize = 32767;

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

// Classes and windows live as long as the process; deques keep their addresses stable.
std::deque<WindowClass> classes;
std::deque<WindowRecord> windows;
// Messages translated from X events and not yet taken.
std::deque<MSG> pendingMessages;

// The connection every window of the program shares, opened by the first that needs it.
Display* session = nullptr;

Display* openSession() {
    if (!session) {
        session = XOpenDisplay(nullptr);
        // Held keys then repeat as presses alone, not as release and press pairs.
        if (session) XkbSetDetectableAutoRepeat(session, True, nullptr);
    }
    return session;
}

Atom atom(const char* name) {
    return XInternAtom(session, name, False);
}

Window rootWindow() {
    return DefaultRootWindow(session);
}

// Collects X errors between trapErrors and errorsTrapped, instead of ending the process.
bool errorSeen = false;
int (*previousErrorHandler)(Display*, XErrorEvent*) = nullptr;

int noteError(Display*, XErrorEvent*) {
    errorSeen = true;
    return 0;
}
void trapErrors() {
    errorSeen = false;
    previousErrorHandler = XSetErrorHandler(noteError);
}
// Waits for the server's answers; true when any request since trapErrors failed.
bool errorsTrapped(Display* display) {
    XSync(display, False);
    XSetErrorHandler(previousErrorHandler);
    return errorSeen;
}

WindowRecord* findWindow(HWND hwnd) {
    for (WindowRecord& record : windows)
        if (record.deviceContext.window == hwnd && !record.destroyed) return &record;
    errno = EBADF;
    return nullptr;
}

bool sizeFits(int width, int height) {
    if (width >= 0 && width <= largestSize && height >= 0 && height <= largestSize) return true;
    errno = EINVAL;
    return false;
}

// X refuses windows of no width or height; the program's own record keeps the 0.
unsigned xSize(int size) {
    return static_cast<unsigned>(size < 1 ? 1 : size);
}

// Records the size the program gives the window; the server's echo of it is awaited. A window
// the server never echoes for (a manager that refused the size) must not grow the list for good.
void askSize(WindowRecord& record, int width, int height) {
    constexpr size_t awaitedAtMost = 64;
    record.width = width;
    record.height = height;
    record.askedSizes.push_back({width, height});
    if (record.askedSizes.size() > awaitedAtMost) record.askedSizes.pop_front();
}

void rootSize(int& width, int& height) {
    Window root;
    int x, y;
    unsigned w = 0, h = 0, border, depth;
    XGetGeometry(session, rootWindow(), &root, &x, &y, &w, &h, &border, &depth);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
}

bool windowManagerRuns() {
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    XGetWindowProperty(session, rootWindow(), atom("_NET_SUPPORTING_WM_CHECK"), 0, 1, False,
                       XA_WINDOW, &type, &format, &count, &after, &data);
    if (data) XFree(data);
    return count > 0;
}

// The window manager's decorations a style asks for, as Motif hints.
void writeFrameHints(const WindowRecord& record) {
    constexpr unsigned long decorationsGiven = 2;
    constexpr unsigned long border = 2, resizeHandles = 4, title = 8, menu = 16, minimize = 32,
                            maximize = 64;
    DWORD style = static_cast<DWORD>(record.style);
    bool caption = (style & WS_CAPTION) == WS_CAPTION;
    unsigned long decorations = 0;
    if (style & WS_BORDER) decorations |= border;
    if (style & WS_THICKFRAME) decorations |= border | resizeHandles;
    if (caption) decorations |= title;
    if (caption && (style & WS_SYSMENU)) decorations |= menu;
    if (caption && (style & WS_MINIMIZEBOX)) decorations |= minimize;
    if (caption && (style & WS_MAXIMIZEBOX)) decorations |= maximize;
    long hints[5] = {static_cast<long>(decorationsGiven), 0, static_cast<long>(decorations), 0, 0};
    Atom motif = atom("_MOTIF_WM_HINTS");
    XChangeProperty(session, record.deviceContext.window, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(hints), 5);
}

// A frameless window covering the whole screen is a full-screen one: the window manager is told
// so, and then keeps panels and its own frame off it.
void writeFullscreenState(const WindowRecord& record) {
    int screenW, screenH;
    rootSize(screenW, screenH);
    DWORD style = static_cast<DWORD>(record.style);
    bool frameless = !(style & (WS_CAPTION | WS_THICKFRAME));
    bool full = frameless && record.x <= 0 && record.y <= 0 && record.x + record.width >= screenW &&
                record.y + record.height >= screenH;
    Window window = record.deviceContext.window;
    Atom state = atom("_NET_WM_STATE"), fullscreen = atom("_NET_WM_STATE_FULLSCREEN");
    if (record.mapped && windowManagerRuns()) {
        XEvent event = XEvent();
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = state;
        event.xclient.format = 32;
        event.xclient.data.l[0] = full ? 1 : 0; // add or remove
        event.xclient.data.l[1] = static_cast<long>(fullscreen);
        event.xclient.data.l[3] = 1; // from an application
        XSendEvent(session, rootWindow(), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
    } else if (full) {
        XChangeProperty(session, window, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&fullscreen), 1);
    } else {
        XDeleteProperty(session, window, state);
    }
}

void applyFrame(const WindowRecord& record) {
    writeFrameHints(record);
    writeFullscreenState(record);
}

// The title as UTF-8 for the window manager's own name property; titles are Latin-1.
std::string utf8OfLatin1(const char* text) {
    std::string out;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
        if (*c < 0x80) {
            out += static_cast<char>(*c);
        } else {
            out += static_cast<char>(0xC0 | (*c >> 6));
            out += static_cast<char>(0x80 | (*c & 0x3F));
        }
    }
    return out;
}

void nameWindow(Window window, const char* title, const char* className) {
    XStoreName(session, window, title);
    std::string utf8 = utf8OfLatin1(title);
    XChangeProperty(session, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.c_str()),
                    static_cast<int>(utf8.size()));
    XClassHint classHint;
    std::string instanceName = program_invocation_short_name;
    std::string classText = className;
    classHint.res_name = instanceName.data();
    classHint.res_class = classText.data();
    XSetClassHint(session, window, &classHint);
}

// The window manager is asked to keep the position and size the program gave.
void placementHints(Window window, int x, int y, int width, int height) {
    XSizeHints hints = XSizeHints();
    hints.flags = USPosition | USSize;
    hints.x = x;
    hints.y = y;
    hints.width = static_cast<int>(xSize(width));
    hints.height = static_cast<int>(xSize(height));
    XSetWMNormalHints(session, window, &hints);
}

// A double-buffered RGBA visual with a depth buffer: X fixes a window's visual when it is made,
// before any pixel format is chosen for it.
XVisualInfo* glVisual() {
    int attributes[] = {GLX_X_RENDERABLE,
                        True,
                        GLX_DRAWABLE_TYPE,
                        GLX_WINDOW_BIT,
                        GLX_RENDER_TYPE,
                        GLX_RGBA_BIT,
                        GLX_DOUBLEBUFFER,
                        True,
                        GLX_RED_SIZE,
                        1,
                        GLX_GREEN_SIZE,
                        1,
                        GLX_BLUE_SIZE,
                        1,
                        GLX_DEPTH_SIZE,
                        16,
                        None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(session, DefaultScreen(session), attributes, &count);
    XVisualInfo* visual = nullptr;
    for (int k = 0; k < count && !visual; ++k)
        visual = glXGetVisualFromFBConfig(session, configs[k]);
    if (configs) XFree(configs);
    return visual;
}

Window makeXWindow(int x, int y, int width, int height) {
    XVisualInfo* info = glVisual();
    Visual* visual = info ? info->visual : DefaultVisual(session, DefaultScreen(session));
    int depth = info ? info->depth : DefaultDepth(session, DefaultScreen(session));
    XSetWindowAttributes attributes = XSetWindowAttributes();
    attributes.colormap = XCreateColormap(session, rootWindow(), visual, AllocNone);
    attributes.background_pixmap = None; // no background brush: nothing is painted for us
    attributes.event_mask = StructureNotifyMask | PointerMotionMask | ButtonPressMask |
                            ButtonReleaseMask | KeyPressMask | KeyReleaseMask | ExposureMask |
                            FocusChangeMask;
    Window window = XCreateWindow(
        session, rootWindow(), x, y, xSize(width), xSize(height), 0, depth, InputOutput, visual,
        CWColormap | CWBackPixmap | CWBorderPixel | CWEventMask, &attributes);
    if (info) XFree(info);
    return window;
}

const WindowClass* findClass(const char* name, HINSTANCE instance) {
    for (const WindowClass& windowClass : classes)
        if (windowClass.name == name && windowClass.attributes.instance == instance)
            return &windowClass;
    return nullptr;
}

bool sameClass(const WNDCLASSA& a, const WNDCLASSA& b) {
    return a.style == b.style && a.procedure == b.procedure && a.icon == b.icon &&
           a.cursor == b.cursor && a.background == b.background;
}

// --- Events into messages ---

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

// --- Display modes through XRandR ---

// The mode the screen ran in before this program first changed it.
bool originalKnown = false;
pid_t modeChanger = 0; // a forked child must not speak on its parent's connection
SizeID originalSize = 0;
Rotation originalRotation = RR_Rotate_0;

bool screenRuns(DWORD bitsPerPixel) {
    int depth = DefaultDepth(session, DefaultScreen(session));
    if (static_cast<int>(bitsPerPixel) == depth) return true;
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(session, &count);
    bool found = false;
    for (int k = 0; k < count; ++k)
        if (formats[k].depth == depth &&
            formats[k].bits_per_pixel == static_cast<int>(bitsPerPixel))
            found = true;
    if (formats) XFree(formats);
    return found;
}

bool setScreenSize(XRRScreenConfiguration* config, SizeID size, Rotation rotation) {
    trapErrors();
    Status status = XRRSetScreenConfig(session, config, rootWindow(), size, rotation, CurrentTime);
    return !errorsTrapped(session) && status == RRSetConfigSuccess;
}

// Done when the mode change returns, as the change itself is.
void refreshFullscreenStates() {
    for (const WindowRecord& record : windows)
        writeFullscreenState(record);
    XSync(session, False);
}

// Whichever way the program ends through exit, the desktop is not left in a mode set for it.
void restoreOriginalMode() {
    if (!originalKnown || !session || getpid() != modeChanger) return;
    XRRScreenConfiguration* config = XRRGetScreenInfo(session, rootWindow());
    if (!config) return;
    Rotation rotation;
    if (XRRConfigCurrentConfiguration(config, &rotation) != originalSize)
        setScreenSize(config, originalSize, originalRotation);
    XRRFreeScreenConfigInfo(config);
}

// The signals that end a program without exit: asked to end, or stopped by a fault of its own.
constexpr int endingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGABRT,
                                 SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr size_t endingSignalCount = sizeof endingSignals / sizeof endingSignals[0];
struct sigaction actionsBefore[endingSignalCount];

// What a signal handler may do is write and read a socket. The request that puts the original
// mode back is therefore made ready beforehand, with a connection of its own (the program's may
// be halfway through a request when the signal comes): the XRandR SetScreenConfig request.
struct ModeRestoreRequest {
    uint8_t extension, request;
    uint16_t length; // in 4-byte units
    uint32_t window, timestamp, configTimestamp;
    uint16_t size, rotation, rate, pad;
};
static_assert(sizeof(ModeRestoreRequest) == 24, "the request's wire size");
Display* restoreConnection = nullptr;
ModeRestoreRequest restoreRequest;

void prepareModeRestore(XRRScreenConfiguration* config) {
    int opcode, event, error, major, minor;
    restoreConnection = XOpenDisplay(DisplayString(session));
    // The server reads the request in the form of the version the connection said it knows.
    if (!restoreConnection ||
        !XQueryExtension(restoreConnection, "RANDR", &opcode, &event, &error) ||
        !XRRQueryVersion(restoreConnection, &major, &minor)) {
        if (restoreConnection) XCloseDisplay(restoreConnection);
        restoreConnection = nullptr;
        return;
    }
    Time configTime = 0;
    XRRConfigTimes(config, &configTime);
    constexpr uint8_t setScreenConfig = 2;
    restoreRequest = {static_cast<uint8_t>(opcode),
                      setScreenConfig,
                      sizeof(ModeRestoreRequest) / 4,
                      static_cast<uint32_t>(DefaultRootWindow(restoreConnection)),
                      CurrentTime,
                      static_cast<uint32_t>(configTime),
                      originalSize,
                      originalRotation,
                      0,
                      0};
}

// Sends the prepared request and waits for its answer, so the mode is back before the process
// ends; async-signal-safe.
void restoreModeFromSignal() {
    if (!restoreConnection) return;
    int socket = ConnectionNumber(restoreConnection);
    if (write(socket, &restoreRequest, sizeof restoreRequest) !=
        static_cast<ssize_t>(sizeof restoreRequest))
        return;
    char answer[32];
    size_t got = 0;
    while (got < sizeof answer) {
        ssize_t n = read(socket, answer + got, sizeof answer - got);
        if (n <= 0) return;
        got += static_cast<size_t>(n);
    }
}

// Puts the mode back, then lets the signal end the program as it would have: the action it had
// before is restored and the signal raised again, so the exit status still names the signal. A
// fault returns to its instruction instead, which faults again.
void restoreModeOnSignal(int signal) {
    int savedErrno = errno;
    if (getpid() == modeChanger) restoreModeFromSignal();
    for (size_t k = 0; k < endingSignalCount; ++k)
        if (endingSignals[k] == signal) sigaction(signal, &actionsBefore[k], nullptr);
    bool fault = signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL;
    if (!fault) raise(signal);
    errno = savedErrno;
}

// Signals the program ignores stay ignored.
void restoreModeOnEndingSignals(XRRScreenConfiguration* config) {
    prepareModeRestore(config);
    struct sigaction action = {};
    action.sa_handler = restoreModeOnSignal;
    sigemptyset(&action.sa_mask);
    for (size_t k = 0; k < endingSignalCount; ++k) {
        sigaction(endingSignals[k], nullptr, &actionsBefore[k]);
        if (actionsBefore[k].sa_handler != SIG_IGN) sigaction(endingSignals[k], &action, nullptr);
    }
}

// The size index the mode asks for, or -1 when the screen offers no such size.
int sizeIndexFor(XRRScreenConfiguration* config, const DEVMODEA& mode, SizeID current) {
    int count = 0;
    XRRScreenSize* sizes = XRRConfigSizes(config, &count);
    if (current >= count) return -1;
    int width = (mode.fields & DM_PELSWIDTH) ? static_cast<int>(mode.width) : sizes[current].width;
    int height =
        (mode.fields & DM_PELSHEIGHT) ? static_cast<int>(mode.height) : sizes[current].height;
    for (int k = 0; k < count; ++k)
        if (sizes[k].width == width && sizes[k].height == height) return k;
    return -1;
}

// A server without XRandR runs in its one mode: asking for that one needs no change.
LONG keepOnlyMode(const DEVMODEA* mode) {
    if (!mode) return DISP_CHANGE_SUCCESSFUL;
    int width, height;
    rootSize(width, height);
    bool same = (!(mode->fields & DM_BITSPERPEL) || screenRuns(mode->bitsPerPixel)) &&
                (!(mode->fields & DM_PELSWIDTH) || static_cast<int>(mode->width) == width) &&
                (!(mode->fields & DM_PELSHEIGHT) || static_cast<int>(mode->height) == height);
    return same ? DISP_CHANGE_SUCCESSFUL : DISP_CHANGE_BADMODE;
}

LONG changeMode(XRRScreenConfiguration* config, const DEVMODEA* mode) {
    Rotation rotation;
    SizeID current = XRRConfigCurrentConfiguration(config, &rotation);
    int target = originalKnown ? originalSize : current;
    if (mode) {
        if ((mode->fields & DM_BITSPERPEL) && !screenRuns(mode->bitsPerPixel))
            return DISP_CHANGE_BADMODE;
        target = sizeIndexFor(config, *mode, current);
        if (target < 0) return DISP_CHANGE_BADMODE;
    }
    if (target == current) return DISP_CHANGE_SUCCESSFUL;
    if (!originalKnown) {
        originalKnown = true;
        modeChanger = getpid();
        originalSize = current;
        originalRotation = rotation;
        std::atexit(restoreOriginalMode);
        restoreModeOnEndingSignals(config);
    }
    if (!setScreenSize(config, static_cast<SizeID>(target), rotation)) return DISP_CHANGE_FAILED;
    refreshFullscreenStates();
    return DISP_CHANGE_SUCCESSFUL;
}
} // namespace

// --- Program and classes ---

HINSTANCE GetModuleHandleA(const char* moduleName) {
    void* handle = dlopen(moduleName, moduleName ? RTLD_LAZY | RTLD_NOLOAD : RTLD_LAZY);
    // A module handle is borrowed, not a reference: the module stays loaded without it.
    if (handle)
        dlclose(handle);
    else
        errno = ENOENT;
    return handle;
}

HICON LoadIconA(HINSTANCE, uintptr_t id) {
    return id;
}

HCURSOR LoadCursorA(HINSTANCE, uintptr_t id) {
    return id;
}

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
    if (!windowClass || !windowClass->procedure || !windowClass->className ||
        !*windowClass->className) {
        errno = EINVAL;
        return 0;
    }
    if (const WindowClass* known = findClass(windowClass->className, windowClass->instance)) {
        if (sameClass(known->attributes, *windowClass))
            return static_cast<ATOM>(0xC000 + (known - &classes.front()));
        errno = EEXIST;
        return 0;
    }
    classes.push_back({windowClass->className, *windowClass});
    classes.back().attributes.className = classes.back().name.c_str();
    return static_cast<ATOM>(0xC000 + classes.size() - 1);
}

// --- Windows ---

BOOL AdjustWindowRectEx(RECT* rect, DWORD, BOOL, DWORD) {
    if (rect) return true;
    errno = EINVAL;
    return false;
}

HWND CreateWindowExA(DWORD extendedStyle, const char* className, const char* title, DWORD style,
                     int x, int y, int width, int height, HWND parent, HMENU, HINSTANCE instance,
                     void*) {
    const WindowClass* windowClass = className ? findClass(className, instance) : nullptr;
    if (!windowClass || parent) {
        errno = windowClass ? ENOTSUP : ENOENT; // only top-level windows here
        return 0;
    }
    if (!sizeFits(width, height)) return 0;
    if (!openSession()) {
        errno = ENXIO;
        return 0;
    }
    trapErrors();
    Window window = makeXWindow(x, y, width, height);
    WindowRecord record = {windowClass,
                           static_cast<LONG>(style),
                           static_cast<LONG>(extendedStyle),
                           x,
                           y,
                           width,
                           height,
                           false,
                           {session, window, 0, 0, nullptr},
                           {},
                           false};
    nameWindow(window, title ? title : "", className);
    placementHints(window, x, y, width, height);
    Atom deleteWindow = atom("WM_DELETE_WINDOW");
    XSetWMProtocols(session, window, &deleteWindow, 1);
    if (windowClass->attributes.cursor == IDC_ARROW)
        XDefineCursor(session, window, XCreateFontCursor(session, XC_left_ptr));
    applyFrame(record);
    XWindowAttributes attributes;
    XGetWindowAttributes(session, window, &attributes);
    if (errorsTrapped(session)) {
        XDestroyWindow(session, window);
        errno = EIO;
        return 0;
    }
    record.deviceContext.visual = XVisualIDFromVisual(attributes.visual);
    windows.push_back(record);
    return window;
}

BOOL ShowWindow(HWND hwnd, int) {
    WindowRecord* record = findWindow(hwnd);
    if (!record) return false;
    if (record->mapped) return true;
    XMapWindow(session, hwnd);
    XFlush(session);
    // Focus and drawing need a viewable window: wait for the map, two seconds at most.
    XEvent event;
    timespec step = {0, 5000000};
    for (int k = 0; k < 400 && !XCheckTypedWindowEvent(session, hwnd, MapNotify, &event); ++k)
        nanosleep(&step, nullptr);
    record->mapped = true;
    return false;
}

BOOL SetForegroundWindow(HWND hwnd) {
    if (!findWindow(hwnd)) return false;
    XRaiseWindow(session, hwnd);
    if (windowManagerRuns()) {
        XEvent event = XEvent();
        event.xclient.type = ClientMessage;
        event.xclient.window = hwnd;
        event.xclient.message_type = atom("_NET_ACTIVE_WINDOW");
        event.xclient.format = 32;
        event.xclient.data.l[0] = 1; // from an application
        XSendEvent(session, rootWindow(), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
    }
    XFlush(session);
    return true;
}

HWND SetFocus(HWND hwnd) {
    if (!findWindow(hwnd)) return 0;
    Window previous = 0;
    int revert;
    XGetInputFocus(session, &previous, &revert);
    trapErrors();
    XSetInputFocus(session, hwnd, RevertToParent, CurrentTime);
    if (errorsTrapped(session)) return 0;
    WindowRecord* known = findWindow(previous);
    return known ? previous : 0;
}

LONG GetWindowLongA(HWND hwnd, int index) {
    WindowRecord* record = findWindow(hwnd);
    if (!record) return 0;
    return index == GWL_EXSTYLE ? record->extendedStyle : record->style;
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
    WindowRecord* record = findWindow(hwnd);
    if (!record) return 0;
    LONG& field = index == GWL_EXSTYLE ? record->extendedStyle : record->style;
    LONG old = field;
    field = value;
    return old;
}

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int width, int height, UINT flags) {
    WindowRecord* record = findWindow(hwnd);
    if (!record) return false;
    if (!(flags & SWP_NOSIZE) && !sizeFits(width, height)) return false;
    trapErrors();
    if (!(flags & SWP_NOMOVE)) {
        record->x = x;
        record->y = y;
        XMoveWindow(session, hwnd, x, y);
    }
    if (!(flags & SWP_NOSIZE)) {
        askSize(*record, width, height);
        XResizeWindow(session, hwnd, xSize(width), xSize(height));
    }
    if (!(flags & SWP_NOZORDER)) XRaiseWindow(session, hwnd);
    if (flags & SWP_FRAMECHANGED) applyFrame(*record);
    return !errorsTrapped(session);
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
    WindowRecord* record = findWindow(hwnd);
    if (!record || !sizeFits(width, height)) return false;
    record->x = x;
    record->y = y;
    askSize(*record, width, height);
    trapErrors();
    XMoveResizeWindow(session, hwnd, x, y, xSize(width), xSize(height));
    placementHints(hwnd, x, y, width, height);
    writeFullscreenState(*record);
    if (errorsTrapped(session)) {
        errno = EIO;
        return false;
    }
    return true;
}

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

BOOL GetCursorPos(POINT* point) {
    if (!point || !openSession()) {
        errno = point ? ENXIO : EINVAL;
        return false;
    }
    Window root, child;
    int rootX, rootY, x, y;
    unsigned buttons;
    if (!XQueryPointer(session, rootWindow(), &root, &child, &rootX, &rootY, &x, &y, &buttons))
        return false; // the pointer is on another screen
    point->x = rootX;
    point->y = rootY;
    return true;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    if (!point || !findWindow(hwnd)) {
        errno = point ? EBADF : EINVAL;
        return false;
    }
    int x, y;
    Window child;
    if (!XTranslateCoordinates(session, rootWindow(), hwnd, point->x, point->y, &x, &y, &child))
        return false;
    point->x = x;
    point->y = y;
    return true;
}

int GetSystemMetrics(int index) {
    if (!openSession()) return 0;
    int width, height;
    rootSize(width, height);
    if (index == SM_CXSCREEN) return width;
    if (index == SM_CYSCREEN) return height;
    return 0;
}

// --- Display modes ---

LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD) {
    if (!openSession()) {
        errno = ENXIO;
        return DISP_CHANGE_FAILED;
    }
    int event, error;
    XRRScreenConfiguration* config = XRRQueryExtension(session, &event, &error)
                                         ? XRRGetScreenInfo(session, rootWindow())
                                         : nullptr;
    LONG result = config ? changeMode(config, mode) : keepOnlyMode(mode);
    if (config) XRRFreeScreenConfigInfo(config);
    if (result != DISP_CHANGE_SUCCESSFUL) errno = EINVAL;
    return result;
}

// --- GL through GLX ---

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
    int score = (value(GLX_DOUBLEBUFFER) != 0) == doubleBuffered ? 0 : 1000;
    score += std::abs(value(GLX_BUFFER_SIZE) - wanted.colorBits);
    score += 4 * std::abs(value(GLX_ALPHA_SIZE) - wanted.alphaBits);
    int depth = value(GLX_DEPTH_SIZE);
    score += depth < wanted.depthBits ? 500 : (depth - wanted.depthBits) / 8;
    score += std::abs(value(GLX_STENCIL_SIZE) - wanted.stencilBits);
    return score;
}

bool fitsWindow(Display* display, GLXFBConfig config, const DeviceContext& context) {
    return static_cast<VisualID>(configValue(display, config, GLX_VISUAL_ID)) == context.visual &&
           (configValue(display, config, GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) &&
           (configValue(display, config, GLX_RENDER_TYPE) & GLX_RGBA_BIT);
}
} // namespace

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
    if (deviceContext->pixelFormat) return format == deviceContext->pixelFormat;
    Display* display = deviceContext->display;
    int count = 0;
    GLXFBConfig* configs = glXGetFBConfigs(display, DefaultScreen(display), &count);
    bool fits = format <= count && fitsWindow(display, configs[format - 1], *deviceContext);
    if (fits) {
        deviceContext->pixelFormat = format;
        deviceContext->config = configs[format - 1];
    }
    if (configs) XFree(configs);
    if (!fits) errno = EINVAL;
    return fits;
}

HGLRC wglCreateContext(HDC deviceContext) {
    if (!deviceContext || !deviceContext->pixelFormat) {
        errno = EINVAL;
        return nullptr;
    }
    return glXCreateNewContext(deviceContext->display, deviceContext->config, GLX_RGBA_TYPE,
                               nullptr, True);
}

BOOL wglMakeCurrent(HDC deviceContext, HGLRC context) {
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

// --- Errors ---

DWORD GetLastError() {
    return static_cast<DWORD>(errno);
}

DWORD FormatMessageA(DWORD flags, const void*, DWORD messageId, DWORD, char* buffer, DWORD size,
                     void*) {
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer) {
        errno = EINVAL;
        return 0;
    }
    char text[256];
    const char* found = strerror_r(static_cast<int>(messageId), text, sizeof text);
    size_t length = std::strlen(found);
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        char* copy = static_cast<char*>(std::malloc(length + 1));
        if (!copy) {
            errno = ENOMEM;
            return 0;
        }
        std::memcpy(copy, found, length + 1);
        *reinterpret_cast<char**>(buffer) = copy;
        return static_cast<DWORD>(length);
    }
    if (size <= length) {
        errno = ERANGE;
        return 0;
    }
    std::memcpy(buffer, found, length + 1);
    return static_cast<DWORD>(length);
}

HLOCAL LocalFree(HLOCAL memory) {
    std::free(memory);
    return nullptr;
}

// --- Message boxes ---

namespace {
struct MessageBoxLayout {
    int width, height;
    int textX, textY;
    int buttonX, buttonY, buttonWidth, buttonHeight;
};

MessageBoxLayout layoutFor(XFontStruct* font, const char* text) {
    constexpr int margin = 20, buttonWidth = 80, buttonHeight = 26;
    int lineHeight = font->ascent + font->descent;
    int textWidth = XTextWidth(font, text, static_cast<int>(std::strlen(text)));
    MessageBoxLayout layout;
    layout.width = std::max(textWidth, buttonWidth) + 2 * margin;
    layout.textX = margin;
    layout.textY = margin + font->ascent;
    layout.buttonWidth = buttonWidth;
    layout.buttonHeight = buttonHeight;
    layout.buttonX = (layout.width - buttonWidth) / 2;
    layout.buttonY = margin + lineHeight + margin;
    layout.height = layout.buttonY + buttonHeight + margin / 2 + 4;
    return layout;
}

// Shows the text with an OK button on a connection of its own and waits for the button, Return,
// Escape or the window manager's close request.
void runMessageBox(Display* display, const char* text, const char* caption) {
    XFontStruct* font = XLoadQueryFont(display, "fixed");
    if (!font) return;
    MessageBoxLayout layout = layoutFor(font, text);
    int screen = DefaultScreen(display);
    unsigned long black = BlackPixel(display, screen), white = WhitePixel(display, screen);
    Window box = XCreateSimpleWindow(display, RootWindow(display, screen), 100, 100,
                                     static_cast<unsigned>(layout.width),
                                     static_cast<unsigned>(layout.height), 1, black, white);
    Window button = XCreateSimpleWindow(
        display, box, layout.buttonX, layout.buttonY, static_cast<unsigned>(layout.buttonWidth),
        static_cast<unsigned>(layout.buttonHeight), 1, black, white);
    XStoreName(display, box, caption);
    XStoreName(display, button, "OK");
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, box, &deleteWindow, 1);
    XSelectInput(display, box, ExposureMask | KeyPressMask);
    XSelectInput(display, button, ExposureMask | ButtonPressMask | ButtonReleaseMask);
    GC gc = XCreateGC(display, box, 0, nullptr);
    XSetFont(display, gc, font->fid);
    XSetForeground(display, gc, black);
    XMapWindow(display, button);
    XMapRaised(display, box);
    bool pressed = false, done = false;
    while (!done) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose && event.xexpose.window == box) {
            XDrawString(display, box, gc, layout.textX, layout.textY, text,
                        static_cast<int>(std::strlen(text)));
        } else if (event.type == Expose) {
            int okWidth = XTextWidth(font, "OK", 2);
            XDrawString(display, button, gc, (layout.buttonWidth - okWidth) / 2,
                        (layout.buttonHeight + font->ascent - font->descent) / 2, "OK", 2);
        } else if (event.type == ButtonPress) {
            pressed = true;
        } else if (event.type == ButtonRelease) {
            // A release off the button cancels the press, as with any push button.
            done = pressed && event.xbutton.x >= 0 && event.xbutton.y >= 0 &&
                   event.xbutton.x < layout.buttonWidth && event.xbutton.y < layout.buttonHeight;
            pressed = false;
        } else if (event.type == KeyPress) {
            KeySym symbol = XLookupKeysym(&event.xkey, 0);
            done = symbol == XK_Return || symbol == XK_KP_Enter || symbol == XK_Escape ||
                   symbol == XK_space;
        } else if (event.type == ClientMessage) {
            done = static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow;
        }
    }
    XFreeGC(display, gc);
    XDestroyWindow(display, box);
    XFreeFont(display, font);
}
} // namespace

int MessageBoxA(HWND, const char* text, const char* caption, UINT) {
    text = text ? text : "";
    caption = caption ? caption : "";
    std::fprintf(stderr, "%s: %s\n", caption, text);
    if (Display* display = XOpenDisplay(nullptr)) {
        runMessageBox(display, text, caption);
        XCloseDisplay(display);
    }
    return IDOK;
}
