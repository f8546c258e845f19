// Window classes and windows on X: creation, frame hints, placement, focus, the pointer's
// position, the screen's size, and the error codes the calls leave.
#include "windowstate.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace taupier::platform {

// Internal to the framework: kept out of the shared libraries' exported names.
#pragma GCC visibility push(hidden)
namespace win32 {
// X sizes are 16-bit and never 0.
constexpr int largestSize = 32767;

// Classes and windows live as long as the process; deques keep their addresses stable.
std::deque<WindowClass> classes;
// CreateWindowExA appends a record only after the server accepted the window, and nothing here
// removes one, so pointers to records stay good while later windows are added.
std::deque<WindowRecord> windows;

// The connection every window of the program shares, opened by the first that needs it.
Display* session = nullptr;

// A failed open leaves session null, so the next call tries again. The helpers below that use
// session directly expect a call to this one to have succeeded first.
Display* openSession() {
    if (!session) {
        session = XOpenDisplay(nullptr);
        // Held keys then repeat as presses alone, not as release and press pairs.
        if (session) XkbSetDetectableAutoRepeat(session, True, nullptr);
    }
    return session;
}

// False lets the server create the atom when no client has named it yet, so a property name need
// not exist beforehand.
Atom atom(const char* name) {
    return XInternAtom(session, name, False);
}

Window rootWindow() {
    return DefaultRootWindow(session);
}

// Collects X errors between trapErrors and errorsTrapped, instead of ending the process.
bool errorSeen = false;
int (*previousErrorHandler)(Display*, XErrorEvent*) = nullptr;

// Xlib's default handler ends the process, so replacing it is what makes a refused request
// survivable. Xlib ignores the returned value.
int noteError(Display*, XErrorEvent*) {
    errorSeen = true;
    return 0;
}
// Each call needs its errorsTrapped, with no return in between and no nesting: a second trapErrors
// would clear errorSeen and save noteError itself as the handler to put back.
void trapErrors() {
    errorSeen = false;
    previousErrorHandler = XSetErrorHandler(noteError);
}
// Waits for the server's answers; true when any request since trapErrors failed.
bool errorsTrapped(Display* display) {
    // Requests are buffered and their errors arrive later, so the sync must come before the old
    // handler is put back. False keeps the events already queued.
    XSync(display, False);
    XSetErrorHandler(previousErrorHandler);
    return errorSeen;
}

// Sets errno on failure only. Destroyed records are skipped because the server may hand their id
// to another client's window.
WindowRecord* findWindow(HWND hwnd) {
    for (WindowRecord& record : windows)
        if (record.deviceContext.window == hwnd && !record.destroyed) return &record;
    errno = EBADF;
    return nullptr;
}

// A side of 0 passes here and becomes 1 only on its way to X, through xSize. Callers check before
// they touch a record or send a request, so a refused size changes nothing.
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
    // The size is stored as the program gave it, so 0 by 40 stays 0 by 40 although the server will
    // report 1 by 40. Whoever matches the echo has to compare through xSize.
    record.askedSizes.push_back({width, height});
    // Echoes come back in the order asked, so the oldest entry is the one given up when a 65th is
    // added.
    if (record.askedSizes.size() > awaitedAtMost) record.askedSizes.pop_front();
}

void rootSize(int& width, int& height) {
    Window root;
    int x, y;
    unsigned w = 0, h = 0, border, depth;
    // This asks the server each time, so a screen size changed while the program runs is seen. The
    // zeros set above remain if the request fails.
    XGetGeometry(session, rootWindow(), &root, &x, &y, &w, &h, &border, &depth);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
}

// A window manager following the desktop conventions keeps this property on the root window,
// naming a window of its own. The answer is not cached, so a manager started later is noticed, at
// the cost of a round trip to the server.
bool windowManagerRuns() {
    Atom type;
    int format;
    // count stays 0 when the property is absent or of another type, which is how a missing manager
    // shows.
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
    // WS_CAPTION is a mask compared whole: a style with only part of its bits gets no title, and
    // without a title none of the menu, minimize and maximize decorations below.
    bool caption = (style & WS_CAPTION) == WS_CAPTION;
    unsigned long decorations = 0;
    if (style & WS_BORDER) decorations |= border;
    if (style & WS_THICKFRAME) decorations |= border | resizeHandles;
    if (caption) decorations |= title;
    if (caption && (style & WS_SYSMENU)) decorations |= menu;
    if (caption && (style & WS_MINIMIZEBOX)) decorations |= minimize;
    if (caption && (style & WS_MAXIMIZEBOX)) decorations |= maximize;
    // The five fields are flags, functions, decorations, input mode and status. The flags mark
    // only the decorations as given, so the zeros elsewhere are not read as wishes. Xlib takes
    // properties of format 32 as an array of long, even where long has 64 bits.
    long hints[5] = {static_cast<long>(decorationsGiven), 0, static_cast<long>(decorations), 0, 0};
    Atom motif = atom("_MOTIF_WM_HINTS");
    XChangeProperty(session, record.deviceContext.window, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(hints), 5);
}

// A frameless window covering the whole screen is a full-screen one: the window manager is told
// so, and then keeps panels and its own frame off it.
void writeFullscreenState(const WindowRecord& record) {
    // The test reads the record, not the server, so callers store the new position, size and style
    // first. On a 1920 by 1080 screen a frameless window at 0,0 of 1920 by 1080 is full, while the
    // same window at 10,0 is not, since its x is above 0.
    int screenW, screenH;
    rootSize(screenW, screenH);
    DWORD style = static_cast<DWORD>(record.style);
    bool frameless = !(style & (WS_CAPTION | WS_THICKFRAME));
    bool full = frameless && record.x <= 0 && record.y <= 0 && record.x + record.width >= screenW &&
                record.y + record.height >= screenH;
    Window window = record.deviceContext.window;
    Atom state = atom("_NET_WM_STATE"), fullscreen = atom("_NET_WM_STATE_FULLSCREEN");
    // Once a window is mapped its state belongs to the manager, which changes it on a message to
    // the root window. Before mapping, or with no manager, the property is written directly, and a
    // manager reads it when the window is mapped.
    if (record.mapped && windowManagerRuns()) {
        // Clearing the whole event leaves data.l[2] at 0, which says that no second state is to
        // change along with the first.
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
            // Latin-1 codes equal the first 256 Unicode code points, so two bytes are enough for
            // any of them: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            out += static_cast<char>(0xC0 | (*c >> 6));
            out += static_cast<char>(0x80 | (*c & 0x3F));
        }
    }
    return out;
}

void nameWindow(Window window, const char* title, const char* className) {
    // The older name property gets the Latin-1 bytes as they are. Managers that know _NET_WM_NAME
    // prefer the UTF-8 form written next.
    XStoreName(session, window, title);
    std::string utf8 = utf8OfLatin1(title);
    XChangeProperty(session, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.c_str()),
                    static_cast<int>(utf8.size()));
    XClassHint classHint;
    // XClassHint wants writable char pointers, hence the local copies. They need to last only
    // until XSetClassHint has written them into the property.
    std::string instanceName = program_invocation_short_name;
    std::string classText = className;
    classHint.res_name = instanceName.data();
    classHint.res_class = classText.data();
    XSetClassHint(session, window, &classHint);
}

// The window manager is asked to keep the position and size the program gave.
void placementHints(Window window, int x, int y, int width, int height) {
    XSizeHints hints = XSizeHints();
    // The US flags mark the values as chosen by the user, which managers tend to honour where they
    // would override a program's mere suggestion.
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
    // The sizes are minimums: at least 1 bit for each colour and 16 for depth. The configurations
    // come back sorted with the best match first.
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
    // A configuration may have no X visual, so the search goes on to the first that has one. Null
    // means none was found, and otherwise the caller frees the result with XFree.
    for (int k = 0; k < count && !visual; ++k)
        visual = glXGetVisualFromFBConfig(session, configs[k]);
    if (configs) XFree(configs);
    return visual;
}

// The returned id is made on the client side before the server has answered, so it proves nothing
// by itself. The call belongs between trapErrors and errorsTrapped.
Window makeXWindow(int x, int y, int width, int height) {
    XVisualInfo* info = glVisual();
    // Without a suitable GL visual the window still gets made, with the screen's default visual
    // and depth.
    Visual* visual = info ? info->visual : DefaultVisual(session, DefaultScreen(session));
    int depth = info ? info->depth : DefaultDepth(session, DefaultScreen(session));
    XSetWindowAttributes attributes = XSetWindowAttributes();
    // A window whose visual or depth differs from the root's cannot inherit the root's colormap or
    // border, and X would refuse it with BadMatch. That is why both the colormap and the border
    // pixel, left at 0, are named in the value mask.
    attributes.colormap = XCreateColormap(session, rootWindow(), visual, AllocNone);
    attributes.background_pixmap = None; // no background brush: nothing is painted for us
    // StructureNotifyMask brings the MapNotify that ShowWindow waits for and the size echoes that
    // askSize expects.
    attributes.event_mask = StructureNotifyMask | PointerMotionMask | ButtonPressMask |
                            ButtonReleaseMask | KeyPressMask | KeyReleaseMask | ExposureMask |
                            FocusChangeMask;
    Window window = XCreateWindow(
        session, rootWindow(), x, y, xSize(width), xSize(height), 0, depth, InputOutput, visual,
        CWColormap | CWBackPixmap | CWBorderPixel | CWEventMask, &attributes);
    if (info) XFree(info);
    return window;
}

// Names match exactly, case included, and the same name under another instance is a different
// class.
const WindowClass* findClass(const char* name, HINSTANCE instance) {
    for (const WindowClass& windowClass : classes)
        if (windowClass.name == name && windowClass.attributes.instance == instance)
            return &windowClass;
    return nullptr;
}

// Name and instance are left out, because findClass has already matched them when RegisterClassA
// asks.
bool sameClass(const WNDCLASSA& a, const WNDCLASSA& b) {
    return a.style == b.style && a.procedure == b.procedure && a.icon == b.icon &&
           a.cursor == b.cursor && a.background == b.background;
}
} // namespace win32
#pragma GCC visibility pop

using namespace win32;

// --- Program and classes ---

HINSTANCE GetModuleHandleA(const char* moduleName) {
    // RTLD_NOLOAD finds a named module only if it is already loaded and never loads it. A null
    // name stands for the program itself.
    void* handle = dlopen(moduleName, moduleName ? RTLD_LAZY | RTLD_NOLOAD : RTLD_LAZY);
    // A module handle is borrowed, not a reference: the module stays loaded without it.
    if (handle)
        dlclose(handle);
    else
        errno = ENOENT;
    return handle;
}

// No resource is loaded: the id serves as its own handle.
HICON LoadIconA(HINSTANCE, uintptr_t id) {
    return id;
}

// As with icons, the id is the handle, which lets CreateWindowExA compare a class's cursor with
// IDC_ARROW directly.
HCURSOR LoadCursorA(HINSTANCE, uintptr_t id) {
    return id;
}

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
    if (!windowClass || !windowClass->procedure || !windowClass->className ||
        !*windowClass->className) {
        errno = EINVAL;
        return 0;
    }
    // Registering a name again for the same instance succeeds only with equal attributes. A
    // differing class is refused with EEXIST and the stored one, which existing windows point to,
    // is not altered.
    if (const WindowClass* known = findClass(windowClass->className, windowClass->instance)) {
        if (sameClass(known->attributes, *windowClass))
            return static_cast<ATOM>(0xC000 + (known - &classes.front()));
        errno = EEXIST;
        return 0;
    }
    classes.push_back({windowClass->className, *windowClass});
    // The caller's name may not outlive the call, so className is pointed at the stored copy. This
    // has to follow the push, since a short string keeps its characters inside the object itself.
    classes.back().attributes.className = classes.back().name.c_str();
    // The first class gets 0xC000 and the third 0xC002, which leaves 0 free to mean failure.
    return static_cast<ATOM>(0xC000 + classes.size() - 1);
}

// --- Windows ---

BOOL AdjustWindowRectEx(RECT* rect, DWORD, BOOL, DWORD) {
    // The rectangle is left as it is: an X window's size is that of its client area, and the
    // manager's frame lies outside it.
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
    // sizeFits has set errno already.
    if (!sizeFits(width, height)) return 0;
    if (!openSession()) {
        errno = ENXIO;
        return 0;
    }
    // The requests from here to errorsTrapped are judged together, so one check covers the window
    // and its properties.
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
    // Names, hints and frame are written before the window is ever mapped, so the manager finds
    // them when it first places and decorates it.
    nameWindow(window, title ? title : "", className);
    placementHints(window, x, y, width, height);
    // With this protocol declared, the manager's close button sends the program a message instead
    // of cutting its connection.
    Atom deleteWindow = atom("WM_DELETE_WINDOW");
    XSetWMProtocols(session, window, &deleteWindow, 1);
    if (windowClass->attributes.cursor == IDC_ARROW)
        XDefineCursor(session, window, XCreateFontCursor(session, XC_left_ptr));
    // The record is not mapped yet, so the full-screen state goes into the property rather than a
    // message.
    applyFrame(record);
    XWindowAttributes attributes;
    XGetWindowAttributes(session, window, &attributes);
    if (errorsTrapped(session)) {
        XDestroyWindow(session, window);
        errno = EIO;
        return 0;
    }
    // attributes is filled only if the query succeeded, so it is read after the error check. The
    // visual kept here is the one the window really has, whichever way makeXWindow chose it.
    record.deviceContext.visual = XVisualIDFromVisual(attributes.visual);
    windows.push_back(record);
    return window;
}

// The result tells whether the window was shown before, not whether the call worked: the first
// successful call returns false and later ones true. The show command is ignored.
BOOL ShowWindow(HWND hwnd, int) {
    WindowRecord* record = findWindow(hwnd);
    if (!record) return false;
    if (record->mapped) return true;
    XMapWindow(session, hwnd);
    XFlush(session);
    // Focus and drawing need a viewable window: wait for the map, two seconds at most.
    XEvent event;
    timespec step = {0, 5000000};
    // 400 steps of 5 ms make the two seconds. The check takes only this window's MapNotify from
    // the queue and leaves other events in place for the message loop.
    for (int k = 0; k < 400 && !XCheckTypedWindowEvent(session, hwnd, MapNotify, &event); ++k)
        nanosleep(&step, nullptr);
    // Set even when the wait ran out, since the map request has been sent. From here on
    // writeFullscreenState speaks to the manager, if one runs.
    record->mapped = true;
    return false;
}

BOOL SetForegroundWindow(HWND hwnd) {
    if (!findWindow(hwnd)) return false;
    XRaiseWindow(session, hwnd);
    // A manager decides about activation itself, so it is asked by message. Raising alone would
    // not give the window the focus.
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
    // Nothing here waits for an answer, so the buffered requests are pushed out now instead of at
    // some later call.
    XFlush(session);
    return true;
}

HWND SetFocus(HWND hwnd) {
    if (!findWindow(hwnd)) return 0;
    Window previous = 0;
    int revert;
    // The old focus has to be read before the new one is set, as it is the return value.
    XGetInputFocus(session, &previous, &revert);
    trapErrors();
    // X refuses the focus to a window that is not viewable, and the trap turns that into a return
    // of 0 instead of the end of the process.
    XSetInputFocus(session, hwnd, RevertToParent, CurrentTime);
    if (errorsTrapped(session)) return 0;
    // The earlier focus is reported only if it was one of the program's own windows, so 0 also
    // comes back when another client had it.
    WindowRecord* known = findWindow(previous);
    return known ? previous : 0;
}

LONG GetWindowLongA(HWND hwnd, int index) {
    WindowRecord* record = findWindow(hwnd);
    if (!record) return 0;
    // Every index other than GWL_EXSTYLE reads the ordinary style.
    return index == GWL_EXSTYLE ? record->extendedStyle : record->style;
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
    WindowRecord* record = findWindow(hwnd);
    if (!record) return 0;
    LONG& field = index == GWL_EXSTYLE ? record->extendedStyle : record->style;
    LONG old = field;
    // Only the record changes. The manager learns of a new frame when SetWindowPos is called with
    // SWP_FRAMECHANGED.
    field = value;
    return old;
}

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int width, int height, UINT flags) {
    WindowRecord* record = findWindow(hwnd);
    if (!record) return false;
    // Checked before trapErrors, so the early return cannot leave the trapping handler installed.
    if (!(flags & SWP_NOSIZE) && !sizeFits(width, height)) return false;
    trapErrors();
    if (!(flags & SWP_NOMOVE)) {
        record->x = x;
        record->y = y;
        XMoveWindow(session, hwnd, x, y);
    }
    if (!(flags & SWP_NOSIZE)) {
        // The request is recorded before it is sent, with the program's own numbers, while X gets
        // the sides raised to at least 1.
        askSize(*record, width, height);
        XResizeWindow(session, hwnd, xSize(width), xSize(height));
    }
    // The handle to insert after is ignored: without SWP_NOZORDER the window goes to the top.
    if (!(flags & SWP_NOZORDER)) XRaiseWindow(session, hwnd);
    // Comes after the move and resize, because the full-screen test needs the new position and
    // size in the record.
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
    // One request carries both changes, so the server does not pass through the new position with
    // the old size.
    XMoveResizeWindow(session, hwnd, x, y, xSize(width), xSize(height));
    placementHints(hwnd, x, y, width, height);
    // A move or resize can make a frameless window cover the screen or stop covering it, so the
    // state is written again each time.
    writeFullscreenState(*record);
    if (errorsTrapped(session)) {
        errno = EIO;
        return false;
    }
    return true;
}

BOOL GetCursorPos(POINT* point) {
    // The connection is opened if need be, so this works before the program has any window. A null
    // point is reported first, without opening anything.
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
    // A window found in the list also proves that the connection is open, as records are made only
    // after openSession succeeded.
    if (!point || !findWindow(hwnd)) {
        errno = point ? EBADF : EINVAL;
        return false;
    }
    int x, y;
    Window child;
    // The server does the conversion, so a frame or a move by the manager is accounted for: with
    // the client area at 100,200 the screen point 110,220 becomes 10,20. The point is written only
    // on success.
    if (!XTranslateCoordinates(session, rootWindow(), hwnd, point->x, point->y, &x, &y, &child))
        return false;
    point->x = x;
    point->y = y;
    return true;
}

int GetSystemMetrics(int index) {
    // 0 stands both for a missing display and for an index not handled here.
    if (!openSession()) return 0;
    int width, height;
    rootSize(width, height);
    if (index == SM_CXSCREEN) return width;
    if (index == SM_CYSCREEN) return height;
    return 0;
}

// --- Errors ---

DWORD GetLastError() {
    // errno is the store the calls above write to. Success does not clear it, and other library
    // calls may overwrite it, so it is to be read right after a failure.
    return static_cast<DWORD>(errno);
}

DWORD FormatMessageA(DWORD flags, const void*, DWORD messageId, DWORD, char* buffer, DWORD size,
                     void*) {
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer) {
        errno = EINVAL;
        return 0;
    }
    char text[256];
    // The GNU form of strerror_r may return a string of its own and leave text untouched, so only
    // found is used afterwards.
    const char* found = strerror_r(static_cast<int>(messageId), text, sizeof text);
    size_t length = std::strlen(found);
    // With this flag buffer is really the address of a char pointer, which receives the new
    // string, and size is ignored. The caller owns the string and gives it back through LocalFree.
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
    // The terminator needs room too: a text of 5 characters wants a size of at least 6. A text
    // that does not fit is refused, not cut. The returned length leaves the terminator out.
    if (size <= length) {
        errno = ERANGE;
        return 0;
    }
    std::memcpy(buffer, found, length + 1);
    return static_cast<DWORD>(length);
}

HLOCAL LocalFree(HLOCAL memory) {
    // Pairs with the malloc in FormatMessageA. A null pointer is accepted, and null is the result
    // that means success.
    std::free(memory);
    return nullptr;
}

} // namespace taupier::platform
