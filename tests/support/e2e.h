// Playing the real game binary in a real X window: start it, find its window, send it real
// input through xdotool and read its pixels back.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// An X window id, kept free of the X headers whose macros clash with the test framework's.
using Window = unsigned long;

struct Rgb {
    int r, g, b;
};

// An image of the Images folder as RGB texels, to know what the window should show of it.
struct ImageTexels {
    int width = 0, height = 0;
    std::vector<Rgb> rgb; // top row first
    Rgb at(int x, int row) const { return rgb[static_cast<size_t>(row) * width + x]; }
};
// The image of the Images folder with this name, decoded once per test process; throws when it
// cannot be decoded.
const ImageTexels& imageTexels(const std::string& name);

struct GameWindow {
    pid_t pid = -1;
    Window window = 0;
    int width = 0, height = 0;
    std::string folder; // where it started, and counts its frames
};

// Starts the game binary in the given folder; its process id. It is killed when the test
// process ends.
pid_t launchGame(const std::string& folder);
// Starts the game binary in the given folder and waits until its window has drawn a frame;
// throws, the game killed, when no window or no frame comes.
GameWindow startGame(const std::string& folder);
// The programs launched from now on keep their settings in this folder (their XDG_CONFIG_HOME);
// "" leaves XDG_CONFIG_HOME as the test process has it.
void keepSettingsIn(const std::string& configHome);
// From now on each launch gets a fresh empty XDG_CONFIG_HOME, as before any keepSettingsIn.
void freshSettingsForEachLaunch();
// Starts a program (path first, then its arguments) in the given folder; its process id.
pid_t launchProgram(const std::string& folder, const std::vector<std::string>& command);
// Starts a program that runs the game, as startGame does the binary itself.
GameWindow startProgram(const std::string& folder, const std::vector<std::string>& command);
// The top-level window with exactly this title, waiting up to the given seconds; 0 when none.
Window findWindow(const std::string& title, double seconds);
// The title of a window.
std::string windowTitle(Window window);
// Waits for the process to end: its exit status, or -1 (and kills it) after the timeout.
int waitForExit(pid_t pid, double seconds);
// The exit status of a process that has ended, reaping it; -1 while it runs.
int exitStatus(pid_t pid);
// Runs xdotool with the arguments; false when it failed.
bool xdotool(const std::string& arguments);
// Moves the pointer to a point of the logical picture (y upwards from the window's bottom).
void pointAt(const GameWindow& game, int x, int y);
// Resizes the window and waits for the game to draw at the new size; points keep addressing the
// logical picture scaled into it.
void resizeWindow(GameWindow& game, int width, int height);
// Reads the window's size again, after the window manager has changed it.
void readWindowSize(GameWindow& game);
// The window pixel, from the top-left, that shows the middle of the logical point (x, y), with
// the picture scaled whole into the window: the largest scale that fits, centred.
void windowPixelOf(const GameWindow& game, double x, double y, int& windowX, int& windowY);
// Moves the pointer to a window pixel, counted from the top-left.
void pointAtWindowPixel(const GameWindow& game, int x, int y);
// Colour of a window pixel, counted from the top-left.
Rgb windowPixel(const GameWindow& game, int x, int y);
// Presses and releases a mouse button in one xdotool run, the given seconds apart.
void clickBriefly(int button, double seconds);
// Presses a mouse button (1 left, 3 right), holds it for the given seconds, releases it.
void holdButton(int button, double seconds);
// Sets this process's environment so that the programs it starts count the frames they run and
// the pictures they show into a file of the folder (call it in a child, before it runs the program,
// to leave the test process's own environment alone); framesShown reads them. The programs
// launchProgram starts count theirs into their folder without it.
void countFramesInto(const std::string& folder);
// The pictures a program counting into the folder has shown (its buffer swaps) so far; 0 before
// the first. A frame whose picture is the one on screen shows none.
long long framesShown(const std::string& folder);
// The frames that program has run so far, each ended by its redisplay request whether or not it
// showed a picture; 0 before the first.
long long framesRun(const std::string& folder);
// Waits up to the seconds for that program to run the given number of frames more: events sent
// before the call have then been taken by a frame, and its picture is on screen. False when they
// did not come.
bool waitForFrames(const std::string& folder, int frames, double seconds = 30);
// Runs the xdotool actions while the game's frames are held back (its process stopped), so that
// every event they make reaches the game between two of its frames.
void betweenTwoFrames(const GameWindow& game, const std::string& actions);
// Gives the window the keyboard focus and types a key through the X test extension.
void pressKey(const GameWindow& game, const std::string& key);
// Colour of the window pixel showing a point of the logical picture.
Rgb pixelAt(const GameWindow& game, int x, int y);
// Waits up to the given seconds for the pixel to match the colour within the tolerance.
bool waitForPixel(const GameWindow& game, int x, int y, Rgb colour, int tolerance, double seconds);
// The window's pixels, row by row from the top; empty when the window cannot be read.
std::vector<Rgb> windowPicture(const GameWindow& game);
// True once a window manager has announced itself on the test's X server.
bool windowManagerRunning();
// The names of the window manager's states of the window (_NET_WM_STATE).
std::vector<std::string> windowStates(const GameWindow& game);
// The window's picture as a binary PPM image; empty when it cannot be read.
std::string screenshotPpm(const GameWindow& game);
// Writes the window's picture to the path as a binary PPM image.
bool saveScreenshot(const GameWindow& game, const std::string& path);
// Asks the window to close, as a window manager's close button does.
void requestClose(const GameWindow& game);
// Sleeps for the given seconds.
void pause(double seconds);
// A fresh folder holding a link to the game's Images folder, removed when the test process ends.
std::string folderWithImages();
// A fresh empty folder, removed when the test process ends.
std::string emptyFolder();
