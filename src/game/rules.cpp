#include "game.h"

#include <cstdlib>

GameState game;

namespace {
void clampSettings() {
    if (game.columns <= 2)
        game.columns = 3;
    else if (game.columns > maxColumns)
        game.columns = maxColumns;
    if (game.rows <= 2)
        game.rows = 3;
    else if (game.rows > maxRows)
        game.rows = maxRows;
    if (game.lives <= 0)
        game.lives = 1;
    else if (game.lives > 4)
        game.lives = 5;
    if (game.timeLimit <= 10)
        game.timeLimit = 10;
    else if (game.timeLimit > longestTimeLimit)
        game.timeLimit = longestTimeLimit;
}

// A float step of 1/60 s, a frame's at 60 frames a second, still changes the longest time: the
// countdown moves. Steps this small are lost only from 2^19 s on, where half the float's spacing
// (1/32 s) is more than the step.
static_assert(longestTimeLimit - 1.0f / 60 < longestTimeLimit);

// The counts of the board as the game leaves it, kept until the next game.
void endGame(GameEnd end) {
    game.inGame = false;
    GameResults& results = game.results;
    results = GameResults();
    results.end = end;
    results.columns = game.columns;
    results.rows = game.rows;
    for (int i = 0; i < game.columns; ++i)
        for (int j = 0; j < game.rows; ++j) {
            results.placed += game.shovel[i][j];
            if (game.shovel[i][j] && game.mined[i][j]) results.good += 1;
            results.mines += game.mined[i][j];
        }
}

void revealBoard() {
    for (int i = 0; i < game.columns; ++i)
        for (int j = 0; j < game.rows; ++j)
            game.revealed[i][j] = 1;
}
} // namespace

void newGame() {
    game.timeLeft = game.timeLimit;
    game.gamesStarted += 1;
    game.inGame = true;
    game.uncoverCount = 0;
    // One draw per cell in this order, from the unseeded generator: the same settings deal
    // the same sequence of boards in every run.
    for (int i = 0; i < game.columns; ++i)
        for (int j = 0; j < game.rows; ++j) {
            game.mined[i][j] = std::rand() % 5 == 0 ? 1 : 0;
            game.revealed[i][j] = 0;
            game.shovel[i][j] = 0;
        }
}

void runCommand(int id) {
    switch (id) {
    case 0:
        game.columns -= 1;
        break;
    case 1:
        game.columns += 1;
        break;
    case 2:
        game.rows -= 1;
        break;
    case 3:
        game.rows += 1;
        break;
    case 4:
        game.lives -= 1;
        break;
    case 5:
        game.lives += 1;
        break;
    case 6:
        game.timeLimit -= 10;
        break;
    case 7:
        game.timeLimit += 10;
        break;
    case 8:
        newGame();
        break;
    case 9:
        std::exit(0);
    case 10:
        stopGame();
        break;
    case 69:
        stopAndRevealAll();
        break;
    default:
        break;
    }
    clampSettings();
}

int countNeighbourMines(int i, int j) {
    return countNeighbourMinesWithin(i, j, game.columns, game.rows);
}

int countNeighbourMinesWithin(int i, int j, int columns, int rows) {
    int count = 0;
    for (int a = i - 1; a <= i + 1; ++a)
        for (int b = j - 1; b <= j + 1; ++b) {
            if (a == i && b == j) continue;
            if (a >= 0 && a < columns && b >= 0 && b < rows && game.mined[a][b]) ++count;
        }
    return count;
}

void uncoverCell(int i, int j) {
    game.revealed[i][j] = 1;
    if (game.uncoverCount == 0) {
        game.mined[i][j] = 0;
        game.uncoverCount = 1;
        return;
    }
    game.uncoverCount += 1;
    if (game.mined[i][j]) {
        game.livesLeft -= 1;
        if (game.livesLeft == 0) endGame(GameEnd::livesOut);
    }
}

void toggleShovel(int i, int j) {
    game.shovel[i][j] = 1 - game.shovel[i][j];
}

void stopGame() {
    endGame(GameEnd::stopped);
}

void stopAndRevealAll() {
    revealBoard();
    endGame(GameEnd::validated);
}

void runOutOfTime() {
    revealBoard();
    endGame(GameEnd::timeOut);
}

bool lastGameUncovered() {
    return game.results.end == GameEnd::timeOut || game.results.end == GameEnd::validated;
}
