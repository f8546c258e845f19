/*
 * Checks the game's rules by driving them directly through runCommand, uncoverCell, toggleShovel
 * and countNeighbourMines, then reading the global game state they change. The fixture puts that
 * state back to its defaults before each test, so a test sets only the fields it depends on.
 * Boards are indexed column first, and the arrays can be larger than the board in play, so several
 * tests also look at the cells beyond its edge. Mines come from std::rand, so tests that predict a
 * deal seed the generator themselves.
 */
#include "game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
class Rules : public ::testing::Test {
  protected:
    // Only the game state starts afresh here; the random generator carries on from wherever the
    // previous test left it.
    void SetUp() override { game = GameState(); }
    // A running game on a board of the given size with no mine anywhere.
    void startEmptyGame(int columns, int rows, float lives) {
        game.columns = columns;
        game.rows = rows;
        // The deal places random mines, so the clearing has to come after it. It goes over the
        // whole array, not just the board in play.
        newGame();
        for (auto& column : game.mined)
            for (int& cell : column)
                cell = 0;
        game.livesLeft = lives;
    }
};

template <typename Board> bool sameBoard(const Board& a, const Board& b) {
    // Runs through the array as one block of maxColumns * maxRows cells, so a change outside the
    // current board counts as a difference too.
    return std::equal(&a[0][0], &a[0][0] + maxColumns * maxRows, &b[0][0]);
}

// Every field of the two states alike.
bool sameState(const GameState& a, const GameState& b) {
    return a.columns == b.columns && a.rows == b.rows && a.lives == b.lives &&
           a.timeLimit == b.timeLimit && a.gamesStarted == b.gamesStarted &&
           a.livesLeft == b.livesLeft && a.timeLeft == b.timeLeft && a.inGame == b.inGame &&
           a.uncoverCount == b.uncoverCount && sameBoard(a.revealed, b.revealed) &&
           sameBoard(a.mined, b.mined) && sameBoard(a.shovel, b.shovel);
}

// Reseeds the shared generator and leaves it count draws further on, so a deal to be compared must
// run before this call or after a new std::srand.
std::vector<int> drawsFromSeed(unsigned seed, int count) {
    std::srand(seed);
    std::vector<int> draws;
    for (int k = 0; k < count; ++k)
        draws.push_back(std::rand());
    return draws;
}
} // namespace

TEST_F(Rules, CommandsChangeAndClampSettings) {
    struct Case {
        // A pointer to member lets one table cover the three int settings; the time limit is a
        // float and has its own test.
        int GameState::*field;
        int start;
        int command;
        int expected;
    } cases[] = {
        {&GameState::columns, 15, 1, 15},  {&GameState::columns, 3, 0, 3},
        {&GameState::columns, 10, 1, 11},  {&GameState::columns, 10, 0, 9},
        {&GameState::rows, 13, 3, 13},     {&GameState::rows, 3, 2, 3},
        {&GameState::rows, 10, 3, 11},     {&GameState::lives, 5, 5, 5},
        {&GameState::lives, 1, 4, 1},      {&GameState::lives, 3, 5, 4},
        {&GameState::columns, 40, 42, 15}, {&GameState::rows, -4, 42, 3},
        {&GameState::lives, 0, 42, 1},     {&GameState::lives, 9, 42, 5},
    };
    for (const Case& c : cases) {
        // Each case begins from default settings, so a value left by the previous case cannot
        // affect this one.
        game = GameState();
        game.*c.field = c.start;
        // Command 42 adjusts no setting itself, yet 40 columns come back as 15 and -4 rows as 3:
        // the limits are applied even when the command is unknown.
        runCommand(c.command);
        EXPECT_EQ(game.*c.field, c.expected) << "start " << c.start << " command " << c.command;
    }
}

TEST_F(Rules, TimeLimitStepsByTenBetweenItsFloorAndItsCeiling) {
    struct Case {
        float start;
        int command;
        float expected;
    } cases[] = {{10, 6, 10},   {200, 7, 210}, {200, 6, 190},   {980, 7, 990},
                 {990, 7, 990}, {3, 42, 10},   {9990, 42, 990}, {990, 6, 980}};
    for (const Case& c : cases) {
        game.timeLimit = c.start;
        runCommand(c.command);
        EXPECT_EQ(game.timeLimit, c.expected) << c.start;
    }
}

TEST_F(Rules, UnknownCommandChangesNothing) {
    // A running game with a board of its own, settings inside their ranges.
    startEmptyGame(7, 5, 2);
    // These values lie inside the limits, as clamping would otherwise change them and the
    // comparison would fail.
    game.lives = 4;
    game.timeLimit = 90;
    game.timeLeft = 33.5f;
    game.uncoverCount = 3;
    game.mined[1][2] = game.revealed[3][4] = game.shovel[6][0] = 1;
    // Includes the neighbours of ids in use: 11 follows stop (10), while 68 and 70 stand either
    // side of validate (69).
    for (int id : {-1, 11, 42, 68, 70, 1000}) {
        GameState before = game;
        runCommand(id);
        EXPECT_TRUE(sameState(game, before)) << "command " << id;
    }
}

TEST_F(Rules, QuitCommandEndsTheProcessWithSuccess) {
    // The command ends the process, so it runs in a child process and the remaining tests can go
    // on.
    EXPECT_EXIT(runCommand(9), ::testing::ExitedWithCode(0), "");
}

TEST_F(Rules, FirstDealFollowsTheGeneratorsDefaultSeed) {
    std::srand(1); // the generator's state before any use, whatever ran before in this process
    game.columns = 3;
    game.rows = 3;
    runCommand(8);
    std::vector<int> draws = drawsFromSeed(1, 10);
    // Draws are used column by column: cell (1, 2) takes draw 1 * 3 + 2 = 5, and holds a mine when
    // that number divides by 5.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(game.mined[i][j], draws[i * 3 + j] % 5 == 0 ? 1 : 0) << i << "," << j;
    // Exactly nine draws per deal: the next deal takes the tenth to the eighteenth.
    std::vector<int> longer = drawsFromSeed(1, 18);
    // Taking the 18 draws moved the generator on, so it is seeded again and nine are thrown away
    // to stand where a second deal would begin.
    std::srand(1);
    for (int k = 0; k < 9; ++k)
        std::rand();
    runCommand(8);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(game.mined[i][j], longer[9 + i * 3 + j] % 5 == 0);
}

TEST_F(Rules, NewGameResetsTheRunAndTheCurrentBoardOnly) {
    game.revealed[14][12] = 1;
    game.shovel[0][0] = 1;
    game.revealed[0][0] = 1;
    game.timeLimit = 120;
    game.livesLeft = 2;
    game.uncoverCount = 7;
    runCommand(8);
    EXPECT_TRUE(game.inGame);
    EXPECT_EQ(game.gamesStarted, 1);
    EXPECT_EQ(game.timeLeft, 120);
    EXPECT_EQ(game.uncoverCount, 0);
    EXPECT_EQ(game.livesLeft, 2); // the panel resets it between games, not the deal
    EXPECT_EQ(game.shovel[0][0], 0);
    EXPECT_EQ(game.revealed[0][0], 0);
    EXPECT_EQ(game.revealed[14][12], 1); // outside the 10 x 10 board
}

TEST_F(Rules, MinesAroundACell) {
    startEmptyGame(3, 3, 3);
    for (auto& column : game.mined)
        for (int& cell : column)
            cell = 1;
    // Mines also fill the array beyond the 3 x 3 board, so a count reading past the edge would
    // give (2, 2) 8 instead of 3.
    EXPECT_EQ(countNeighbourMines(0, 0), 3);
    EXPECT_EQ(countNeighbourMines(1, 0), 5);
    EXPECT_EQ(countNeighbourMines(0, 1), 5);
    EXPECT_EQ(countNeighbourMines(2, 2), 3);
    EXPECT_EQ(countNeighbourMines(1, 1), 8);
    game.mined[0][0] = 0;
    EXPECT_EQ(countNeighbourMines(0, 0), 3); // its own mine never counted
    EXPECT_EQ(countNeighbourMines(1, 1), 7);
}

TEST_F(Rules, FirstUncoverIsSafeLaterMinesCostLives) {
    startEmptyGame(5, 5, 2);
    game.mined[0][0] = game.mined[1][1] = game.mined[2][2] = 1;
    // The first cell uncovered holds a mine, which is removed at no cost in lives.
    uncoverCell(0, 0);
    EXPECT_EQ(game.revealed[0][0], 1);
    EXPECT_EQ(game.mined[0][0], 0);
    EXPECT_EQ(game.livesLeft, 2);
    EXPECT_EQ(game.uncoverCount, 1);
    uncoverCell(1, 1);
    EXPECT_EQ(game.livesLeft, 1);
    EXPECT_TRUE(game.inGame);
    // A cell without a mine raises the count to 3 but leaves the one remaining life, which the
    // mine at (2, 2) then takes.
    uncoverCell(3, 3);
    EXPECT_EQ(game.livesLeft, 1);
    EXPECT_EQ(game.uncoverCount, 3);
    uncoverCell(2, 2);
    EXPECT_EQ(game.livesLeft, 0);
    EXPECT_FALSE(game.inGame);
    EXPECT_EQ(game.revealed[4][4], 0); // losing uncovers nothing else
}

TEST_F(Rules, ShovelsToggleOnAnyCell) {
    startEmptyGame(3, 3, 3);
    toggleShovel(1, 2);
    EXPECT_EQ(game.shovel[1][2], 1);
    toggleShovel(1, 2);
    EXPECT_EQ(game.shovel[1][2], 0);
    // Uncovering the cell first shows that a shovel can be placed on an uncovered cell as well.
    uncoverCell(0, 0);
    toggleShovel(0, 0);
    EXPECT_EQ(game.shovel[0][0], 1);
}

TEST_F(Rules, StopKeepsTheBoardValidateUncoversIt) {
    startEmptyGame(4, 3, 3);
    runCommand(10);
    EXPECT_FALSE(game.inGame);
    EXPECT_EQ(game.revealed[0][0], 0);
    // Stopping ended the game, so a new one is dealt at the same size before validating.
    runCommand(8);
    runCommand(69);
    EXPECT_FALSE(game.inGame);
    // Covers the whole array to show that validating stops at the board's edge: (3, 2) is
    // uncovered, (4, 0) is not.
    for (int i = 0; i < maxColumns; ++i)
        for (int j = 0; j < maxRows; ++j)
            EXPECT_EQ(game.revealed[i][j], i < 4 && j < 3 ? 1 : 0) << i << "," << j;
}

TEST_F(Rules, CellsOutsideASmallerBoardKeepTheLastLargerGame) {
    game.columns = 15;
    game.rows = 13;
    runCommand(8);
    runCommand(69);
    int before[maxColumns][maxRows];
    std::copy(&game.mined[0][0], &game.mined[0][0] + maxColumns * maxRows, &before[0][0]);
    game.columns = 5;
    game.rows = 5;
    runCommand(8);
    runCommand(69);
    // Only the size goes back, without a deal, so columns 5 to 14 must still hold the mines and
    // uncovered cells of the large game.
    game.columns = 15;
    game.rows = 13;
    for (int i = 5; i < 15; ++i)
        for (int j = 0; j < 13; ++j) {
            EXPECT_EQ(game.mined[i][j], before[i][j]);
            EXPECT_EQ(game.revealed[i][j], 1);
        }
    // A deal at the large size reaches those leftover cells again and covers them all.
    runCommand(8);
    for (int i = 0; i < 15; ++i)
        for (int j = 0; j < 13; ++j)
            EXPECT_EQ(game.revealed[i][j], 0);
}
