#include "scene.h"
#include "scenegl.h"
#include "support.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace taupier;

namespace {
class Panels : public ScratchDir {
  protected:
    void SetUp() override {
        ScratchDir::SetUp();
        startSceneTest();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 1024, 0, 768, -1000, 1000);
        glMatrixMode(GL_MODELVIEW);
    }
};

const Pixel red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255},
    white{255, 255, 255, 255};

bool is(Pixel p, Pixel c) {
    return isColour(p, c.r, c.g, c.b, 2);
}

using PanelForm = std::function<void(float, float, float, float, float, float, int, int)>;

struct Form {
    const char* name;
    PanelForm draw;
};

const Form forms[] = {{"vertex by vertex", drawRoundedPanel},
                      {"vertex arrays", drawRoundedPanelArrays}};
} // namespace

TEST_F(Panels, CornersAreSquareAtFractionZeroAndRoundAtOne) {
    // Texels: lower left red, lower right green, upper left blue, upper right white.
    int texture = static_cast<int>(makeTexture(2, 2, {red, green, blue, white}));
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        clearTestWindow();
        // 200 x 100 round (512, 384): x 412 to 612, y 334 to 434.
        form.draw(512, 384, 0, 200, 100, 0, 8, texture);
        EXPECT_TRUE(is(readPixel(413, 335), red));
        EXPECT_TRUE(is(readPixel(610, 335), green));
        EXPECT_TRUE(is(readPixel(413, 432), blue));
        EXPECT_TRUE(is(readPixel(610, 432), white));
        EXPECT_TRUE(blockIsBlack(400, 320, 10, 10));
        clearTestWindow();
        // Radius 50, the smaller half size: the ends are half discs.
        form.draw(512, 384, 0, 200, 100, 1, 16, texture);
        EXPECT_TRUE(isColour(readPixel(414, 336), 0, 0, 0));
        EXPECT_TRUE(isColour(readPixel(610, 432), 0, 0, 0));
        EXPECT_TRUE(is(readPixel(414, 384 - 2), red));
        EXPECT_TRUE(is(readPixel(610, 384 + 2), white));
        EXPECT_TRUE(is(readPixel(462, 336), red));
        EXPECT_TRUE(is(readPixel(562, 432), white));
        // 45 degrees round the left centre (462, 384), just inside and outside the radius.
        EXPECT_TRUE(is(readPixel(462 - 33, 384 + 33), blue));
        EXPECT_TRUE(isColour(readPixel(462 - 37, 384 + 37), 0, 0, 0));
    }
}

TEST_F(Panels, SquarePanelAtFractionOneIsADisc) {
    int texture = static_cast<int>(solidTexture(white));
    drawRoundedPanel(512, 384, 0, 200, 200, 1, 32, texture);
    EXPECT_TRUE(is(readPixel(512, 482), white));
    EXPECT_TRUE(is(readPixel(414, 384), white));
    EXPECT_TRUE(is(readPixel(512 + 69, 384 + 69), white));
    EXPECT_TRUE(isColour(readPixel(512 + 73, 384 + 73), 0, 0, 0));
}

TEST_F(Panels, ZeroSizesDrawNothingAndTooFewSegmentsDrawAsOne) {
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        EXPECT_TRUE(feedbackPolygons([&] { form.draw(512, 384, 0, 0, 100, 0.5f, 8, -1); }).empty());
        EXPECT_TRUE(feedbackPolygons([&] { form.draw(512, 384, 0, 100, 0, 0.5f, 8, -1); }).empty());
        auto one = feedbackPolygons([&] { form.draw(512, 384, 0, 200, 100, 0.5f, 1, -1); });
        for (int n : {0, -3}) {
            auto polygons =
                feedbackPolygons([&] { form.draw(512, 384, 0, 200, 100, 0.5f, n, -1); });
            ASSERT_EQ(polygons.size(), one.size()) << n;
            for (size_t i = 0; i < polygons.size(); ++i)
                for (size_t k = 0; k < polygons[i].size(); ++k) {
                    EXPECT_FLOAT_EQ(polygons[i][k].x, one[i][k].x);
                    EXPECT_FLOAT_EQ(polygons[i][k].y, one[i][k].y);
                }
        }
    }
}

TEST_F(Panels, ArraysCapTheSegmentsAtThirty) {
    auto count = [](const PanelForm& form, int n) {
        return feedbackPolygons([&] { form(512, 384, 0, 300, 200, 0.6f, n, -1); }).size();
    };
    // A strip of 4n + 8 vertices is 2n + 3 quads, each sent as two triangles.
    EXPECT_EQ(count(drawRoundedPanelArrays, 30), 2u * 63);
    EXPECT_EQ(count(drawRoundedPanelArrays, 50), 2u * 63);
    EXPECT_EQ(count(drawRoundedPanel, 50), 2u * 103);
    GLboolean arrays[2];
    glGetBooleanv(GL_VERTEX_ARRAY, &arrays[0]);
    glGetBooleanv(GL_TEXTURE_COORD_ARRAY, &arrays[1]);
    EXPECT_FALSE(arrays[0]);
    EXPECT_FALSE(arrays[1]);
}

TEST_F(Panels, ArraysFormFoldsItsRightEndOverItself) {
    // Added up, every covered pixel shows how many quads it lies under.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_TEXTURE_2D);
    glColor3f(0.25f, 0.25f, 0.25f);
    drawRoundedPanel(300, 384, 0, 200, 100, 0.8f, 8, -1);
    drawRoundedPanelArrays(700, 384, 0, 200, 100, 0.8f, 8, -1);
    glDisable(GL_BLEND);
    // Inside the left ends both forms cover a pixel once.
    EXPECT_NEAR(readPixel(300 - 85, 384).r, 64, 1);
    EXPECT_NEAR(readPixel(700 - 85, 384).r, 64, 1);
    // Inside the right end only the plain form does.
    EXPECT_NEAR(readPixel(300 + 85, 384 + 3).r, 64, 1);
    EXPECT_GT(readPixel(700 + 85, 384 + 3).r, 100);
}

namespace {
// Polygons of a rounded box of n = 8: 38 for the back face, 38 for the front, 8 for the sides,
// then the corner strips.
constexpr size_t faceTriangles = 2 * (2 * 8 + 3);

struct Extent {
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
};

// Bounds of polygons from to to, z back in scene units (window depth 0.5 - z / 2000).
Extent extent(const std::vector<std::vector<FeedbackVertex>>& polygons, size_t from, size_t to) {
    Extent e;
    for (size_t i = from; i < to; ++i)
        for (const FeedbackVertex& v : polygons[i]) {
            float z = (0.5f - v.z) * 2000;
            e = {std::min(e.x0, v.x), std::max(e.x1, v.x), std::min(e.y0, v.y),
                 std::max(e.y1, v.y), std::min(e.z0, z),   std::max(e.z1, z)};
        }
    return e;
}

std::vector<std::vector<FeedbackVertex>> box(float a, float b, float c) {
    return feedbackPolygons(
        [&] { drawRoundedBox(512, 384, 100, 300, 200, 80, 0.5f, 8, a, b, c, -1, -1); });
}
} // namespace

TEST_F(Panels, RoundedBoxFacesTurnWithTheAngles) {
    auto polygons = box(0, 0, 0);
    // Two faces of 2 (2n + 3) triangles, four sides of two, four corner strips of n quads.
    ASSERT_EQ(polygons.size(), 2 * faceTriangles + 4 * 2 + 4 * 2 * 8);
    Extent back = extent(polygons, 0, faceTriangles);
    Extent front = extent(polygons, faceTriangles, 2 * faceTriangles);
    // The near face lies at the given z, the back one the depth behind it.
    EXPECT_NEAR(front.z0, 100, 0.1);
    EXPECT_NEAR(front.z1, 100, 0.1);
    EXPECT_NEAR(back.z0, 20, 0.1);
    EXPECT_NEAR(front.x0, 512 - 150, 0.1);
    EXPECT_NEAR(front.y1, 384 + 100, 0.1);
    Extent all = extent(polygons, 0, polygons.size());
    EXPECT_NEAR(all.z0, 20, 0.1);
    EXPECT_NEAR(all.z1, 100, 0.1);

    // Half a turn about y: the back face comes to the front.
    polygons = box(0, 180, 0);
    EXPECT_NEAR(extent(polygons, 0, faceTriangles).z0, 100, 0.1);
    EXPECT_NEAR(extent(polygons, faceTriangles, 2 * faceTriangles).z0, 20, 0.1);

    // A quarter turn about -x: the faces stand edge-on, the front 40 above the centre.
    polygons = box(90, 0, 0);
    back = extent(polygons, 0, faceTriangles);
    front = extent(polygons, faceTriangles, 2 * faceTriangles);
    EXPECT_NEAR(back.y0, 384 - 40, 0.1);
    EXPECT_NEAR(back.y1, 384 - 40, 0.1);
    EXPECT_NEAR(front.y0, 384 + 40, 0.1);
    EXPECT_NEAR(front.z1 - front.z0, 200, 0.1);

    // A quarter turn about -z stands the box on its end.
    polygons = box(0, 0, 90);
    front = extent(polygons, faceTriangles, 2 * faceTriangles);
    EXPECT_NEAR(front.x1 - front.x0, 200, 0.1);
    EXPECT_NEAR(front.y1 - front.y0, 300, 0.1);
}

TEST_F(Panels, RoundedBoxDrawsItsFaceTextures) {
    int front = static_cast<int>(solidTexture(red));
    int back = static_cast<int>(solidTexture(green));
    // Turned a little about x, so that the top side and its corner strips show above the face.
    drawRoundedBox(512, 384, 100, 300, 200, 80, 0.5f, 8, -20, 0, 0, front, back);
    EXPECT_TRUE(is(readPixel(512, 384), red));
    EXPECT_TRUE(is(readPixel(512, 384 + 100), green));
    EXPECT_TRUE(isColour(readPixel(512 + 160, 384), 0, 0, 0));
}
