/*
 * Drives the real game through its window and judges it by how the process ends: status 0 after
 * Escape or a close request, -1 while it still runs. Each test needs a window before it can send
 * any input.
 */
#include "e2e.h"

#include <gtest/gtest.h>

TEST(Window, OpensAt1024By768AndEscapeEndsWithSuccess) {
    GameWindow game = startGame(folderWithImages());
    ASSERT_NE(game.window, 0u) << "no window titled 02-Taupier";
    EXPECT_EQ(windowTitle(game.window), "02-Taupier");
    EXPECT_EQ(game.width, 1024);
    EXPECT_EQ(game.height, 768);
    pressKey(game, "Escape");
    EXPECT_EQ(waitForExit(game.pid, 10), 0);
}

TEST(Window, ClosingTheWindowEndsWithSuccess) {
    GameWindow game = startGame(folderWithImages());
    ASSERT_NE(game.window, 0u);
    requestClose(game);
    EXPECT_EQ(waitForExit(game.pid, 10), 0);
}

TEST(Window, OtherKeysDoNotEndTheGame) {
    GameWindow game = startGame(folderWithImages());
    ASSERT_NE(game.window, 0u);
    pressKey(game, "a");
    pressKey(game, "shift+q");
    pressKey(game, "Return");
    // A passing run spends this whole wait, so it is kept short.
    EXPECT_EQ(waitForExit(game.pid, 0.5), -1); // still running, then killed
}
