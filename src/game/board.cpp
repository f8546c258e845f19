#include "game.h"

#include <GL/gl.h>

#include <algorithm>

BoardCursor boardCursor;

namespace {
bool pressed(int key) {
    return keyFrames[key] == 1;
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

void drawUncovered(int i, int j, float cx, float cy) {
    drawSprite(textureSlots[game.revealed[i][j]], cx, cy, 1);
    if (game.mined[i][j]) drawSprite(textureSlots[3], cx, cy, 0.3f);
    int n = countNeighbourMines(i, j);
    setDrawColour(countColours[n][0], countColours[n][1], countColours[n][2]);
    if (n > 0) printTextCentred(countFont, cx, cy, intToText(n), 0.3f);
}
} // namespace

void updateBoardCursor() {
    if (mouse.x != mouse.prevX || mouse.y != mouse.prevY) boardCursor.shown = false;
    bool arrow = pressed(keyLeft) || pressed(keyUp) || pressed(keyRight) || pressed(keyDown);
    if (arrow && boardCursor.column < 0) {
        boardCursor.column = game.columns / 2;
        boardCursor.row = game.rows / 2;
    } else if (arrow && boardCursor.shown) {
        boardCursor.column += pressed(keyRight) - pressed(keyLeft);
        boardCursor.row += pressed(keyUp) - pressed(keyDown);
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
    for (int i = 0; i < game.columns; ++i)
        for (int j = 0; j < game.rows; ++j) {
            float cx = (static_cast<float>(i) - 0.5f * game.columns) * cellWidth + 293;
            float cy = 0.5f * app.windowHeight +
                       (static_cast<float>(j) - 0.5f * game.rows) * cellHeight - 50;
            bool over = pointerOver(cx, cy, cellWidth, cellHeight);
            bool cursor = boardCursor.shown && i == boardCursor.column && j == boardCursor.row;
            setDrawColour(1, 1, 1);
            if (game.revealed[i][j]) {
                drawUncovered(i, j, cx, cy);
            } else if (game.inGame && (over || cursor)) {
                // The cell uncovered now shows its mine and count from the next frame on.
                setDrawColour(1, 1, 0);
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
            setDrawColour(1, 1, 1);
            if (game.shovel[i][j]) drawSprite(textureSlots[13], cx, cy, 0.36f);
        }
    setDrawColour(1, 1, 1);
}
