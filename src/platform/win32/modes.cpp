// Display modes through XRandR, and the original mode put back however the program ends.
#include "windowstate.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace taupier::platform {

using namespace win32;

namespace {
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

// Reads (or writes) exactly size bytes. Xlib keeps its connections non-blocking, so a socket
// not ready yet is waited on, five seconds at most: a server that hangs must not keep the
// process alive. Async-signal-safe.
bool transferFully(int socket, uint8_t* bytes, size_t size, bool reading) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = reading ? read(socket, bytes + done, size - done)
                            : write(socket, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd ready = {socket, static_cast<short>(reading ? POLLIN : POLLOUT), 0};
            int waited;
            while ((waited = poll(&ready, 1, 5000)) < 0 && errno == EINTR) {
            }
            if (waited == 1 && !(ready.revents & (POLLERR | POLLNVAL))) continue;
        }
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Sends the prepared request and waits for its answer, so the mode is back before the process
// ends; async-signal-safe.
void restoreModeFromSignal() {
    if (!restoreConnection) return;
    int socket = ConnectionNumber(restoreConnection);
    if (!transferFully(socket, reinterpret_cast<uint8_t*>(&restoreRequest), sizeof restoreRequest,
                       false))
        return;
    // The server may send events to every client (a keyboard mapping change, say) before the
    // answer: they are skipped, so the process ends only once the mode is back.
    constexpr uint8_t errorCode = 0, replyCode = 1, genericEventCode = 35;
    uint8_t answer[32];
    for (;;) {
        if (!transferFully(socket, answer, sizeof answer, true)) return;
        if (answer[0] == errorCode || answer[0] == replyCode) return;
        if (answer[0] == genericEventCode) {
            uint32_t extraUnits;
            std::memcpy(&extraUnits, answer + 4, sizeof extraUnits);
            for (uint32_t k = 0; k < extraUnits; ++k)
                if (!transferFully(socket, answer, 4, true)) return;
        }
    }
}

// Puts the mode back, then lets the signal end the program as it would have: the action it had
// before is restored and the signal raised again, so the exit status still names the signal. A
// fault returns to its instruction instead, which faults again.
void restoreModeOnSignal(int signal, siginfo_t* info, void*) {
    int savedErrno = errno;
    if (getpid() == modeChanger) restoreModeFromSignal();
    for (size_t k = 0; k < endingSignalCount; ++k)
        if (endingSignals[k] == signal) sigaction(signal, &actionsBefore[k], nullptr);
    // A signal another process or raise sent carries a code of 0 or less.
    bool fault = info && info->si_code > 0 &&
                 (signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL);
    if (!fault) raise(signal);
    errno = savedErrno;
}

// Signals the program ignores stay ignored.
void restoreModeOnEndingSignals(XRRScreenConfiguration* config) {
    prepareModeRestore(config);
    struct sigaction action = {};
    action.sa_sigaction = restoreModeOnSignal;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (size_t k = 0; k < endingSignalCount; ++k) {
        sigaction(endingSignals[k], nullptr, &actionsBefore[k]);
        bool ignored =
            !(actionsBefore[k].sa_flags & SA_SIGINFO) && actionsBefore[k].sa_handler == SIG_IGN;
        if (!ignored) sigaction(endingSignals[k], &action, nullptr);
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

} // namespace taupier::platform
