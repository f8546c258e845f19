/*
 * Checks the helpers that save and restore GL state around an overlay, the default 3D state, the
 * conversion of a basis to a GL matrix, and the debug marks and gizmos. The state tests set known
 * values, let the helper run and query GL afterwards; two scenarios that differ in each field make
 * a value that was not put back visible. The drawing tests read single pixels where a mark must be
 * and where it must not be. Every test but the one on the identity basis needs the GL context its
 * fixture starts.
 */
#include "scene.h"
#include "scenegl.h"
#include "support.h"
#include "view3d.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace taupier;

namespace {
class Overlay : public ScratchDir {
  protected:
    void SetUp() override {
        ScratchDir::SetUp();
        startSceneTest();
    }
};

// Only for states with a single value: a query such as GL_VIEWPORT writes four integers and would
// run past the variable.
int integerState(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

int envMode() {
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    return mode;
}

std::vector<float> currentColour() {
    std::vector<float> c(4);
    glGetFloatv(GL_CURRENT_COLOR, c.data());
    return c;
}

std::vector<float> envColour() {
    std::vector<float> c(4);
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, c.data());
    return c;
}

// The four elements must exist before the query, which writes x, y, width and height straight into
// the vector.
std::vector<int> viewport() {
    std::vector<int> v(4);
    glGetIntegerv(GL_VIEWPORT, v.data());
    return v;
}

// One full set of the state the overlay snapshot covers.
struct Scenario {
    bool depth, texturing, blending;
    int env;
    std::vector<float> envColour;
    int shade;
    std::vector<float> colour;
    std::vector<int> viewport;
};

void enableIf(GLenum capability, bool on) {
    on ? glEnable(capability) : glDisable(capability);
}

void apply(const Scenario& s) {
    enableIf(GL_DEPTH_TEST, s.depth);
    enableIf(GL_TEXTURE_2D, s.texturing);
    enableIf(GL_BLEND, s.blending);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, s.env);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, s.envColour.data());
    glShadeModel(s.shade);
    glColor4fv(s.colour.data());
    glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
}

// Counterpart of apply: it queries each value that apply sets. Colours are compared with a small
// tolerance, the other values exactly.
void expectState(const Scenario& s) {
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), s.depth);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), s.texturing);
    EXPECT_EQ(glIsEnabled(GL_BLEND), s.blending);
    EXPECT_EQ(envMode(), s.env);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(envColour()[k], s.envColour[k], 1e-3) << k;
        EXPECT_NEAR(currentColour()[k], s.colour[k], 1e-3) << k;
    }
    EXPECT_EQ(integerState(GL_SHADE_MODEL), s.shade);
    EXPECT_EQ(viewport(), s.viewport);
}

// The two scenarios differ in every field, down to the alpha of both colours. A new field needs
// different values in each, or a restore that leaves it out would go unnoticed.
const Scenario first{true,
                     false,
                     true,
                     GL_MODULATE,
                     {0.1f, 0.2f, 0.3f, 0.4f},
                     GL_SMOOTH,
                     {0.5f, 0.6f, 0.7f, 0.8f},
                     {10, 20, 300, 200}};
const Scenario second{false,
                      true,
                      false,
                      GL_REPLACE,
                      {0.9f, 0.8f, 0.7f, 0.6f},
                      GL_FLAT,
                      {0.2f, 0.3f, 0.4f, 1.0f},
                      {0, 0, 1024, 768}};
} // namespace

TEST_F(Overlay, SavedStateComesBackAfterChanges) {
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glShadeModel(GL_SMOOTH);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(0.2f, 0.4f, 0.6f, 0.8f);
    GlState saved;
    saveGlState(saved);
    // Each value set before the save is changed here, so the checks can only pass through the
    // restore.
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glShadeModel(GL_FLAT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glColor4f(1, 1, 1, 1);
    restoreGlState(saved);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integerState(GL_SHADE_MODEL), GL_SMOOTH);
    EXPECT_EQ(envMode(), GL_MODULATE);
    EXPECT_EQ(currentColour(), (std::vector<float>{0.2f, 0.4f, 0.6f, 0.8f}));
}

TEST_F(Overlay, EndOverlayPutsBackWhatBeginOverlaySaw) {
    for (const Scenario& s : {first, second}) {
        apply(s);
        beginOverlay();
        // Only the first scenario has the depth test on, so this picks the one not under test.
        apply(s.depth ? second : first);
        endOverlay();
        expectState(s);
    }
}

// There is one snapshot, not a stack: the inner begin replaces the first scenario by the second,
// and both ends then bring back the second. Ending does not use the snapshot up, so overlays must
// not be nested where the outer state matters.
TEST_F(Overlay, ANestedOverlayOverwritesTheOneSnapshot) {
    apply(first);
    beginOverlay();
    apply(second);
    beginOverlay();
    apply(first);
    endOverlay();
    expectState(second);
    endOverlay();
    expectState(second);
}

TEST_F(Overlay, OverlayLeavesTheTextureBindingAlone) {
    unsigned a = solidTexture({255, 0, 0, 255});
    beginOverlay();
    // Bound between begin and end, this texture stays bound afterwards, so a caller that needs its
    // own texture has to bind it again.
    unsigned b = solidTexture({0, 255, 0, 255});
    endOverlay();
    EXPECT_NE(a, b);
    EXPECT_EQ(integerState(GL_TEXTURE_BINDING_2D), static_cast<int>(b));
}

TEST_F(Overlay, Default3DState) {
    unsigned texture = solidTexture({255, 255, 255, 255});
    // The states are set to the opposite of what is expected, so the call has to change them
    // itself.
    glEnable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    setDefault3DState();
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integerState(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(envMode(), GL_REPLACE);
    EXPECT_EQ(integerState(GL_SHADE_MODEL), GL_FLAT);
    for (GLenum off : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_LIGHTING, GL_LIGHT0})
        EXPECT_FALSE(glIsEnabled(off)) << off;
    GLint minFilter = 0, magFilter = 0;
    // Filters belong to the texture object and not to the context, so they are queried on the
    // texture that was bound during the call.
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    EXPECT_EQ(minFilter, GL_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);
}

TEST(BasisMatrix, IdentityBasisGivesTheIdentity) {
    const Basis identity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double m[16];
    basisToMatrix(identity, m);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], i % 5 == 0 ? 1.0 : 0.0) << i;
}

// A basis holds three rows of three numbers, and GL matrices are stored by columns, so each row is
// copied into one column with a 0 after it. Row one, (0, 1, 0), becomes the first four elements:
// the image of x.
TEST_F(Overlay, BasisRowsBecomeTheImagesOfTheAxes) {
    // A quarter turn about z: x goes to y, y goes to -x.
    const Basis quarter = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    double m[16];
    basisToMatrix(quarter, m);
    const double expected[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], expected[i]) << i;
    glDisable(GL_TEXTURE_2D);
    // The translation comes first in the code and so acts last on the point: (100, 0) turns to (0,
    // 100) and moves to (500.5, 400.5), the centre of pixel (500, 400). A transposed matrix would
    // light (500, 200), and an unturned point would land in the block checked at 600.
    glTranslatef(500.5f, 300.5f, 0);
    glMultMatrixd(m);
    glPointSize(3);
    glBegin(GL_POINTS);
    glVertex2f(100, 0);
    glEnd();
    EXPECT_TRUE(colourNear(500, 400, 255, 255, 255, 1));
    EXPECT_TRUE(blockIsBlack(590, 290, 20, 20));
}

namespace {
struct Mark {
    std::string name;
    std::function<void()> draw;
    int x, y;   // a pixel the mark covers
    int bx, by; // a pixel it leaves black
    Vec3 colour;
};

const Vec3 red{1, 0, 0}, green{0, 1, 0}, blue{0, 0, 1};

// Each black pixel lies just outside its mark or inside an outline. The line of width 3 covers
// rows 99 to 101, so 104 is free; the point of size 5 covers columns 298 to 302, so 304 is free.
// The first rectangle takes both x values and then both y values, the corner form takes x, y, x,
// y.
std::vector<Mark> marks() {
    return {
        {"line",
         [] {
             debugLine({100.5f, 100.5f, 0}, {200.5f, 100.5f, 0}, red, 3);
         },
         150, 100, 150, 104, red},
        {"point",
         [] {
             debugPoint({300.5f, 300.5f, 0}, 5, green);
         },
         302, 302, 304, 300, green},
        {"point2D", [] { debugPoint2D(400, 400, 4, blue); }, 399, 399, 403, 399, blue},
        {"rectangle",
         [] {
             debugRect2D({500.5f, 600.5f, 500.5f, 550.5f}, 1, red);
         },
         550, 500, 550, 525, red},
        {"rectangle corners", [] { debugRect2DCorners(500.5f, 500.5f, 600.5f, 550.5f, 1, green); },
         600, 525, 550, 525, green},
    };
}

std::string pixelText(Pixel p) {
    return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b);
}
} // namespace

TEST_F(Overlay, DebugMarksDrawPlainColourAndLeaveTexturingAndDepthTestOn) {
    for (const Mark& mark : marks())
        for (bool before : {false, true}) {
            SCOPED_TRACE(mark.name + (before ? " after enables" : " after disables"));
            clearTestWindow();
            // A bound white texture would show if texturing stayed on while drawing.
            solidTexture({0, 0, 0, 255});
            enableIf(GL_TEXTURE_2D, before);
            enableIf(GL_DEPTH_TEST, before);
            glColor4f(1, 1, 1, 0.25f);
            mark.draw();
            EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
            EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
            EXPECT_EQ(envMode(), GL_MODULATE);
            // The mark's colour replaces red, green and blue, but the caller's alpha is kept.
            EXPECT_NEAR(currentColour()[3], 0.25f, 1e-3);
            int r = static_cast<int>(mark.colour.x * 255),
                g = static_cast<int>(mark.colour.y * 255),
                b = static_cast<int>(mark.colour.z * 255);
            // The bound texture is black, so a mark drawn with texturing on would read 0, 0, 0
            // here.
            EXPECT_TRUE(isColour(readPixel(mark.x, mark.y), r, g, b))
                << pixelText(readPixel(mark.x, mark.y));
            EXPECT_TRUE(isColour(readPixel(mark.bx, mark.by), 0, 0, 0))
                << pixelText(readPixel(mark.bx, mark.by));
        }
}

TEST_F(Overlay, DebugLineSetsPointSizeAndLineWidthRectangleOnlyPointSize) {
    glLineWidth(2);
    debugRect2D({10, 20, 10, 20}, 6, red);
    GLfloat width = 0, size = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    glGetFloatv(GL_POINT_SIZE, &size);
    // The width is still the 2 set above: the rectangle's 6 went to the point size alone.
    EXPECT_EQ(width, 2);
    EXPECT_EQ(size, 6);
    debugLine({0, 0, 0}, {1, 1, 0}, red, 4);
    glGetFloatv(GL_LINE_WIDTH, &width);
    glGetFloatv(GL_POINT_SIZE, &size);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(size, 4);
}

TEST_F(Overlay, DebugBasisDrawsItsRowsInRedGreenBlue) {
    // The rows are drawn at their own length, so the checks sit at the middles: 25 along x, 25
    // along y and (-20, -20) for the third. The block from 760 lies past the red tip at 750.
    const Basis rows = {50, 0, 0, 0, 50, 0, -40, -40, 0};
    debugBasis({700.5f, 300.5f, 0}, rows);
    EXPECT_TRUE(colourNear(725, 300, 255, 0, 0, 1));
    EXPECT_TRUE(colourNear(700, 325, 0, 255, 0, 1));
    EXPECT_TRUE(colourNear(680, 280, 0, 0, 255, 1));
    EXPECT_TRUE(blockIsBlack(760, 300, 10, 10));
}

TEST_F(Overlay, VectorWithZeroDirectionStaysAtItsOrigin) {
    glDisable(GL_TEXTURE_2D);
    glPointSize(1);
    // A zero direction has no length to divide by; the vector must not run off to the side.
    drawVector(100, {300.5f, 300.5f, 0}, {0, 0, 0}, green);
    EXPECT_TRUE(blockIsBlack(302, 290, 100, 20));
    // The first argument is the length and the direction is normalised: (3, 0, 0) ends at 400.5,
    // where an unnormalised one would reach 600.5. Row 200 keeps it apart from the first vector.
    drawVector(100, {300.5f, 200.5f, 0}, {3, 0, 0}, green);
    EXPECT_TRUE(colourNear(390, 200, 0, 255, 0, 1));
    EXPECT_TRUE(blockIsBlack(402, 195, 10, 10));
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_NEAR(width, 1.2f, 1e-6);
}

namespace {
// Unit lengths of the gizmo on screen: 1 is 400 pixels round the window centre.
void gizmoProjection() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-512.0 / 400, 512.0 / 400, -384.0 / 400, 384.0 / 400, -10, 10);
    glMatrixMode(GL_MODELVIEW);
}

int atX(float x) {
    return static_cast<int>(512 + 400 * x);
}
int atY(float y) {
    return static_cast<int>(384 + 400 * y);
}
} // namespace

TEST_F(Overlay, GizmoAtShowsItsArrowsAlongTheBasisRows) {
    gizmoProjection();
    Camera camera{};
    initCamera(camera, false, 1);
    setAnimated(camera.x, 0.25f);
    // The third row is turned into the screen plane; along the view axis its blue arrow would be
    // seen end on. A point 0.2 along it lies at 0.2 * 0.7071 = 0.14 to the left and below, where
    // the blue pixel is checked.
    const Basis turned = {1, 0, 0, 0, 1, 0, -0.7071f, -0.7071f, 0};
    glEnable(GL_DEPTH_TEST);
    drawGizmoAt(camera, turned);
    EXPECT_TRUE(colourNear(atX(0.25f + 0.2f), atY(0), 255, 0, 0));
    EXPECT_TRUE(colourNear(atX(0.25f + 0.46f), atY(0), 255, 0, 0)); // the cone head
    EXPECT_TRUE(colourNear(atX(0.25f), atY(0.2f), 0, 255, 0));
    EXPECT_TRUE(colourNear(atX(0.25f), atY(0.46f), 0, 255, 0));
    EXPECT_TRUE(colourNear(atX(0.25f - 0.14f), atY(-0.14f), 0, 0, 255));
    // The arrows run one way only, so nothing lies to the left of the gizmo at its own height.
    EXPECT_TRUE(isColour(readPixel(atX(-0.2f), atY(0)), 0, 0, 0));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(Overlay, CameraGizmoFollowsTheCameraTransform) {
    gizmoProjection();
    Camera camera{};
    initCamera(camera, false, 1);
    // Moves the gizmo 0.25 * 400 = 100 pixels down, so the red arrow lies on row 284 and its place
    // at the window's centre, row 384, must stay black.
    setAnimated(camera.y, -0.25f);
    glDisable(GL_TEXTURE_2D);
    drawCameraGizmo(camera);
    EXPECT_TRUE(colourNear(atX(0.2f), atY(-0.25f), 255, 0, 0));
    EXPECT_TRUE(colourNear(atX(0), atY(-0.25f + 0.2f), 0, 255, 0));
    EXPECT_TRUE(isColour(readPixel(atX(0.2f), atY(0)), 0, 0, 0));
    // Unlike after drawGizmoAt, texturing and the depth test are both off here.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}
