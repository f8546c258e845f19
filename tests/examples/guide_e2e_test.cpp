// The framework guide's program as a user runs it: its own X window, the pointer and the keys
// through xdotool, its pixels read back.
#include "e2e.h"
#include "support.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
const char* const title = "Taupier guide";
constexpr int centreX = 512, centreY = 384;

bool isBackground(Rgb p) {
    return p.r + p.g + p.b < 30;
}
// The covered cell's picture is green; under the pointer the box is drawn red.
bool isPlainBox(Rgb p) {
    return p.g > 60 && p.g > p.r && p.g > p.b;
}
bool isPickedBox(Rgb p) {
    return p.r > 60 && p.r > 2 * p.g && p.r > 2 * p.b;
}

class Guide : public ::testing::Test {
  protected:
    void SetUp() override {
        findWindow(title, 0); // the test's X server, before the program needs it
        guide.pid = launchProgram(folderWithImages(), {TAUPIER_GUIDE});
        guide.window = findWindow(title, 30);
        if (!guide.window) throw std::runtime_error("the guide opened no window");
        xdotool("windowmove --sync " + std::to_string(guide.window) + " 0 0");
        guide.width = 1024;
        guide.height = 768;
        pointAt(guide, 60, 700);
        ASSERT_TRUE(eventually([&] { return isPlainBox(pixelAt(guide, centreX, centreY)); }, 30));
    }
    void TearDown() override {
        if (guide.pid > 0) waitForExit(guide.pid, 0);
    }
    // Whether the line of text along the bottom reaches past x = 360, as the longer line does.
    bool longTextShown() {
        for (int x = 360; x < 440; x += 2)
            for (int y = 16; y < 40; y += 2)
                if (!isBackground(pixelAt(guide, x, y))) return true;
        return false;
    }
    void hold(const std::string& key, double seconds) {
        xdotool("windowfocus --sync " + std::to_string(guide.window));
        xdotool("keydown " + key + " sleep " + std::to_string(seconds) + " keyup " + key);
    }
    GameWindow guide;
};
} // namespace

TEST_F(Guide, TheBoxUnderThePointerTurnsRedAndSaysSo) {
    EXPECT_FALSE(longTextShown());
    pointAt(guide, centreX, centreY);
    EXPECT_TRUE(eventually([&] { return isPickedBox(pixelAt(guide, centreX, centreY)); }));
    EXPECT_TRUE(longTextShown());
    pointAt(guide, 60, 700);
    EXPECT_TRUE(eventually([&] { return isPlainBox(pixelAt(guide, centreX, centreY)); }));
    EXPECT_FALSE(longTextShown());
}

TEST_F(Guide, TheUpArrowWalksTowardsTheBox) {
    constexpr int aboveTheBox = 720;
    ASSERT_TRUE(isBackground(pixelAt(guide, centreX, aboveTheBox)));
    EXPECT_TRUE(eventually([&] {
        hold("Up", 0.2);
        return !isBackground(pixelAt(guide, centreX, aboveTheBox));
    }));
}

TEST_F(Guide, DraggingWithTheMiddleButtonTurnsTheView) {
    // The camera turns about the box, which stays in the middle: its picture changes.
    auto sample = [&] {
        std::vector<Rgb> colours;
        for (int x = 250; x <= 780; x += 20)
            for (int y = 150; y <= 650; y += 50)
                colours.push_back(pixelAt(guide, x, y));
        return colours;
    };
    auto same = [](const std::vector<Rgb>& a, const std::vector<Rgb>& b) {
        for (size_t k = 0; k < a.size(); ++k)
            if (a[k].r != b[k].r || a[k].g != b[k].g || a[k].b != b[k].b) return false;
        return true;
    };
    pointAt(guide, 100, 60);
    const std::vector<Rgb> before = sample();
    xdotool("mousedown 2");
    EXPECT_TRUE(eventually([&] {
        xdotool("mousemove_relative -- 20 0");
        pause(0.05);
        return !same(sample(), before);
    }));
    xdotool("mouseup 2");
}

TEST_F(Guide, EscapeEndsIt) {
    pressKey(guide, "Escape");
    EXPECT_EQ(waitForExit(guide.pid, 15), 0);
    guide.pid = -1;
}

namespace {
// A window size, and whether the guide shows its frames whole (as it does unless told
// "stretched") or stretched to fill the window.
struct Placement {
    const char* name;
    int width, height;
    bool stretched;
};
const Placement placements[] = {
    {"At1024x768Whole", 1024, 768, false},   {"At1024x768Stretched", 1024, 768, true},
    {"At1260x1000Whole", 1260, 1000, false}, {"At1260x1000Stretched", 1260, 1000, true},
    {"At600x900Whole", 600, 900, false},     {"At600x900Stretched", 600, 900, true},
};

class GuideAtAnySize : public ::testing::TestWithParam<Placement> {
  protected:
    void SetUp() override {
        const Placement& p = GetParam();
        findWindow(title, 0);
        guide.folder = folderWithImages();
        std::vector<std::string> command = {TAUPIER_GUIDE};
        if (p.stretched) command.push_back("stretched");
        guide.pid = launchProgram(guide.folder, command);
        guide.window = findWindow(title, 30);
        if (!guide.window) throw std::runtime_error("the guide opened no window");
        xdotool("windowmove --sync " + std::to_string(guide.window) + " 0 0");
        guide.width = 1024;
        guide.height = 768;
        ASSERT_TRUE(waitForFrames(guide.folder, 1));
        resizeWindow(guide, p.width, p.height);
        point(100, 700);
        ASSERT_TRUE(eventually([&] { return isPlainBox(colourAt(centreX, centreY)); }, 30));
    }
    void TearDown() override {
        if (guide.pid > 0) waitForExit(guide.pid, 0);
    }
    // The window pixel, from the top-left, that shows the middle of the logical point (x, y).
    void windowPoint(int x, int y, int& wx, int& wy) {
        if (!GetParam().stretched) return windowPixelOf(guide, x + 0.5, y + 0.5, wx, wy);
        wx = static_cast<int>((x + 0.5) * guide.width / 1024);
        wy = static_cast<int>((768 - y - 0.5) * guide.height / 768);
    }
    Rgb colourAt(int x, int y) {
        int wx = 0, wy = 0;
        windowPoint(x, y, wx, wy);
        return windowPixel(guide, wx, wy);
    }
    void point(int x, int y) {
        int wx = 0, wy = 0;
        windowPoint(x, y, wx, wy);
        pointAtWindowPixel(guide, wx, wy);
    }
    // The first logical x right of the box's middle, along its middle row, where the picture is
    // background for 20 units on end.
    int rightOfTheBox() {
        int run = 0;
        for (int x = centreX; x < 1024; x += 2) {
            run = isBackground(colourAt(x, centreY)) ? run + 2 : 0;
            if (run >= 20) return x;
        }
        return -1;
    }
    // Whether the line of text along the bottom reaches past x = 360, as the longer line does.
    bool longTextShown() {
        for (int x = 360; x < 440; x += 2)
            for (int y = 16; y < 40; y += 2)
                if (!isBackground(colourAt(x, y))) return true;
        return false;
    }
    GameWindow guide;
};
} // namespace

// The pointer picks what the window shows under it, and the text is where the picture puts it.
TEST_P(GuideAtAnySize, PicksTheBoxUnderThePointerAndNothingBesideIt) {
    const int beside = rightOfTheBox();
    ASSERT_GT(beside, centreX) << "no background right of the box";
    EXPECT_FALSE(longTextShown());
    point(centreX, centreY);
    EXPECT_TRUE(eventually([&] { return isPickedBox(colourAt(centreX, centreY)); }));
    EXPECT_TRUE(longTextShown());
    point(beside, centreY);
    EXPECT_TRUE(eventually([&] { return isPlainBox(colourAt(centreX, centreY)); }));
    EXPECT_FALSE(longTextShown());
    point(centreX - 20, centreY + 20);
    EXPECT_TRUE(eventually([&] { return isPickedBox(colourAt(centreX, centreY)); }));
}

INSTANTIATE_TEST_SUITE_P(Sizes, GuideAtAnySize, ::testing::ValuesIn(placements),
                         [](const ::testing::TestParamInfo<Placement>& info) {
                             return std::string(info.param.name);
                         });
