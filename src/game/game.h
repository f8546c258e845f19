// The game: rules and board model, board view, control panel and HUD, start-up and assets.
#pragma once
#include "graphics.h"
#include "shell.h"
#include "text.h"

#include <initializer_list>
#include <string>

using namespace taupier;

constexpr int maxColumns = 15;
constexpr int maxRows = 13;
// The longest time limit, in seconds: the largest multiple of 10 whose "Temps = ... secondes"
// line, and every line the countdown shows below it, stays inside its strip's frame in both
// layouts; a fourth digit runs into the frame in the game layout's font.
constexpr float longestTimeLimit = 990;

// How the last game ended.
enum class GameEnd { none, livesOut, timeOut, stopped, validated };

// The last game as it ended: its board's size, why it ended and its counts, shown until the next
// game starts whatever the settings become meanwhile.
struct GameResults {
    GameEnd end = GameEnd::none;
    int columns = 0, rows = 0;
    int placed = 0; // shovels on the board
    int good = 0;   // shovels on mines
    int mines = 0;
};

// Settings, the running game and the board; cell (i, j) is column i, row j.
struct GameState {
    int columns = 10;
    int rows = 10;
    int lives = 3;
    float timeLimit = 200.0f;
    int gamesStarted = 0;
    float livesLeft = 0;
    float timeLeft = 0;
    bool inGame = false;
    int uncoverCount = 0;
    int revealed[maxColumns][maxRows] = {};
    int mined[maxColumns][maxRows] = {};
    int shovel[maxColumns][maxRows] = {};
    GameResults results;
};

extern GameState game;

// Starts a game: full time, a fresh board with a mine on one cell in five.
void newGame();
// Runs a command id (0-7 settings, 8 start, 9 quit, 10 stop, 69 validate), then clamps the
// settings.
void runCommand(int id);
// Mines on the up to eight neighbours of the cell inside the current board.
int countNeighbourMines(int i, int j);
// Mines on the up to eight neighbours of the cell inside a board of the given size.
int countNeighbourMinesWithin(int i, int j, int columns, int rows);
// Uncovers the cell; the first uncover of a game is made safe, later mines cost a life.
void uncoverCell(int i, int j);
// Puts a shovel on the cell or takes it off.
void toggleShovel(int i, int j);
// Ends the game.
void stopGame();
// Ends the game and uncovers the whole board (the validate button).
void stopAndRevealAll();
// The countdown has run out: ends the game and uncovers the whole board.
void runOutOfTime();
// True when the last game ended by uncovering the whole board.
bool lastGameUncovered();

// The fifteen images by slot: 0 covered cell, 1 uncovered cell, 2 setup background, 3 mine,
// 4 game background, 5 minus, 6 plus, 7 start, 8 stop, 9 quit, 10 logo, 11 blank strip,
// 12 heart, 13 shovel, 14 validate.
constexpr int textureSlotCount = 15;
extern Texture textureSlots[textureSlotCount];
extern Font countFont; // neighbour counts on the board
extern Font hudFont;   // lines shown during a game, and the results
extern Font labelFont; // setting lines and the mouse-button legend

// Where each static initialiser of the start-up ran, counted from 1.
struct StartupOrder {
    int framework, countFont, hudFont, labelFont;
};
extern const StartupOrder startupOrder;

// Loads the image at the path into the slot of textureSlots.
void loadTextureSlot(App& app, const std::string& path, int slot, bool blackIsTransparent);
// Starts decoding the images and rasterising the fonts on a thread, for loadAssets to upload.
void startAssetDecoding();
// Loads the fifteen images and builds the three fonts; the first failure in their order ends
// through fatalError.
void loadAssets();
// Uploads the slot's pixels the first time it is shown, when they were kept back for it (the
// in-game background waits for the first game); nothing otherwise.
void uploadOnFirstShow(int slot);

// What the command line asks for; refused when an argument is no option (an empty one too),
// unknown then holds the first.
struct CommandLine {
    bool help = false;
    bool version = false;
    bool freshBoards = false;
    bool refused = false;
    std::string unknown;
};
// Reads the options -h or --help, -V or --version, and --fresh-boards.
CommandLine readCommandLine(int argc, char** argv);
// The help text: what the game is, its options and keys, the files it reads and writes.
std::string usageText();
// The absolute path of the working folder.
std::string workingFolder();
// Seeds the board generator from the clock, so that this run deals boards of its own.
void seedFreshBoards();

// Where the set-up is kept between runs: $XDG_CONFIG_HOME/taupier/settings.ini, else under
// ~/.config; empty when neither is known.
std::string settingsPath();
// Takes the set-up kept at the path, brought into range; a missing file leaves the first values.
// A damaged, unreadable or too large one is named on standard error (false), every valid value
// it holds taken, the others left at their first values.
bool readSettings(const std::string& path);
// Keeps the columns, rows, lives and time at the path (through its links), making its folders;
// a file the set-up was read from is left alone unless the set-up changed since, a damaged one
// kept first as path.damaged. False, the old file left and the reason named on standard error in
// one line, when it cannot (a read-only file, a full disk).
bool writeSettings(const std::string& path);

// The frame's picture: background, board, panel, and the help or the pause over them.
void drawScene();

// The keys of the whole window, before the board and the panel: F11 switches full screen; Escape
// leaves full screen, or ends the process in a window; F1 shows the help; Pause, or the window
// hidden, pauses a running game, and any key or click resumes it. While the help or the pause
// shows, and until the key or click that closed it is released, the board and the panel see no
// input.
void beginOverlays();
// True while the help or the pause shows: the countdown waits.
bool gameHeld();
// True while the game is paused: the board is not shown.
bool gamePaused();
// Draws the help or the pause over the picture and gives the input back to the frame counts.
void endOverlays();
// The keyboard's cell on the board; column -1 until the first arrow press places it.
struct BoardCursor {
    int column = -1, row = -1;
    bool shown = false; // from an arrow press until the pointer moves
};
extern BoardCursor boardCursor;

// Applies this frame's arrow presses and pointer motion to the cursor: the first arrow press
// shows it (in the middle of the board the first time), the next ones move it within the board.
void updateBoardCursor();
// Draws the board and applies the mouse to the cell under the pointer while a game runs, and the
// keys to the cursor's cell as the buttons would be: Space digs, P puts or takes off a shovel.
void drawBoard();
// A frame of a black and a white band just inside the rectangle: one of the two stands out from
// whatever it is drawn on. It marks the keyboard's cell and button.
void drawFocusFrame(float left, float bottom, float right, float top);
// While the frame's drawing calls are kept (the game skips unchanged pictures), keeps one of the
// game's own GL drawings as a call of up to five values, drawn later through replay, and returns
// true; false when the caller is to draw into GL now.
bool keptDrawing(void (*replay)(const DrawCall& call), std::initializer_list<float> values);
// Draws the panel and the HUD, runs its buttons and the countdown.
void drawPanel();
// A sprite that lights up under the pointer and runs its command on frames 1, 11, 21... of a press
// of the left button over it or of Enter while it has the focus (Tab, Shift+Tab), unless the press
// has already run another button's command; the focused button is framed.
void drawButton(int x, int y, int slot, float scale, int command);
