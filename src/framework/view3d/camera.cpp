/*
 * Turns held keys, wheel and mouse movement into a camera's position and angles, and those into
 * OpenGL matrices. The six coordinates are AnimatedFloat values on the frame clock: the update
 * functions set new values or targets, and applyCamera reads where they stand now. Key codes,
 * speeds and look sensitivities are shared by all cameras, and initCamera resets them along with
 * the camera it is given.
 */
#include <GL/gl.h>
#include <GL/glu.h>
#include <cmath>

#include "shell.h"
#include "view3d.h"

namespace taupier {

int cameraKeys[cameraKeySlots];
float cameraSpeeds[12];
float lookSensitivityX, lookSensitivityY;

namespace {
constexpr int defaultKeys[cameraKeySlots] = {keyZ, keyS, keyQ,     keyD,      keyE,
                                             keyA, keyW, keySpace, keyPageUp, keyPageDown,
                                             key2, 0,    keyHome,  keyEnd};

bool held(int slot) {
    int code = cameraKeys[slot];
    // The range test has to come before the index into keyFrames; a code outside 0 to 255 reads as
    // not held.
    return code >= 0 && code < 256 && keyFrames[code] > 0;
}

// Adds amount to the value at once.
void jump(AnimatedFloat& a, double amount) {
    // Both ends of the glide become the same number, so a glide under way stops at its present
    // value plus the amount.
    setAnimated(a, static_cast<float>(animatedValue(a) + amount));
}

// Starts the coordinate towards value and gives it the move's duration.
void moveTo(AnimatedFloat& a, double value, float duration) {
    // The order matters: animateTo takes the present value as the new start and needs the old
    // duration to work it out. At 250 ms of a linear 1000 ms glide from 0 to 10 that is 2.5; with
    // the duration already set to 0 it would read 10.
    animateTo(a, static_cast<float>(value));
    a.duration = duration;
}

double degrees(const AnimatedFloat& angle) {
    return animatedValue(angle) * 360 / 6.28318530717958;
}

void rotate(const Camera& cam) {
    double yaw = animatedValue(cam.yaw);
    glRotated(degrees(cam.yaw), 0, 1, 0);
    // The yaw turns this axis onto the screen's x axis, so pitch tilts up and down whichever way
    // the camera faces. At yaw 90 degrees the axis is (0, 0, 1), which the yaw carries to (1, 0,
    // 0).
    glRotated(degrees(cam.pitch), std::cos(yaw), 0, std::sin(yaw));
    glRotated(degrees(cam.roll), 0, 0, 1);
}

// A unit scale issues no call at all.
void scaleIfNeeded(const Camera& cam) {
    float sx = cam.scale * cam.scaleX, sy = cam.scale * cam.scaleY, sz = cam.scale * cam.scaleZ;
    if (sx != 1 || sy != 1 || sz != 1) glScalef(sx, sy, sz);
}

void translate(const Camera& cam) {
    glTranslatef(animatedValue(cam.x), animatedValue(cam.y), animatedValue(cam.z));
}
} // namespace

void initCamera(Camera& cam, bool projectionMode, float moveSpeed) {
    AnimatedFloat* values[6] = {&cam.roll, &cam.yaw, &cam.pitch, &cam.x, &cam.y, &cam.z};
    for (AnimatedFloat* a : values)
        initAnimated(*a, 0, 1000, 0, &frameTimeMs, 0);
    // initAnimated sets no start time, so a glide to 0 is started here to stamp the present clock
    // on the coordinates.
    AnimatedFloat* stamped[6] = {&cam.x, &cam.y, &cam.z, &cam.roll, &cam.yaw, &cam.pitch};
    for (AnimatedFloat* a : stamped)
        animateTo(*a, 0);
    cam.projectionMode = projectionMode;
    cam.scaleX = cam.scaleY = cam.scaleZ = cam.scale = 1;
    cam.spareFlag = 0;
    for (int slot = 0; slot < cameraKeySlots; ++slot)
        cameraKeys[slot] = defaultKeys[slot];
    setCameraSpeeds(cam, moveSpeed, 6.28f);
    lookSensitivityX = lookSensitivityY = 1;
}

// The sign of a speed carries its direction, so the update functions just multiply it by the frame
// time.
void setCameraSpeeds(Camera&, float move, float turn) {
    const float speeds[12] = {move,  -move, -turn,       turn,         -move, move,
                              -move, move,  turn * 0.5f, -turn * 0.5f, move,  -move};
    for (int i = 0; i < 12; ++i)
        cameraSpeeds[i] = speeds[i];
}

void setPerspective(Camera& cam, int viewTag, float aspect, float nearPlane, float farPlane) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // 45 is the vertical angle of view in degrees, aspect is width over height, and nearPlane must
    // be above 0.
    gluPerspective(45, aspect, nearPlane, farPlane);
    cam.viewTag = viewTag;
    cam.nearPlane = nearPlane;
    cam.farPlane = farPlane;
    glMatrixMode(GL_MODELVIEW);
}

void applyCamera(const Camera& cam) {
    if (!cam.projectionMode) {
        // Vertices are scaled, turned about the origin and then moved, so the scene turns in place
        // before the eye. This works on the current matrix, which setPerspective leaves as the
        // modelview.
        glLoadIdentity();
        translate(cam);
        rotate(cam);
        scaleIfNeeded(cam);
        return;
    }
    glMatrixMode(GL_PROJECTION);
    // Here vertices are moved first and then turned, which puts the eye at the negated position.
    // The projection matrix is not reset, so setPerspective has to reload it before the next call
    // or the transforms pile up.
    scaleIfNeeded(cam);
    rotate(cam);
    translate(cam);
    glMatrixMode(GL_MODELVIEW);
}

void updateWalkCamera(Camera& cam) {
    double dt = frameClock.deltaSeconds;
    const float* s = cameraSpeeds;
    // Duration 0 makes a step show at once. At move speed 10 and a frame of 0.02 s this step is
    // 0.2.
    if (held(cameraKeyAhead)) advanceCamera(cam, dt * s[0], 0);
    if (held(cameraKeyBack)) advanceCamera(cam, dt * s[1], 0);
    if (held(cameraKeyTurnLeft)) jump(cam.yaw, dt * s[2] * 0.3);
    if (held(cameraKeyTurnRight)) jump(cam.yaw, dt * s[3] * 0.3);
    if (held(cameraKeyRight)) strafeCamera(cam, dt * s[4] * 0.7, 0);
    if (held(cameraKeyLeft)) strafeCamera(cam, dt * s[5] * 0.7, 0);
    if (held(cameraKeyDown)) riseCamera(cam, dt * s[6], 0);
    if (held(cameraKeyUp)) riseCamera(cam, dt * s[7], 0);
    if (held(cameraKeyAheadLevel)) advanceCameraLevel(cam, dt * s[10], 0);
    // The duration of y stays as it is: after a step with duration 0 this one is immediate too,
    // while under the initial 1000 ms it is glided into.
    if (held(cameraKeyRiseGlide))
        animateTo(cam.y, static_cast<float>(animatedValue(cam.y) + dt * s[11]));
    // The slow turns take speeds 8 and 9, which the unread key slots 8 and 9 leave free.
    if (held(cameraKeyTurnRightSlow)) jump(cam.yaw, dt * s[8]);
    if (held(cameraKeyTurnLeftSlow)) jump(cam.yaw, dt * s[9]);
}

void updateAxisCamera(Camera& cam, const float axes[9]) {
    double dt = frameClock.deltaSeconds;
    const float* s = cameraSpeeds;
    if (held(cameraKeyAhead)) moveCameraAlong(cam, dt * s[0], 0, axes, 2);
    if (held(cameraKeyBack)) moveCameraAlong(cam, dt * s[1], 0, axes, 2);
    if (held(cameraKeyRight)) moveCameraAlong(cam, dt * s[4] * 0.7, 0, axes, 0);
    if (held(cameraKeyLeft)) moveCameraAlong(cam, dt * s[5] * 0.7, 0, axes, 0);
    if (held(cameraKeyDown)) moveCameraAlong(cam, dt * s[6], 0, axes, 1);
    if (held(cameraKeyUp)) moveCameraAlong(cam, dt * s[7], 0, axes, 1);
}

void wheelCamera(Camera& cam, const float axes[9]) {
    if (mouse.wheel == 0) return;
    // A wheel value of 240 gives 2 notches and -180 gives -1; a remainder below 120 is dropped
    // when the wheel is cleared.
    int notches = mouse.wheel / 120; // C++ division truncates toward zero
    moveCameraAlong(cam, frameClock.deltaSeconds * cameraSpeeds[0] * notches * 1.4, 0, axes, 2);
    mouse.wheel = 0;
}

void lookCamera(Camera& cam, float dx, float dy) {
    // With sensitivity 1, a dx of 10 turns the camera by 0.04 radians.
    jump(cam.yaw, double(dx) * lookSensitivityX * 0.004);
    jump(cam.pitch, double(dy) * lookSensitivityY * 0.004);
}

void mouseLookCamera(Camera& cam) {
    if (mouse.middleFrames <= 0) return;
    if (mouse.x == mouse.prevX && mouse.y == mouse.prevY) return;
    double sign = cam.projectionMode ? 1 : -1;
    lookCamera(cam, static_cast<float>((mouse.x - mouse.prevX) * 0.7),
               static_cast<float>((mouse.y - mouse.prevY) * 0.7 * sign));
}

// Steps are added to the target, not to the present value, so one made during a glide keeps the
// distance still to go.
void strafeCamera(Camera& cam, float distance, float duration) {
    double yaw = animatedValue(cam.yaw);
    moveTo(cam.x, cam.x.to + std::cos(yaw) * distance, duration);
    moveTo(cam.z, cam.z.to + std::sin(yaw) * distance, duration);
}

// Moves along the camera's own up direction, roll left out. At pitch 0 a positive distance lowers
// y by that much, which raises the eye in projection mode.
void riseCamera(Camera& cam, float distance, float duration) {
    double yaw = animatedValue(cam.yaw), pitch = animatedValue(cam.pitch);
    moveTo(cam.x, cam.x.to - std::sin(yaw) * std::sin(pitch) * distance, duration);
    moveTo(cam.y, cam.y.to - std::cos(pitch) * distance, duration);
    moveTo(cam.z, cam.z.to + std::cos(yaw) * std::sin(pitch) * distance, duration);
}

// Moves along the line of sight, roll left out. At yaw and pitch 0 a distance of 2 adds 2 to z; at
// yaw 90 degrees it takes 2 from x instead.
void advanceCamera(Camera& cam, float distance, float duration) {
    double yaw = animatedValue(cam.yaw), pitch = animatedValue(cam.pitch);
    moveTo(cam.x, cam.x.to - std::cos(pitch) * std::sin(yaw) * distance, duration);
    moveTo(cam.y, cam.y.to + std::sin(pitch) * distance, duration);
    moveTo(cam.z, cam.z.to + std::cos(pitch) * std::cos(yaw) * distance, duration);
}

// Pitch is ignored, so the whole distance is covered horizontally, where advanceCamera covers just
// its cosine share.
void advanceCameraLevel(Camera& cam, float distance, float duration) {
    double yaw = animatedValue(cam.yaw);
    moveTo(cam.z, cam.z.to + std::cos(yaw) * distance, duration);
    moveTo(cam.x, cam.x.to - std::sin(yaw) * distance, duration);
}

void moveCameraAlong(Camera& cam, float distance, float duration, const float axes[9], int axis) {
    if (axis < 0 || axis > 2) return;
    // Axis 2 picks axes[6] to axes[8], the layout screenAxes writes. The distance is multiplied by
    // the axis's length, so a unit axis moves by exactly the distance.
    const float* along = axes + 3 * axis;
    // Unlike the yaw-based moves this starts from the present value, so what was left of a glide
    // is given up.
    double x = animatedValue(cam.x) + double(distance) * along[0];
    double y = animatedValue(cam.y) + double(distance) * along[1];
    double z = animatedValue(cam.z) + double(distance) * along[2];
    animateTo(cam.x, static_cast<float>(x));
    animateTo(cam.y, static_cast<float>(y));
    animateTo(cam.z, static_cast<float>(z));
    // The angles get the duration as well: with 0, a turn still gliding jumps to its target.
    AnimatedFloat* values[6] = {&cam.roll, &cam.yaw, &cam.pitch, &cam.x, &cam.y, &cam.z};
    for (AnimatedFloat* a : values)
        a->duration = duration;
}

} // namespace taupier
