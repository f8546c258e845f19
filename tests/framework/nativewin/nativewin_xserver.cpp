/*
 * Runs a private Xvfb server, and an openbox window manager if asked, for the calling test
 * process, then inspects and drives windows there over a connection of its own, the probe.
 * Starting the server also sets DISPLAY, so the program under test has to open its own display
 * afterwards. The first start decides whether the server has RANDR, and later starts reuse that
 * server. Helpers that reach the probe through display() throw until it is open. Input and window
 * requests end in XSync, so the server has processed them on return, but the program may not yet
 * have handled the resulting events.
 */
#include "nativewin_xserver.h"
#include "support.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {
// Stays -1 until a fork succeeds. The tests for > 0 matter because kill(-1, ...) would signal
// every process the user may signal.
pid_t serverPid = -1;
pid_t ownerPid = -1;
// Kept apart from the program's connections, which lets noteErrors tell their errors from its own.
Display* probe = nullptr;

// Only the process that started the server stops it: subprocesses of a test exit through the
// same handlers.
void stopServer() {
    if (serverPid > 0 && getpid() == ownerPid) {
        kill(serverPid, SIGTERM);
        waitpid(serverPid, nullptr, 0);
    }
}

// Either trace counts as taken, the socket or the lock file. startServer uses this both to find a
// free number and to notice that its own server has come up.
bool displayTaken(int n) {
    return access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) == 0 ||
           access(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), F_OK) == 0;
}

// Errors on the program's own connections, which would end a real run at once.
std::string programErrors;

// The probe's own requests may fail harmlessly (a window gone while it is looked up); any other
// connection's error is the program's and is kept for the test to report.
int noteErrors(Display* display, XErrorEvent* error) {
    if (display == probe) return 0;
    char text[160] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    // Errors add up, one per line, until programXErrors collects them. A bad XDestroyWindow, for
    // example, adds "BadWindow (invalid Window parameter) (request 4.0)".
    programErrors += std::string(text) + " (request " + std::to_string(error->request_code) + "." +
                     std::to_string(error->minor_code) + ")\n";
    return 0;
}

// A second screen size the server offers besides its own, for real mode switches.
void addMode(Display* display) {
    Window root = DefaultRootWindow(display);
    XRRScreenResources* resources = XRRGetScreenResources(display, root);
    if (!resources || resources->noutput < 1) return;
    XRRModeInfo mode = XRRModeInfo();
    char name[] = "1024x768";
    mode.width = 1024;
    mode.height = 768;
    // The totals equal the visible size, so there is no blanking and the refresh rate is dotClock
    // / (hTotal * vTotal) = 60 Hz.
    mode.hTotal = 1024;
    mode.vTotal = 768;
    mode.dotClock = 60ul * 1024 * 768;
    mode.name = name;
    mode.nameLength = static_cast<unsigned>(std::strlen(name));
    RRMode id = XRRCreateMode(display, root, &mode);
    // A created mode belongs to no output, and a client can switch to it only once it is attached
    // to one.
    XRRAddOutputMode(display, resources->outputs[0], id);
    XRRFreeScreenResources(resources);
    XSync(display, False);
}

Display* display() {
    if (!probe) throw std::runtime_error("no private X server");
    return probe;
}

Atom atom(const char* name) {
    return XInternAtom(display(), name, False);
}

// The monotonic clock keeps timeouts right when the wall clock is changed.
double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Depth-first search that tests the parent before its children, so it also finds windows a window
// manager has put inside a frame. A window that vanishes during the walk counts as having no
// match. An empty name matches the first window without a name.
unsigned long searchTree(Window parent, const std::string& name) {
    if (windowName(parent) == name) return parent;
    Window root, up, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display(), parent, &root, &up, &children, &count)) return 0;
    unsigned long found = 0;
    for (unsigned k = 0; k < count && !found; ++k)
        found = searchTree(children[k], name);
    if (children) XFree(children);
    return found;
}
} // namespace

namespace {
bool serverHasModes = true;

// Picks a free display number, forks Xvfb and waits until the probe connects. O_CLOEXEC on the
// lock matters: a flock lasts until every inherited copy of the descriptor is closed, so without
// it the server would hold the lock for its whole life.
void startServer(bool withModes) {
    // Servers started side by side would race for one display number.
    int lock = open("/tmp/.taupier-xvfb-start.lock", O_CREAT | O_RDWR | O_CLOEXEC, 0666);
    if (lock >= 0) flock(lock, LOCK_EX);
    // With 140 and 141 taken, for example, the server becomes ":142".
    int number = 140;
    while (displayTaken(number))
        ++number;
    std::string name = ":" + std::to_string(number);
    ownerPid = getpid();
    serverPid = fork();
    if (serverPid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM); // a test that crashes takes its server along
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        // A null here ends the execlp argument list early, so "RANDR" is not passed. Otherwise the
        // list ends in "-extension RANDR", which switches the extension off.
        const char* withoutModes = withModes ? nullptr : "-extension";
        execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               "-noreset", withoutModes, "RANDR", static_cast<char*>(nullptr));
        // _exit skips the exit handlers and stdio buffers copied from the parent.
        _exit(127);
    }
    std::atexit(stopServer);
    setenv("DISPLAY", name.c_str(), 1);
    // Waits up to about 10 seconds (400 * 0.025), but gives up at once when the server has exited,
    // because waitpid then no longer returns 0.
    for (int k = 0; k < 400 && !probe && waitpid(serverPid, nullptr, WNOHANG) == 0; ++k) {
        if (displayTaken(number)) probe = XOpenDisplay(name.c_str());
        if (!probe) pause(0.025);
    }
    // Closing releases the lock. The server's files exist by now, so the next starter sees this
    // number as taken.
    if (lock >= 0) close(lock);
    if (!probe) throw std::runtime_error("Xvfb did not start on " + name);
    XSetErrorHandler(noteErrors);
    serverHasModes = withModes;
    if (withModes) addMode(probe);
}
} // namespace

namespace {
pid_t managerPid = -1;

void stopWindowManager() {
    if (managerPid > 0 && getpid() == ownerPid) {
        kill(managerPid, SIGTERM);
        waitpid(managerPid, nullptr, 0);
    }
}

// A window manager that follows the EWMH standard sets this property on the root window, so its
// presence shows that one is running.
bool windowManaged() {
    Atom type;
    int format = 0;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    XGetWindowProperty(display(), DefaultRootWindow(display()), atom("_NET_SUPPORTING_WM_CHECK"), 0,
                       1, False, XA_WINDOW, &type, &format, &count, &after, &data);
    if (data) XFree(data);
    return count > 0;
}
} // namespace

// Starting the server first also sets ownerPid, which stopWindowManager checks. Since exit
// handlers run in reverse order, the window manager is stopped before its server.
void startWindowManager() {
    startPrivateServer();
    if (managerPid > 0) return;
    // Its log and settings stay out of the user's home.
    std::string home = makeTempFolder("taupier-wm-");
    managerPid = fork();
    if (managerPid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::atexit(stopWindowManager);
    // Waits up to about 20 seconds (1000 * 0.02), or until openbox exits.
    for (int k = 0; k < 1000 && !windowManaged() && waitpid(managerPid, nullptr, WNOHANG) == 0; ++k)
        pause(0.02);
    if (!windowManaged()) throw std::runtime_error("openbox did not start");
}

// Asks the xrandr tool, which connects by way of DISPLAY, and turns "current 1280 x 1024" into
// "1280x1024". The result is empty when no such line is printed.
std::string xrandrScreenSize() {
    FILE* pipe = popen("xrandr --current 2>/dev/null", "r");
    if (!pipe) return "";
    char line[512];
    std::string size;
    while (std::fgets(line, sizeof line, pipe)) {
        int width = 0, height = 0;
        const char* current = std::strstr(line, " current ");
        if (current && std::sscanf(current, " current %d x %d", &width, &height) == 2)
            size = std::to_string(width) + "x" + std::to_string(height);
    }
    pclose(pipe);
    return size;
}

void startPrivateServer() {
    if (!probe) startServer(true);
}

// While the server is held, any helper that waits for a reply blocks, so release it before using
// them or exiting.
void holdPrivateServer(bool held) {
    if (serverPid > 0) kill(serverPid, held ? SIGSTOP : SIGCONT);
}

// Returns false when a server with modes was already running, since it is not replaced.
bool startPrivateServerWithoutModes() {
    if (!probe) startServer(false);
    return !serverHasModes;
}

Geometry windowGeometry(unsigned long window) {
    XSync(display(), False);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display(), window, &attributes)) return {-1, -1, -1, -1};
    int x = 0, y = 0;
    Window child;
    // The attributes give a position relative to the parent, which may be a window manager's
    // frame, so the origin is translated to root coordinates.
    XTranslateCoordinates(display(), window, DefaultRootWindow(display()), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

Geometry screenGeometry() {
    return windowGeometry(DefaultRootWindow(display()));
}

std::string windowName(unsigned long window) {
    char* name = nullptr;
    if (!XFetchName(display(), window, &name) || !name) return "";
    std::string text = name;
    XFree(name);
    return text;
}

namespace {
// The 32-bit items of a window property; empty when it is missing.
std::vector<long> property(unsigned long window, const char* name) {
    XSync(display(), False);
    Atom type;
    int format = 0;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    XGetWindowProperty(display(), window, atom(name), 0, 64, False, AnyPropertyType, &type, &format,
                       &count, &after, &data);
    std::vector<long> items;
    if (data && format == 32) {
        // Xlib hands over format 32 items as an array of long, even where long has 64 bits.
        const long* values = reinterpret_cast<const long*>(data);
        items.assign(values, values + count);
    }
    if (data) XFree(data);
    return items;
}
} // namespace

// The third item holds the decoration flags; -1 means the property is missing or too short.
long motifDecorations(unsigned long window) {
    std::vector<long> hints = property(window, "_MOTIF_WM_HINTS");
    return hints.size() >= 3 ? hints[2] : -1;
}

bool fullscreenState(unsigned long window) {
    long fullscreen = static_cast<long>(atom("_NET_WM_STATE_FULLSCREEN"));
    for (long state : property(window, "_NET_WM_STATE"))
        if (state == fullscreen) return true;
    return false;
}

bool windowViewable(unsigned long window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display(), window, &attributes) &&
           attributes.map_state == IsViewable;
}

unsigned long focusWindow() {
    Window focus = 0;
    int revert;
    XGetInputFocus(display(), &focus, &revert);
    return focus;
}

// The context must be current on the calling thread. Its config id is looked up again to read the
// attribute from the matching config.
bool currentContextDoubleBuffered() {
    Display* glDisplay = glXGetCurrentDisplay();
    GLXContext context = glXGetCurrentContext();
    if (!glDisplay || !context) return false;
    int configId = 0, count = 0, doubleBuffered = 0;
    glXQueryContext(glDisplay, context, GLX_FBCONFIG_ID, &configId);
    int wanted[] = {GLX_FBCONFIG_ID, configId, None};
    GLXFBConfig* configs = glXChooseFBConfig(glDisplay, DefaultScreen(glDisplay), wanted, &count);
    if (count > 0) glXGetFBConfigAttrib(glDisplay, configs[0], GLX_DOUBLEBUFFER, &doubleBuffered);
    if (configs) XFree(configs);
    return doubleBuffered != 0;
}

void* currentGlContext() {
    return glXGetCurrentContext();
}

// Searches at least once, even with a timeout of zero, and returns 0 when time runs out.
unsigned long findNamedWindow(const std::string& name, double seconds) {
    double end = now() + seconds;
    do {
        if (unsigned long found = searchTree(DefaultRootWindow(display()), name)) return found;
        pause(0.02);
    } while (now() < end);
    return 0;
}

// Looks at direct children only, unlike searchTree.
unsigned long childNamed(unsigned long parent, const std::string& name) {
    Window root, up, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display(), parent, &root, &up, &children, &count)) return 0;
    unsigned long found = 0;
    for (unsigned k = 0; k < count && !found; ++k)
        if (windowName(children[k]) == name) found = children[k];
    if (children) XFree(children);
    return found;
}

// Takes coordinates relative to the window: with its origin at (100, 50), the point (10, 20) moves
// the pointer to (110, 70).
void movePointer(unsigned long window, int x, int y) {
    Geometry at = windowGeometry(window);
    XTestFakeMotionEvent(display(), DefaultScreen(display()), at.x + x, at.y + y, CurrentTime);
    XSync(display(), False);
}

void movePointerOnScreen(int x, int y) {
    XTestFakeMotionEvent(display(), DefaultScreen(display()), x, y, CurrentTime);
    XSync(display(), False);
}

void pointerButton(int button, bool down) {
    XTestFakeButtonEvent(display(), static_cast<unsigned>(button), down, CurrentTime);
    XSync(display(), False);
}

// Sends the plain key without modifiers. For a shifted key, hold the modifier with pressKey around
// this call.
void typeKey(const std::string& keysymName) {
    KeyCode code = XKeysymToKeycode(display(), XStringToKeysym(keysymName.c_str()));
    XTestFakeKeyEvent(display(), code, True, CurrentTime);
    XTestFakeKeyEvent(display(), code, False, CurrentTime);
    XSync(display(), False);
}

void pressKey(const std::string& keysymName, bool down) {
    KeyCode code = XKeysymToKeycode(display(), XStringToKeysym(keysymName.c_str()));
    XTestFakeKeyEvent(display(), code, down, CurrentTime);
    XSync(display(), False);
}

void resizeFromOutside(unsigned long window, int width, int height) {
    XResizeWindow(display(), window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display(), False);
}

void destroyFromOutside(unsigned long window) {
    XDestroyWindow(display(), window);
    XSync(display(), False);
}

// Sends the message a window manager sends for its close button, so the program decides what
// happens, whereas destroyFromOutside leaves it no choice.
void requestClose(unsigned long window) {
    XEvent event = XEvent();
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom("WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(atom("WM_DELETE_WINDOW"));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display(), window, False, NoEventMask, &event);
    XSync(display(), False);
}

unsigned long windowPixel(unsigned long window, int x, int y) {
    XSync(display(), False);
    XImage* image = XGetImage(display(), window, x, y, 1, 1, AllPlanes, ZPixmap);
    // The mask keeps real pixels within 24 bits, so ~0ul cannot be mistaken for a colour.
    if (!image) return ~0ul;
    unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffff;
    XDestroyImage(image);
    return pixel;
}

std::string programXErrors() {
    // Errors arrive asynchronously, so the sync brings in those still pending on the current
    // context's connection before the list is read and cleared.
    if (Display* glDisplay = glXGetCurrentDisplay()) XSync(glDisplay, False);
    std::string errors = programErrors;
    programErrors.clear();
    return errors;
}

// Splits the time into whole seconds and nanoseconds: 1.25 becomes 1 and 250000000. A signal can
// end the sleep early.
void pause(double seconds) {
    timespec t{
        static_cast<time_t>(seconds),
        static_cast<long>((seconds - static_cast<double>(static_cast<time_t>(seconds))) * 1e9)};
    nanosleep(&t, nullptr);
}
