// The framework gallery as a user runs it: the real binary in its own X window, keys and the
// pointer through xdotool, and the window's pixels read back at points computed from its layout.
#include "e2e.h"
#include "support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {
const char* const title = "Taupier framework gallery";
constexpr size_t npos = std::string::npos;

// The tab bar along the top: four tabs of 180 by 34 pixels, 8 apart, 10 from the left edge,
// 6 below the top edge. A point on the right of tab k, clear of its label:
int tabX(int k) {
    return 10 + k * 188 + 156;
}
constexpr int tabY = 768 - 6 - 17;
int tabCentreX(int k) {
    return 10 + k * 188 + 90;
}

// The active tab is drawn orange, the others blue-grey, over a light gradient.
bool isActiveTab(Rgb p) {
    return p.r > 150 && p.g > p.r * 6 / 10 && p.g < p.r * 95 / 100 && p.b < p.r * 4 / 10;
}

// Each scene's own background, as cleared where nothing is drawn; the world shows its sky.
bool near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}
constexpr Rgb pickingBackground = {15, 13, 26}, textBackground = {26, 15, 8},
              panelsBackground = {10, 26, 20};
bool showsScene(int scene, Rgb p) {
    switch (scene) {
    case 0:
        return p.b > p.r + 30 && p.b > 120; // the sky
    case 1:
        return near(p, pickingBackground, 3);
    case 2:
        return near(p, textBackground, 3);
    default:
        return near(p, panelsBackground, 3);
    }
}
// Where every scene shows its background: top right, under the tab bar.
constexpr int backgroundX = 1010, backgroundY = 700;

// The tunnel's texture keeps green low against red: no scene background or sky does that.
bool isTunnel(Rgb p) {
    return p.r > 40 && p.r * 10 > p.g * 18;
}

class Gallery : public ::testing::Test {
  protected:
    // A folder of the test's own holding links to the binary and its assets, so the settings,
    // the saved camera and the output the program writes beside itself stay in it.
    void SetUp() override {
        folder = emptyFolder();
        if (symlink(TAUPIER_GALLERY, (folder + "/gallery").c_str()) != 0 ||
            symlink(TAUPIER_GALLERY_ASSETS, (folder + "/gallery-assets").c_str()) != 0)
            throw std::runtime_error("cannot link the gallery");
    }
    void TearDown() override {
        if (game.pid > 0) waitForExit(game.pid, 0);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Starts the gallery and waits for its first frame: the active tab drawn.
    void start() {
        findWindow(title, 0); // the test's X server, before the program needs it
        game.pid = fork();
        if (game.pid == 0) {
            int out = open((folder + "/output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(out, 2);
            countFramesInto(folder);
            std::string program = folder + "/gallery";
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        game.window = findWindow(title, 30);
        ASSERT_NE(game.window, 0u) << output();
        xdotool("windowmove --sync " + std::to_string(game.window) + " 0 0");
        game.width = 1024;
        game.height = 768;
        ASSERT_TRUE(eventually([&] { return activeTab() >= 0; }, 30)) << output();
    }
    std::string output() { return readFileBytes(folder + "/output.txt"); }

    int activeTab() {
        for (int k = 0; k < 4; ++k)
            if (isActiveTab(pixelAt(game, tabX(k), tabY))) return k;
        return -1;
    }
    bool sceneShown(int scene) {
        return activeTab() == scene && showsScene(scene, pixelAt(game, backgroundX, backgroundY));
    }
    // A key typed as a user types it, held long enough for a frame to see it at any speed.
    void type(const std::string& key) {
        xdotool("windowfocus --sync " + std::to_string(game.window));
        xdotool("keydown " + key + " sleep 0.15 keyup " + key);
    }
    void hold(const std::string& key, double seconds) {
        xdotool("windowfocus --sync " + std::to_string(game.window));
        xdotool("keydown " + key + " sleep " + std::to_string(seconds) + " keyup " + key);
    }
    void click(int x, int y) {
        pointAt(game, x, y);
        ASSERT_TRUE(framesPass());
        clickBriefly(1, 0.15);
    }
    // Waits for two frames: every event sent so far has been taken by one.
    bool framesPass() { return waitForFrames(folder, 2); }
    // The tube's walls fill the edges of the view while a switch's tunnel runs; no scene shows
    // their colours at these points, clear of the world's flower, gizmo, spheres and bars.
    bool tunnelSeen() {
        const int points[][2] = {{60, 384}, {512, 80}, {300, 200}, {820, 620}, {420, 620}};
        for (const auto& p : points)
            if (isTunnel(pixelAt(game, p[0], p[1]))) return true;
        return false;
    }
    // Whether the middle of the window shows the same picture two frames later.
    bool holdsStill() {
        std::vector<Rgb> first = sample();
        return framesPass() && differing(first, sample()) == 0;
    }
    // Waits until the switch's tunnel has run out and the scene stands still, however long a
    // busy machine takes to draw it.
    void settle() {
        ASSERT_TRUE(eventually([&] { return !tunnelSeen() && holdsStill(); }, 30));
    }

    // The colours at a grid of points over the middle of the window.
    std::vector<Rgb> sample() {
        std::vector<Rgb> colours;
        for (int x = 200; x <= 824; x += 48)
            for (int y = 180; y <= 640; y += 46)
                colours.push_back(pixelAt(game, x, y));
        return colours;
    }
    static int differing(const std::vector<Rgb>& a, const std::vector<Rgb>& b) {
        int count = 0;
        for (size_t k = 0; k < a.size(); ++k)
            if (!near(a[k], b[k], 8)) ++count;
        return count;
    }

    // The window's size as the X server has it.
    std::string windowSize() {
        std::string command = "xdotool getwindowgeometry " + std::to_string(game.window);
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return "";
        char line[256];
        std::string size;
        while (fgets(line, sizeof line, pipe)) {
            std::string text = line;
            size_t at = text.find("Geometry: ");
            if (at != std::string::npos) size = text.substr(at + 10, text.find('\n') - at - 10);
        }
        pclose(pipe);
        return size;
    }

    std::string folder;
    GameWindow game;
};

TEST_F(Gallery, EachSceneIsReachedByItsKey) {
    start();
    ASSERT_TRUE(eventually([&] { return sceneShown(0); }));
    for (int scene : {1, 2, 3, 0}) {
        type(std::to_string(scene + 1));
        EXPECT_TRUE(eventually([&] { return sceneShown(scene); })) << "scene " << scene + 1;
    }
}

TEST_F(Gallery, EachSceneIsReachedByItsTab) {
    start();
    for (int scene : {2, 1, 3, 0}) {
        click(tabCentreX(scene), tabY);
        EXPECT_TRUE(eventually([&] { return sceneShown(scene); })) << "tab " << scene + 1;
    }
}

TEST_F(Gallery, ASwitchPlaysTheTunnelForASecond) {
    start();
    ASSERT_TRUE(eventually([&] { return sceneShown(0); }));
    EXPECT_FALSE(tunnelSeen());
    type("2");
    // The tunnel runs for a second of the frame clock, which never runs ahead of the wall
    // clock: it stays on screen long enough to be seen.
    EXPECT_TRUE(eventually([&] { return tunnelSeen(); }));
    EXPECT_TRUE(eventually([&] { return !tunnelSeen() && sceneShown(1); }));
}

TEST_F(Gallery, TheTriangleUnderThePointerIsLitAndFollowsIt) {
    start();
    type("2");
    ASSERT_TRUE(eventually([&] { return sceneShown(1); }));
    settle();
    const Rgb lit = {255, 255, 0};
    pointAt(game, 512, 330);
    EXPECT_TRUE(eventually([&] { return near(pixelAt(game, 512, 330), lit, 2); }));
    EXPECT_FALSE(near(pixelAt(game, 700, 420), lit, 2));
    pointAt(game, 700, 420);
    EXPECT_TRUE(eventually([&] { return near(pixelAt(game, 700, 420), lit, 2); }));
    EXPECT_FALSE(near(pixelAt(game, 512, 330), lit, 2));
}

TEST_F(Gallery, TheLeftButtonDragsThePointAlongUnderThePointer) {
    start();
    type("2");
    ASSERT_TRUE(eventually([&] { return sceneShown(1); }));
    settle();
    const Rgb orange = {255, 140, 0};
    EXPECT_FALSE(near(pixelAt(game, 697, 467), orange, 3));
    // A frame sees each step of the drag, however slowly they come.
    pointAt(game, 300, 440);
    ASSERT_TRUE(framesPass());
    xdotool("mousedown 1");
    ASSERT_TRUE(framesPass());
    pointAt(game, 600, 520);
    ASSERT_TRUE(framesPass());
    pointAt(game, 700, 470);
    ASSERT_TRUE(framesPass());
    xdotool("mouseup 1");
    pointAt(game, 1000, 20);
    // The point is a 12-pixel square; the plane's axes start from its centre to the right and up.
    EXPECT_TRUE(eventually([&] { return near(pixelAt(game, 697, 467), orange, 3); }));
    EXPECT_FALSE(near(pixelAt(game, 597, 517), orange, 3));
}

TEST_F(Gallery, ASavedCameraIsLoadedBack) {
    start();
    type("2");
    ASSERT_TRUE(eventually([&] { return sceneShown(1); }));
    settle();
    pointAt(game, 1000, 20); // off the grid: no triangle lit
    ASSERT_TRUE(eventually([&] { return holdsStill(); }));
    std::vector<Rgb> before = sample();
    type("F5");
    EXPECT_TRUE(
        eventually([&] { return readFileBytes(folder + "/gallery-camera.bin").size() == 42; }));
    EXPECT_TRUE(eventually([&] { return output().find("Picking camera saved to") != npos; }));
    // Saving does not move the view it saves.
    ASSERT_TRUE(framesPass());
    EXPECT_LE(differing(before, sample()), 2) << "the save key moved the camera";
    hold("z", 0.6);
    hold("q", 0.3);
    EXPECT_TRUE(eventually([&] { return differing(before, sample()) > 20; }))
        << "the camera did not move";
    type("F9");
    // The glide back takes 0.8 s of the frame clock.
    EXPECT_TRUE(eventually([&] { return differing(before, sample()) <= 2; }));
    EXPECT_NE(output().find("Picking camera loaded from gallery-camera.bin"), npos) << output();
}

// White pixels of the overlay's text in the band above the two key lines, where news shows.
int newsPixels(const GameWindow& game) {
    int count = 0;
    for (int y = 40; y <= 110; y += 2)
        for (int x = 10; x <= 600; x += 2) {
            Rgb p = pixelAt(game, x, y);
            if (p.r > 200 && p.g > 200 && p.b > 200) ++count;
        }
    return count;
}

TEST_F(Gallery, LoadingWithNothingSavedSaysSo) {
    start();
    type("2");
    ASSERT_TRUE(eventually([&] { return sceneShown(1); }));
    settle();
    int quiet = newsPixels(game);
    type("F9");
    EXPECT_TRUE(eventually([&] {
        return output().find("nothing to load: no gallery-camera.bin") != npos;
    })) << output();
    EXPECT_TRUE(eventually([&] { return newsPixels(game) > quiet + 20; }));
}

TEST_F(Gallery, ADamagedCameraFileIsRefusedAndTheViewStays) {
    writeFileBytes(folder + "/gallery-camera.bin", std::string(42, '\xFF'));
    start();
    type("2");
    ASSERT_TRUE(eventually([&] { return sceneShown(1); }));
    settle();
    pointAt(game, 1000, 20);
    ASSERT_TRUE(eventually([&] { return holdsStill(); }));
    std::vector<Rgb> before = sample();
    type("F9");
    EXPECT_TRUE(eventually([&] {
        return output().find("gallery-camera.bin holds no camera the scene can show") != npos;
    })) << output();
    pause(1.5); // as long as a glide to a loaded camera would take, frames drawn meanwhile
    ASSERT_TRUE(framesPass());
    EXPECT_LE(differing(before, sample()), 2);
    EXPECT_TRUE(sceneShown(1));
    // What is saved next is the camera on screen, not the damaged one.
    type("F5");
    EXPECT_TRUE(eventually([&] { return output().find("camera saved to") != npos; }));
    EXPECT_NE(readFileBytes(folder + "/gallery-camera.bin"), std::string(42, '\xFF'));
}

TEST_F(Gallery, TabStepsThroughTheScenesAndShiftTabBack) {
    start();
    ASSERT_TRUE(eventually([&] { return sceneShown(0); }));
    for (int scene : {1, 2, 3, 0}) {
        type("Tab");
        EXPECT_TRUE(eventually([&] { return sceneShown(scene); })) << "forward to " << scene + 1;
        settle();
    }
    for (int scene : {3, 2}) {
        type("shift+Tab");
        EXPECT_TRUE(eventually([&] { return sceneShown(scene); })) << "back to " << scene + 1;
        settle();
    }
}

TEST_F(Gallery, TheMiddleButtonLooksAndTheWheelMovesAlong) {
    start();
    type("2");
    ASSERT_TRUE(eventually([&] { return sceneShown(1); }));
    settle();
    pointAt(game, 1000, 20);
    ASSERT_TRUE(eventually([&] { return holdsStill(); }));
    std::vector<Rgb> still = sample();
    pointAt(game, 500, 300);
    ASSERT_TRUE(framesPass());
    xdotool("mousedown 2");
    ASSERT_TRUE(framesPass());
    pointAt(game, 560, 330);
    ASSERT_TRUE(framesPass());
    xdotool("mouseup 2");
    pointAt(game, 1000, 20);
    EXPECT_TRUE(eventually([&] { return differing(still, sample()) > 20 && holdsStill(); }))
        << "the middle button did not turn the view";
    std::vector<Rgb> looked = sample();
    xdotool("click --repeat 3 --delay 100 4");
    EXPECT_TRUE(eventually([&] { return differing(looked, sample()) > 20; }))
        << "the wheel did not move the camera";
}

const char* const defaultSettings =
    "// Taupier framework gallery settings: key = value; // starts a comment.\r\n"
    "// A missing key, or one without a number, takes the default shown here.\r\n"
    "\r\n"
    "// Camera speeds: units per second, and the turn speed the keys Q and D use.\r\n"
    "moveSpeed = 5\r\n"
    "turnSpeed = 6.28\r\n"
    "// Mouse look (middle button held): factors on the pointer's moves.\r\n"
    "lookSensitivityX = 1\r\n"
    "lookSensitivityY = 1\r\n"
    "// Where each scene's camera starts (the translation it applies to the world).\r\n"
    "startX = 0\r\n"
    "startY = -1.5\r\n"
    "startZ = -14\r\n"
    "// How long a camera loaded with F9 glides back, in milliseconds.\r\n"
    "loadGlideMs = 800\r\n"
    "// The scene shown first, 1 to 4.\r\n"
    "startScene = 1\r\n";

TEST_F(Gallery, AMissingSettingsFileIsWrittenWithItsDefaults) {
    start();
    EXPECT_EQ(readFileBytes(folder + "/gallery.ini"), defaultSettings);
    EXPECT_NE(output().find("gallery: settings moveSpeed=5.00 turnSpeed=6.28 lookSensitivityX=1.00 "
                            "lookSensitivityY=1.00 start=0.00 -1.50 -14.00 loadGlideMs=800.00 "
                            "startScene=1"),
              std::string::npos)
        << output();
}

TEST_F(Gallery, ADamagedSettingsFileKeepsTheDefaultsOfWhatItLacks) {
    // A key without a value, a value without a number, a tab cutting a line, stray equals signs.
    const std::string damaged = "moveSpeed = 9\r\nturnSpeed\t= 2\r\nstartY\r\nstartZ = far\r\n"
                                "= 5\r\nlook == == 3\r\nstartScene = 3 // text\r\n";
    writeFileBytes(folder + "/gallery.ini", damaged);
    start();
    EXPECT_NE(output().find("gallery: settings moveSpeed=9.00 turnSpeed=6.28 lookSensitivityX=1.00 "
                            "lookSensitivityY=1.00 start=0.00 -1.50 -14.00 loadGlideMs=800.00 "
                            "startScene=3"),
              std::string::npos)
        << output();
    EXPECT_TRUE(eventually([&] { return sceneShown(2); }));
    EXPECT_EQ(readFileBytes(folder + "/gallery.ini"), damaged);
}

struct SettingsProblem {
    const char* name;
    std::string line;
    std::string message;  // the line on the standard error
    std::string settings; // the settings as the program then prints them, in part
};

void PrintTo(const SettingsProblem& c, std::ostream* out) {
    *out << c.name;
}

class GallerySettingsProblems : public Gallery,
                                public ::testing::WithParamInterface<SettingsProblem> {};

TEST_P(GallerySettingsProblems, EachIgnoredLineIsToldAndItsDefaultKept) {
    const SettingsProblem& c = GetParam();
    writeFileBytes(folder + "/gallery.ini", c.line + "\r\nturnSpeed = 3\r\n");
    start();
    std::string said = output();
    EXPECT_NE(said.find("gallery: gallery.ini: " + c.message + "\n"), npos) << said;
    // Once, by line.
    EXPECT_EQ(said.find("gallery.ini:"), said.rfind("gallery.ini:")) << said;
    EXPECT_NE(said.find(c.settings), npos) << said;
    EXPECT_NE(said.find("turnSpeed=3.00"), npos) << said;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, GallerySettingsProblems,
    ::testing::Values(
        SettingsProblem{"SceneOutOfRange", "startScene = 9",
                        "startScene = 9 ignored: out of range 1 to 4, 1 kept", "startScene=1"},
        SettingsProblem{"ElevenDigits", "moveSpeed = 99999999999",
                        "moveSpeed = 99999999999 ignored: out of range 0.01 to 1000.00, 5.00 kept",
                        "moveSpeed=5.00"},
        SettingsProblem{"HundredThousandNines", "moveSpeed = " + std::string(100000, '9'),
                        "moveSpeed = " + std::string(100000, '9') +
                            " ignored: out of range 0.01 to 1000.00, 5.00 kept",
                        "moveSpeed=5.00"},
        SettingsProblem{"Exponent", "loadGlideMs = 1e3",
                        "loadGlideMs = 1e3 ignored: not a number, 800.00 kept",
                        "loadGlideMs=800.00"},
        SettingsProblem{"FractionOfAScene", "startScene = 2.5",
                        "startScene = 2.5 ignored: not a whole number, 1 kept", "startScene=1"},
        SettingsProblem{"UnknownKey", "startW = 3", "startW = 3 ignored: unknown key",
                        "start=0.00 -1.50 -14.00"},
        SettingsProblem{"NoKeyAndValue", "startY", "the line \"startY\" ignored: not key = value",
                        "start=0.00 -1.50 -14.00"}),
    [](const ::testing::TestParamInfo<SettingsProblem>& info) {
        return std::string(info.param.name);
    });

TEST_F(Gallery, AClickOnASphereSinksTheBarsThatRiseBack) {
    start();
    ASSERT_TRUE(eventually([&] { return sceneShown(0); }));
    // The level bars stand in the lower left; the middle sphere is centred on (540, 458). They
    // rise back by a step a frame, so the sinking is looked for while the button goes down.
    auto bars = [&] {
        std::vector<Rgb> colours;
        for (int x = 15; x <= 175; x += 32)
            for (int y = 190; y <= 290; y += 50)
                colours.push_back(pixelAt(game, x, y));
        return colours;
    };
    std::vector<Rgb> standing = bars();
    pointAt(game, 540, 458);
    ASSERT_TRUE(framesPass());
    xdotool("mousedown 1");
    bool sank = false;
    for (int k = 0; k < 400 && !sank; ++k)
        sank = differing(standing, bars()) > 4;
    xdotool("mouseup 1");
    EXPECT_TRUE(sank);
    EXPECT_TRUE(eventually([&] { return differing(standing, bars()) == 0; }, 5));
}

TEST_F(Gallery, FSwitchesFullScreenOnAndOff) {
    start();
    type("f");
    EXPECT_TRUE(eventually([&] { return windowSize() == "1280x1024"; })) << windowSize();
    type("f");
    EXPECT_TRUE(eventually([&] { return windowSize() == "1024x768"; })) << windowSize();
}

TEST_F(Gallery, EscapeEndsWithStatusZero) {
    start();
    type("Escape");
    EXPECT_EQ(waitForExit(game.pid, 20), 0);
    game.pid = -1;
}

TEST_F(Gallery, TheCloseButtonEndsWithStatusZero) {
    start();
    requestClose(game);
    EXPECT_EQ(waitForExit(game.pid, 20), 0);
    game.pid = -1;
}

TEST_F(Gallery, RListsTheAssetFolderInTheTerminal) {
    start();
    type("r");
    EXPECT_TRUE(eventually([&] { return output().find("head1.bmp") != std::string::npos; }))
        << output();
}
} // namespace
