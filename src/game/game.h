// The game: rules and board model.
#pragma once

constexpr int maxColumns = 15;
constexpr int maxRows = 13;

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
};

extern GameState game;

// Starts a game: full time, a fresh board with a mine on one cell in five.
void newGame();
// Runs a command id (0-7 settings, 8 start, 9 quit, 10 stop, 69 validate), then clamps the settings.
void runCommand(int id);
// Mines on the up to eight neighbours of the cell inside the current board.
int countNeighbourMines(int i, int j);
// Uncovers the cell; the first uncover of a game is made safe, later mines cost a life.
void uncoverCell(int i, int j);
// Puts a shovel on the cell or takes it off.
void toggleShovel(int i, int j);
// Ends the game.
void stopGame();
// Ends the game and uncovers the whole board.
void stopAndRevealAll();
