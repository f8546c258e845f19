/*
 * Draws short texts from glyph atlases into a GL window and checks the pixels read back, the
 * advance returned and the GL state left behind. A tiny hand-made atlas with known texels lets
 * positions be worked out by hand; one test loads a generated atlas instead. The fixture starts
 * the scene before each of its tests, which must come before the atlas is made because that
 * creates a texture. Scene text is scaled to a character size, pixel text puts one texel on one
 * pixel, and the measuring call has to agree with the scene text's advance. Atlas rows count
 * downwards, window rows upwards.
 */
#include "graphics.h"
#include "scene.h"
#include "scenegl.h"
#include "shell.h"
#include "support.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace taupier;

// The shell's frame loop calls the program's scene; these tests draw their own.

namespace {
// A 32 x 16 atlas: 'A' with a different colour in every texel, 'W' solid white, both on rows
// 2 to 11 with the baseline at row 10 (so rows 10 and 11 lie below it).
constexpr int atlasWidth = 32, atlasHeight = 16;
constexpr int top = 2, baseline = 10, bottom = 12;

// Red tells the column and green the row, so a glyph shifted or flipped by a single texel shows as
// a wrong colour. For columns 1 to 5 red runs from 20 to 140, for rows 2 to 11 green runs from 10
// to 190; both stay within a byte.
Pixel codedTexel(int column, int row) {
    return {static_cast<unsigned char>(20 + 30 * (column - 1)),
            static_cast<unsigned char>(10 + 20 * (row - top)), 255, 255};
}

// The atlas is one static object. Each call makes a new texture and sets 'A', 'W' and the measures
// again, so a test may change those; glyphs and styles a test adds beyond them are not reset here.
// Needs a current GL context.
GlyphAtlas& testAtlas() {
    static GlyphAtlas atlas{};
    std::vector<Pixel> texels(atlasWidth * atlasHeight, Pixel{0, 0, 0, 0});
    for (int row = top; row < bottom; ++row) {
        for (int c = 1; c < 6; ++c)
            texels[row * atlasWidth + c] = codedTexel(c, row);
        for (int c = 8; c < 14; ++c)
            texels[row * atlasWidth + c] = Pixel{255, 255, 255, 255};
    }
    atlas.texture = makeTexture(atlasWidth, atlasHeight, texels);
    atlas.glyphs['A'] = Glyph{top, bottom, baseline, 1, 6, 7.25f};
    atlas.glyphs['W'] = Glyph{top, bottom, baseline, 8, 14, 8.5f};
    atlas.textureWidth = atlasWidth;
    atlas.textureHeight = atlasHeight;
    // The measures follow from the glyphs: 'W' is the wider one with 14 - 8 = 6 columns, the
    // ascent is 10 - 2 = 8 rows, the descent 12 - 10 = 2, and the line height is their sum.
    atlas.maxGlyphWidth = 6;
    atlas.lineHeight = 10;
    atlas.maxAscent = 8;
    atlas.maxDescent = 2;
    return atlas;
}

class AtlasText : public ScratchDir {
  protected:
    void SetUp() override {
        ScratchDir::SetUp();
        startSceneTest();
        // The same 1024 x 768 that the whole-window checks below read.
        windowWidthF = 1024;
        windowHeightF = 768;
    }
};

// The smallest box holding every pixel that is not black: x0, y0, x1, y1 (inclusive).
std::vector<int> litBox(int x, int y, int width, int height) {
    std::vector<Pixel> pixels = readPixels(x, y, width, height);
    // Starts inverted, with the minima past the area and the maxima below it, so the first lit
    // pixel sets all four. An area without a lit pixel returns this start value, which matches no
    // real box.
    std::vector<int> box = {x + width, y + height, -1, -1};
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            const Pixel& p = pixels[j * width + i];
            // Alpha is ignored: a black pixel counts as unlit whatever its alpha.
            if (p.r == 0 && p.g == 0 && p.b == 0) continue;
            box = {std::min(box[0], x + i), std::min(box[1], y + j), std::max(box[2], x + i),
                   std::max(box[3], y + j)};
        }
    return box;
}

std::string text(Pixel p) {
    return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b);
}
} // namespace

TEST_F(AtlasText, UnloadedAtlasDrawsNothing) {
    static GlyphAtlas unloaded{};
    // The glyph and the measures are filled in while the texture and its size stay zero, so the
    // zero advance cannot come from an absent 'W'.
    unloaded.glyphs['W'] = Glyph{top, bottom, baseline, 8, 14, 8.5f};
    unloaded.maxGlyphWidth = unloaded.lineHeight = 10;
    EXPECT_EQ(drawAtlasText(unloaded, 100, 100, 0, 20, 20, "WWW", 0), 0);
    EXPECT_EQ(drawAtlasTextPixels(unloaded, 100, 100, "WWW"), 0);
    EXPECT_TRUE(blockIsBlack(0, 0, 1024, 768));
}

TEST_F(AtlasText, BlanksAdvanceWithoutDrawing) {
    GlyphAtlas& atlas = testAtlas();
    // The atlas has no glyph for the blank, yet each one advances by 6 in all three calls, 3 * 6 =
    // 18, unlike the absent characters of the next test.
    EXPECT_FLOAT_EQ(drawAtlasText(atlas, 100, 100, 0, 20, 20, "   ", 0), 18);
    EXPECT_FLOAT_EQ(drawAtlasTextPixels(atlas, 100, 100, "   "), 18);
    EXPECT_FLOAT_EQ(measureAtlasText(atlas, 20, "   "), 18);
    EXPECT_TRUE(blockIsBlack(0, 0, 1024, 768));
}

TEST_F(AtlasText, AbsentGlyphsAreSkippedWithoutAdvance) {
    GlyphAtlas& atlas = testAtlas();
    float plain = drawAtlasText(atlas, 100, 100, 0, 20, 20, "AW", 0);
    // The literal is split because a hex escape takes every hex digit that follows: "\xC8A" would
    // be read as one oversized escape that swallows the 'A'. 'W' is no hex digit, so "\x01W" needs
    // no split.
    EXPECT_FLOAT_EQ(drawAtlasText(atlas, 100, 200, 0, 20, 20,
                                  "\xC8"
                                  "A\x01W\xFF",
                                  0),
                    plain);
    EXPECT_FLOAT_EQ(drawAtlasTextPixels(atlas, 100, 300, "A\xE9W"),
                    drawAtlasTextPixels(atlas, 100, 400, "AW"));
    EXPECT_FLOAT_EQ(measureAtlasText(atlas, 20,
                                     "\xC8"
                                     "AW"),
                    plain);
}

namespace {
struct Sizes {
    float charWidth, charHeight;
    float advance;
    int width, height; // of the drawn 'W', in pixels
};

const Sizes sizeCases[] = {
    {12, 20, 12 * 0.07f + 12, 12, 20},
    {-1, 10, -0.07f + 6, 6, 10},
    {-1, 30, -0.07f + 6, 6, 10}, // a charWidth of -1 keeps the texel height too
    {-1, -1, 8.5f, 6, 10},
    {30, 40, 30 * 0.07f + 30, 30, 40},
};
} // namespace

TEST_F(AtlasText, GlyphsTakeTheSizesOrTheirTexelSizeAtMinusOne) {
    GlyphAtlas& atlas = testAtlas();
    for (const Sizes& s : sizeCases) {
        SCOPED_TRACE(std::to_string(s.charWidth) + " x " + std::to_string(s.charHeight));
        // Without clearing, the box would also take in the 'W' of the case before.
        clearTestWindow();
        float advance = drawAtlasText(atlas, 200, 300, 0, s.charWidth, s.charHeight, "W", 0);
        EXPECT_NEAR(advance, s.advance, 1e-4);
        // The baseline sits on y: two of the ten rows lie below it.
        int below = static_cast<int>(std::lround(s.height * 0.2));
        // For 12 x 20, four rows lie below the baseline, so the box runs from (200, 296) to (211,
        // 315); the upper bounds are inclusive, hence the - 1.
        EXPECT_EQ(litBox(150, 200, 200, 200), (std::vector<int>{200, 300 - below, 200 + s.width - 1,
                                                                300 - below + s.height - 1}));
        // The measuring call is given no height, so it cannot tell -1 x 10 (advance 5.93) from -1
        // x -1 (8.5); only cases with both sizes set are compared.
        if (s.charHeight != -1 && s.charWidth != -1) {
            EXPECT_NEAR(measureAtlasText(atlas, s.charWidth, "W"), advance, 1e-4);
        }
    }
}

// The slot is the first decimal of the style: 1.25 gives 2, a whole 1.0 gives 0, and 0.95 stays at
// 9 instead of rounding up to 10. Negative values and NaN fall to slot 0. The float 0.9f lies
// slightly below 0.9, so cutting off its product with ten in double precision would give 8.
TEST(AtlasStyle, StyleValuesSelectTheirSlot) {
    const std::pair<float, int> cases[] = {{0.0f, 0},  {0.3f, 3},  {0.9f, 9},
                                           {0.95f, 9}, {1.0f, 0},  {1.25f, 2},
                                           {-0.3f, 0}, {-5.0f, 0}, {NAN, 0}};
    for (auto [style, slot] : cases)
        EXPECT_EQ(atlasStyleIndex(style), slot) << style;
}

TEST_F(AtlasText, GradientColoursAreScaledByTheCurrentColour) {
    GlyphAtlas& atlas = testAtlas();
    // The first colour belongs to the top edge and the second to the bottom.
    atlas.styles[3] = TextStyle{0, 0xFF0000, 0x0000FF, -1};
    glColor3f(0.5f, 1, 1);
    // 100 pixels high: rows 280 (bottom) to 379 (top).
    drawAtlasText(atlas, 300, 300, 0, 60, 100, "W", 0.3f);
    // Pixel centres lie half a row inside the edges, so a trace of the other end's colour is mixed
    // in (about 255 * 0.5 / 100 = 1.3); the tolerance of 4 allows for it. Red at the top is halved
    // by the current colour, 255 * 0.5 = 127.
    Pixel topRow = readPixel(330, 379), bottomRow = readPixel(330, 280);
    EXPECT_TRUE(isColour(topRow, 127, 0, 0, 4)) << text(topRow);
    EXPECT_TRUE(isColour(bottomRow, 0, 0, 254, 4)) << text(bottomRow);
    // Neither end of the gradient has green, so none may appear halfway up.
    EXPECT_EQ(readPixel(330, 330).g, 0);
    // Another slot draws plain text in the current colour.
    drawAtlasText(atlas, 500, 300, 0, 60, 100, "W", 0.4f);
    EXPECT_TRUE(isColour(readPixel(530, 379), 127, 255, 255, 1)) << text(readPixel(530, 379));
}

TEST_F(AtlasText, PixelTextPutsEveryTexelOnItsWindowPixel) {
    GlyphAtlas& atlas = testAtlas();
    // The fractions are cut off before drawing: 'A' takes columns 100 to 104, three stay free, and
    // 'W' takes 108 to 113.
    float width = drawAtlasTextPixels(atlas, 100.7f, 200.3f, "AW");
    // pen 100, lower edge trunc(200.3 - 2) = 198: texel row 9, just above the baseline, on row 200.
    for (int row = top; row < bottom; ++row)
        for (int c = 1; c < 6; ++c) {
            // Turns the row order round: atlas row 11 lands on window row 198 and atlas row 2 on
            // 207.
            Pixel p = readPixel(100 + c - 1, 198 + (bottom - 1 - row));
            Pixel t = codedTexel(c, row);
            EXPECT_TRUE(isColour(p, t.r, t.g, t.b, 0)) << c << "," << row << ": " << text(p);
        }
    EXPECT_EQ(litBox(90, 190, 40, 30), (std::vector<int>{100, 198, 113, 207}));
    EXPECT_TRUE(blockIsBlack(105, 198, 3, 10)); // three pixels between the glyphs
    // The width includes the three free pixels after the last glyph and counts from the x passed
    // in, not from the truncated pen: 117 - 100.7 = 16.3.
    EXPECT_NEAR(width, 108 + 6 + 3 - 100.7f, 1e-4);
}

TEST_F(AtlasText, CentredTextStartsHalfItsWidthLeftOfX) {
    GlyphAtlas& atlas = testAtlas();
    float measured = measureAtlasText(atlas, 40, "W");
    // 40 plus the gap of 40 * 0.07 = 2.8. The gap after the last glyph counts when centring, so
    // the visible 'W' has its middle at 498.6, a little left of 500.
    EXPECT_NEAR(measured, 42.8f, 1e-4);
    EXPECT_NEAR(drawAtlasTextCentred(atlas, 500, 300, 0, 40, 40, "W", 0), measured, 1e-3);
    // From 500 - 21.4 = 478.6 to 518.6: pixel centres 479.5 to 517.5, plus 478.5 not reached.
    std::vector<int> box = litBox(450, 250, 100, 100);
    EXPECT_EQ(box[0], 479);
    // The right edge is 478.6 + 40 = 518.6, and the centre of pixel 518, at 518.5, still lies
    // inside it.
    EXPECT_EQ(box[2], 518);
}

TEST_F(AtlasText, DoubledTextDrawsAFainterCopyOverTheFirst) {
    GlyphAtlas& atlas = testAtlas();
    glDisable(GL_BLEND);
    // The first 'W' covers columns 600 to 659 and rows 280 to 379. Pixel (680, 385) is outside it,
    // so only the copy can light it: white at alpha 0.5 over black gives 128. Where both lie,
    // white blended over white stays white.
    drawAtlasTextDoubled(atlas, 600, 300, 0, 60, 100, "W", 0, 0.5f, 5, 1);
    EXPECT_EQ(textAlpha, 1.0f);
    EXPECT_TRUE(isColour(readPixel(610, 290), 255, 255, 255, 1)); // the first alone
    EXPECT_TRUE(isColour(readPixel(680, 385), 128, 128, 128, 2)) << text(readPixel(680, 385));
    EXPECT_TRUE(isColour(readPixel(650, 330), 255, 255, 255, 1)); // both
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(AtlasText, SceneTextPutsBackTheStateItChanged) {
    GlyphAtlas& atlas = testAtlas();
    // Made after the atlas, so this texture and not the atlas's is bound when the drawing starts;
    // otherwise the binding check at the end would prove nothing.
    unsigned other = solidTexture({1, 2, 3, 255});
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glShadeModel(GL_FLAT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glColor4f(0.3f, 0.6f, 0.9f, 0.5f);
    glViewport(10, 10, 500, 400);
    // A style with two colours makes the call draw a gradient, so the flat shading and the replace
    // mode set above are put to the test.
    atlas.styles[0] = TextStyle{0, 0x808080, 0x404040, -1};
    drawAtlasText(atlas, 10, 10, 0, 10, 10, "AW", 0);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    GLint value = 0;
    glGetIntegerv(GL_SHADE_MODEL, &value);
    EXPECT_EQ(value, GL_FLAT);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &value);
    EXPECT_EQ(value, GL_REPLACE);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(std::vector<float>(colour, colour + 4), (std::vector<float>{0.3f, 0.6f, 0.9f, 0.5f}));
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(std::vector<int>(viewport, viewport + 4), (std::vector<int>{10, 10, 500, 400}));
    glGetIntegerv(GL_MATRIX_MODE, &value);
    EXPECT_EQ(value, GL_MODELVIEW);
    GLfloat textureMatrix[16];
    glGetFloatv(GL_TEXTURE_MATRIX, textureMatrix);
    // Every fifth element lies on the diagonal of a 4 x 4 matrix, so this expects the identity.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(textureMatrix[i], i % 5 == 0 ? 1 : 0) << i;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    // The binding is the exception: it is not put back, and the atlas's texture stays bound.
    EXPECT_EQ(static_cast<unsigned>(value), atlas.texture);
    EXPECT_NE(other, atlas.texture);
}

TEST_F(AtlasText, PixelTextPutsBackMatricesAndTheCallersViewport) {
    GlyphAtlas& atlas = testAtlas();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Gives a projection whose first element is 2 / (1 - -1) = 1 and whose x translation, element
    // 12, is 0; a 2D view in pixels left in place would show other values.
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glViewport(0, 0, 512, 384);
    glEnable(GL_DEPTH_TEST);
    // With the baseline at 10 the 'W' takes columns 10 to 15 and rows 8 to 17. Drawn through the
    // caller's half-size viewport it would come out smaller.
    drawAtlasTextPixels(atlas, 10, 10, "W");
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(std::vector<int>(viewport, viewport + 4), (std::vector<int>{0, 0, 512, 384}));
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    EXPECT_EQ(projection[0], 1);
    EXPECT_EQ(projection[12], 0);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // Drawn over the whole window despite the caller's viewport: the 2D view is its own.
    EXPECT_EQ(litBox(0, 0, 40, 40), (std::vector<int>{10, 8, 15, 17}));
}

TEST_F(AtlasText, GeneratedAtlasDrawsAWordTexelForTexel) {
    static GlyphAtlas atlas{};
    loadGlyphAtlas(atlas, sourcePath("examples/gallery/assets/atlas"));
    int w = 0, h = 0;
    // The texels are read back from the texture, so the comparison is with what GL holds, not with
    // the file.
    std::vector<Pixel> texels = readTexture(atlas.texture, w, h);
    float width = drawAtlasTextPixels(atlas, 100, 300, "Taupier");
    int pen = 100;
    for (char c : std::string("Taupier")) {
        const Glyph& g = atlas.glyphs[static_cast<unsigned char>(c)];
        // The window row of the glyph's lower edge: as many rows below 300 as the glyph has below
        // its baseline.
        int b = 300 - (g.bottom - g.baseline);
        for (int row = g.top; row < g.bottom; ++row)
            for (int column = g.left; column < g.right; ++column) {
                const Pixel& t = texels[row * w + column];
                Pixel p = readPixel(pen + column - g.left, b + g.bottom - 1 - row);
                // Replace, then blended by the texel's alpha over black.
                EXPECT_NEAR(p.r, t.r * t.a / 255.0, 1.5) << c << " " << column << "," << row;
            }
        // The same free space of three pixels as in the hand-made atlas; it has to match the
        // drawing, or every later letter is compared at the wrong place.
        pen += g.right - g.left + 3;
    }
    EXPECT_FLOAT_EQ(width, static_cast<float>(pen - 100));
    // The same word in the scene at twice the atlas's line height.
    float sceneWidth = drawAtlasText(atlas, 100, 500, 0, 2.0f * atlas.maxGlyphWidth,
                                     2.0f * atlas.lineHeight, "Taupier", 0);
    // The area starts at row 400 to keep out the pixel text drawn at 300. The right edge may fall
    // short of the advance by the gap after the last letter, 0.07 * 2 * maxGlyphWidth, and the
    // tolerance allows twice that plus 3. The 'p' reaches below the baseline at 500.
    std::vector<int> box = litBox(90, 400, 600, 200);
    EXPECT_NEAR(box[0], 100, 3);
    EXPECT_NEAR(box[2], 100 + sceneWidth, 2 * 0.07 * 2 * atlas.maxGlyphWidth + 3);
    EXPECT_GT(box[3], 500);
    EXPECT_LT(box[1], 500);
}

TEST_F(AtlasText, ZeroMaximaDrawZeroSizedGlyphs) {
    GlyphAtlas& atlas = testAtlas();
    // A scale taken by dividing by these would be infinite or NaN. Only the gaps remain of the
    // advance: 2 * 20 * 0.07 = 2.8.
    atlas.maxGlyphWidth = 0;
    atlas.lineHeight = 0;
    float width = 0;
    auto polygons =
        feedbackPolygons([&] { width = drawAtlasText(atlas, 100, 100, 0, 20, 30, "AW", 0); });
    EXPECT_NEAR(width, 2 * 20 * 0.07f, 1e-4);
    EXPECT_NEAR(measureAtlasText(atlas, 20, "AW"), width, 1e-4);
    for (const auto& polygon : polygons)
        for (const FeedbackVertex& v : polygon)
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    // GL's feedback mode returns vertices and draws no pixels, so the text is drawn once more for
    // the check on the window.
    drawAtlasText(atlas, 100, 100, 0, 20, 30, "AW", 0);
    EXPECT_TRUE(blockIsBlack(0, 0, 1024, 768));
}

TEST_F(AtlasText, GlyphBoundsFromAnyFileDrawWithoutFault) {
    GlyphAtlas& atlas = testAtlas();
    // The extent of 'x' does not fit an int: INT_MAX - INT_MIN is 2^32 - 1. 'y' has its bottom
    // above its top and columns far outside the 32-texel texture.
    atlas.glyphs['x'] = Glyph{INT_MIN, INT_MAX, 0, INT_MIN, INT_MAX, 1e30f};
    atlas.glyphs['y'] = Glyph{50, -50, 7, -9, 1000000, -3};
    atlas.glyphs['z'] = Glyph{5, 5, 5, 3, 3, 0}; // no rows at all
    for (float size : {-1.0f, 10.0f}) {
        EXPECT_TRUE(std::isfinite(drawAtlasText(atlas, 10, 10, 0, size, size, "yz", 0)));
        // With 'x' in the text the call only has to return without a GL error; its advance is not
        // checked here.
        drawAtlasText(atlas, 10, 10, 0, size, size, "xyz", 0);
    }
    EXPECT_TRUE(std::isfinite(drawAtlasTextPixels(atlas, 10, 10, "xyz")));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

namespace {
// The test atlas with 'A' also at e acute and 'W' also at the question mark.
const GlyphAtlas& accentedAtlas() {
    // A copy, so the added glyphs stay out of the shared atlas, where the test of absent glyphs
    // needs 0xE9 to have none. The texture is not made twice: the copy refers to the same one.
    static GlyphAtlas atlas;
    atlas = testAtlas();
    atlas.glyphs[0xE9] = atlas.glyphs['A'];
    atlas.glyphs['?'] = atlas.glyphs['W'];
    return atlas;
}

struct Drawn {
    float width;
    std::vector<Pixel> pixels;
};

// What a drawing leaves on a cleared window, with the width it returned.
template <typename Draw> Drawn drawnBy(Draw draw) {
    // Colour, depth and current colour start out the same for each drawing, so two results differ
    // only through their text.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3f(1, 1, 1);
    float width = draw();
    return {width, readPixels(0, 0, 400, 300)};
}

bool samePixels(const std::vector<Pixel>& a, const std::vector<Pixel>& b) {
    // With both ends given, std::equal also returns false for different lengths.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Pixel& p, const Pixel& q) {
        return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
    });
}
} // namespace

TEST_F(AtlasText, Utf8AndLatin1TextsDrawAndMeasureAlike) {
    const GlyphAtlas& atlas = accentedAtlas();
    struct Pair {
        const char* name;
        std::string utf8, latin1;
    };
    // E acute is the bytes C3 A9 in UTF-8 and E9 in Latin-1. In the Latin-1 text E9 is followed by
    // 'W' or by the end, which is not valid UTF-8, so the two encodings can be told apart. E2 82
    // AC is the euro sign, which Latin-1 lacks.
    const Pair pairs[] = {
        {"an accented letter", "A\xC3\xA9W \xC3\xA9", "A\xE9W \xE9"},
        {"a character above Latin-1, drawn as a question mark", "A\xE2\x82\xAC", "A?"},
    };
    for (const Pair& p : pairs) {
        Drawn scene8 =
            drawnBy([&] { return drawAtlasText(atlas, 100, 100, 0, 20, 20, p.utf8, 0); });
        Drawn scene1 =
            drawnBy([&] { return drawAtlasText(atlas, 100, 100, 0, 20, 20, p.latin1, 0); });
        // Keeps the comparisons below from passing on two empty windows.
        EXPECT_FALSE(blockIsBlack(0, 0, 400, 300)) << p.name;
        EXPECT_EQ(scene8.width, scene1.width) << p.name;
        EXPECT_TRUE(samePixels(scene8.pixels, scene1.pixels)) << p.name;
        EXPECT_EQ(measureAtlasText(atlas, 20, p.utf8), measureAtlasText(atlas, 20, p.latin1))
            << p.name;
        Drawn centred8 =
            drawnBy([&] { return drawAtlasTextCentred(atlas, 200, 100, 0, 20, 20, p.utf8, 0); });
        Drawn centred1 =
            drawnBy([&] { return drawAtlasTextCentred(atlas, 200, 100, 0, 20, 20, p.latin1, 0); });
        EXPECT_TRUE(samePixels(centred8.pixels, centred1.pixels)) << p.name;
        Drawn pixels8 = drawnBy([&] { return drawAtlasTextPixels(atlas, 100, 100, p.utf8); });
        Drawn pixels1 = drawnBy([&] { return drawAtlasTextPixels(atlas, 100, 100, p.latin1); });
        EXPECT_EQ(pixels8.width, pixels1.width) << p.name;
        EXPECT_TRUE(samePixels(pixels8.pixels, pixels1.pixels)) << p.name;
    }
}
