/*
 * Draws sky boxes, spheres, boxes, turned quads, stem sprites and level bars, then checks them
 * either by the colour of chosen pixels or by the vertices that feedback mode returns. Tests of
 * the Primitives fixture rely on its SetUp having opened the window before they make a texture or
 * draw. flatProjection makes scene x and y equal to window coordinates, so expected positions can
 * be worked out by hand, while the sky box tests look out from the origin in perspective. The
 * StemFrames and LevelBarsInit tests run without the fixture, so what they call has to work
 * without its window.
 */
#include "glwindow.h"
#include "scene.h"
#include "scenegl.h"
#include "support.h"
#include "testimages.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <tuple>

using namespace taupier;

namespace {
class Primitives : public ScratchDir {
  protected:
    void SetUp() override {
        ScratchDir::SetUp();
        // Leaves depth test, blending and alpha test off, so a test that wants one of them has to
        // enable it itself.
        startSceneTest();
    }
};

// One unit per pixel with room in depth: window coordinates are the scene's x and y.
void flatProjection() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1024, 0, 768, -1000, 1000);
    glMatrixMode(GL_MODELVIEW);
    // Also drops any translation left on the modelview matrix, which lets a test call this again
    // between drawings.
    glLoadIdentity();
}

const Pixel red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255},
    white{255, 255, 255, 255}, yellow{255, 255, 0, 255}, cyan{0, 255, 255, 255};

// A 2 x 2 texture whose four texels differ: (s < 0.5, t < 0.5) red, then green, blue, white.
unsigned quadrantTexture() {
    return makeTexture(2, 2, {red, green, blue, white});
}

// Compares within 2 per channel and ignores alpha.
bool is(Pixel p, Pixel c) {
    return isColour(p, c.r, c.g, c.b, 2);
}

int boundTexture() {
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return name;
}

// Position and texture coordinate of a vertex, rounded for set comparison.
using Corner = std::tuple<int, int, int, int, int>;

// Window depth runs only from 0 to 1, so it is scaled by 1000 before rounding; under
// flatProjection one step is then 2 scene units. Texture coordinates round to whole numbers,
// enough to tell the corners 0 and 1 apart.
Corner corner(const FeedbackVertex& v) {
    return {static_cast<int>(std::lround(v.x)), static_cast<int>(std::lround(v.y)),
            static_cast<int>(std::lround(v.z * 1000)), static_cast<int>(std::lround(v.s)),
            static_cast<int>(std::lround(v.t))};
}
} // namespace

namespace {
// Where the viewer looks, the up direction, and the slot whose face is seen.
struct SkyView {
    float dx, dy, dz, ux, uy, uz;
    int slot;
};

// The views straight up and down take z as their up direction, because gluLookAt needs an up
// vector that is not parallel to the line of sight.
const SkyView skyViews[] = {
    {0, 0, -1, 0, 1, 0, 0}, {0, 0, 1, 0, 1, 0, 2}, {1, 0, 0, 0, 1, 0, 3},
    {-1, 0, 0, 0, 1, 0, 4}, {0, 1, 0, 0, 0, 1, 1}, {0, -1, 0, 0, 0, 1, 5},
};

void lookFromCentre(float dx, float dy, float dz, float ux, float uy, float uz) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // With 90 degrees of vertical view, a cube face straight ahead fills the window's height of
    // 768 and spans x 128 to 896, whatever the size of the cube.
    gluPerspective(90, 1024.0 / 768.0, 0.1, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 0, dx, dy, dz, ux, uy, uz);
}

// The colours seen up-left, up-right, down-right and down-left of the centre.
std::array<Pixel, 4> quadrants() {
    // The points lie 200 pixels sideways and 150 up or down from the centre (512, 384), inside the
    // face ahead. The clockwise order matters: a quarter turn of the face then moves the colours
    // along by one or three places.
    return {readPixel(312, 534), readPixel(712, 534), readPixel(712, 234), readPixel(312, 234)};
}

std::string names(const std::array<Pixel, 4>& q) {
    std::string s;
    for (const Pixel& p : q)
        s += std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + " ";
    return s;
}

// True if a[k] matches b[k + shift], wrapping after the fourth; shift 2 compares opposite corners,
// that is, half a turn.
bool same(const std::array<Pixel, 4>& a, const std::array<Pixel, 4>& b, int shift) {
    for (int k = 0; k < 4; ++k)
        if (!is(a[k], b[(k + shift) % 4])) return false;
    return true;
}
} // namespace

TEST_F(Primitives, SkyBoxShowsEachFaceInItsDirection) {
    const Pixel colours[6] = {red, green, blue, white, yellow, cyan};
    SkyBox sky{};
    for (int slot = 0; slot < 6; ++slot)
        sky.textures[slot] = static_cast<int>(solidTexture(colours[slot]));
    // Switched on so that the check after the drawing can tell that drawSkyBox leaves it on.
    glEnable(GL_DEPTH_TEST);
    for (const SkyView& v : skyViews) {
        SCOPED_TRACE("slot " + std::to_string(v.slot));
        clearTestWindow();
        lookFromCentre(v.dx, v.dy, v.dz, v.ux, v.uy, v.uz);
        drawSkyBox(sky, 10, 0);
        EXPECT_TRUE(is(readPixel(512, 384), colours[v.slot]));
    }
    // Half a turn about y brings the face behind to the front.
    clearTestWindow();
    lookFromCentre(0, 0, -1, 0, 1, 0);
    // The angle is in radians: 3.14 is just short of half a turn, close enough for the centre
    // pixel to fall on slot 2.
    drawSkyBox(sky, 10, 3.14f);
    EXPECT_TRUE(is(readPixel(512, 384), colours[2]));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
    GLint filter = 0;
    // glGetTexParameteriv reads the bound texture, so the face's texture has to be bound before
    // its filter is asked for.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(sky.textures[4]));
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_NEAREST);
}

TEST_F(Primitives, SkyBoxFaceTexturesTurnByQuarterTurns) {
    SkyBox sky{};
    for (int slot = 0; slot < 6; ++slot)
        sky.textures[slot] = static_cast<int>(quadrantTexture());
    std::array<Pixel, 4> seen[5];
    for (int turns = 0; turns <= 4; ++turns) {
        clearTestWindow();
        lookFromCentre(0, 0, -1, 0, 1, 0);
        sky.quarterTurns[0] = static_cast<signed char>(turns);
        drawSkyBox(sky, 10, 0);
        seen[turns] = quadrants();
    }
    SCOPED_TRACE(names(seen[0]) + "/ " + names(seen[1]));
    // The weights give red, green, blue and white the sums 255, 510, 1020 and 1785. Four different
    // sums show that the quarters differ, without which the turn comparisons below would prove
    // nothing.
    std::set<int> distinct;
    for (const Pixel& p : seen[0])
        distinct.insert(p.r + 2 * p.g + 4 * p.b);
    EXPECT_EQ(distinct.size(), 4u);
    EXPECT_TRUE(same(seen[4], seen[0], 0));
    EXPECT_TRUE(same(seen[2], seen[0], 2));
    EXPECT_TRUE(same(seen[3], seen[1], 2));
    // Either direction of turning passes; the checks above already tie turns 2, 3 and 4 to turns 0
    // and 1.
    EXPECT_TRUE(same(seen[1], seen[0], 1) || same(seen[1], seen[0], 3));
    // The texture matrix keeps the last face's turn.
    GLfloat m[16];
    glGetFloatv(GL_TEXTURE_MATRIX, m);
    EXPECT_NEAR(m[0], 1, 1e-6); // four quarter turns
}

TEST_F(Primitives, SphereHasTextureRowOneAtTheTop) {
    flatProjection();
    // Texture rows: t below 0.5 red, above it green.
    unsigned texture = makeTexture(1, 2, {red, green});
    // drawSphere takes neither a position nor a texture, so the modelview matrix places it and the
    // bound texture covers it.
    glTranslatef(512, 384, 0);
    drawSphere(100, 12, 16);
    EXPECT_TRUE(is(readPixel(512, 384 + 80), green));
    EXPECT_TRUE(is(readPixel(512, 384 - 80), red));
    EXPECT_TRUE(isColour(readPixel(512, 384 + 102), 0, 0, 0));
    clearTestWindow();
    flatProjection();
    // A zero in either count must draw nothing. After the reset the sphere would sit at the
    // window's lower left corner, where a quarter of it would show up in the whole-window check.
    drawSphere(100, 0, 16);
    drawSphere(100, 12, 0);
    EXPECT_TRUE(blockIsBlack(0, 0, 1024, 768));
    // Shifted by half the texture, the rows change places; both matrices come back.
    drawSphereAt(512, 384, 0, 100, 12, 16, static_cast<int>(texture), 0, 0.5f);
    EXPECT_TRUE(is(readPixel(512, 384 + 80), red));
    EXPECT_TRUE(is(readPixel(512, 384 - 80), green));
    GLfloat m[16];
    glGetFloatv(GL_TEXTURE_MATRIX, m);
    // Elements 13 and 12 are the y and x translations of a column-major matrix. A texture shift
    // left behind would show here as 0.5, a leftover move to the centre as 512 below.
    EXPECT_EQ(m[13], 0);
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(m[12], 0);
}

TEST_F(Primitives, BoxFacesHaveTheirCornersAndTextureCorners) {
    flatProjection();
    const float x = 100, y = 200, z = -50, w = 300, h = 200, d = 100;
    // The box lies wholly inside the view volume, so clipping cannot add or remove vertices and
    // upset the count.
    auto polygons = feedbackPolygons([&] { drawBox(x, y, z, w, h, d, -1); });
    ASSERT_EQ(polygons.size(), 12u) << "two triangles a face";
    // z = 0 face, y = 0, x = 0, x = w, y = h, z = d, in units of the sizes, in vertex order.
    const float faces[6][4][3] = {
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}},
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}, {{1, 1, 1}, {1, 1, 0}, {1, 0, 0}, {1, 0, 1}},
        {{1, 1, 1}, {0, 1, 1}, {0, 1, 0}, {1, 1, 0}}, {{1, 1, 1}, {1, 0, 1}, {0, 0, 1}, {0, 1, 1}},
    };
    const int texels[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int f = 0; f < 6; ++f) {
        std::set<Corner> expected, drawn;
        for (int k = 0; k < 4; ++k) {
            // The depths are -50 and 50 in scene units, which become 0.525 and 0.475 in the window
            // and 525 and 475 in a Corner.
            float wz = z + faces[f][k][2] * d;
            FeedbackVertex v{x + faces[f][k][0] * w,
                             y + faces[f][k][1] * h,
                             0.5f - wz / 2000,
                             0,
                             0,
                             0,
                             0,
                             static_cast<float>(texels[k][0]),
                             static_cast<float>(texels[k][1]),
                             0,
                             1};
            expected.insert(corner(v));
        }
        // Two triangles repeat two of the four corners. Collecting them in a set makes the check
        // independent of the diagonal and the starting vertex, while a texture corner on the wrong
        // vertex still fails.
        for (int t = 0; t < 2; ++t)
            for (const FeedbackVertex& v : polygons[2 * f + t])
                drawn.insert(corner(v));
        EXPECT_EQ(drawn, expected) << "face " << f;
    }
}

TEST_F(Primitives, BoxKeepsTheBindingAtMinusOneAndCentresOnItsPoint) {
    flatProjection();
    unsigned kept = solidTexture(red);
    drawBox(10, 10, 0, 5, 5, 5, -1);
    EXPECT_EQ(boundTexture(), static_cast<int>(kept));
    unsigned other = solidTexture(green);
    // Binding the red texture again means the green one can only be current afterwards if
    // drawBoxCentred binds it.
    glBindTexture(GL_TEXTURE_2D, kept);
    drawBoxCentred(500, 400, 0, 100, 60, 20, static_cast<int>(other));
    EXPECT_EQ(boundTexture(), static_cast<int>(other));
    // The box covers x 450 to 550 and y 370 to 430; the first two pixels lie just inside opposite
    // corners, the last two just outside the left and top edges.
    EXPECT_TRUE(is(readPixel(451, 371), green));
    EXPECT_TRUE(is(readPixel(548, 428), green));
    EXPECT_TRUE(isColour(readPixel(449, 400), 0, 0, 0));
    EXPECT_TRUE(isColour(readPixel(500, 431), 0, 0, 0));
}

TEST_F(Primitives, RotatedQuadTurnsAboutItsCentre) {
    flatProjection();
    unsigned texture = quadrantTexture();
    // The turn is anticlockwise: the corner 100 left and 50 below the centre goes to 50 right and
    // 100 below it, near (550, 300). Turned the other way, red and white would change places.
    drawQuadRotated(500, 400, 200, 100, 0, 90, static_cast<int>(texture));
    // Now 100 wide and 200 high; the corner with texture (0, 0) went to the lower right.
    EXPECT_TRUE(is(readPixel(540, 310), red));
    EXPECT_TRUE(is(readPixel(460, 490), white));
    EXPECT_TRUE(isColour(readPixel(560, 400), 0, 0, 0));
    EXPECT_TRUE(isColour(readPixel(500, 505), 0, 0, 0));
}

TEST(StemFrames, ThereAndBackWithFourFrames) {
    StemSprite sprite{};
    sprite.frameCount = 4;
    std::vector<int> frames;
    for (int counter = 0; counter < 10; ++counter)
        frames.push_back(stemSpriteFrame(sprite, 2, counter));
    // The end frames are not repeated, so four frames make a cycle of six and counter 6 is back at
    // frame 0.
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 2, 1, 0, 1, 2, 3}));
}

TEST(StemFrames, CountsAndCountersOutsideTheFramesDrawNoHead) {
    struct Case {
        int frameCount, mode, counter, frame;
    };
    // Mode 1 wraps round, so 5 gives 1 and -1 gives 3. Mode 2 goes there and back, so -1 counts as
    // 5 and gives 1. Mode 3 takes the counter as the frame and gives -1 outside the range. Counter
    // 55 gives -1 even with a frameCount of 60, above the 50 that loadStemSpriteFrames keeps.
    const Case cases[] = {
        {4, 1, 5, 1},   {4, 1, -1, 3}, {4, 2, -1, 1},   {1, 2, 7, 0},
        {4, 3, 2, 2},   {4, 3, 4, -1}, {4, 3, -1, -1},  {0, 1, 3, -1},
        {-2, 2, 3, -1}, {4, 0, 1, -1}, {60, 3, 55, -1},
    };
    for (const Case& c : cases) {
        StemSprite sprite{};
        sprite.frameCount = c.frameCount;
        EXPECT_EQ(stemSpriteFrame(sprite, c.mode, c.counter), c.frame)
            << c.frameCount << " frames, mode " << c.mode << ", counter " << c.counter;
    }
}

TEST_F(Primitives, StemSpriteShowsBaseStemAndTheHeadFrames) {
    flatProjection();
    const Pixel frameColours[4] = {red, green, blue, white};
    StemSprite sprite{};
    sprite.baseTexture = static_cast<int>(solidTexture(yellow));
    sprite.stemTexture = static_cast<int>(solidTexture(cyan));
    for (int k = 0; k < 4; ++k)
        sprite.frameTextures[k] = static_cast<int>(solidTexture(frameColours[k]));
    sprite.frameCount = 4;
    const int expected[] = {0, 1, 2, 3, 2, 1, 0};
    // Enabled to check below that drawStemSprite leaves it on, in contrast to the alpha test,
    // which must be off afterwards.
    glEnable(GL_DEPTH_TEST);
    for (int counter = 0; counter < 7; ++counter) {
        clearTestWindow();
        flatProjection();
        // size 40, length 0.2: stem from 220 up to 220 + 185.6, its centre line at x 501.5.
        drawStemSprite(sprite, 500, 200, 0, 40, 0.2f, 2, counter);
        EXPECT_TRUE(is(readPixel(501, 420), frameColours[expected[counter]])) << counter;
    }
    EXPECT_TRUE(is(readPixel(485, 190), yellow));
    EXPECT_TRUE(is(readPixel(501, 300), cyan));
    EXPECT_TRUE(isColour(readPixel(510, 300), 0, 0, 0));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    clearTestWindow();
    flatProjection();
    // Mode 0 selects no frame, so only base and stem are drawn.
    drawStemSprite(sprite, 500, 200, 0, 40, 0.2f, 0, 0);
    EXPECT_TRUE(is(readPixel(501, 400), cyan)); // the stem's tip, no head over it
    EXPECT_TRUE(isColour(readPixel(501, 420), 0, 0, 0));
}

TEST_F(Primitives, StemSpriteFramesLoadFromNumberedFiles) {
    // Each one-pixel image has its own file number as its red value, so a texture read back tells
    // which file it came from. Files count from 1 and frames from 0, so frame 2 holds 3.
    for (int n = 1; n <= 50; ++n)
        writeFileBytes("flower" + std::to_string(n) + ".bmp", bmpBytes(1, 1, {{n, 0, 0}}));
    StemSprite sprite{};
    loadStemSpriteFrames(sprite, "flower", 3);
    EXPECT_EQ(sprite.frameCount, 3);
    int w = 0, h = 0;
    EXPECT_EQ(readTexture(static_cast<unsigned>(sprite.frameTextures[2]), w, h)[0].r, 3);
    loadStemSpriteFrames(sprite, "flower", 70);
    EXPECT_EQ(sprite.frameCount, 50);
    EXPECT_EQ(readTexture(static_cast<unsigned>(sprite.frameTextures[49]), w, h)[0].r, 50);
}

TEST_F(Primitives, LevelBarsFallByTenAndOnlyZeroStops) {
    flatProjection();
    LevelBars bars{};
    initLevelBars(bars, 20, 40, 10, -1, -1, 3);
    bars.levels[0] = 50;
    bars.levels[1] = 25;
    bars.levels[2] = 30;
    std::vector<int> first, second;
    for (int k = 0; k < 5; ++k) {
        drawLevelBars(bars);
        first.push_back(bars.levels[1]);
        second.push_back(bars.levels[2]);
    }
    // A level of 25 steps from 5 to -5 without meeting zero and keeps falling, while 30 lands on
    // zero and stays there. Level 0 keeps its 50.
    EXPECT_EQ(first, (std::vector<int>{15, 5, -5, -15, -25}));
    EXPECT_EQ(second, (std::vector<int>{20, 10, 0, 0, 0}));
    EXPECT_EQ(bars.levels[0], 50);
    // Taking ten away would pass the smallest 16-bit value; the level must stop there and not wrap
    // round to a large positive one.
    bars.levels[1] = INT16_MIN + 5;
    drawLevelBars(bars);
    EXPECT_EQ(bars.levels[1], INT16_MIN);
    drawLevelBars(bars);
    EXPECT_EQ(bars.levels[1], INT16_MIN);
}

TEST_F(Primitives, LevelBarsSinkTheirBlocks) {
    flatProjection();
    LevelBars bars{};
    bars.position = {500, 300, 0};
    initLevelBars(bars, 20, 40, 10, -1, -1, 1);
    bars.levels[1] = 100;
    // With a count of 1 there is only bar 0, which is not drawn, and level 1 lies beyond the count
    // and keeps its value.
    EXPECT_TRUE(feedbackPolygons([&] { drawLevelBars(bars); }).empty());
    EXPECT_EQ(bars.levels[1], 100);
    initLevelBars(bars, 20, 40, 10, -1, -1, 3);
    // Set again because initLevelBars clears the levels.
    bars.levels[1] = 100;
    auto yRange = [](const std::vector<std::vector<FeedbackVertex>>& polygons, size_t from,
                     size_t to) {
        float low = 1e9f, high = -1e9f;
        for (size_t i = from; i < to; ++i)
            for (const FeedbackVertex& v : polygons[i]) {
                low = std::min(low, v.y);
                high = std::max(high, v.y);
            }
        return std::make_pair(low, high);
    };
    auto polygons = feedbackPolygons([&] { drawLevelBars(bars); });
    // Bars 1 and 2 are boxes of 12 triangles each, so the first 12 polygons belong to bar 1 and
    // the next 12 to bar 2.
    ASSERT_EQ(polygons.size(), 24u);
    // Bar 1 is a full block sunk by its height; bar 2 a narrow one at h / 1.2 - 0.
    EXPECT_NEAR(yRange(polygons, 0, 12).first, 300 - 40, 1e-3);
    EXPECT_NEAR(yRange(polygons, 0, 12).second, 300, 1e-3);
    auto narrow = yRange(polygons, 12, 24);
    EXPECT_NEAR(narrow.first, 300 + 40 / 1.2, 1e-3);
    EXPECT_NEAR(narrow.second, 300 + 40 / 1.2 + 32, 1e-3);
    polygons = feedbackPolygons([&] { drawLevelBars(bars); });
    // The first drawing lowered the level from 100 to 90. Sinking by 40 and then 36 fits height *
    // level / 100, with the level used before it falls.
    EXPECT_NEAR(yRange(polygons, 0, 12).first, 300 - 36, 1e-3);
    EXPECT_NEAR(yRange(polygons, 0, 12).second, 300 + 4, 1e-3);
}

TEST(LevelBarsInit, CountAbove256Keeps256) {
    static LevelBars bars{};
    bars.levels[255] = 7;
    initLevelBars(bars, 1, 1, 1, 3, 4, 1000);
    EXPECT_EQ(bars.count, 256);
    // The last of the 256 levels held 7 before the call, so a zero shows that clearing reaches the
    // end of the array.
    EXPECT_EQ(bars.levels[255], 0);
    EXPECT_EQ(bars.barTexture, 3);
    EXPECT_EQ(bars.markTexture, 4);
}
