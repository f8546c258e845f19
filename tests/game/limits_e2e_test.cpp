// Limits that hold in the real window: the longest time limit, wherever it comes from, keeps its
// line inside its strip, and the window manager keeps the window large enough to read.
#include "e2e.h"
#include "support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {
// Starts the game with the time the settings file gives.
GameWindow startWithTime(const std::string& time) {
    std::string config = emptyFolder();
    mkdir((config + "/taupier").c_str(), 0700);
    writeFileBytes(config + "/taupier/settings.ini",
                   "columns = 10\nrows = 10\nlives = 3\ntime = " + time + "\n");
    keepSettingsIn(config);
    GameWindow game = startGame(folderWithImages());
    freshSettingsForEachLaunch();
    return game;
}

// The pixels of the time line's strip, whose bottom edge is at y, from its left end to the end
// of its frame.
std::vector<Rgb> timeStrip(const GameWindow& game, int y) {
    std::vector<Rgb> pixels;
    for (int row = y + 2; row < y + 33; ++row)
        for (int x = 552; x < 879; ++x)
            pixels.push_back(pixelAt(game, x, row));
    return pixels;
}

bool same(const std::vector<Rgb>& a, const std::vector<Rgb>& b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (std::abs(a[k].r - b[k].r) > 2 || std::abs(a[k].g - b[k].g) > 2 ||
            std::abs(a[k].b - b[k].b) > 2)
            return false;
    return true;
}

// Whether the text's light colour shows on the strip's right frame, 873 to 878 across.
bool textOnTheFrame(const GameWindow& game, int y) {
    for (int row = y + 2; row < y + 33; ++row)
        for (int x = 873; x <= 878; ++x) {
            Rgb p = pixelAt(game, x, row);
            if (p.r > 190 && p.g > 190) return true;
        }
    return false;
}

bool gameShown(const GameWindow& game) {
    // The in-game sky is dark at the top-left corner, the set-up's light.
    Rgb p = pixelAt(game, 20, 740);
    return p.r + p.g + p.b < 200;
}
} // namespace

TEST(Limits, ALongerTimeStopsAtTheCeilingAndItsLinesStayInsideTheirStrips) {
    GameWindow ceiling = startWithTime("990");
    ASSERT_FALSE(gameShown(ceiling));
    std::vector<Rgb> expected = timeStrip(ceiling, 290);
    pressKey(ceiling, "Escape");
    ASSERT_EQ(waitForExit(ceiling.pid, 20), 0);

    GameWindow game = startWithTime("100000");
    EXPECT_TRUE(same(timeStrip(game, 290), expected)) << "the set-up shows another time than 990";
    EXPECT_FALSE(textOnTheFrame(game, 290));
    // The plus button adds nothing to the ceiling.
    pointAt(game, 983, 317);
    betweenTwoFrames(game, "mousedown 1 mouseup 1");
    pause(0.5);
    EXPECT_TRUE(same(timeStrip(game, 290), expected)) << "the plus button went past 990";
    // The countdown's line from the ceiling on, in the game's own font.
    pointAt(game, 650, 200);
    betweenTwoFrames(game, "mousedown 1 mouseup 1");
    ASSERT_TRUE(eventually([&] { return gameShown(game); })) << "no game started";
    EXPECT_FALSE(textOnTheFrame(game, 390));
    pressKey(game, "Escape");
    EXPECT_EQ(waitForExit(game.pid, 20), 0);
}

namespace {
struct AskedSize {
    const char* name;
    int width, height;
};

const AskedSize askedSizes[] = {
    {"narrow_and_tall", 333, 777},
    {"small", 400, 300},
    {"wide_and_low", 1400, 200},
};

class MinimumSize : public ::testing::TestWithParam<AskedSize> {};
} // namespace

TEST_P(MinimumSize, TheWindowManagerKeepsTheWindowAtLeast768By576) {
    std::string home = emptyFolder(); // the window manager's log and settings
    launchProgram(home, {"/usr/bin/env", "XDG_CACHE_HOME=" + home, "XDG_CONFIG_HOME=" + home,
                         "openbox", "--sm-disable"});
    ASSERT_TRUE(eventually([] { return windowManagerRunning(); })) << "no window manager";
    GameWindow game = startGame(folderWithImages());
    const AskedSize& asked = GetParam();
    xdotool("windowsize --sync " + std::to_string(game.window) + " " + std::to_string(asked.width) +
            " " + std::to_string(asked.height));
    // The window manager gives the asked size, grown to the minimum where it is smaller.
    int width = std::max(asked.width, 768), height = std::max(asked.height, 576);
    EXPECT_TRUE(eventually([&] {
        readWindowSize(game);
        return game.width == width && game.height == height;
    })) << "the window is "
        << game.width << " x " << game.height;
    pressKey(game, "Escape");
    EXPECT_EQ(waitForExit(game.pid, 20), 0);
}

INSTANTIATE_TEST_SUITE_P(AskedSizes, MinimumSize, ::testing::ValuesIn(askedSizes),
                         [](const ::testing::TestParamInfo<AskedSize>& info) {
                             return std::string(info.param.name);
                         });
