// The set-up kept between runs of the real game: read at start-up, written when it ends.
#include "e2e.h"
#include "support.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <functional>
#include <vector>

namespace {
bool same(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) <= 6 && std::abs(a.g - b.g) <= 6 && std::abs(a.b - b.b) <= 6;
}

class KeptSettings : public ::testing::Test {
  protected:
    void SetUp() override {
        config = emptyFolder();
        file = config + "/taupier/settings.ini";
        keepSettingsIn(config);
    }
    void TearDown() override {
        freshSettingsForEachLaunch();
        if (game.pid > 0) waitForExit(game.pid, 0);
    }
    void keep(const std::string& text) {
        mkdir((config + "/taupier").c_str(), 0700);
        writeFileBytes(file, text);
    }
    // Starts the game, its standard error kept.
    void start() {
        errors = emptyFolder() + "/errors";
        game = startProgram(folderWithImages(),
                            {"/bin/sh", "-c", "exec \"$0\" 2>\"$1\"", TAUPIER_BINARY, errors});
    }
    int endWithEscape() {
        pressKey(game, "Escape");
        int status = waitForExit(game.pid, 20);
        game.pid = -1;
        return status;
    }
    // Whether the covered-cell picture shows along the edges of cell (i, j) of a board of the
    // given size, as the board view places it.
    bool coveredCell(int columns, int rows, int i, int j) {
        const ImageTexels& grass = imageTexels("Picture1.bmp");
        int side = grass.width;
        int cx = static_cast<int>((i - 0.5f * columns) * side + 293);
        int cy = static_cast<int>(384 + (j - 0.5f * rows) * side - 50);
        const int points[4][2] = {{cx - 16, cy}, {cx + 16, cy}, {cx, cy - 16}, {cx, cy + 16}};
        for (const auto& point : points) {
            int u = point[0] - (cx - side / 2), row = (cy + side / 2) - 1 - point[1];
            if (!same(pixelAt(game, point[0], point[1]), grass.rgb[row * side + u])) return false;
        }
        return true;
    }
    std::string config, file, errors;
    GameWindow game;
};
} // namespace

TEST_F(KeptSettings, TheLastSetUpIsReadAtStartAndWrittenAtTheEnd) {
    keep("columns = 15\nrows = 13\nlives = 5\ntime = 50\n");
    start();
    EXPECT_TRUE(eventually([&] { return coveredCell(15, 13, 14, 12); }, 10)) << "no 15 by 13 board";
    EXPECT_TRUE(coveredCell(15, 13, 0, 0));
    // One click on the columns minus button: 14 columns, the cells of the fifteenth gone.
    pointAt(game, 923, 577);
    const double lengths[] = {0.004, 0.008, 0.016, 0.03, 0.06};
    bool narrower = false;
    for (int attempt = 0; attempt < 25 && !narrower; ++attempt) {
        clickBriefly(1, lengths[attempt % 5]);
        narrower = eventually([&] { return coveredCell(14, 13, 13, 12); }, 0.3);
    }
    ASSERT_TRUE(narrower);
    pointAt(game, 700, 700);
    ASSERT_EQ(endWithEscape(), 0);
    EXPECT_EQ(readFileBytes(file), "columns = 14\r\nrows = 13\r\nlives = 5\r\ntime = 50\r\n");
    EXPECT_EQ(readFileBytes(errors), "");
}

TEST_F(KeptSettings, WithoutAFileTheGameStartsAsEverAndKeepsItsSetUp) {
    start();
    EXPECT_TRUE(coveredCell(10, 10, 9, 9));
    ASSERT_EQ(endWithEscape(), 0);
    EXPECT_EQ(readFileBytes(file), "columns = 10\r\nrows = 10\r\nlives = 3\r\ntime = 200\r\n");
}

// The valid values of a damaged file are taken, and a player who changes nothing finds the file
// as it was.
TEST_F(KeptSettings, ADamagedFileIsNamedOnceItsValidValuesTakenAndLeftAsItWas) {
    keep("columns = 15\nrows = thirteen\n");
    start();
    EXPECT_TRUE(eventually([&] { return coveredCell(15, 10, 14, 9); }, 10)) << "no 15 by 10 board";
    EXPECT_TRUE(coveredCell(15, 10, 0, 0));
    ASSERT_EQ(endWithEscape(), 0);
    std::string said = readFileBytes(errors);
    EXPECT_NE(said.find(file), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
    EXPECT_EQ(readFileBytes(file), "columns = 15\nrows = thirteen\n");
    struct stat info = {};
    EXPECT_NE(stat((file + ".damaged").c_str(), &info), 0) << "nothing to keep aside";
}

TEST_F(KeptSettings, WithoutXdgConfigHomeTheFileIsUnderHome) {
    SavedVariable home("HOME"), xdg("XDG_CONFIG_HOME");
    std::string player = emptyFolder();
    setenv("HOME", player.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    keepSettingsIn("");
    start();
    ASSERT_EQ(endWithEscape(), 0);
    EXPECT_EQ(readFileBytes(player + "/.config/taupier/settings.ini"),
              "columns = 10\r\nrows = 10\r\nlives = 3\r\ntime = 200\r\n");
}
