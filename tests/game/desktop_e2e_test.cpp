// The game's window as the desktop sees it, read with xprop: its class, which ties it to the
// desktop entry, the process that owns it, and its icon.
#include "e2e.h"
#include "picture.h"
#include "support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <vector>

namespace {
// What xprop prints for the window, with its arguments.
std::string xprop(Window window, const std::string& arguments) {
    std::string command = "xprop -id " + std::to_string(window) + " " + arguments + " 2>&1";
    std::string text;
    if (FILE* out = popen(command.c_str(), "r")) {
        char chunk[65536];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, out)) > 0)
            text.append(chunk, n);
        pclose(out);
    }
    return text;
}

// The icon file's _NET_WM_ICON values: width, height, then 0xAARRGGBB pixels, top row first.
std::vector<unsigned long> iconValues(const std::string& path) {
    DecodedPicture decoded = decodePicture(path);
    if (decoded.texels.empty()) return {};
    std::vector<unsigned long> values = {static_cast<unsigned long>(decoded.width),
                                         static_cast<unsigned long>(decoded.height)};
    for (const Texel& t : decoded.texels)
        values.push_back(static_cast<unsigned long>(t.a) << 24 | t.r << 16 | t.g << 8 | t.b);
    return values;
}

// The numbers of a property printed as "NAME(TYPE)=1, 2, 3".
std::vector<unsigned long> numbersOf(const std::string& printed) {
    std::vector<unsigned long> numbers;
    std::istringstream in(printed.substr(printed.find('=') + 1));
    unsigned long n;
    char comma;
    while (in >> n) {
        numbers.push_back(n);
        in >> comma;
    }
    return numbers;
}

class Desktop : public ::testing::Test {
  protected:
    void SetUp() override { game = startGame(folderWithImages()); }
    void TearDown() override {
        if (game.pid > 0) waitForExit(game.pid, 0);
    }
    GameWindow game;
};
} // namespace

TEST_F(Desktop, TheWindowCarriesTheClassOfTheDesktopEntry) {
    EXPECT_EQ(xprop(game.window, "-notype WM_CLASS"), "WM_CLASS = \"taupier\", \"Taupier\"\n");
    std::string entry = readFileBytes(sourcePath("packaging/taupier.desktop"));
    EXPECT_NE(entry.find("\nStartupWMClass=Taupier\n"), std::string::npos) << entry;
    EXPECT_EQ(windowTitle(game.window), "02-Taupier");
}

TEST_F(Desktop, TheWindowNamesItsProcess) {
    EXPECT_EQ(xprop(game.window, "-notype _NET_WM_PID"),
              "_NET_WM_PID = " + std::to_string(game.pid) + "\n");
}

TEST_F(Desktop, TheWindowsIconIsTheGamesIcon) {
    std::vector<unsigned long> shown =
        numbersOf(xprop(game.window, "-f _NET_WM_ICON 32c '=$0+' _NET_WM_ICON"));
    std::vector<unsigned long> expected;
    for (const char* size : {"64", "128"}) {
        std::vector<unsigned long> icon =
            iconValues(sourcePath(std::string("packaging/icons/taupier-") + size + ".png"));
        ASSERT_GT(icon.size(), 2u) << size;
        expected.insert(expected.end(), icon.begin(), icon.end());
    }
    ASSERT_EQ(shown.size(), expected.size());
    EXPECT_TRUE(shown == expected) << "the window's icon differs from the desktop icon's pixels";
}
