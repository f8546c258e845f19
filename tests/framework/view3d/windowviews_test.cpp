// The views in the shell's own GLUT window: back to 2D after a 3D view, and the logical units of
// the mouse and of set2DView in a window the picture is stretched over. Pixels and GL state are
// read back from the window itself.
#include "shell.h"
#include "view3d.h"
#include "xserver.h"

#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <time.h>

#include <string>

using namespace taupier;

namespace {
void pause(double seconds) {
    timespec t{0, static_cast<long>(seconds * 1e9)};
    nanosleep(&t, nullptr);
}

GLint viewportOf(int k) {
    GLint v[4];
    glGetIntegerv(GL_VIEWPORT, v);
    return v[k];
}

// The shell's window, opened once per process at 1024 x 768.
void openShellWindow() {
    static bool open = false;
    if (open) return;
    open = true;
    initInputAndClock();
    usePrivateXServer();
    createWindow(app, 1024, 768, "views");
    onReshape(1024, 768);
}

// Resizes the window and runs its events until the reshape has set the viewport.
void resizeTo(int width, int height) {
    glutReshapeWindow(width, height);
    for (int k = 0; k < 2000 && (viewportOf(2) != width || viewportOf(3) != height); ++k) {
        glutMainLoopEvent();
        pause(0.005);
    }
    ASSERT_EQ(viewportOf(2), width);
    ASSERT_EQ(viewportOf(3), height);
}

// Starts a frame as the shell does: cleared, the identity model-view matrix selected.
void startFrame() {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// A white square of the given side with its bottom-left corner at (x, y), untextured.
void drawSquare(float x, float y, float side) {
    glDisable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
    glBegin(GL_QUADS);
    glVertex2f(x, y);
    glVertex2f(x + side, y);
    glVertex2f(x + side, y + side);
    glVertex2f(x, y + side);
    glEnd();
    glEnable(GL_TEXTURE_2D);
}

bool litAt(int x, int y) {
    unsigned char rgb[3] = {};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    return rgb[0] == 255 && rgb[1] == 255 && rgb[2] == 255;
}

Camera camera;

// Each leaves the view a 3D program leaves before it draws its 2D layer.
struct Left3D {
    const char* name;
    void (*setUp)();
};
const Left3D leftViews[] = {
    {"PerspectiveAndCamera",
     [] {
         initCamera(camera, false, 1);
         setAnimated(camera.z, -6);
         setAnimated(camera.yaw, 0.5f);
         setPerspective(camera, 0, 1024.0f / 768, 0.1f, 100);
         applyCamera(camera);
     }},
    {"ProjectionModeCamera",
     [] {
         initCamera(camera, true, 1);
         setAnimated(camera.z, -3);
         setPerspective(camera, 0, 1024.0f / 768, 0.1f, 100);
         applyCamera(camera);
     }},
    {"QuarterViewYDown",
     [] {
         set2DView(256, 192, true);
         glTranslatef(40, 30, 0);
     }},
};

class BackTo2D : public ::testing::TestWithParam<Left3D> {
  protected:
    void SetUp() override {
        openShellWindow();
        resizeTo(1024, 768);
    }
};

class StretchedWindow : public ::testing::Test {
  protected:
    void SetUp() override { openShellWindow(); }
    void TearDown() override { resizeTo(1024, 768); }
};
} // namespace

// The square at (600, 100) is drawn where the window's 2D drawing puts it, whatever view was
// left; without the call it is not.
TEST_P(BackTo2D, SquareDrawnAfterTheCallLandsOnItsPixels) {
    startFrame();
    GetParam().setUp();
    drawSquare(600, 100, 20);
    EXPECT_FALSE(litAt(610, 110)) << "the square was drawn without the call";
    startFrame();
    GetParam().setUp();
    set2DWindowView();
    drawSquare(600, 100, 20);
    EXPECT_TRUE(litAt(610, 110));
    EXPECT_TRUE(litAt(600, 100));
    EXPECT_FALSE(litAt(620, 110));
    EXPECT_FALSE(litAt(610, 99));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    const GLint wholeWindow[4] = {0, 0, 1024, 768};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(viewportOf(k), wholeWindow[k]);
}

INSTANTIATE_TEST_SUITE_P(Views, BackTo2D, ::testing::ValuesIn(leftViews),
                         [](const ::testing::TestParamInfo<Left3D>& info) {
                             return std::string(info.param.name);
                         });

// In a window of half the width and the full height, logical units are half a pixel across.
TEST_F(StretchedWindow, LogicalViewsAndTheMouseRayFollowTheStretch) {
    resizeTo(512, 768);
    float across = 0, up = 0;
    drawingScale(across, up);
    EXPECT_FLOAT_EQ(across, 0.5f);
    EXPECT_FLOAT_EQ(up, 1.0f);
    startFrame();
    set2DWindowView();
    EXPECT_EQ(viewportOf(2), 512);
    EXPECT_EQ(viewportOf(3), 768);
    drawSquare(600, 100, 20);
    EXPECT_TRUE(litAt(305, 110));
    EXPECT_FALSE(litAt(295, 110));
    EXPECT_FALSE(litAt(315, 110));
    // The mouse at the logical point (600, 100), y counted from the top as mouseRay takes it.
    Ray ray;
    ASSERT_TRUE(mouseRay(ray, 600, 768 - 100 - 1));
    EXPECT_NEAR(ray.origin.x, 600, 0.01);
    EXPECT_NEAR(ray.origin.y, 100, 0.01);
    set2DView(512, 384, false); // a logical quarter: a quarter of the window
    EXPECT_EQ(viewportOf(2), 256);
    EXPECT_EQ(viewportOf(3), 384);
}
