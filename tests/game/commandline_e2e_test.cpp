// The program as a command: its options, its words when it cannot start, and the boards it deals
// with and without --fresh-boards, run as the real binary.
#include "e2e.h"
#include "support.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace {
// What one finished run leaves to check: the value waitForExit gave for it, and the whole of its
// two output streams.
struct Ran {
    int status;
    std::string out, err;
};

// Runs the game binary with the arguments in the folder, its output and errors kept in files;
// without a display when asked.
Ran runGame(const std::string& folder, const std::vector<std::string>& arguments,
            const std::vector<std::string>& before = {}) {
    // The two files go into a folder of their own, so they never mix with what the game leaves in
    // the folder it runs in, which the tests read for ERROR.txt.
    std::string files = emptyFolder();
    // The lone "sh" becomes $0, so the two paths are $1 and $2, and after shift 2 only the game's
    // command is left in "$@". The quotes keep an empty argument as an argument, which two of the
    // cases below need. With exec the shell gives way to the command under the same pid, so the
    // status waited for is the command's own.
    std::vector<std::string> command = {"/bin/sh",
                                        "-c",
                                        "out=$1 err=$2; shift 2; exec \"$@\" "
                                        ">\"$out\" 2>\"$err\"",
                                        "sh",
                                        files + "/out",
                                        files + "/err"};
    // These words stand in front of the binary, so that env, for instance, changes the environment
    // and then becomes the game.
    command.insert(command.end(), before.begin(), before.end());
    command.push_back(TAUPIER_BINARY);
    command.insert(command.end(), arguments.begin(), arguments.end());
    pid_t pid = launchProgram(folder, command);
    int status = waitForExit(pid, 60);
    // Read only after the wait, when the program has written all it will.
    return {status, readFileBytes(files + "/out"), readFileBytes(files + "/err")};
}

bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// realpath allocates its result, which is freed here; when the path cannot be resolved it gives
// null, the folder is used as it was passed, and free does nothing.
std::string realFolder(const std::string& folder) {
    char* resolved = realpath(folder.c_str(), nullptr);
    std::string path = resolved ? resolved : folder;
    std::free(resolved);
    return path;
}
} // namespace

TEST(CommandLine, OptionsAnswerAndEndWithoutAWindow) {
    std::string folder = folderWithImages();
    // The parts are looked for in any order and anywhere in their stream, but an empty list is
    // strict: that stream must then be empty.
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::vector<std::string> inOut, inErr;
    } cases[] = {
        {"help",
         {"--help"},
         0,
         {"Usage: taupier", "--fresh-boards", "-h, --help", "-V, --version", "arrow keys", "Space",
          "Enter", "F1 ", "Pause ", "F11", "leave full screen", "990 seconds", "768 x 576",
          realFolder(folder) + "/Images", "ERROR.txt", "settings.ini"},
         {}},
        {"short help", {"-h"}, 0, {"Usage: taupier", "F1 "}, {}},
        {"version", {"--version"}, 0, {"taupier " TAUPIER_VERSION "\n"}, {}},
        {"short version", {"-V"}, 0, {"taupier " TAUPIER_VERSION "\n"}, {}},
        {"an empty argument", {""}, 2, {}, {"unknown option \"\"", "Usage: taupier"}},
        {"an empty argument after the help", {"--help", ""}, 2, {}, {"\"\"", "Usage: taupier"}},
        {"an unknown option", {"--frobnicate"}, 2, {}, {"--frobnicate", "Usage: taupier"}},
        {"a word that is no option", {"board"}, 2, {}, {"board", "Usage: taupier"}},
        {"help after an unknown option", {"-x", "--help"}, 2, {}, {"-x", "Usage: taupier"}},
    };
    for (const Case& c : cases) {
        Ran ran = runGame(folder, c.arguments);
        EXPECT_EQ(ran.status, c.status) << c.name;
        for (const std::string& part : c.inOut)
            EXPECT_TRUE(holds(ran.out, part)) << c.name << " lacks " << part << ":\n" << ran.out;
        for (const std::string& part : c.inErr)
            EXPECT_TRUE(holds(ran.err, part)) << c.name << " lacks " << part << ":\n" << ran.err;
        if (c.inOut.empty()) {
            EXPECT_EQ(ran.out, "") << c.name;
        }
        if (c.inErr.empty()) {
            EXPECT_EQ(ran.err, "") << c.name;
        }
        // The cases share one folder, so an ERROR.txt written by one of them is still there for
        // the next.
        EXPECT_EQ(readFileBytes(folder + "/ERROR.txt"), "") << c.name;
    }
}

TEST(CommandLine, HelpAndVersionAnswerWithoutHomeOrDisplay) {
    std::string folder = folderWithImages();
    struct Case {
        const char* name;
        const char* option;
        const char* answer;
    } cases[] = {
        {"help", "--help", "Usage: taupier"},
        {"version", "--version", "taupier " TAUPIER_VERSION "\n"},
    };
    for (const Case& c : cases) {
        // Help and version must come before anything that needs a settings folder or a server, so
        // all three variables are taken away at once.
        Ran ran = runGame(folder, {c.option},
                          {"env", "-u", "HOME", "-u", "XDG_CONFIG_HOME", "-u", "DISPLAY"});
        EXPECT_EQ(ran.status, 0) << c.name;
        EXPECT_TRUE(holds(ran.out, c.answer)) << c.name << ": " << ran.out;
        EXPECT_EQ(ran.err, "") << c.name;
    }
}

TEST(CommandLine, WithoutADisplayOneLineNamesDisplay) {
    std::string folder = folderWithImages();
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        const char* named;
    } cases[] = {
        {"DISPLAY unset", {"env", "-u", "DISPLAY"}, "DISPLAY is not set"},
        {"DISPLAY naming no server", {"env", "DISPLAY=:65000"}, "\":65000\" named by DISPLAY"},
    };
    for (const Case& c : cases) {
        Ran ran = runGame(folder, {}, c.environment);
        EXPECT_EQ(ran.status, 1) << c.name;
        EXPECT_TRUE(holds(ran.err, c.named)) << c.name << ": " << ran.err;
        // The first line break must be the last character. An empty text would pass too, as both
        // sides are then npos, but the check before this one fails on it.
        EXPECT_EQ(ran.err.find('\n'), ran.err.size() - 1) << c.name << ": one line, " << ran.err;
        EXPECT_FALSE(holds(ran.err, "freeglut")) << c.name << ": " << ran.err;
    }
}

TEST(CommandLine, AwayFromImagesTheTerminalSaysWhereItLookedAndHowToStart) {
    std::string folder = emptyFolder();
    Ran ran = runGame(folder, {});
    EXPECT_EQ(ran.status, 1);
    // The file holds the bare path and nothing else, while the terminal gets the longer
    // explanation checked below.
    EXPECT_EQ(readFileBytes(folder + "/ERROR.txt"), "Images/Picture1.bmp");
    EXPECT_TRUE(holds(ran.err, "Images/Picture1.bmp is missing")) << ran.err;
    EXPECT_TRUE(holds(ran.err, realFolder(folder) + "/Images")) << ran.err;
    EXPECT_TRUE(holds(ran.err, "taupier command")) << ran.err;
    EXPECT_TRUE(holds(ran.err, "from the folder that holds Images")) << ran.err;
}

namespace {
// The cells of the first 10 by 10 board of a run that show a mine once VALIDER has uncovered
// them all, column after column.
std::vector<bool> firstBoard(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {TAUPIER_BINARY};
    command.insert(command.end(), arguments.begin(), arguments.end());
    GameWindow game = startProgram(folderWithImages(), command);
    const std::vector<Rgb>& soil = imageTexels("Picture2.bmp").rgb;
    const int side = imageTexels("Picture2.bmp").width;
    // Each channel may be off by up to 12, so a pixel need not match its texel exactly.
    auto same = [](Rgb a, Rgb b) {
        return std::abs(a.r - b.r) <= 12 && std::abs(a.g - b.g) <= 12 && std::abs(a.b - b.b) <= 12;
    };
    // Centres of the cells, y counted upwards. With a 36-pixel picture column 0 is at 113 and
    // column 9 at 437, row 0 at 154 and row 9 at 478.
    auto cellX = [&](int i) { return static_cast<int>((i - 5) * side + 293); };
    auto cellY = [&](int j) { return static_cast<int>(384 + (j - 5) * side - 50); };
    // Compares one pixel near the cell's right edge, clear of the count in the middle: with a side
    // of 36 it lies 16 right of the centre, on texel 34 of row 17.
    auto dug = [&](int i, int j) {
        int x = cellX(i) + side / 2 - 2, y = cellY(j);
        return same(pixelAt(game, x, y), soil[(side / 2 - 1 - 0) * side + side - 2]);
    };
    // Clicks until the condition holds, at most 25 times, going round five press lengths. The
    // condition is checked after each click because the stop button takes the start button's
    // place: a click too many would end the game just started.
    auto press = [&](int x, int y, const std::function<bool()>& condition) {
        pointAt(game, x, y);
        const double lengths[] = {0.004, 0.008, 0.016, 0.03, 0.06};
        for (int attempt = 0; attempt < 25; ++attempt) {
            clickBriefly(1, lengths[attempt % 5]);
            if (eventually(condition, 0.3)) return true;
        }
        return false;
    };
    std::vector<bool> mines;
    const ImageTexels& dusk = imageTexels("background2.jpg");
    // The in-game background tells that a game runs. The picture's rows count from the top, so
    // height 740 is row 767 - 740 = 27.
    auto playing = [&] { return same(pixelAt(game, 20, 740), dusk.at(20, 767 - 740)); };
    bool started = press(650, 200, playing);
    // VALIDER shows only in a game: once it has run, every cell is dug.
    bool validated = started && press(880, 140, [&] { return dug(0, 0) && dug(9, 9); });
    EXPECT_TRUE(validated) << "no game dealt and uncovered";
    if (validated) {
        pause(0.3);
        // Columns outside, rows inside, the order of unseededFirstBoard: cell (3, 4) is entry 34
        // in both.
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j) {
                // Away from the count in the middle, a mine covers much of the soil.
                int cx = cellX(i), cy = cellY(j), differing = 0, seen = 0;
                for (int dy = -14; dy <= 14; ++dy)
                    for (int dx = -14; dx <= 14; ++dx) {
                        if (std::abs(dx) < 10 && std::abs(dy) < 11) continue;
                        // The texel under this pixel. Rows run downwards and dy upwards, so with a
                        // side of 36 a dy of 14 reads row 3 and a dy of -14 row 31.
                        int u = dx + side / 2, row = side / 2 - 1 - dy;
                        ++seen;
                        if (!same(pixelAt(game, cx + dx, cy + dy), soil[row * side + u]))
                            ++differing;
                    }
                // A mine is a cell where more than a fifth differs: of the 29 x 29 = 841 pixels
                // the middle takes 19 x 21 = 399, which leaves 442, so 89 differing pixels make a
                // mine and 88 do not.
                mines.push_back(differing * 5 > seen);
            }
    }
    // Done even when no game was uncovered, so that the program does not outlive the test; the
    // board returned is then empty.
    pressKey(game, "Escape");
    EXPECT_EQ(waitForExit(game.pid, 20), 0);
    return mines;
}

// The first board of a program that never seeds the generator: one draw per cell, column after
// column, a mine when the draw leaves 0 modulo 5.
std::vector<bool> unseededFirstBoard() {
    std::srand(1); // the generator's state before any use
    std::vector<bool> mines;
    // The comparison holds only while the game draws nothing else from the generator before its
    // first board.
    for (int k = 0; k < 100; ++k)
        mines.push_back(std::rand() % 5 == 0);
    return mines;
}
} // namespace

TEST(CommandLine, FreshBoardsDealsEachRunItsOwnBoardAndWithoutItEveryRunDealsTheSame) {
    std::vector<bool> part = unseededFirstBoard();
    std::vector<bool> plainFirst = firstBoard({}), plainSecond = firstBoard({});
    EXPECT_EQ(plainFirst, part);
    EXPECT_EQ(plainSecond, part);
    std::vector<bool> freshFirst = firstBoard({"--fresh-boards"});
    std::vector<bool> freshSecond = firstBoard({"--fresh-boards"});
    // An empty board would differ from a full one and prove nothing about the dealing.
    ASSERT_EQ(freshFirst.size(), 100u);
    EXPECT_NE(freshFirst, freshSecond);
}
