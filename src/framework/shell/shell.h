// Application shell: the window and its frame loop, polled mouse and keyboard, frame clock.
#pragma once
#include <cstdint>
#include <string>

namespace taupier {

// The application record: the logical window size every drawing uses.
struct App {
    int windowWidth;
    int windowHeight;
};

// Pointer and buttons as seen by this frame; positions in logical coordinates, y upwards.
struct MouseState {
    int x, y;         // y counts up from the bottom; mouseRay takes windowHeightF - y
    int prevX, prevY; // -1 until known
    int leftFrames, rightFrames, middleFrames;
    int rawX, rawY; // last values stored by a callback; rawX -1 until one ran
    bool leftDown, rightDown, middleDown;
    int wheel;
    // A press since the last frame, kept until a frame has counted it: a click that ends
    // before the next frame is still held for that one frame.
    bool leftPressed, rightPressed, middlePressed;
};

// The frame clock and the keyboard snapshot share one record.
struct FrameClock {
    float fps;
    float deltaSeconds;
    unsigned char currentKeys[256];
    float lastSampleMs;
    float nowMs;
    float previousFrameMs;
    int framesSinceSample;
    unsigned char previousKeys[256];
    int64_t counterFrequency;
    int64_t startCounter;
    int64_t lastCounter;
};
using KeyboardState = FrameClock;

// Key codes: the Windows virtual-key codes that index keyFrames, as the keyboard table gives them.
// Letters and digits are their capital letter's and digit's character code.
constexpr int keyBackspace = 8, keyTab = 9, keyEnter = 13, keyEscape = 27, keySpace = 32;
// The modifiers' generic codes, set while either side is down, then each side's own.
constexpr int keyShift = 16, keyControl = 17, keyAlt = 18;
// Each side's modifier codes.
constexpr int keyLeftShift = 160, keyRightShift = 161, keyLeftControl = 162, keyRightControl = 163,
              keyLeftAlt = 164, keyRightAlt = 165; // right Alt: AltGr too
// Pause, Caps Lock, the two system keys and the context-menu key.
constexpr int keyPause = 19, keyCapsLock = 20, keyLeftSuper = 91, keyRightSuper = 92, keyMenu = 93;
// The editing and paging keys.
constexpr int keyPageUp = 33, keyPageDown = 34, keyEnd = 35, keyHome = 36, keyInsert = 45,
              keyDelete = 46;
// The arrow keys.
constexpr int keyLeft = 37, keyUp = 38, keyRight = 39, keyDown = 40;
// The digit row's keys.
constexpr int key0 = '0', key1 = '1', key2 = '2', key3 = '3', key4 = '4', key5 = '5', key6 = '6',
              key7 = '7', key8 = '8', key9 = '9';
// The letter keys, whatever case they type.
constexpr int keyA = 'A', keyB = 'B', keyC = 'C', keyD = 'D', keyE = 'E', keyF = 'F', keyG = 'G',
              keyH = 'H', keyI = 'I', keyJ = 'J', keyK = 'K', keyL = 'L', keyM = 'M', keyN = 'N',
              keyO = 'O', keyP = 'P', keyQ = 'Q', keyR = 'R', keyS = 'S', keyT = 'T', keyU = 'U',
              keyV = 'V', keyW = 'W', keyX = 'X', keyY = 'Y', keyZ = 'Z';
// The function keys.
constexpr int keyF1 = 112, keyF2 = 113, keyF3 = 114, keyF4 = 115, keyF5 = 116, keyF6 = 117,
              keyF7 = 118, keyF8 = 119, keyF9 = 120, keyF10 = 121, keyF11 = 122, keyF12 = 123;
// The keypad with Num Lock on or off; its Enter key gives keyEnter.
constexpr int keyNumpad0 = 96, keyNumpad1 = 97, keyNumpad2 = 98, keyNumpad3 = 99, keyNumpad4 = 100,
              keyNumpad5 = 101, keyNumpad6 = 102, keyNumpad7 = 103, keyNumpad8 = 104,
              keyNumpad9 = 105;
// The keypad's operators and decimal point, and Num Lock.
constexpr int keyNumpadMultiply = 106, keyNumpadAdd = 107, keyNumpadSubtract = 109,
              keyNumpadDecimal = 110, keyNumpadDivide = 111, keyNumLock = 144;
// Punctuation keys by their place, named as the desktop names them; what each carries depends on
// the layout. Unshifted, on the US, French and German layouts:
constexpr int keyOem1 = 186, // ;   $   u umlaut
    keyOemPlus = 187,        // =   =   +
    keyOemComma = 188,       // ,   ,   ,
    keyOemMinus = 189,       // -   (none: its digit row has the minus on the 6)   -
    keyOemPeriod = 190,      // .   ;   .
    keyOem2 = 191,           // /   :   #
    keyOem3 = 192,           // `   u grave   o umlaut
    keyOem4 = 219,           // [   )   sharp s
    keyOem5 = 220,           // backslash   *   ^
    keyOem6 = 221,           // ]   ^   acute accent
    keyOem7 = 222,           // '   superscript 2   a umlaut
    keyOem8 = 223,           // (none)   !   (none)
    keyOem102 = 226;         // <, the key between the left Shift and the row's first letter

extern App app;
extern float windowWidthF, windowHeightF;
extern MouseState mouse;
extern FrameClock frameClock; // also the program's KeyboardState
extern int keyFrames[256];    // frames each key has been down; 1 = pressed this frame
extern float frameTimeMs;     // this frame's time stamp, milliseconds since start-up
extern int screenWidth, screenHeight;

// Opens the double-buffered window with its GL context and registers the callbacks.
void createWindow(App& app, int width, int height, const std::string& title);
// Registers what each frame draws between the clear and the swap; until then frames draw nothing.
void setScene(void (*drawScene)());
// Registers the work each frame does after the mouse update and before the clear (the sound
// system registers its update when it starts); until then frames do none.
void setFrameUpdate(void (*update)());
// Hands control to the frame loop for good.
[[noreturn]] void runMainLoop(App& app);
// True when the window has been hidden (minimised, or taken off the screen) since the last call,
// or is hidden now: no frame may be drawn while it is, so a frame cannot see it for itself.
bool windowWasHidden();
// Internal: the GLUT window's reshape callback, which createWindow registers.
// Window resize: viewport to the window, projection to the logical size.
void onReshape(int width, int height);
// Pixels of the picture being drawn per logical unit, across and up: a GLUT window's stretch of
// the logical size to its own, or 1 where frames are drawn at the logical size (the window has
// it, frames are shown as one picture, or the window is the native one, whose size is logical).
// Viewports count pixels; the mouse, printText and the 2D views count logical units.
void drawingScale(float& across, float& up);
// Internal: the GLUT window's display callback, which runMainLoop drives.
// One frame: clock, keyboard, mouse, the registered update (sound), clear, the registered
// scene, swap, next redisplay; clear, scene and swap only when the picture changed where
// unchanged frames are skipped.
void onDisplay();

// Where the logical picture lands in a window of the given pixel size: the largest uniform scale
// at which it fits, centred; x and y of its bottom-left corner from the window's bottom-left.
struct FramePlacement {
    int x, y, width, height;
};
FramePlacement placeFrame(int windowWidth, int windowHeight);
// From now on each frame is drawn at the logical size into an offscreen picture that is shown
// scaled whole where placeFrame puts it, the margins black, and the pointer maps back through the
// same placement. False where the GL offers no framebuffer objects: frames then keep filling the
// window as before, as they do from the first one whose framebuffer the GL refuses.
bool showFramesAsOnePicture();
// True once frames are shown as one picture.
bool framesShownAsOnePicture();
// The logical point, y upwards, under the window pixel (x, y) counted from the top-left, where
// frames are shown as one picture; false in the margins.
bool pictureAt(int x, int y, int windowWidth, int windowHeight, int& logicalX, int& logicalY);
// Starts a frame in a window of the given pixel size: offscreen at the logical size when frames
// are shown as one picture and the window has another size; in the window itself otherwise.
void beginFrame(int windowWidth, int windowHeight);
// Ends a frame: a frame drawn offscreen is drawn into the window of the given size where it is
// placed, on black.
void presentFrame(int windowWidth, int windowHeight);

// One 2D drawing call of a frame, kept while frames skip unchanged pictures: the operation that
// makes it into GL and all its picture depends on. Two calls alike draw alike.
struct DrawCall {
    void (*replay)(const DrawCall& call); // makes the call into GL as it was asked for
    const void* source = nullptr;         // the texture or font record drawn with; null for none
    int32_t sourceState[4] = {};          // the fields of the source that its pixels depend on
    float values[5] = {};                 // position, scales or colour
    std::string text;                     // the text drawn; empty for a sprite or a colour
    bool repeatable = true; // false when it draws with GL state an earlier frame left
};
// From now on (after createWindow) a frame keeps its drawing calls instead of drawing them, and
// draws and swaps only when they differ from those of the picture on screen; its clock, input,
// update and scene run as before. Only for programs that draw through drawSprite,
// drawSpriteStretched, printText and setDrawColour alone. Off again with false.
void skipUnchangedFrames(bool on);
// The slot this frame's next drawing call is kept in, to be filled in by the caller instead of
// drawing; null when calls draw into GL at once (no frame is being kept, or it is replayed).
DrawCall* keepDrawCall();
// Sets the colour that tints the sprites and texts drawn next; kept like them.
void setDrawColour(float r, float g, float b);
// The next frame draws and swaps whatever its calls: the picture on screen was lost or resized.
void redrawNextFrame();
// Draws a frame of the scene into a window of the given pixel size (begin, clear, scene,
// present); where unchanged frames are skipped the scene's calls are kept and drawn only when
// they differ from the picture on screen. True when it drew: the frame is then to be swapped.
bool drawFrame(int windowWidth, int windowHeight, void (*scene)());

// Internal: the GLUT window's callbacks, which createWindow registers.
// Mouse button callback: button 0 left, 1 middle, 2 right; state 0 down, 1 up.
void onMouseButton(int button, int state, int x, int y);
// Internal: the GLUT window's callback, which createWindow registers.
// Pointer motion callback, with or without a button held.
void onMouseMotion(int x, int y);
// A button went down or up (0 left, 1 middle, 2 right; others are ignored), from any window.
void setMouseButton(MouseState& m, int button, bool down);

// Turns the stored pointer and button flags into this frame's position and counters.
void updateMouse(MouseState& m);
// Takes the key snapshot and counts the frames of every key.
void updateKeyboard(KeyboardState& k);
// Clears the frame counts and takes the current snapshot as the previous one.
void resetKeyboard(KeyboardState& k);
// True when any key from 0 to 254 is down or was just pressed.
bool anyKeyHeld();
// The lowest key code pressed this frame, optionally skipping the modifiers; 0 when none.
int firstKeyPressed(bool ignoreModifiers);
// Note index 0 to 34 of a key on the two piano rows; -1 for any other key.
int keyToSemitone(int code);

// Whole milliseconds since the clock started.
float elapsedMs(FrameClock& clock);
// Starts the clock.
void initClock(FrameClock& clock);
// Advances the clock by one frame: time stamp, clamped step, frames per second.
void updateClock(FrameClock& clock);
// Internal: initFramework makes this call.
// The shell's start-up: clock, keyboard, screen size, mouse.
void initInputAndClock();

} // namespace taupier
