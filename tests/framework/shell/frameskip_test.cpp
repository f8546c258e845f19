// Frames that skip unchanged pictures, in a real GL window: which second frame draws again after
// a first, and what a replayed frame draws.
#include "glwindow.h"
#include "graphics.h"
#include "shell.h"
#include "support.h"
#include "text.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glx.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace taupier;

namespace {
Texture square, other;
taupier::Font font; // X11 has a Font of its own

void openWindowWithTextures() {
    static bool open = false;
    if (open) return;
    openTestWindow();
    // The server maps the window before the skipping listens for exposures, so the exposure of
    // the map is not one of them.
    XSync(glXGetCurrentDisplay(), False);
    std::vector<Pixel> texels(16 * 16, Pixel{200, 120, 40, 255});
    square = {static_cast<int32_t>(makeTexture(16, 16, texels)), 16, 16, false};
    texels.assign(16 * 16, Pixel{30, 90, 220, 255});
    other = {static_cast<int32_t>(makeTexture(16, 16, texels)), 16, 16, false};
    buildFont(font, sourcePath("Images/arial.ttf"), 21);
    open = true;
}

// A scene: a tinted sprite, a stretched one and a line of text. The cases below change one of
// its parts at a time.
struct Scene {
    const Texture* first = &square;
    int firstX = 100;
    float firstTint[3] = {1, 1, 1};
    int stretchHeight = 1;
    const char* text = "Temps = 12 secondes";
};

void drawScene(const Scene& scene) {
    setDrawColour(scene.firstTint[0], scene.firstTint[1], scene.firstTint[2]);
    drawSprite(*scene.first, scene.firstX, 100, 2);
    setDrawColour(0.5f, 1, 0.5f);
    drawSpriteStretched(other, 300, 300, 3, scene.stretchHeight);
    printText(font, 500, 500, scene.text, 1);
}

void baseScene() {
    drawScene(Scene());
}

// The server exposes a window just mapped when it likes, and an exposure rightly redraws: with
// the skipping on, frames of one scene are drawn until they have been skipped for a while.
void settleExposures() {
    skipUnchangedFrames(true);
    int skippedInARow = 0;
    for (int frame = 0; frame < 500 && skippedInARow < 10; ++frame) {
        skippedInARow = drawFrame(1024, 768, baseScene) ? 0 : skippedInARow + 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

struct Case {
    const char* name;
    void (*second)(); // the frame after one of baseScene
    bool drawsAgain;
};
const Case cases[] = {
    {"SameCalls", baseScene, false},
    {"SpriteMovedByAPixel",
     [] {
         Scene moved;
         moved.firstX = 101;
         drawScene(moved);
     },
     true},
    {"OtherTint",
     [] {
         Scene yellow;
         yellow.firstTint[2] = 0;
         drawScene(yellow);
     },
     true},
    {"OtherTexture",
     [] {
         Scene otherFirst;
         otherFirst.first = &other;
         drawScene(otherFirst);
     },
     true},
    {"OtherStretch",
     [] {
         Scene taller;
         taller.stretchHeight = 2;
         drawScene(taller);
     },
     true},
    {"ColourSetAfterTheLastCall",
     [] {
         baseScene();
         setDrawColour(1, 1, 1);
     },
     true},
    {"TextOfTheNextSecond",
     [] {
         Scene later;
         later.text = "Temps = 11 secondes";
         drawScene(later);
     },
     true},
    {"OneCallMore",
     [] {
         baseScene();
         drawSprite(square, 700, 100, 1);
     },
     true},
    {"NothingDrawn", [] {}, true},
};

class SkippedSecondFrame : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        openWindowWithTextures();
        settleExposures();
        redrawNextFrame(); // each case starts as the first frame after switching on
    }
    void TearDown() override { skipUnchangedFrames(false); }
};

// The back buffer of the whole window.
std::vector<Pixel> drawnPicture() {
    return readPixels(0, 0, 1024, 768);
}

bool samePixels(const std::vector<Pixel>& a, const std::vector<Pixel>& b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (a[k].r != b[k].r || a[k].g != b[k].g || a[k].b != b[k].b) return false;
    return true;
}
} // namespace

TEST_P(SkippedSecondFrame, DrawsAgainOnlyWhenItsCallsDiffer) {
    const Case& c = GetParam();
    EXPECT_TRUE(drawFrame(1024, 768, baseScene)) << "the first frame after switching on";
    EXPECT_EQ(drawFrame(1024, 768, c.second), c.drawsAgain);
    // A third frame of the same calls has the second's picture on screen.
    EXPECT_FALSE(drawFrame(1024, 768, c.second));
}

INSTANTIATE_TEST_SUITE_P(Calls, SkippedSecondFrame, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

class FrameSkipping : public ::testing::Test {
  protected:
    // Each test starts with the skipping off and the window's first exposures behind it.
    void SetUp() override {
        openWindowWithTextures();
        settleExposures();
        skipUnchangedFrames(false);
    }
    void TearDown() override { skipUnchangedFrames(false); }
};

TEST_F(FrameSkipping, AResizeOrARedrawRequestDrawsTheSameCallsAgain) {
    skipUnchangedFrames(true);
    drawFrame(1024, 768, baseScene);
    EXPECT_FALSE(drawFrame(1024, 768, baseScene));
    onReshape(1024, 768);
    EXPECT_TRUE(drawFrame(1024, 768, baseScene));
    EXPECT_FALSE(drawFrame(1024, 768, baseScene));
    redrawNextFrame();
    EXPECT_TRUE(drawFrame(1024, 768, baseScene));
}

// The colour a frame leaves tints the start of the next: the frame after it is another picture.
TEST_F(FrameSkipping, TheColourAFrameLeavesCountsInTheNext) {
    auto leavesRed = [] {
        drawSprite(square, 100, 100, 2);
        setDrawColour(1, 0, 0);
    };
    setDrawColour(1, 1, 1);
    skipUnchangedFrames(true);
    EXPECT_TRUE(drawFrame(1024, 768, leavesRed));
    EXPECT_TRUE(drawFrame(1024, 768, leavesRed)) << "its sprite is now red";
    EXPECT_FALSE(drawFrame(1024, 768, leavesRed));
    setDrawColour(1, 1, 1);
}

// A texture without a name draws with whatever texture earlier GL work left bound.
TEST_F(FrameSkipping, ASpriteOfNoTextureIsAlwaysDrawn) {
    auto unnamed = [] { drawSprite(Texture{-1, 16, 16, false}, 100, 100, 2); };
    skipUnchangedFrames(true);
    EXPECT_TRUE(drawFrame(1024, 768, unnamed));
    EXPECT_TRUE(drawFrame(1024, 768, unnamed));
}

TEST_F(FrameSkipping, AReplayedFrameDrawsThePixelsOfTheCallsDrawnAtOnce) {
    setDrawColour(1, 1, 1);
    ASSERT_TRUE(drawFrame(1024, 768, baseScene));
    std::vector<Pixel> direct = drawnPicture();
    setDrawColour(1, 1, 1);
    skipUnchangedFrames(true);
    ASSERT_TRUE(drawFrame(1024, 768, baseScene));
    EXPECT_TRUE(samePixels(drawnPicture(), direct));
    // Not mere black on black: the scene drew.
    Pixel sprite = readPixel(100, 100);
    EXPECT_EQ(sprite.r, 200);
}
