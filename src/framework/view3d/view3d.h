// 3D view: eased values, a camera with its controls, its saved form and readouts, picking and
// unprojection, 2D view set-up and pixel utilities.
#pragma once
#include <cstdint>
#include <string>

#include "files.h"
#include "vecmath.h"

namespace taupier {

// --- Eased values ---

// A float that glides from `from` to `to` over `duration` milliseconds of the clock.
struct AnimatedFloat {
    float from = 0;
    float to = 0;
    float startTime = 0;          // clock reading when the current glide began
    float duration = 0;           // milliseconds; 0 or less (or NaN) jumps at once
    int easing = 0;               // 0 linear, 1 pulse (there and back), 2 sine; others linear
    const float* clock = nullptr; // milliseconds; not owned, outlives the record
    int tag = 0;                  // the caller's own label, never read here
};

// Rests the record at value and stores duration, easing, clock and tag.
void initAnimated(AnimatedFloat& a, float value, float duration, int easing, const float* clock,
                  int tag);
// The value at the clock's present reading.
float animatedValue(const AnimatedFloat& a);
// Starts a glide from the present value to target, beginning now.
void animateTo(AnimatedFloat& a, float target);
// Jumps to value and rests there.
void setAnimated(AnimatedFloat& a, float value);

// --- Camera ---

// A view (or object) transform: three angles and a translation, each eased, and a scale.
// Angles are radians. x, y, z is the translation applied to the world, so the eye sits at
// (-x, -y, -z) (exactly so while the angles are 0: they turn the world about its origin first),
// the point farCornersAndEye reports: to put the eye at (0, 2, 10), set x, y, z to 0, -2, -10.
struct Camera {
    AnimatedFloat roll;  // about the z axis
    AnimatedFloat yaw;   // about the y axis
    AnimatedFloat pitch; // about the horizontal axis (cos yaw, 0, sin yaw)
    AnimatedFloat x, y, z;
    bool projectionMode = false; // false: replaces the current matrix; true: multiplies onto the
                                 // projection matrix
    uint8_t spareFlag = 0;       // only saved and loaded
    float scale = 0;
    float scaleX = 0, scaleY = 0, scaleZ = 0;
    float nearPlane = 0, farPlane = 0; // as last given to setPerspective
    int32_t viewTag = 0;               // as last given to setPerspective; never read
};

// The 14 control slots of cameraKeys, their default keys (initCamera: an AZERTY walk, Z S Q D
// ahead, back and turn, A E sideways) and what each does while its key is held, m and t being
// the move and turn speeds of setCameraSpeeds, dt the frame's deltaSeconds. The walk update
// (updateWalkCamera) reads them all but 8 and 9; the axis update (updateAxisCamera) reads
// 0, 1, 4, 5, 6 and 7 and moves along its axes 2, 0 and 1 instead.
constexpr int cameraKeyAhead = 0;          // Z: advanceCamera by m dt; axis 2 by m dt
constexpr int cameraKeyBack = 1;           // S: advanceCamera by -m dt; axis 2 by -m dt
constexpr int cameraKeyTurnLeft = 2;       // Q: yaw by -0.3 t dt
constexpr int cameraKeyTurnRight = 3;      // D: yaw by 0.3 t dt
constexpr int cameraKeyRight = 4;          // E: strafeCamera by -0.7 m dt; axis 0 by -0.7 m dt
constexpr int cameraKeyLeft = 5;           // A: strafeCamera by 0.7 m dt; axis 0 by 0.7 m dt
constexpr int cameraKeyDown = 6;           // W: riseCamera by -m dt; axis 1 by -m dt
constexpr int cameraKeyUp = 7;             // Space: riseCamera by m dt; axis 1 by m dt
constexpr int cameraKeySpare1 = 8;         // Page Up: bound, read by no update
constexpr int cameraKeySpare2 = 9;         // Page Down: bound, read by no update
constexpr int cameraKeyAheadLevel = 10;    // 2: advanceCameraLevel by m dt
constexpr int cameraKeyRiseGlide = 11;     // none (0): y glides to y - m dt, the eye rising
constexpr int cameraKeyTurnRightSlow = 12; // Home: yaw by 0.5 t dt
constexpr int cameraKeyTurnLeftSlow = 13;  // End: yaw by -0.5 t dt
constexpr int cameraKeySlots = 14;

// Virtual-key codes (keyZ, keyUp... of shell.h) of the control slots above, shared by every
// camera; code 0 matches no key. Rebind a slot by writing it after initCamera, which sets the
// defaults: cameraKeys[cameraKeyAhead] = keyUp.
extern int cameraKeys[cameraKeySlots];
// Step per second of each control slot, filled by setCameraSpeeds.
extern float cameraSpeeds[12];
// Factors on the mouse-look angles.
extern float lookSensitivityX, lookSensitivityY;

// Rests every value at 0 on the frame clock, unit scales, default keys, speeds and sensitivities.
void initCamera(Camera& cam, bool projectionMode, float moveSpeed);
// Fills cameraSpeeds from a move and a turn speed (the camera is not used).
void setCameraSpeeds(Camera& cam, float move, float turn);
// Loads a 45-degree perspective on the projection matrix and keeps the arguments; the model-view
// matrix is selected after. The perspective stays until set2DWindowView (or another view).
void setPerspective(Camera& cam, int viewTag, float aspect, float nearPlane, float farPlane);
// Issues the camera's matrix calls (model-view or projection, by its mode).
void applyCamera(const Camera& cam);
// Per-frame keyboard control: walk moves driven by the angles.
void updateWalkCamera(Camera& cam);
// Per-frame keyboard control along three axes (axis k = axes[3k .. 3k+2]).
void updateAxisCamera(Camera& cam, const float axes[9]);
// Moves along axis 2 by the whole notches of the mouse wheel and consumes the wheel amount.
void wheelCamera(Camera& cam, const float axes[9]);
// Turns yaw by dx and pitch by dy (look units).
void lookCamera(Camera& cam, float dx, float dy);
// Looks with the mouse while the middle button is held.
void mouseLookCamera(Camera& cam);
// Sideways move from the targets.
void strafeCamera(Camera& cam, float distance, float duration);
// Upward move, tilted by the pitch, from the targets.
void riseCamera(Camera& cam, float distance, float duration);
// Forward move along the line of sight, from the targets.
void advanceCamera(Camera& cam, float distance, float duration);
// Forward move kept level (pitch ignored), from the targets.
void advanceCameraLevel(Camera& cam, float distance, float duration);
// Moves along axis 0, 1 or 2 (any other: nothing) from the current position; sets all durations.
void moveCameraAlong(Camera& cam, float distance, float duration, const float axes[9], int axis);

// --- Saved form and readouts ---

// Writes the 42-byte little-endian form; 0 on a closed stream, else the last write's count.
int saveCamera(const Camera& cam, OutputFile& file);
// Reads the 42-byte form into the targets and fields; 0 on a closed stream, else the last count.
int loadCamera(Camera& cam, InputFile& file);
// Jumps the position and sets the four scales from the first seven numbers of the text, if found.
void setCameraFromText(Camera& cam, const std::string& text);
// "pitch yaw roll", two decimals each.
std::string cameraAnglesText(const Camera& cam);
// "x y z", two decimals each.
std::string cameraPositionText(const Camera& cam);
// cameraPositionText, a blank, cameraAnglesText.
std::string cameraStateText(const Camera& cam);
// "tetX=pitch tetY=yaw tetZ=roll".
std::string cameraAnglesLabel(const Camera& cam);
// "x=x y=y z=z".
std::string cameraPositionLabel(const Camera& cam);
// cameraPositionLabel, "   (S x y z)=", scale, a blank, the three scale factors each with a blank.
std::string cameraScaleLabel(const Camera& cam);
// cameraAnglesLabel, a blank, cameraPositionLabel.
std::string cameraLabel(const Camera& cam);

// --- Picking and unprojection (all read the current viewport and matrices) ---

// A line through origin along direction (near-plane point to far-plane point, not normalised).
struct Ray {
    Vec3 origin;
    Vec3 direction;
};

// Two vectors spanning a plane.
struct PlaneAxes {
    Vec3 axis0;
    Vec3 axis1;
};

// The segment under the mouse between the clipping planes, and the mouse position it came from.
struct MouseSegment {
    Vec3 nearPoint;
    Vec3 farPoint;
    float mouseX = 0, mouseY = 0;
};

// World point of a window position (viewport pixels, y up; depth 0 near, 1 far); the
// unprojection's success.
bool unprojectPoint(float windowX, float windowY, float depth, Vec3& out);
// World point of the viewport centre at depth 0.1.
void unprojectCentre(Vec3& out);
// Ray under the mouse; the far unprojection's success. The mouse position is in logical units
// like mouse.x, but its y counts down from the top, where mouse.y counts up from the bottom:
// pass (mouse.x, windowHeightF - mouse.y). It lands on the pixels the picture shows there at
// any window size.
bool mouseRay(Ray& ray, int mouseX, int mouseY);
// Segment under the mouse, y counted from the top as for mouseRay; the far unprojection's success.
bool mouseSegment(MouseSegment& segment, int mouseX, int mouseY);
// Draws the segment as one line, texturing left off.
void drawMouseSegment(const MouseSegment& segment);
// Whether the ray's whole line crosses the triangle, either winding, edges included.
bool rayHitsTriangle(const Ray& ray, const Vec3& a, const Vec3& b, const Vec3& c);
// Whether the ray's line crosses triangle (a, b, c) or (a, c, d).
bool rayHitsQuad(const Ray& ray, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d);
// Index position of the nearest strip triangle under the mouse (as for mouseRay), or -1; the
// mouse ray goes to ray.
int pickStripTriangle(Ray& ray, int mouseX, int mouseY, const Vec3* vertices, const int* indices,
                      int columns, int rows);
// The four viewport corners unprojected at depth 0, then the same four at depth 1.
void viewVolumeCorners(Vec3 corners[8]);
// The four viewport corners at depth 1, then the camera's eye.
void farCornersAndEye(const Camera& cam, Vec3 out[5]);
// p projected onto the plane through q spanned by the axes.
void projectOntoPlane(const Vec3& p, const Vec3& q, const PlaneAxes& axes, Vec3& out);
// The far-plane point of a window position, projected onto the plane through origin.
void dragOnPlane(float windowX, float windowY, const PlaneAxes& axes, const Vec3& origin,
                 Vec3& out);
// Unit right, up and toward-the-viewer vectors of the view, in world coordinates.
void screenAxes(float out[9]);

// --- View set-up and pixel utilities ---

// Pixel area of a stream texture: 256 x 256 RGB with a reserve of one more byte per pixel.
constexpr int streamTextureSize = 256;
constexpr int streamTextureBytes = streamTextureSize * streamTextureSize * 4;

// A 256 x 256 RGB texture re-uploaded from its pixel area whenever version changes.
struct StreamTexture {
    uint8_t pixels[streamTextureBytes] = {};
    int version = -1; // -1: no image yet
    int uploadedVersion = 0;
    bool created = false;
    unsigned int texture = 0; // GL texture name
};

// Viewport (0, 0, width, height) and a pixel projection, y up or (yDown) down; model-view next.
// The sizes are logical: where a window stretches the picture, the viewport is stretched too.
void set2DView(int width, int height, bool yDown);
// Back to the 2D drawing of the window after a 3D view, as each frame starts: the whole window,
// logical units, y up, and the identity model-view matrix selected. Sprites and 2D shapes drawn
// after setPerspective and applyCamera need it; printText sets its own projection but keeps the
// model-view matrix, so it needs the identity back too (this call or glLoadIdentity).
void set2DWindowView();
// Creates or refreshes the texture from the pixel area as needed and binds it (not at version -1).
void updateStreamTexture(StreamTexture& t);
// Float colour of a packed one (first component in bits 0-7); bits above 23 are ignored.
void colourFromInt(int packed, Vec3& out);
// Packed colour of a float one, each component clamped to 0..1.
void colourToInt(const Vec3& colour, int& out);
// Swaps bytes 0 and 2 of each of count pixels, stride bytes apart.
void swapRedBlue(uint8_t* pixels, int count, int stride);

} // namespace taupier
