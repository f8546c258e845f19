/*
 * Starts a program, finds its window on the test's X server and then drives and observes it from
 * outside. Input goes through the xdotool command, pixels and window properties come over one
 * shared Xlib connection, and frame counts come from a log in the program's folder. startProgram
 * fills the GameWindow that the later calls take, so its folder, pid, window and size must stay
 * true to the running program. Launched pids go into one list: the calls that reap a program
 * strike it out, and an exit handler kills what is left.
 */
#include "e2e.h"
#include "picture.h"
#include "support.h"
#include "xserver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {
// Monotonic time, so a change of the system's clock can neither cut short nor stretch the
// deadlines built on it.
double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Depth first, each window tested before its children. An untitled window reads as "", so an empty
// title would match the first untitled one. A window that vanishes during the walk makes
// XQueryTree fail and counts as not found.
Window searchTree(Display* display, Window parent, const std::string& title) {
    if (windowTitle(parent) == title) return parent;
    Window root, up, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    Window found = 0;
    for (unsigned k = 0; k < count && !found; ++k)
        found = searchTree(display, children[k], title);
    if (children) XFree(children);
    return found;
}

} // namespace

namespace {
// A window that is not yet mapped cannot be read: that is an answer to wait on, not a reason
// to end the test process, as Xlib's default handler would.
int ignoreXError(Display*, XErrorEvent*) {
    // Xlib ignores this value; the failed call tells its caller through its own result, such as a
    // null XImage.
    return 0;
}
} // namespace

namespace {
// The connection is opened once, on first use, with up to 100 tries 0.05 s apart, so about 5 s. A
// failure is remembered too: later calls throw at once without trying again.
Display* testDisplay() {
    static Display* display = [] {
        // Must come before XOpenDisplay(nullptr), which takes the server's name from the DISPLAY
        // variable.
        usePrivateXServer();
        XSetErrorHandler(ignoreXError);
        Display* opened = nullptr;
        for (int k = 0; k < 100 && !opened; ++k) {
            opened = XOpenDisplay(nullptr);
            if (!opened) pause(0.05);
        }
        return opened;
    }();
    if (!display) throw std::runtime_error("cannot open the test's X server");
    return display;
}
} // namespace

// Each picture is decoded once and kept. The returned reference stays valid as more are added,
// because a std::map does not move its elements.
const ImageTexels& imageTexels(const std::string& name) {
    static std::map<std::string, ImageTexels> decoded;
    auto found = decoded.find(name);
    if (found != decoded.end()) return found->second;
    DecodedPicture picture = decodePicture(sourcePath("Images/" + name));
    if (picture.texels.empty()) throw std::runtime_error("cannot decode " + name);
    // The entry is made only after the decoding is known to have worked; made earlier, a failure
    // would leave an empty picture for the next call to find.
    ImageTexels& image = decoded[name];
    image.width = picture.width;
    image.height = picture.height;
    for (const Texel& texel : picture.texels)
        image.rgb.push_back({texel.r, texel.g, texel.b});
    return image;
}

// A window without a name and one that cannot be read both give "".
std::string windowTitle(Window window) {
    char* name = nullptr;
    if (!XFetchName(testDisplay(), window, &name) || !name) return "";
    std::string title = name;
    XFree(name);
    return title;
}

// Searches at least once, even with seconds at 0, and returns 0 when the time runs out.
Window findWindow(const std::string& title, double seconds) {
    double end = now() + seconds;
    do {
        Window w = searchTree(testDisplay(), DefaultRootWindow(testDisplay()), title);
        if (w) return w;
        pause(0.05);
    } while (now() < end);
    return 0;
}

namespace {
// Children not yet reaped; -1 marks one that has been. Entries are never erased, so the list is
// empty only before the first launch, which launchProgram uses to register killGames once.
std::vector<pid_t> games;

// The swap counter, linked into the folder: the preload list is split at spaces, and the
// folder's path has none whatever the path of the build.
std::string frameCounterIn(const std::string& folder) {
    std::string counter = folder + "/libswapcount.so";
    if (access(counter.c_str(), F_OK) != 0 && symlink(SWAPCOUNT_LIBRARY, counter.c_str()) != 0)
        throw std::runtime_error("cannot link the swap counter into " + folder);
    return counter;
}

// Needed after every reaping: the system may give the pid to another process, which killGames
// would then kill.
void forgetGame(pid_t pid) {
    for (pid_t& known : games)
        if (known == pid) known = -1;
}

// A program still running when the test process ends goes with it.
void killGames() {
    // The test for pid > 0 matters: kill(-1, ...) would signal every process the user may signal.
    for (pid_t pid : games)
        if (pid > 0 && kill(pid, SIGKILL) == 0) waitpid(pid, nullptr, 0);
}
} // namespace

namespace {
bool freshSettingsEachLaunch = true;
std::string chosenSettingsFolder;
} // namespace

// Lasts until freshSettingsForEachLaunch. With an empty configHome, launched programs inherit the
// XDG_CONFIG_HOME of the test process, if it has one.
void keepSettingsIn(const std::string& configHome) {
    freshSettingsEachLaunch = false;
    chosenSettingsFolder = configHome;
}

void freshSettingsForEachLaunch() {
    freshSettingsEachLaunch = true;
}

// The command needs at least the program, given as a path: execve does not search PATH, and a
// relative path is resolved in the folder. The pid comes back before the program is known to run;
// a failed start shows later as exit code 126 for the folder or 127 for the program.
pid_t launchProgram(const std::string& folder, const std::vector<std::string>& command) {
    testDisplay(); // the program starts on the test's own server
    // The game keeps its set-up where XDG_CONFIG_HOME says: never in the tester's own home.
    std::string configHome = freshSettingsEachLaunch ? emptyFolder() : chosenSettingsFolder;
    if (games.empty()) std::atexit(killGames);
    pid_t parent = getpid();
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    // Made before the fork: the child only changes folder and executes.
    std::vector<std::string> variables;
    // The old values are dropped, not just followed by new ones, since with two entries of one
    // name a lookup commonly finds the first.
    for (char** v = environ; *v; ++v)
        if ((configHome.empty() || std::strncmp(*v, "XDG_CONFIG_HOME=", 16) != 0) &&
            std::strncmp(*v, "LD_PRELOAD=", 11) != 0 &&
            std::strncmp(*v, "TAUPIER_SWAP_LOG=", 17) != 0)
            variables.push_back(*v);
    if (!configHome.empty()) variables.push_back("XDG_CONFIG_HOME=" + configHome);
    // Every program started here counts its frames, for the tests that wait for them.
    const char* preloaded = std::getenv("LD_PRELOAD");
    variables.push_back("LD_PRELOAD=" + frameCounterIn(folder) +
                        (preloaded && *preloaded ? ":" + std::string(preloaded) : ""));
    variables.push_back("TAUPIER_SWAP_LOG=" + folder + "/swaps.log");
    std::vector<char*> environment;
    // These pointers lead into the strings of variables, so nothing may be added to that vector
    // from here on.
    for (std::string& variable : variables)
        environment.push_back(&variable[0]);
    environment.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL); // nor does it outlive a test killed by a timeout
        // The death signal covers only a parent that dies after prctl. If it died between fork and
        // prctl, the child already has another parent and leaves here.
        if (getppid() != parent) _exit(1);
        if (chdir(folder.c_str()) != 0) _exit(126);
        execve(arguments[0], arguments.data(), environment.data());
        // _exit skips the exit handlers copied by the fork; killGames run in the child would kill
        // the test's other programs.
        _exit(127);
    }
    games.push_back(pid);
    return pid;
}

pid_t launchGame(const std::string& folder) {
    return launchProgram(folder, {TAUPIER_BINARY});
}

GameWindow startGame(const std::string& folder) {
    return startProgram(folder, {TAUPIER_BINARY});
}

// Returns only once a frame is visible. On either timeout the program is killed and reaped before
// the throw, so a failed start leaves nothing running.
GameWindow startProgram(const std::string& folder, const std::vector<std::string>& command) {
    GameWindow game;
    game.folder = folder;
    game.pid = launchProgram(folder, command);
    game.window = findWindow("02-Taupier", 20);
    if (!game.window) {
        // With 0 seconds the wait loop is skipped: the program is killed at once and reaped.
        waitForExit(game.pid, 0);
        throw std::runtime_error("the game opened no window titled 02-Taupier within 20 s");
    }
    // Wholly on screen, so that the whole picture can be read back.
    xdotool("windowmove --sync " + std::to_string(game.window) + " 0 0");
    XWindowAttributes attributes;
    XGetWindowAttributes(testDisplay(), game.window, &attributes);
    game.width = attributes.width;
    game.height = attributes.height;
    // The sky in the top-left corner is drawn by every frame; until the first one the window
    // is black. Start-up may be slow under the sanitizers.
    double end = now() + 30;
    while (now() < end) {
        Rgb p = pixelAt(game, 20, 740);
        // A black pixel sums to 0 and a failed read to -3, so both keep the loop waiting.
        if (p.r + p.g + p.b > 60) return game;
        pause(0.005);
    }
    waitForExit(game.pid, 0);
    throw std::runtime_error("the game window showed no frame within 30 s");
}

// Gives the exit code, or 128 plus the signal's number, so 139 for signal 11. A program still
// running at the deadline is killed and gives -1.
int waitForExit(pid_t pid, double seconds) {
    double end = now() + seconds;
    int status = 0;
    while (now() < end) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            forgetGame(pid);
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        pause(0.02);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    forgetGame(pid);
    return -1;
}

// Does not wait: -1 means still running, but also already reaped, so a program's status can be had
// only once.
int exitStatus(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid) return -1;
    forgetGame(pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Returns when xdotool has ended. A shell splits the string, and one string may chain several
// xdotool commands, as clickBriefly does.
bool xdotool(const std::string& arguments) {
    return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// Maps the 1024 by 768 picture, whose y counts upwards, to window pixels, whose y counts
// downwards, with the picture centred and its proportions kept. In a 1280 by 768 window the scale
// is 1 and left is 128, so (0.5, 767.5) becomes (128, 0).
void windowPixelOf(const GameWindow& game, double x, double y, int& windowX, int& windowY) {
    double scale = std::min(game.width / 1024.0, game.height / 768.0);
    int width = std::min(game.width, static_cast<int>(std::lround(1024 * scale)));
    int height = std::min(game.height, static_cast<int>(std::lround(768 * scale)));
    int left = (game.width - width) / 2, top = (game.height - height) / 2;
    windowX = left + static_cast<int>(x * width / 1024);
    windowY = top + static_cast<int>((768 - y) * height / 768);
}

void pointAtWindowPixel(const GameWindow& game, int x, int y) {
    xdotool("mousemove --window " + std::to_string(game.window) + " " + std::to_string(x) + " " +
            std::to_string(y));
}

void pointAt(const GameWindow& game, int x, int y) {
    int wx = 0, wy = 0;
    // The half aims at the pixel's centre. Without it, y = 0 would map to the row just below the
    // picture; at full size 0.5 gives row 767, the last one.
    windowPixelOf(game, x + 0.5, y + 0.5, wx, wy);
    pointAtWindowPixel(game, wx, wy);
}

void resizeWindow(GameWindow& game, int width, int height) {
    xdotool("windowsize --sync " + std::to_string(game.window) + " " + std::to_string(width) + " " +
            std::to_string(height));
    // The size asked for is taken as granted; readWindowSize fetches the one the server really
    // has.
    game.width = width;
    game.height = height;
    waitForFrames(game.folder, 2);
}

void readWindowSize(GameWindow& game) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(testDisplay(), game.window, &attributes)) return;
    game.width = attributes.width;
    game.height = attributes.height;
}

// One xdotool process does both press and release, so the hold is not lengthened by starting a
// second process, as it is in holdButton.
void clickBriefly(int button, double seconds) {
    xdotool("mousedown " + std::to_string(button) + " sleep " + std::to_string(seconds) +
            " mouseup " + std::to_string(button));
}

void holdButton(int button, double seconds) {
    xdotool("mousedown " + std::to_string(button));
    pause(seconds);
    xdotool("mouseup " + std::to_string(button));
}

// Changes the environment of the test process itself, for children started by other means than
// launchProgram, which sets its own child's log path.
void countFramesInto(const std::string& folder) {
    const char* preloaded = std::getenv("LD_PRELOAD");
    std::string preload =
        frameCounterIn(folder) + (preloaded && *preloaded ? ":" + std::string(preloaded) : "");
    setenv("LD_PRELOAD", preload.c_str(), 1);
    setenv("TAUPIER_SWAP_LOG", (folder + "/swaps.log").c_str(), 1);
}

namespace {
// The counts of the log: the time of the first swap, the swaps, the frames.
struct FrameLog {
    // The zeros stand for figures the log does not hold yet.
    long long firstSwapNs = 0, swaps = 0, frames = 0;
};

FrameLog readFrameLog(const std::string& folder) {
    std::istringstream log(readFileBytes(folder + "/swaps.log"));
    FrameLog counts;
    log >> counts.firstSwapNs >> counts.swaps >> counts.frames;
    return counts;
}
} // namespace

long long framesShown(const std::string& folder) {
    return readFrameLog(folder).swaps;
}

long long framesRun(const std::string& folder) {
    return readFrameLog(folder).frames;
}

// With 10 frames counted and 2 asked for, it waits for 13: frame 11 may be under way, 12 and 13
// begin afterwards.
bool waitForFrames(const std::string& folder, int frames, double seconds) {
    // The frame under way may have taken its events before these were sent: it does not count.
    long long wanted = framesRun(folder) + frames + 1;
    for (double end = now() + seconds; now() < end; pause(0.005))
        if (framesRun(folder) >= wanted) return true;
    return false;
}

namespace {
// True once the process has stopped on a signal.
bool stopped(pid_t pid) {
    std::string stat = readFileBytes("/proc/" + std::to_string(pid) + "/stat");
    // The state letter follows the name in brackets, as in "42 (a b) T 1". The name may itself
    // hold spaces and brackets, so the last bracket is the one to look for.
    size_t end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == 'T';
}
} // namespace

// SIGSTOP takes effect a little after kill returns, hence the wait for the stopped state, given up
// after 10 s. The actions must not depend on an answer from the game, which cannot give one until
// SIGCONT.
void betweenTwoFrames(const GameWindow& game, const std::string& actions) {
    kill(game.pid, SIGSTOP);
    for (double end = now() + 10; !stopped(game.pid) && now() < end;)
        pause(0.005);
    // xdotool waits for the server when it closes its connection: the events are queued for
    // the game before it runs again.
    xdotool(actions);
    XSync(testDisplay(), False);
    kill(game.pid, SIGCONT);
}

// Without a window argument, xdotool sends the key to whatever has the focus, so the focus must
// have arrived first.
void pressKey(const GameWindow& game, const std::string& key) {
    xdotool("windowfocus --sync " + std::to_string(game.window));
    xdotool("key " + key);
}

Rgb pixelAt(const GameWindow& game, int x, int y) {
    int wx = 0, wy = 0;
    windowPixelOf(game, x + 0.5, y + 0.5, wx, wy);
    return windowPixel(game, wx, wy);
}

// Window coordinates, counted from the top left. A failed read gives -1 in each part, which no
// real colour has.
Rgb windowPixel(const GameWindow& game, int x, int y) {
    XImage* image = XGetImage(testDisplay(), game.window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return {-1, -1, -1};
    unsigned long p = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    // Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7: 0x336699 gives 51,
    // 102, 153.
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
            static_cast<int>(p & 0xff)};
}

bool waitForPixel(const GameWindow& game, int x, int y, Rgb colour, int tolerance, double seconds) {
    double end = now() + seconds;
    do {
        Rgb p = pixelAt(game, x, y);
        if (std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
            std::abs(p.b - colour.b) <= tolerance)
            return true;
        pause(0.02);
    } while (now() < end);
    return false;
}

// Sends the message a window manager sends for its close button. The program decides what to do
// with it, so the caller still has to wait for the exit.
void requestClose(const GameWindow& game) {
    Display* display = testDisplay();
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = game.window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, game.window, False, NoEventMask, &event);
    // Xlib buffers requests; without the flush the message could stay in this process.
    XFlush(display);
}

// Splits the time for nanosleep: 2.5 becomes 2 s and 500000000 ns. A signal handled meanwhile ends
// the sleep early.
void pause(double seconds) {
    timespec t{static_cast<time_t>(seconds),
               static_cast<long>((seconds - static_cast<time_t>(seconds)) * 1e9)};
    nanosleep(&t, nullptr);
}

std::string folderWithImages() {
    std::string folder = makeTempFolder("taupier-play-");
    if (symlink(sourcePath("Images").c_str(), (folder + "/Images").c_str()) != 0)
        throw std::runtime_error("cannot link Images");
    return folder;
}

std::string emptyFolder() {
    return makeTempFolder("taupier-play-");
}

// Rows run from the top, so pixel (x, y) is at y * width + x. XGetImage refuses an area reaching
// outside the window, so a recorded size larger than the real one gives an empty result.
std::vector<Rgb> windowPicture(const GameWindow& game) {
    XImage* image = XGetImage(testDisplay(), game.window, 0, 0, static_cast<unsigned>(game.width),
                              static_cast<unsigned>(game.height), AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<Rgb> pixels;
    pixels.reserve(static_cast<size_t>(game.width) * static_cast<size_t>(game.height));
    for (int y = 0; y < game.height; ++y)
        for (int x = 0; x < game.width; ++x) {
            unsigned long p = XGetPixel(image, x, y);
            pixels.push_back({static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
                              static_cast<int>(p & 0xff)});
        }
    XDestroyImage(image);
    return pixels;
}

// Binary PPM: a text header, then three bytes a pixel. A 2 by 1 picture takes 11 bytes of header
// and 6 of colour.
std::string screenshotPpm(const GameWindow& game) {
    std::vector<Rgb> pixels = windowPicture(game);
    if (pixels.empty()) return "";
    std::string ppm =
        "P6\n" + std::to_string(game.width) + " " + std::to_string(game.height) + "\n255\n";
    for (const Rgb& p : pixels) {
        ppm += static_cast<char>(p.r);
        ppm += static_cast<char>(p.g);
        ppm += static_cast<char>(p.b);
    }
    return ppm;
}

bool saveScreenshot(const GameWindow& game, const std::string& path) {
    std::string ppm = screenshotPpm(game);
    if (ppm.empty()) return false;
    writeFileBytes(path, ppm);
    return true;
}

bool windowManagerRunning() {
    Display* display = testDisplay();
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Only the property's presence on the root window is tested; a window manager following the
    // EWMH convention sets it there.
    bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                    XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
                 count == 1;
    if (data) XFree(data);
    return found;
}

// Names such as _NET_WM_STATE_FULLSCREEN, at most 64 of them; empty when the property is absent or
// unreadable.
std::vector<std::string> windowStates(const GameWindow& game) {
    Display* display = testDisplay();
    Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<std::string> names;
    if (XGetWindowProperty(display, game.window, state, 0, 64, False, XA_ATOM, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 32) {
        // Xlib hands over format 32 data as an array of longs, 8 bytes each on 64-bit Linux, so it
        // must be read as Atom and not as 32-bit integers.
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long k = 0; k < count; ++k) {
            char* name = XGetAtomName(display, atoms[k]);
            if (name) names.push_back(name);
            if (name) XFree(name);
        }
    }
    if (data) XFree(data);
    return names;
}
