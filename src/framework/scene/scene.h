// Scene drawing and overlays: OpenGL state snapshots and debug marks, glyph-atlas text, textured
// primitives, rounded panels and boxes, a tunnel effect. Everything needs a current GL context
// except the few pure helpers marked so. A texture argument of -1 keeps the bound texture.
#pragma once
#include <cstdint>
#include <string>

#include "graphics.h"
#include "vecmath.h"

namespace taupier {

struct Camera;

// --- OpenGL state snapshots ---

// What drawing code changes most, saved and put back by the caller.
struct GlState {
    unsigned char texturing = 0; // GL_TEXTURE_2D enabled
    unsigned char blending = 0;  // GL_BLEND enabled
    int shadeModel = 0;
    int envMode = 0; // texture environment mode
    float colour[4] = {};
};

// The state overlays save and put back; overlayState is the one snapshot they share, so a
// second beginOverlay before endOverlay overwrites it.
struct OverlayState {
    unsigned char depthTest = 0, texturing = 0, blending = 0;
    int envMode = 0;
    float envColour[4] = {};
    int shadeModel = 0;
    float colour[4] = {};
    int viewport[4] = {};
};
extern OverlayState overlayState;

// Reads texturing, blending, shade model, environment mode and the current colour.
void saveGlState(GlState& state);
// Applies a saved record: the two enables, shade model, environment mode, all four colours.
void restoreGlState(const GlState& state);
// No blending, model-view, depth test and texturing on, replace, flat, no texgen or lighting.
void setDefault3DState();
// Reads enables, environment mode and colour, shade model, colour and viewport into the record.
void saveOverlayState(OverlayState& state);
// Applies such a record (the texture binding is not part of it).
void restoreOverlayState(const OverlayState& state);
// Fills the shared overlay snapshot.
void beginOverlay();
// Applies the shared overlay snapshot (the texture binding is not part of it).
void endOverlay();

// --- Debug drawing ---

// A 3x3 basis as nine floats, row k the image of axis k.
using Basis = float[9];
// An axis-aligned rectangle in the order the debug rectangle takes it.
struct Rect2D {
    float x0, x1, y0, y1;
};

// Column-major 4x4 for glMultMatrixd from a basis, its rows as the first three columns (pure).
void basisToMatrix(const Basis basis, double matrix[16]);
// A line of width 1.2 from origin to origin + length * the normalised direction, modulated.
void drawVector(float length, Vec3 origin, Vec3 direction, Vec3 colour);
// A triangle fan from the apex (0, 0, height) round a ten-sided rim of the radius at z = 0.
void drawCone(float height, float radius);
// Red, green and blue arrows of length size along x, y and z, each with a cone head.
void drawAxesGizmo(float size);
// The axes gizmo turned by the basis at the camera's translation, as an overlay.
void drawGizmoAt(const Camera& camera, const Basis basis);
// The axes gizmo under the camera's transform, as an overlay.
void drawCameraGizmo(const Camera& camera);
// A line of the width (point size too); texturing and depth test are on afterwards.
void debugLine(Vec3 from, Vec3 to, Vec3 colour, float width);
// A point of the size; texturing and depth test are on afterwards.
void debugPoint(Vec3 point, float size, Vec3 colour);
// A point at window-like integer coordinates; texturing and depth test are on afterwards.
void debugPoint2D(int x, int y, float size, Vec3 colour);
// A line loop round the rectangle, point size set; texturing and depth test on afterwards.
void debugRect2D(const Rect2D& rect, float size, Vec3 colour);
// debugRect2D of the rectangle with the corners (x0, y0) and (x1, y1).
void debugRect2DCorners(float x0, float y0, float x1, float y1, float size, Vec3 colour);
// Lines of width 1 from origin along the basis rows, in red, green and blue.
void debugBasis(Vec3 origin, const Basis basis);

// --- Glyph-atlas text ---

// The atlas records and their table are the graphics module's, beside their loader.
extern float textAlpha; // alpha of 3D atlas text, 1 but inside drawAtlasTextDoubled

// The style slot: trunc((style + 0.001) * 10) mod 10, negative gives 0 (pure).
int atlasStyleIndex(float style);
// The texts of the calls below read as latin1Text (text.h) reads them: UTF-8 or Latin-1.
// Scene text, baseline on y, glyphs scaled to the sizes (-1: texel size); the width advanced.
float drawAtlasText(const GlyphAtlas& atlas, float x, float y, float z, float charWidth,
                    float charHeight, const std::string& text, float style);
// The width drawAtlasText advances for a charHeight other than -1 (pure).
float measureAtlasText(const GlyphAtlas& atlas, float charWidth, const std::string& text);
// drawAtlasText centred on x; returns the width advanced.
float drawAtlasTextCentred(const GlyphAtlas& atlas, float x, float y, float z, float charWidth,
                           float charHeight, const std::string& text, float style);
// The text opaque, then a copy of alpha copyAlpha shifted by tenths of the sizes over it.
void drawAtlasTextDoubled(const GlyphAtlas& atlas, float x, float y, float z, float charWidth,
                          float charHeight, const std::string& text, float style, float copyAlpha,
                          float offsetX, float offsetY);
// Window text at the atlas's own size, baseline on row y, alpha test left on; width in pixels.
float drawAtlasTextPixels(const GlyphAtlas& atlas, float x, float y, const std::string& text);

// --- Scene primitives ---

// Six face textures and each face's texture rotation in quarter turns.
struct SkyBox {
    int textures[6] = {-1, -1, -1, -1, -1, -1}; // -1: the bound texture
    signed char quarterTurns[6] = {};
};

constexpr int stemSpriteMaxFrames = 50;

// A base quad, a stem repeating its texture upward and an animated head.
struct StemSprite {
    int baseTexture = -1;
    int stemTexture = -1;
    int frameTextures[stemSpriteMaxFrames] = {}; // the first frameCount are used
    int frameCount = 0;
};

constexpr int levelBarsMax = 256;

// A row of blocks that sink when their level is set and rise back as it decays.
struct LevelBars {
    int16_t levels[levelBarsMax] = {};
    int count = 0;
    Vec3 position;
    float barWidth = 0, barHeight = 0, barDepth = 0;
    float angleX = 0, angleY = 0, angleZ = 0; // degrees
    int barTexture = -1, markTexture = -1;
};

// A cube of half-size s seen from inside, turned by angle radians about y; depth writes off.
void drawSkyBox(const SkyBox& sky, float s, float angle);
// A sphere of quads round the origin, texture row 1 at the top (+y).
void drawSphere(float radius, int stacks, int slices);
// drawSphere at (x, y, z) with its texture (always bound) shifted by (u, v).
void drawSphereAt(float x, float y, float z, float radius, int stacks, int slices, int texture,
                  float u, float v);
// A textured quad centred on (x, y) at depth z, turned by angle degrees about z.
void drawQuadRotated(float x, float y, float width, float height, float z, float angle,
                     int texture);
// A textured box from the corner (x, y, z) spanning width, height, depth.
void drawBox(float x, float y, float z, float width, float height, float depth, int texture);
// drawBox centred on (x, y, z).
void drawBoxCentred(float x, float y, float z, float width, float height, float depth, int texture);
// Head frame: mode 1 loops, 2 goes there and back, others the counter; -1 for none (pure).
int stemSpriteFrame(const StemSprite& sprite, int mode, int counter);
// Base, stem (always bound) of length repeats, head unless mode 0; alpha-tested, no depth test.
void drawStemSprite(const StemSprite& sprite, float x, float y, float z, float size, float length,
                    int mode, int counter);
// Loads prefix + n + ".bmp" for n = 1 to count (at most 50), black keyed, and sets frameCount.
void loadStemSpriteFrames(StemSprite& sprite, const std::string& prefix, int count);
// Stores sizes, textures and count (at most 256) and sets every level to 0.
void initLevelBars(LevelBars& bars, float barWidth, float barHeight, float barDepth, int barTexture,
                   int markTexture, int count);
// Draws bars 1 to count - 1 and lets every level that is not 0 fall by 10.
void drawLevelBars(LevelBars& bars);

// --- Rounded panels and boxes ---

// A rectangle centred on (cx, cy), corners rounded by f of the smaller half size in n segments.
void drawRoundedPanel(float cx, float cy, float z, float width, float height, float f, int n,
                      int texture);
// The same panel from the shared vertex arrays (n at most 30), right corners from the outside in.
void drawRoundedPanelArrays(float cx, float cy, float z, float width, float height, float f, int n,
                            int texture);
// A rounded panel extruded to depth D, its near face at z, turned by three angles in degrees.
void drawRoundedBox(float x, float y, float z, float width, float height, float depth, float f,
                    int n, float angleA, float angleB, float angleC, int frontTexture,
                    int backTexture);

// --- Tunnel effect ---

// Segments a run shows: 31 with start 0, fewer down to 0 as it goes, -1 once over (pure).
int tunnelSegmentCount(float now, float start, float duration);
// A winding tube (texture always bound) over the view, replacing the projection; true once over.
bool drawTunnel(int texture, bool useClock, float phase, bool clear, float now, float start,
                float duration, bool tint);
// drawTunnel shortened to a fraction of the tube (1 = whole).
bool drawTunnelFraction(int texture, bool useClock, float phase, bool clear, float now,
                        float fraction, bool tint);

} // namespace taupier
