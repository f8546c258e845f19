#include "game.h"
#include "platform.h"

#include <GL/gl.h>

#include <algorithm>

BoardCursor boardCursor;

namespace {
bool pressed(int key) {
    return keyFrames[key] == 1;
}

// When each key went down, and how many of the desktop's repeats it has sent since.
struct HeldKey {
    float downSinceMs = 0;
    int repeats = 0;
    int delayMs = 0, intervalMs = 0; // 0: this press does not repeat
};
HeldKey heldKeys[256];

// How many times the key counts as pressed this frame: once on the frame it goes down, then as
// often as the desktop's key repeat, after its delay and at its rate, would have sent it again.
// Called once a frame for each key it serves.
int keyPresses(int key) {
    HeldKey& held = heldKeys[key];
    if (keyFrames[key] == 0) return 0;
    if (keyFrames[key] == 1) {
        held = HeldKey();
        held.downSinceMs = frameTimeMs;
        if (!taupier::platform::keyRepeatTiming(held.delayMs, held.intervalMs)) held.intervalMs = 0;
        return 1;
    }
    float heldMs = frameTimeMs - held.downSinceMs;
    if (held.intervalMs <= 0 || heldMs < static_cast<float>(held.delayMs)) return 0;
    int due = 1 + static_cast<int>((heldMs - static_cast<float>(held.delayMs)) /
                                   static_cast<float>(held.intervalMs));
    int presses = due - held.repeats;
    held.repeats = due;
    return presses;
}

constexpr float countColours[9][3] = {
    {1, 0, 0}, {0, 1, 0},    {0, 0, 1},    {1, 0, 1},    {0, 1, 1},
    {1, 1, 0}, {0.5f, 1, 1}, {1, 0.5f, 1}, {1, 1, 0.5f},
};

bool pointerOver(float cx, float cy, float cellWidth, float cellHeight) {
    float x = static_cast<float>(mouse.x), y = static_cast<float>(mouse.y);
    return cx - 0.5f * cellWidth <= x && x <= cx + 0.5f * cellWidth &&
           cy - 0.5f * cellHeight <= y && y <= cy + 0.5f * cellHeight;
}

// A filled rectangle in the current colour, untextured.
void drawRectangle(float left, float bottom, float right, float top) {
    glBegin(GL_QUADS);
    glVertex2f(left, bottom);
    glVertex2f(right, bottom);
    glVertex2f(right, top);
    glVertex2f(left, top);
    glEnd();
}

// A band of the given width just inside the rectangle's edges.
void drawBand(float left, float bottom, float right, float top, float width) {
    drawRectangle(left, bottom, right, bottom + width);
    drawRectangle(left, top - width, right, top);
    drawRectangle(left, bottom + width, left + width, top - width);
    drawRectangle(right - width, bottom + width, right, top - width);
}

// Blue is too dark to stand out from black: it gets a white halo, every other count a black one.
constexpr float darkHalo[4] = {0, 0, 0, 1}, lightHalo[4] = {1, 1, 1, 1};

// The count in its colour over a halo that keeps it readable on any ground: the same digit drawn
// at every whole-pixel offset up to three pixels away, so that each pixel that near a stroke is
// covered at least as much as the stroke's own pixel. The glyph's grey modulates the colour it
// is drawn in, which would dim a light halo at its edges: the halo takes its whole colour with
// the glyph's grey as its cover alone.
void drawCount(int n, float cx, float cy) {
    std::string text = intToText(n);
    const float* halo = n == 2 ? lightHalo : darkHalo;
    glPushAttrib(GL_TEXTURE_BIT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, halo);
    glColor3fv(halo);
    for (int dx = -3; dx <= 3; ++dx)
        for (int dy = -3; dy <= 3; ++dy)
            if ((dx != 0 || dy != 0) && dx * dx + dy * dy <= 9)
                printTextCentred(countFont, cx + static_cast<float>(dx),
                                 cy + static_cast<float>(dy), text, 0.3f);
    glPopAttrib();
    glColor3fv(countColours[n]);
    printTextCentred(countFont, cx, cy, text, 0.3f);
}

// The size of the board whose cells are shown: the game's while it runs, the last game's after.
int shownColumns() {
    return game.inGame ? game.columns : std::min(game.columns, game.results.columns);
}
int shownRows() {
    return game.inGame ? game.rows : std::min(game.rows, game.results.rows);
}

void drawUncovered(int i, int j, float cx, float cy) {
    drawSprite(textureSlots[game.revealed[i][j]], cx, cy, 1);
    if (game.mined[i][j]) drawSprite(textureSlots[3], cx, cy, 0.3f);
    // Between games the counts are those of the board the last game was played on.
    int n = game.inGame ? countNeighbourMines(i, j)
                        : countNeighbourMinesWithin(i, j, game.results.columns, game.results.rows);
    if (n > 0) drawCount(n, cx, cy);
}

// A red cross over a shovel that an end uncovering the board shows on no mine.
void drawWrongShovel(float cx, float cy) {
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glColor3f(0.9f, 0, 0);
    for (float side : {1.0f, -1.0f}) {
        glBegin(GL_QUADS);
        glVertex2f(cx - 13, cy - side * 13 - 2.5f);
        glVertex2f(cx + 13, cy + side * 13 - 2.5f);
        glVertex2f(cx + 13, cy + side * 13 + 2.5f);
        glVertex2f(cx - 13, cy - side * 13 + 2.5f);
        glEnd();
    }
    glPopAttrib();
}
} // namespace

void drawFocusFrame(float left, float bottom, float right, float top) {
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glColor3f(0, 0, 0);
    drawBand(left, bottom, right, top, 2);
    glColor3f(1, 1, 1);
    drawBand(left + 2, bottom + 2, right - 2, top - 2, 2);
    glPopAttrib();
}

void updateBoardCursor() {
    if (mouse.x != mouse.prevX || mouse.y != mouse.prevY) boardCursor.shown = false;
    int left = keyPresses(keyLeft), up = keyPresses(keyUp), right = keyPresses(keyRight),
        down = keyPresses(keyDown);
    bool arrow = left + up + right + down > 0;
    if (arrow && boardCursor.column < 0) {
        boardCursor.column = game.columns / 2;
        boardCursor.row = game.rows / 2;
    } else if (arrow && boardCursor.shown) {
        boardCursor.column += right - left;
        boardCursor.row += up - down;
    }
    if (arrow) boardCursor.shown = true;
    // The board may have shrunk since the cursor was last placed.
    if (boardCursor.column < 0) return;
    boardCursor.column = std::clamp(boardCursor.column, 0, game.columns - 1);
    boardCursor.row = std::clamp(boardCursor.row, 0, game.rows - 1);
}

void drawBoard() {
    updateBoardCursor();
    float cellWidth = static_cast<float>(textureSlots[0].width);
    float cellHeight = static_cast<float>(textureSlots[0].height);
    int columns = shownColumns(), rows = shownRows();
    for (int i = 0; i < game.columns; ++i)
        for (int j = 0; j < game.rows; ++j) {
            float cx = (static_cast<float>(i) - 0.5f * game.columns) * cellWidth + 293;
            float cy = 0.5f * app.windowHeight +
                       (static_cast<float>(j) - 0.5f * game.rows) * cellHeight - 50;
            bool over = pointerOver(cx, cy, cellWidth, cellHeight);
            bool cursor = boardCursor.shown && i == boardCursor.column && j == boardCursor.row;
            glColor3f(1, 1, 1);
            if (i >= columns || j >= rows) {
                // A cell the last game's board did not have belongs to no game yet.
                drawSprite(textureSlots[0], cx, cy, 1);
                if (cursor) drawFocusFrame(cx - 18, cy - 18, cx + 18, cy + 18);
                continue;
            }
            if (game.revealed[i][j]) {
                drawUncovered(i, j, cx, cy);
            } else if (game.inGame && (over || cursor)) {
                // The cell uncovered now shows its mine and count from the next frame on.
                glColor3f(1, 1, 0);
                int image = 0;
                if ((over && mouse.leftFrames > 0) || (cursor && keyFrames[keySpace] > 0)) {
                    uncoverCell(i, j);
                    image = 1;
                }
                drawSprite(textureSlots[image], cx, cy, 1);
            } else {
                drawSprite(textureSlots[0], cx, cy, 1);
            }
            // inGame is read again: the uncover above may just have ended the game.
            bool shovelPressed = (over && mouse.rightFrames == 1) || (cursor && pressed(keyP));
            if (game.inGame && shovelPressed) toggleShovel(i, j);
            glColor3f(1, 1, 1);
            if (game.shovel[i][j]) drawSprite(textureSlots[13], cx, cy, 0.36f);
            if (game.shovel[i][j] && !game.mined[i][j] && !game.inGame && lastGameUncovered())
                drawWrongShovel(cx, cy);
            if (cursor)
                drawFocusFrame(cx - 0.5f * cellWidth, cy - 0.5f * cellHeight, cx + 0.5f * cellWidth,
                               cy + 0.5f * cellHeight);
        }
    glColor3f(1, 1, 1);
}
