// Keys already held when the real game starts, as when Enter in a terminal launches it: held,
// not pressed, they act only once pressed again.
#include "e2e.h"
#include "support.h"
#include "xserver.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
bool near(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) <= 6 && std::abs(a.g - b.g) <= 6 && std::abs(a.b - b.b) <= 6;
}

// The top-left corner shows the background of the set-up screen or of a running round.
bool showsBackground(const GameWindow& game, const std::string& name) {
    return near(pixelAt(game, 20, 740), imageTexels(name).at(20, 767 - 740));
}

class HeldAtStart : public ::testing::Test {
  protected:
    // Starts the game with the key held down, and lets it draw frames with the key still held.
    void startHolding(const std::string& key) {
        usePrivateXServer();
        held = key;
        ASSERT_TRUE(xdotool("keydown " + key));
        game = startGame(folderWithImages());
        xdotool("windowfocus --sync " + std::to_string(game.window));
        ASSERT_TRUE(waitForFrames(game.folder, 20));
    }
    void release() {
        xdotool("keyup " + held);
        held.clear();
        ASSERT_TRUE(waitForFrames(game.folder, 5));
    }
    // False, the game reaped, once it has ended.
    bool stillRunning() {
        if (exitStatus(game.pid) == -1) return true;
        game.pid = -1;
        return false;
    }
    void TearDown() override {
        if (!held.empty()) xdotool("keyup " + held);
        if (game.pid > 0) waitForExit(game.pid, 0);
    }
    GameWindow game;
    std::string held;
};
} // namespace

TEST_F(HeldAtStart, ReturnHeldWhileTheGameStartsStartsNoRound) {
    startHolding("Return");
    EXPECT_TRUE(showsBackground(game, "background1.jpg")) << "a round started on a held key";
    release();
    EXPECT_TRUE(showsBackground(game, "background1.jpg"));
    pressKey(game, "Return");
    EXPECT_TRUE(eventually([&] { return showsBackground(game, "background2.jpg"); }, 10))
        << "Return pressed again started no round";
}

TEST_F(HeldAtStart, EscapeHeldWhileTheGameStartsEndsNothing) {
    startHolding("Escape");
    ASSERT_TRUE(stillRunning()) << "the game ended on a held key";
    release();
    ASSERT_TRUE(stillRunning());
    pressKey(game, "Escape");
    EXPECT_EQ(waitForExit(game.pid, 20), 0) << "Escape pressed again did not end the game";
    game.pid = -1;
}
