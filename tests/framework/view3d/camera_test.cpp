/*
 * Tests the camera from key presses and mouse events down to the OpenGL matrices. A held tick
 * counter gives every frame an exact length, so each move can be predicted as speed times time.
 * Input changes the animated position and angles of the camera, and applyCamera turns their
 * current values into a matrix, which is read back and compared with a product built
 * independently. Key bindings, speeds and look sensitivity are globals that initCamera resets, so
 * the fixture and several loops call it again before each case.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "glmatrix.h"
#include "glwindow.h"
#include "platform.h"
#include "shell.h"
#include "testhooks.h"
#include "view3d.h"

using namespace taupier;
using namespace taupier::platform;

namespace {
// A camera on the real frame clock, keyboard and mouse, with frames stepped by hand.
class CameraTest : public ::testing::Test {
  protected:
    Camera cam{};
    int64_t ticks = 1000000000;

    // The window comes first because the matrix calls need a GL context. The counter is held
    // before the clock is set up, so the first frame lasts exactly as long as asked. The window
    // size matters for the mouse tests, which turn window y into logical y with the height of 768.
    void SetUp() override {
        openTestWindow();
        holdTickCounter(ticks);
        clearKeyboardState();
        mouse = MouseState();
        initInputAndClock();
        app = {1024, 768};
        windowWidthF = 1024;
        windowHeightF = 768;
        onReshape(1024, 768);
        resetMatrices();
        initCamera(cam, false, 5);
    }
    // Keyboard state is global, so a key still held would carry over into the next test.
    void TearDown() override {
        clearKeyboardState();
        holdTickCounter(-1);
    }
    // One frame of the given length: clock, keyboard, mouse, as the frame loop runs them.
    void frame(int milliseconds) {
        // Ticks are nanoseconds. Widening before the multiplication keeps frames longer than 2147
        // ms from overflowing an int.
        ticks += int64_t(milliseconds) * 1000000;
        holdTickCounter(ticks);
        updateClock(frameClock);
        updateKeyboard(frameClock);
        updateMouse(mouse);
    }
    // One 100 ms frame with the key held, then the key released.
    void holdKeyForAFrame(int key) {
        keyPressed(key);
        // The frame has to run between press and release. keyFrames still reads 1 after the
        // release and changes with the next frame, which is why a camera update after this helper
        // still sees the key.
        frame(100);
        keyReleased(key);
    }
    static void resetMatrices() {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    // Jumps to the pose without a glide, so it can be read at once, and leaves the durations as
    // they were.
    void place(float x, float y, float z, float yaw, float pitch, float roll) {
        setAnimated(cam.x, x);
        setAnimated(cam.y, y);
        setAnimated(cam.z, z);
        setAnimated(cam.yaw, yaw);
        setAnimated(cam.pitch, pitch);
        setAnimated(cam.roll, roll);
    }
    // The rotations of the camera as matrices: yaw, pitch about the turned horizontal, roll.
    Matrix rotations() const {
        double yaw = animatedValue(cam.yaw);
        // The pitch axis is the world x axis turned by the yaw: (1, 0, 0) at yaw 0 and (0, 0, 1)
        // after a quarter turn.
        return rotation(animatedValue(cam.yaw), 0, 1, 0) *
               rotation(animatedValue(cam.pitch), std::cos(yaw), 0, std::sin(yaw)) *
               rotation(animatedValue(cam.roll), 0, 0, 1);
    }
    Matrix shift() const {
        return translation(animatedValue(cam.x), animatedValue(cam.y), animatedValue(cam.z));
    }
};

// Moving along these axes is moving along world x, y and z, so a wheel step shows up in z alone.
const float screenAxesOfWorld[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

GLint matrixMode() {
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    return mode;
}
} // namespace

TEST_F(CameraTest, FreshCameraGivesTheIdentity) {
    glTranslatef(3, 4, 5); // replaced, not multiplied onto
    applyCamera(cam);
    // The tolerance of 0 is deliberate: a camera at rest must give exact ones and zeros.
    expectMatrixNear(readMatrix(GL_MODELVIEW_MATRIX), identityMatrix(), 0);
    EXPECT_EQ(cam.scale, 1);
    EXPECT_EQ(cam.scaleX, 1);
    EXPECT_FALSE(cam.projectionMode);
    EXPECT_EQ(cam.spareFlag, 0);
    EXPECT_EQ(cam.x.duration, 1000);
}

TEST_F(CameraTest, ModelViewModeTranslatesThenRotates) {
    place(1, -2, 3, 0.5f, 0.3f, -0.2f);
    applyCamera(cam);
    // In this mode the shift stands on the left, so a vertex is rotated first and then moved. The
    // projection matrix has to stay untouched.
    expectMatrixNear(readMatrix(GL_MODELVIEW_MATRIX), shift() * rotations(), 1e-5);
    expectMatrixNear(readMatrix(GL_PROJECTION_MATRIX), identityMatrix(), 0);
}

TEST_F(CameraTest, ModelViewModeScalesLast) {
    place(1, -2, 3, 0.5f, 0.3f, -0.2f);
    cam.scale = 2;
    cam.scaleX = 0.5f;
    applyCamera(cam);
    // scaleX applies on top of scale, so x gets 2 * 0.5 = 1 while y and z get 2. Standing
    // rightmost, the scaling reaches the vertex before the rotation and is not applied to the
    // shift.
    expectMatrixNear(readMatrix(GL_MODELVIEW_MATRIX), shift() * rotations() * scaling(1, 2, 2),
                     1e-5);
}

TEST_F(CameraTest, ProjectionModeMultipliesOntoThePerspective) {
    initCamera(cam, true, 5);
    setPerspective(cam, 7, 4.0f / 3, 1, 100);
    place(1, -2, 3, 0.5f, 0.3f, -0.2f);
    glTranslatef(3, 4, 5); // the model-view matrix is left alone
    applyCamera(cam);
    // The projection matrix was the one changed, but later drawing code expects model-view to be
    // selected again.
    EXPECT_EQ(matrixMode(), GL_MODELVIEW);
    // The order is the reverse of the model-view mode: a vertex is shifted first and then rotated,
    // as for an eye placed in the world.
    Matrix expected = perspective(45, 4.0 / 3, 1, 100) * rotations() * shift();
    expectMatrixNear(readMatrix(GL_PROJECTION_MATRIX), expected, 1e-5);
    expectMatrixNear(readMatrix(GL_MODELVIEW_MATRIX), translation(3, 4, 5), 0);
}

TEST_F(CameraTest, ProjectionModeScalesFirst) {
    initCamera(cam, true, 5);
    setPerspective(cam, 7, 4.0f / 3, 1, 100);
    place(1, -2, 3, 0.5f, 0.3f, -0.2f);
    cam.scale = 2;
    cam.scaleX = 0.5f;
    applyCamera(cam);
    // The scaling now stands left of the rotations, so it works along the screen axes and also
    // stretches the shift.
    Matrix expected = perspective(45, 4.0 / 3, 1, 100) * scaling(1, 2, 2) * rotations() * shift();
    expectMatrixNear(readMatrix(GL_PROJECTION_MATRIX), expected, 1e-5);
}

TEST_F(CameraTest, PerspectiveOfFortyFiveDegrees) {
    glMatrixMode(GL_PROJECTION);
    glTranslatef(1, 2, 3); // replaced
    // The 42 is only stored as viewTag. The field of view is 45 degrees whatever is passed here.
    setPerspective(cam, 42, 1.5f, 0.5f, 200);
    EXPECT_EQ(matrixMode(), GL_MODELVIEW);
    expectMatrixNear(readMatrix(GL_PROJECTION_MATRIX), perspective(45, 1.5, 0.5, 200), 1e-5);
    EXPECT_EQ(cam.viewTag, 42);
    EXPECT_EQ(cam.nearPlane, 0.5f);
    EXPECT_EQ(cam.farPlane, 200);
}

TEST_F(CameraTest, HeldZAdvancesBySpeedTimesFrame) {
    holdKeyForAFrame(0x5A);
    ASSERT_FLOAT_EQ(frameClock.deltaSeconds, 0.1f);
    ASSERT_EQ(keyFrames[0x5A], 1);
    updateWalkCamera(cam);
    // Speed 5 times 0.1 s gives 0.5.
    EXPECT_FLOAT_EQ(animatedValue(cam.z), 0.5f);
    EXPECT_EQ(animatedValue(cam.x), 0);
    EXPECT_EQ(animatedValue(cam.y), 0);
    EXPECT_EQ(cam.z.duration, 0); // keyboard moves are immediate
}

TEST_F(CameraTest, HeldQTurnsAtOnce) {
    holdKeyForAFrame(0x51);
    updateWalkCamera(cam);
    // A tenth of a second at the turn speed of 6.28, scaled by 0.3: 0.1 * 6.28 * 0.3 = 0.1884.
    EXPECT_NEAR(animatedValue(cam.yaw), -0.1884, 1e-6);
    EXPECT_EQ(cam.yaw.duration, 1000); // a jump, not a move: the duration stays
}

// Each walk key for one 100 ms frame at move speed 5, facing along +x (yaw a quarter turn).
TEST_F(CameraTest, WalkKeysMoveAlongTheirDirections) {
    const float quarter = 1.5707963f;
    struct Case {
        int key;
        float dx, dy, dz, dyaw;
    } cases[] = {
        {0x5A, -0.5f, 0, 0, 0},   // Z: ahead
        {0x53, 0.5f, 0, 0, 0},    // S: back
        {0x44, 0, 0, 0, 0.1884f}, // D: turn
        {0x45, 0, 0, -0.35f, 0},  // E: sideways
        {0x41, 0, 0, 0.35f, 0},   // A: the other way
        {0x57, 0, 0.5f, 0, 0},    // W: up, seen from the world moving down
        {0x20, 0, -0.5f, 0, 0},   // space
        {0x32, -0.5f, 0, 0, 0},   // 2: ahead, level
        {0x24, 0, 0, 0, 0.314f},  // Home: half-speed turn
        {0x23, 0, 0, 0, -0.314f}, // End
        {0x21, 0, 0, 0, 0},       // Page Up: bound, no effect
        {0x22, 0, 0, 0, 0},       // Page Down: bound, no effect
    };
    for (const Case& c : cases) {
        // Starts each case with fresh bindings, speeds and position, so that moves do not add up
        // across the table.
        initCamera(cam, false, 5);
        place(0, 0, 0, quarter, 0, 0);
        holdKeyForAFrame(c.key);
        updateWalkCamera(cam);
        SCOPED_TRACE(c.key);
        EXPECT_NEAR(animatedValue(cam.x), c.dx, 1e-5);
        EXPECT_NEAR(animatedValue(cam.y), c.dy, 1e-5);
        EXPECT_NEAR(animatedValue(cam.z), c.dz, 1e-5);
        EXPECT_NEAR(animatedValue(cam.yaw), quarter + c.dyaw, 1e-5);
        frame(100); // release
    }
}

// Held together, Z moves before D turns, E and 2 move along the turned yaw, Home turns last.
TEST_F(CameraTest, HeldSlotsApplyInTheirOrder) {
    for (int key : {0x5A, 0x44, 0x45, 0x32, 0x24})
        keyPressed(key);
    frame(100);
    updateWalkCamera(cam);
    const double turned = 0.1 * 6.28 * 0.3;
    // Z ran at yaw 0 and added 0.5 to z alone. E and 2 ran after the turn, so both add a share to
    // x and z. Home comes too late to bend any move and shows up only in the yaw. Changing the
    // slot order would change these sums.
    EXPECT_NEAR(animatedValue(cam.x), std::cos(turned) * -0.35 - std::sin(turned) * 0.5, 1e-5);
    EXPECT_NEAR(animatedValue(cam.y), 0, 1e-6);
    EXPECT_NEAR(animatedValue(cam.z), 0.5 + std::sin(turned) * -0.35 + std::cos(turned) * 0.5,
                1e-5);
    EXPECT_NEAR(animatedValue(cam.yaw), turned + 0.314, 1e-5);
}

TEST_F(CameraTest, PitchTiltsTheAdvanceAndTheRise) {
    place(0, 0, 0, 0, 0.5f, 0);
    advanceCamera(cam, 2, 0);
    // Advance and rise stay at right angles: for a length of 2 at pitch 0.5 the advance is about
    // (0.96, 1.76) in y and z, and the rise about (-1.76, 0.96). The 0 passed as duration makes
    // both immediate.
    EXPECT_NEAR(animatedValue(cam.y), 2 * std::sin(0.5), 1e-6);
    EXPECT_NEAR(animatedValue(cam.z), 2 * std::cos(0.5), 1e-6);
    place(0, 0, 0, 0, 0.5f, 0);
    riseCamera(cam, 2, 0);
    EXPECT_NEAR(animatedValue(cam.y), -2 * std::cos(0.5), 1e-6);
    EXPECT_NEAR(animatedValue(cam.z), 2 * std::sin(0.5), 1e-6);
}

TEST_F(CameraTest, ReboundSlotElevenGlidesTheHeight) {
    // Slot 11 has no key after initCamera, so it has to be bound by hand.
    cameraKeys[11] = 0x58; // X
    holdKeyForAFrame(0x58);
    updateWalkCamera(cam);
    EXPECT_EQ(cam.y.to, -0.5f);
    EXPECT_EQ(animatedValue(cam.y), 0); // a glide of the camera's 1000 ms, just begun
    frame(100);
    frame(100);
    // Two frames are 200 of the 1000 ms, so a fifth of -0.5 is reached. The camera update is not
    // called again, so the target stays where it was.
    EXPECT_NEAR(animatedValue(cam.y), -0.1f, 1e-6);
}

TEST_F(CameraTest, WalkMovesAccumulateOnTheTargets) {
    advanceCamera(cam, 1, 1000);
    advanceCamera(cam, 1, 1000);
    // The second step adds to the target of 1 and not to the current value, which is still 0, so
    // quick repeated moves are not lost.
    EXPECT_EQ(cam.z.to, 2);
    EXPECT_EQ(animatedValue(cam.z), 0);
    for (int i = 0; i < 10; ++i)
        frame(50);
    // Ten frames of 50 ms are half the glide, and half of the target 2 is 1.
    EXPECT_NEAR(animatedValue(cam.z), 1, 1e-6);
}

TEST_F(CameraTest, MoveAlongStartsFromTheCurrentValueAndSetsEveryDuration) {
    animateTo(cam.x, 10); // 1000 ms glide
    for (int i = 0; i < 5; ++i)
        frame(100); // half way: x reads 5
    const float axes[9] = {0, 1, 0, 1, 0, 0, 0, 0, 1};
    moveCameraAlong(cam, 2, 300, axes, 1);
    // The step is added to the value of the moment, 5 + 2 = 7. The walking moves would have added
    // it to the old target and given 12.
    EXPECT_FLOAT_EQ(cam.x.to, 7);
    EXPECT_FLOAT_EQ(animatedValue(cam.x), 5);
    // Even values that do not move get the new duration, which replaces the camera's 1000 ms.
    for (const AnimatedFloat* a : {&cam.roll, &cam.yaw, &cam.pitch, &cam.x, &cam.y, &cam.z})
        EXPECT_EQ(a->duration, 300);
    moveCameraAlong(cam, 2, 0, axes, 3); // no such axis: nothing moves
    EXPECT_FLOAT_EQ(cam.x.to, 7);
}

// The caller's axes replace yaw and pitch, and here they swap x and z: Z moves along x, and E and
// A along z. W and space have the opposite signs to the walk camera, whose rise subtracts in y.
TEST_F(CameraTest, AxisKeysMoveAlongTheGivenAxes) {
    const float axes[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    struct Case {
        int key;
        float dx, dy, dz;
    } cases[] = {{0x5A, 0.5f, 0, 0},  {0x53, -0.5f, 0, 0}, {0x45, 0, 0, -0.35f},
                 {0x41, 0, 0, 0.35f}, {0x57, 0, -0.5f, 0}, {0x20, 0, 0.5f, 0},
                 {0x51, 0, 0, 0}}; // Q turns nothing here
    for (const Case& c : cases) {
        initCamera(cam, false, 5);
        holdKeyForAFrame(c.key);
        updateAxisCamera(cam, axes);
        SCOPED_TRACE(c.key);
        EXPECT_NEAR(animatedValue(cam.x), c.dx, 1e-6);
        EXPECT_NEAR(animatedValue(cam.y), c.dy, 1e-6);
        EXPECT_NEAR(animatedValue(cam.z), c.dz, 1e-6);
        EXPECT_EQ(animatedValue(cam.yaw), 0);
        frame(100);
    }
}

TEST_F(CameraTest, WheelMovesByWholeNotches) {
    struct Case {
        int wheel;
        float dz;
    } cases[] = {{240, 0.1f * 5 * 2 * 1.4f}, {100, 0}, {-130, -0.1f * 5 * 1.4f}, {0, 0}};
    for (const Case& c : cases) {
        initCamera(cam, false, 5);
        frame(100);
        mouse.wheel = c.wheel;
        wheelCamera(cam, screenAxesOfWorld);
        SCOPED_TRACE(c.wheel);
        EXPECT_NEAR(animatedValue(cam.z), c.dz, 1e-6);
        // The wheel is cleared even when it held less than a notch, so leftovers do not build up
        // over several calls.
        EXPECT_EQ(mouse.wheel, 0);
    }
}

TEST_F(CameraTest, MiddleButtonLooksInBothModes) {
    struct Case {
        bool projectionMode;
        float pitch;
    } cases[] = {{false, -0.014f}, {true, 0.014f}};
    for (const Case& c : cases) {
        initCamera(cam, c.projectionMode, 5);
        onMouseButton(1, 0, 100, 400); // window y counts down: logical y 368
        // These frames let the button register as held and bring prevX and prevY up to the press
        // position, so that the later difference is the drag alone.
        frame(20);
        frame(20);
        onMouseMotion(110, 395); // logical (110, 373): moved by (+10, +5)
        frame(20);
        ASSERT_GT(mouse.middleFrames, 0);
        ASSERT_EQ(mouse.x - mouse.prevX, 10);
        ASSERT_EQ(mouse.y - mouse.prevY, 5);
        mouseLookCamera(cam);
        EXPECT_NEAR(animatedValue(cam.yaw), 0.028, 1e-6);
        // The same upward drag pitches in opposite directions in the two modes, because the mouse
        // look flips the vertical part in model-view mode.
        EXPECT_NEAR(animatedValue(cam.pitch), c.pitch, 1e-6);
        frame(20); // pointer still: no further turn
        mouseLookCamera(cam);
        EXPECT_NEAR(animatedValue(cam.yaw), 0.028, 1e-6);
        // Releases the button so that the second case starts with a new press.
        onMouseButton(1, 1, 110, 395);
    }
}

// The pointer moves between the two frames, so there is a real difference that must be ignored
// while the middle button is up.
TEST_F(CameraTest, PointerMovesWithoutTheMiddleButtonDoNotLook) {
    onMouseMotion(100, 400);
    frame(20);
    onMouseMotion(150, 300);
    frame(20);
    mouseLookCamera(cam);
    EXPECT_EQ(animatedValue(cam.yaw), 0);
    EXPECT_EQ(animatedValue(cam.pitch), 0);
}

TEST_F(CameraTest, LookSensitivityScalesTheTurn) {
    lookSensitivityX = 2;
    lookSensitivityY = 0.5f;
    lookCamera(cam, 10, 10);
    // The turn is 0.004 per unit times the sensitivity: 10 * 2 * 0.004 = 0.08 for yaw and 10 * 0.5
    // * 0.004 = 0.02 for pitch. Both factors are globals and go back to 1 with the next
    // initCamera.
    EXPECT_NEAR(animatedValue(cam.yaw), 0.08, 1e-6);
    EXPECT_NEAR(animatedValue(cam.pitch), 0.02, 1e-6);
}

TEST_F(CameraTest, SpeedsFollowMoveAndTurn) {
    setCameraSpeeds(cam, 2, 4);
    // One signed speed per key slot: slots 2 and 3 carry the turn speed and the others the move
    // speed. The sign gives the direction, so opposite keys can share one movement function.
    const float expected[12] = {2, -2, -4, 4, -2, 2, -2, 2, 2, -2, 2, -2};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(cameraSpeeds[i], expected[i]) << i;
    // Initialising again overwrites the speeds set above and restores the default bindings, so
    // custom keys or speeds have to be set after initCamera.
    initCamera(cam, false, 1);
    EXPECT_EQ(cameraSpeeds[3], 6.28f);
    EXPECT_EQ(cameraKeys[0], 0x5A);
    EXPECT_EQ(cameraKeys[11], 0);
    EXPECT_EQ(lookSensitivityX, 1);
}
