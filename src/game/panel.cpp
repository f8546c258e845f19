#include "game.h"

#include <GL/gl.h>

namespace {
constexpr int noCommand = -1;
// The command the current press of the left button first ran; only it repeats while held, so a
// press that started a game never stops it on the button that took the start button's place.
int pressCommand = noCommand;
// The same for the current press of Enter.
int enterCommand = noCommand;
// Whether this program saw the current press of Enter begin: a key already down when the window
// opened repeats nothing until it is pressed again.
bool enterPressSeen = false;
// The button Tab has walked the keyboard's focus to, by its command; none until the first Tab.
int focusCommand = noCommand;

// The buttons of each layout in the order Tab walks them: the settings' - and + line by line,
// then start or stop, validate, quit.
constexpr int setupOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
constexpr int gameOrder[] = {10, 69, 9};

// Whether Shift was down in the previous frame.
bool shiftLastFrame = false;

// Shift with this frame's Tab: down now, or let go in the frame that sees the Tab, so still held
// when Tab went down.
bool shiftWithTab() {
    bool shift = keyFrames[keyShift] > 0 || shiftLastFrame;
    shiftLastFrame = keyFrames[keyShift] > 0;
    return shift;
}

// Tab walks the focus forward over the layout's buttons, Shift+Tab backward; a focus whose button
// the layout does not show moves to the start or stop button, which share their place.
template <size_t count> void walkFocus(const int (&order)[count], int startOrStop, bool backward) {
    int at = -1;
    for (size_t k = 0; k < count; ++k)
        if (order[k] == focusCommand) at = static_cast<int>(k);
    if (focusCommand != noCommand && at < 0) {
        focusCommand = startOrStop;
        return;
    }
    if (keyFrames[keyTab] != 1) return;
    int step = backward ? -1 : 1, n = static_cast<int>(count);
    if (at < 0) at = step > 0 ? -1 : 0;
    focusCommand = order[(at + step + n) % n];
}

// The button Enter presses: the focused one, or the start button before Tab was first pressed.
int enterTarget() {
    return focusCommand != noCommand ? focusCommand : 8;
}

// Runs the command on frames 1, 11, 21... of a press, unless the press has already run another
// button's command; whether it ran.
bool pressButton(int frames, int& pressed, int command) {
    if (frames <= 0 || (frames - 1) % 10 != 0) return false;
    if (pressed != noCommand && pressed != command) return false;
    pressed = command;
    runCommand(command);
    return true;
}

// Why the last game ended, as the set-up screen says it. A hex escape would run on into a letter
// from a to f after it: the literal is split there.
const char* endText(GameEnd end) {
    switch (end) {
    case GameEnd::livesOut:
        return "Plus de vies : partie perdue";
    case GameEnd::timeOut:
        return "Temps \xE9"
               "coul\xE9 : partie finie";
    case GameEnd::stopped:
        return "Partie arr\xEAt\xE9"
               "e";
    case GameEnd::validated:
        return "Partie valid\xE9"
               "e";
    case GameEnd::none:
        break;
    }
    return "";
}

// The text of one panel line, built in a buffer kept from frame to frame: once it has grown to
// the longest line, a still panel takes nothing from the heap. Valid until the next call.
std::string& lineText(const char* words) {
    static std::string line;
    line.assign(words);
    return line;
}

// The words, a number and the words after it.
std::string& lineText(const char* words, int number, const char* after = "") {
    std::string& line = lineText(words);
    line += intToText(number);
    line += after;
    return line;
}

// The blank strip behind a line of text, placed by its bottom-left corner.
void drawStrip(float x, float y, float scaleX, float scaleY) {
    drawSpriteStretched(textureSlots[11], x, y, scaleX, scaleY);
}

// One mouse button's line of the legend: a violet strip, the text in white, the image it puts.
void drawLegend(float y, const char* text, int slot) {
    setDrawColour(0.6f, 0.4f, 1);
    drawStrip(740, y, 0.37f, 0.35f);
    setDrawColour(1, 1, 1);
    printText(labelFont, 750, y + 10, lineText(text), 1);
    drawSprite(textureSlots[slot], 975, y + 20, 0.34f);
}

void drawSettingLines() {
    drawStrip(550, 390, 0.47f, 0.35f);
    printText(labelFont, 560, 400, lineText("Nombre de vies     = ", game.lives), 1);
    drawStrip(550, 290, 0.47f, 0.35f);
    printText(labelFont, 560, 300,
              lineText("Temps = ", static_cast<int>(game.timeLimit), " secondes"), 1);
    drawLegend(140, "Bouton gauche = ", 3);
    drawLegend(90, "Bouton droit  = ", 13);
    setDrawColour(1, 1, 1);
}

struct BoardCounts {
    int placed, mines;
};

BoardCounts countBoard() {
    BoardCounts counts = {0, 0};
    for (int i = 0; i < game.columns; ++i)
        for (int j = 0; j < game.rows; ++j) {
            counts.placed += game.shovel[i][j];
            counts.mines += game.mined[i][j];
        }
    return counts;
}

// The last game's counts as it ended, and above its board why it ended.
void drawResults() {
    const GameResults& results = game.results;
    drawStrip(110, 40, 0.47f, 0.3f);
    std::string& line = lineText("Bonnes pelles = ", results.good, " / ");
    line += intToText(results.placed);
    printText(hudFont, 120, 50, line, 0.8f);
    drawStrip(110, 5, 0.47f, 0.3f);
    printText(hudFont, 120, 15, lineText("Bombes en jeu  = ", results.mines), 0.8f);
    if (results.end == GameEnd::none) return;
    // Between the largest board's top and the hearts.
    drawStrip(110, 552, 0.47f, 0.28f);
    printText(hudFont, 120, 559, lineText(endText(results.end)), 0.8f);
}

void runSetup() {
    const int buttons[8][4] = {{923, 577, 5, 0}, {983, 577, 6, 1}, {923, 517, 5, 2},
                               {983, 517, 6, 3}, {923, 417, 5, 4}, {983, 417, 6, 5},
                               {923, 317, 5, 6}, {983, 317, 6, 7}};
    for (const auto& b : buttons)
        drawButton(b[0], b[1], b[2], 0.5f, b[3]);
    drawButton(650, 200, 7, 0.7f, 8);
    game.livesLeft = static_cast<float>(game.lives);
    if (game.gamesStarted > 0) drawResults();
}

void runGame(const BoardCounts& counts) {
    drawButton(650, 200, 8, 0.7f, 10);
    drawButton(880, 140, 14, 0.4f, 69);
    if (!gameHeld()) game.timeLeft -= frameClock.deltaSeconds;
    drawStrip(550, 390, 0.47f, 0.35f);
    printText(hudFont, 560, 400, lineText("Temps = ", static_cast<int>(game.timeLeft), " secondes"),
              1);
    drawStrip(550, 340, 0.47f, 0.35f);
    printText(hudFont, 560, 350, lineText("Pelles mises  = ", counts.placed), 1);
    drawStrip(550, 290, 0.47f, 0.35f);
    printText(hudFont, 560, 300, lineText("Bombes en jeu = ", counts.mines), 1);
    if (game.timeLeft <= 0) runOutOfTime();
}
} // namespace

void drawButton(int x, int y, int slot, float scale, int command) {
    const Texture& image = textureSlots[slot];
    // Only the inner 65 % of the image reacts, so its transparent margin does not.
    float w = 0.65f * scale * static_cast<float>(image.width);
    float h = 0.65f * scale * static_cast<float>(image.height);
    float mx = static_cast<float>(mouse.x), my = static_cast<float>(mouse.y);
    bool hit = x - 0.5f * w <= mx && mx <= x + 0.5f * w && y - 0.5f * h <= my && my <= y + 0.5f * h;
    bool clicked = false;
    if (hit) {
        setDrawColour(0.4f, 1, 1);
        clicked = pressButton(mouse.leftFrames, pressCommand, command);
    }
    // Enter on a button is a click on it, held as long as the key is; not a second one in the
    // frame a click ran it.
    if (!clicked && command == enterTarget())
        pressButton(enterPressSeen ? keyFrames[keyEnter] : 0, enterCommand, command);
    drawSprite(image, static_cast<float>(x), static_cast<float>(y), scale);
    setDrawColour(1, 1, 1);
    if (command == focusCommand) {
        float halfW = 0.5f * scale * static_cast<float>(image.width);
        float halfH = 0.5f * scale * static_cast<float>(image.height);
        drawFocusFrame(x - halfW, y - halfH, x + halfW, y + halfH);
    }
}

void drawPanel() {
    // One frame shows one layout, even when a button inside it starts or stops a game.
    bool inGame = game.inGame;
    // A press seen for the first time, or none at all, has run no command yet.
    if (mouse.leftFrames <= 1) pressCommand = noCommand;
    if (keyFrames[keyEnter] <= 1) enterCommand = noCommand;
    if (keyFrames[keyEnter] <= 1) enterPressSeen = keyFrames[keyEnter] == 1;
    bool backward = shiftWithTab();
    if (inGame)
        walkFocus(gameOrder, 10, backward);
    else
        walkFocus(setupOrder, 8, backward);
    setDrawColour(0.91f, 0.91f, 0.7f);
    drawStrip(550, 550, 0.47f, 0.35f);
    printText(labelFont, 560, 560, lineText("Nombre de cases X  = ", game.columns), 1);
    drawStrip(550, 490, 0.47f, 0.35f);
    printText(labelFont, 560, 500, lineText("Nombre de cases Y  = ", game.rows), 1);
    if (!inGame) drawSettingLines();
    setDrawColour(1, 1, 1);
    drawSprite(textureSlots[10], 0.5f * app.windowWidth, app.windowHeight - 80.0f, 0.7f);
    BoardCounts counts = countBoard(); // taken before any button of this frame runs
    if (!inGame)
        runSetup();
    else
        runGame(counts);
    for (int k = 0; k < game.livesLeft; ++k)
        drawSprite(textureSlots[12], 150.0f + 50 * k, app.windowHeight - 170.0f, 0.2f);
    drawButton(650, 100, 9, 0.7f, 9);
}

void drawScene() {
    beginOverlays();
    int background = game.inGame ? 4 : 2;
    uploadOnFirstShow(background);
    drawSpriteStretched(textureSlots[background], 0, 0, 1, 1);
    if (!gamePaused()) drawBoard();
    drawPanel();
    endOverlays();
}
