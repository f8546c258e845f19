#include "game.h"
#include "platform.h"

#include <GL/gl.h>

#include <cstdlib>

using namespace taupier::platform;

namespace {
constexpr int noCommand = -1;
// The command the current press of the left button first ran; only it repeats while held, so a
// press that started a game never stops it on the button that took the start button's place.
int pressCommand = noCommand;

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
    int placed, good, mines;
};

BoardCounts countBoard() {
    BoardCounts counts = {0, 0, 0};
    for (int i = 0; i < game.columns; ++i)
        for (int j = 0; j < game.rows; ++j) {
            counts.placed += game.shovel[i][j];
            if (game.shovel[i][j] && game.mined[i][j]) counts.good += 1;
            counts.mines += game.mined[i][j];
        }
    return counts;
}

void runSetup(const BoardCounts& counts) {
    const int buttons[8][4] = {{923, 577, 5, 0}, {983, 577, 6, 1}, {923, 517, 5, 2},
                               {983, 517, 6, 3}, {923, 417, 5, 4}, {983, 417, 6, 5},
                               {923, 317, 5, 6}, {983, 317, 6, 7}};
    for (const auto& b : buttons)
        drawButton(b[0], b[1], b[2], 0.5f, b[3]);
    drawButton(650, 200, 7, 0.7f, 8);
    // Enter presses the start button, unless a click on it just did.
    if (keyFrames[keyEnter] == 1 && !game.inGame) runCommand(8);
    game.livesLeft = static_cast<float>(game.lives);
    if (game.gamesStarted > 0) {
        drawStrip(110, 40, 0.47f, 0.3f);
        std::string& results = lineText("Bonnes pelles = ", counts.good, " / ");
        results += intToText(counts.placed);
        printText(hudFont, 120, 50, results, 0.8f);
        drawStrip(110, 5, 0.47f, 0.3f);
        printText(hudFont, 120, 15, lineText("Bombes en jeu  = ", counts.mines), 0.8f);
    }
}

void runGame(const BoardCounts& counts) {
    drawButton(650, 200, 8, 0.7f, 10);
    drawButton(880, 140, 14, 0.4f, 69);
    game.timeLeft -= frameClock.deltaSeconds;
    drawStrip(550, 390, 0.47f, 0.35f);
    printText(hudFont, 560, 400, lineText("Temps = ", static_cast<int>(game.timeLeft), " secondes"),
              1);
    drawStrip(550, 340, 0.47f, 0.35f);
    printText(hudFont, 560, 350, lineText("Pelles mises  = ", counts.placed), 1);
    drawStrip(550, 290, 0.47f, 0.35f);
    printText(hudFont, 560, 300, lineText("Bombes en jeu = ", counts.mines), 1);
    if (game.timeLeft <= 0) stopAndRevealAll();
}
} // namespace

void drawButton(int x, int y, int slot, float scale, int command) {
    const Texture& image = textureSlots[slot];
    // Only the inner 65 % of the image reacts, so its transparent margin does not.
    float w = 0.65f * scale * static_cast<float>(image.width);
    float h = 0.65f * scale * static_cast<float>(image.height);
    float mx = static_cast<float>(mouse.x), my = static_cast<float>(mouse.y);
    bool hit = x - 0.5f * w <= mx && mx <= x + 0.5f * w && y - 0.5f * h <= my && my <= y + 0.5f * h;
    if (hit) {
        setDrawColour(0.4f, 1, 1);
        bool repeatFrame = (mouse.leftFrames - 1) % 10 == 0;
        if (repeatFrame && (pressCommand == noCommand || pressCommand == command)) {
            pressCommand = command;
            runCommand(command);
        }
    }
    drawSprite(image, static_cast<float>(x), static_cast<float>(y), scale);
    setDrawColour(1, 1, 1);
}

void drawPanel() {
    // One frame shows one layout, even when a button inside it starts or stops a game.
    bool inGame = game.inGame;
    // A press seen for the first time, or none at all, has run no command yet.
    if (mouse.leftFrames <= 1) pressCommand = noCommand;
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
        runSetup(counts);
    else
        runGame(counts);
    for (int k = 0; k < game.livesLeft; ++k)
        drawSprite(textureSlots[12], 150.0f + 50 * k, app.windowHeight - 170.0f, 0.2f);
    drawButton(650, 100, 9, 0.7f, 9);
}

void drawScene() {
    int background = game.inGame ? 4 : 2;
    uploadOnFirstShow(background);
    drawSpriteStretched(textureSlots[background], 0, 0, 1, 1);
    drawBoard();
    drawPanel();
    if (keyFrames[keyF11] == 1) toggleWindowFullScreen();
    if (keyFrames[keyEscape] == 1) std::exit(0);
}
