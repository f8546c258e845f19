#include "glwindow.h"
#include "support.h"
#include "text.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <ft2build.h>
#include <sys/stat.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>

using namespace taupier;

namespace {
// The game's own sans font, Liberation Sans Regular.
const std::string sansPath = sourcePath("Images/arial.ttf");

class FontTest : public ScratchDir {
  protected:
    void SetUp() override {
        ScratchDir::SetUp();
        openTestWindow();
        clearTestWindow();
    }
};

// A glyph as FreeType renders it on its own, to hold the font's textures and lists against.
struct Rendered {
    int width, rows, left, top, advance;
    std::vector<unsigned char> grey;
};

Rendered render(FT_Face face, int code) {
    EXPECT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_RENDER), 0);
    const FT_GlyphSlot slot = face->glyph;
    Rendered r{static_cast<int>(slot->bitmap.width),
               static_cast<int>(slot->bitmap.rows),
               slot->bitmap_left,
               slot->bitmap_top,
               static_cast<int>(slot->advance.x / 64),
               {}};
    for (int j = 0; j < r.rows; ++j)
        for (int i = 0; i < r.width; ++i)
            r.grey.push_back(slot->bitmap.buffer[j * slot->bitmap.pitch + i]);
    return r;
}

int powerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

struct Box {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
};

// The window coordinates of every polygon the drawing produces, through GL's feedback mode.
template <typename Draw> Box feedbackBox(Draw draw) {
    std::vector<GLfloat> buffer(1 << 16);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_2D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    int used = glRenderMode(GL_RENDER);
    Box box;
    for (int i = 0; i < used;) {
        int token = static_cast<int>(buffer[i++]);
        EXPECT_EQ(token, GL_POLYGON_TOKEN);
        if (token != GL_POLYGON_TOKEN) break;
        int count = static_cast<int>(buffer[i++]);
        for (int v = 0; v < count; ++v, i += 2) {
            box.minX = std::min(box.minX, buffer[i]);
            box.maxX = std::max(box.maxX, buffer[i]);
            box.minY = std::min(box.minY, buffer[i + 1]);
            box.maxY = std::max(box.maxY, buffer[i + 1]);
        }
    }
    return box;
}

constexpr float exact = 1e-3f;

// Every code the font builds, so that a test can read any glyph's texture.
std::string everyBuiltCode() {
    std::string codes;
    for (int code = 11; code <= 254; ++code)
        codes += static_cast<char>(code);
    return codes;
}
} // namespace

TEST(FontRecord, StartsUnbuiltWithItsCharacterSet) {
    Font font;
    EXPECT_FALSE(font.built);
    EXPECT_FALSE(font.listsReady);
    EXPECT_EQ(font.glyphTextures, nullptr);
    EXPECT_FLOAT_EQ(font.lineSpacing, 1.3f);
    EXPECT_EQ(font.charset.size(), 106u);
    EXPECT_EQ(std::set<char>(font.charset.begin(), font.charset.end()).size(), 106u);
    EXPECT_EQ(font.charset.substr(0, 3), "!?#");
    EXPECT_NE(font.charset.find("@ABC"), std::string::npos);
    EXPECT_NE(font.charset.find("\xE9\xE8\xEE\xEA\xF4\xFB\xE2\xE0\xEF\xF9\xE7|{}\xB2\xA3_\xA7\xB5"),
              std::string::npos);
    EXPECT_EQ(font.charset.substr(104), "\"\\");
}

TEST(TextWidth, SumsTheAdvancesOfUnsignedBytesTimesTheScale) {
    Font font;
    font.advances['A'] = 10;
    font.advances[0xE9] = 7.5f;
    font.advances['\n'] = 0;
    EXPECT_FLOAT_EQ(textWidth(font, "AA\xE9\n", 0.5f), 13.75f);
    EXPECT_FLOAT_EQ(textWidth(font, "\xE9", 2), 15);
    EXPECT_EQ(textWidth(font, "", 3), 0.0f);
}

// Every file that is no usable font gives the call, the font's path, the face's message and
// FreeType's reason, so that the log says which of the game's fonts it is and why; a path that
// is no regular file (a folder, or a FIFO that nothing writes to, which FreeType would wait on
// for ever) is refused at once.
struct UnusableFont {
    const char* path;
    const char* content; // null: no such file; "/": a folder; "|": a FIFO
    std::string reason;
};

std::string faceFailure(const std::string& freeTypeReason) {
    return "FT_New_Face failed (there is probably a problem with your font file): " +
           freeTypeReason;
}

class UnusableFontTest : public FontTest, public ::testing::WithParamInterface<UnusableFont> {};

TEST_P(UnusableFontTest, ThrowsThePathAndTheReasonUnbuilt) {
    const UnusableFont& c = GetParam();
    std::string content = c.content ? c.content : "";
    if (content == "/")
        std::filesystem::create_directory(c.path);
    else if (content == "|")
        ASSERT_EQ(mkfifo(c.path, 0600), 0);
    else if (c.content)
        writeFileBytes(c.path, content);
    Font font;
    try {
        buildFont(font, c.path, 21);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), "buildFont: " + std::string(c.path) + ": " + c.reason);
    }
    EXPECT_FALSE(font.built);
    EXPECT_FALSE(font.listsReady);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnusableFontTest,
    ::testing::Values(UnusableFont{"arial.ttf", "this is no font",
                                   faceFailure("unknown file format")},
                      UnusableFont{"missing.ttf", nullptr, faceFailure("cannot open resource")},
                      UnusableFont{"empty.ttf", "", faceFailure("unknown file format")},
                      UnusableFont{"folder.ttf", "/", "not a regular file"},
                      UnusableFont{"fifo.ttf", "|", "not a regular file"}),
    [](const ::testing::TestParamInfo<UnusableFont>& info) {
        std::string name = info.param.path;
        return name.substr(0, name.find('.'));
    });

// The first half of the game's script font opens, and FreeType gives every glyph of it an empty
// bitmap: every label would be blank. Both ways of building refuse it, naming the file.
TEST_F(FontTest, AFontWithoutInkIsRefusedByItsPath) {
    std::string font = readFileBytes(sourcePath("Images/filbert.ttf"));
    writeFileBytes("cut.ttf", font.substr(0, font.size() / 2));
    const std::string message =
        "cut.ttf: no printable ASCII glyph has pixels: the font file is probably cut short";
    Font built, rasterised;
    try {
        buildFont(built, "cut.ttf", 21);
        ADD_FAILURE() << "buildFont took the cut font";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), "buildFont: " + message);
    }
    try {
        rasteriseFont(rasterised, "cut.ttf", 21);
        ADD_FAILURE() << "rasteriseFont took the cut font";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), message);
    }
}

// A bitmap font of one 28-pixel strike (21 points at 96 dots per inch) whose glyphs FreeType
// hands over as 1-bit bitmaps: A is 3 pixels wide and 2 high, B has no bitmap at all.
std::string monoFont() {
    return readFileBytes(sourcePath("tests/framework/text/fixtures/mono.bdf"));
}

TEST_F(FontTest, OneBitBitmapsBecomeFullGreyTexels) {
    writeFileBytes("mono.ttf", monoFont());
    Font font;
    buildFont(font, "mono.ttf", 21);
    uploadGlyphs(font, "AB");
    int tw = 0, th = 0;
    std::vector<Pixel> a = readTexture(font.glyphTextures['A'], tw, th);
    ASSERT_EQ(tw, 4);
    ASSERT_EQ(th, 2);
    std::vector<int> grey;
    for (const Pixel& p : a) {
        EXPECT_EQ(p.a, p.r);
        grey.push_back(p.r);
    }
    EXPECT_EQ(grey, (std::vector<int>{255, 0, 255, 0, 0, 255, 0, 0}));
    EXPECT_EQ(font.advances['A'], 4.0f);
    // A glyph without bitmap data is an empty glyph that still moves the pen.
    readTexture(font.glyphTextures['B'], tw, th);
    EXPECT_EQ(tw, 1);
    EXPECT_EQ(th, 1);
    EXPECT_EQ(font.advances['B'], 5.0f);
}

TEST_F(FontTest, ABitmapFontWithoutTheSizeIsNoUsableFont) {
    writeFileBytes("mono.ttf", monoFont());
    Font font;
    EXPECT_THROW(buildFont(font, "mono.ttf", 60), std::runtime_error);
    EXPECT_FALSE(font.built);
}

// At 4000 points W is over 4096 pixels wide, more than a glyph texture is given: it comes back
// empty, with the advance its outline gives. (A damaged font's glyphs over four ems fare alike.)
TEST(GlyphRaster, AGlyphTooLargeForATextureIsEmpty) {
    Font font;
    openFontFace(font, sansPath, 4000);
    GlyphImage w = rasteriseGlyph(font.face, 'W');
    EXPECT_EQ(w.width, 0);
    EXPECT_EQ(w.rows, 0);
    EXPECT_EQ(w.textureWidth, 1);
    EXPECT_EQ(w.textureHeight, 1);
    EXPECT_EQ(w.texels, (std::vector<unsigned char>{0, 0}));
    EXPECT_GT(w.advance, 4096);
}

// Texture sides are the smallest powers of two not below the bitmap's (at least 1); every
// texel holds the bitmap's grey value as luminance and alpha, 0 outside the bitmap.
struct GlyphSize {
    int size, code, width, rows, textureWidth, textureHeight;
};

class GlyphTextureTest : public FontTest, public ::testing::WithParamInterface<GlyphSize> {};

TEST_P(GlyphTextureTest, HoldsTheBitmapInPowerOfTwoSides) {
    const GlyphSize& g = GetParam();
    Font font;
    buildFont(font, sansPath, g.size);
    ASSERT_TRUE(font.built);
    EXPECT_EQ(font.size, g.size);
    Rendered chosen = render(font.face, g.code);
    ASSERT_EQ(chosen.width, g.width);
    ASSERT_EQ(chosen.rows, g.rows);
    uploadGlyphs(font, everyBuiltCode());
    int tw = 0, th = 0;
    readTexture(font.glyphTextures[g.code], tw, th);
    EXPECT_EQ(tw, g.textureWidth);
    EXPECT_EQ(th, g.textureHeight);

    for (int code = 11; code <= 254; ++code) {
        Rendered r = render(font.face, code);
        std::vector<Pixel> texels = readTexture(font.glyphTextures[code], tw, th);
        ASSERT_EQ(tw, powerOfTwoAtLeast(r.width)) << code;
        ASSERT_EQ(th, powerOfTwoAtLeast(r.rows)) << code;
        int wrong = 0;
        for (int j = 0; j < th; ++j)
            for (int i = 0; i < tw; ++i) {
                int grey = i < r.width && j < r.rows ? r.grey[j * r.width + i] : 0;
                const Pixel& t = texels[j * tw + i];
                if (t.r != grey || t.a != grey) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "code " << code;
    }
}

INSTANTIATE_TEST_SUITE_P(Glyphs, GlyphTextureTest,
                         ::testing::Values(GlyphSize{12, 'r', 5, 9, 8, 16},
                                           GlyphSize{12, 'W', 16, 12, 16, 16},
                                           GlyphSize{7, 0xA1, 1, 7, 1, 8}),
                         [](const ::testing::TestParamInfo<GlyphSize>& info) {
                             return "Code" + std::to_string(info.param.code) + "At" +
                                    std::to_string(info.param.size) + "Points";
                         });

TEST_F(FontTest, AdvancesAreFreeTypesWholePixels) {
    Font font;
    buildFont(font, sansPath, 21);
    for (int code = 11; code <= 254; ++code)
        EXPECT_EQ(font.advances[code], static_cast<float>(render(font.face, code).advance)) << code;
    for (int code = 0; code <= 10; ++code)
        EXPECT_EQ(font.advances[code], 0.0f) << code;
    EXPECT_EQ(font.advances[255], 0.0f);
    EXPECT_GT(font.advances[' '], 0.0f);
    EXPECT_GT(font.advances[0xE9], 0.0f);
    EXPECT_EQ(font.advances[0xE9], font.advances['e']);
    uploadGlyphs(font, " \xE9");
    int tw = 0, th = 0;
    readTexture(font.glyphTextures[' '], tw, th);
    EXPECT_EQ(tw, 1);
    EXPECT_EQ(th, 1);
    readTexture(font.glyphTextures[0xE9], tw, th);
    EXPECT_GT(tw, 1);
}

// A glyph's texture is named when the font is built and gets its pixels, two channels of them,
// when the glyph is first drawn; the upload leaves the caller's row alignment as it was.
TEST_F(FontTest, GlyphPixelsArriveWithTheFirstDraw) {
    Font font;
    buildFont(font, sansPath, 21);
    int tw = 0, th = 0;
    readTexture(font.glyphTextures['A'], tw, th);
    EXPECT_EQ(tw, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    printText(font, 10, 10, "A", 1);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 8);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    Rendered a = render(font.face, 'A');
    std::vector<Pixel> texels = readTexture(font.glyphTextures['A'], tw, th);
    ASSERT_EQ(tw, powerOfTwoAtLeast(a.width));
    ASSERT_EQ(th, powerOfTwoAtLeast(a.rows));
    EXPECT_EQ(texels[0].a, a.grey[0]);
    GLint format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(format, GL_LUMINANCE8_ALPHA8);
    readTexture(font.glyphTextures['B'], tw, th);
    EXPECT_EQ(tw, 0);
    // Drawn again, the glyph keeps the texture it was given.
    printText(font, 10, 10, "AB", 1);
    readTexture(font.glyphTextures['A'], tw, th);
    EXPECT_EQ(tw, powerOfTwoAtLeast(a.width));
    readTexture(font.glyphTextures['B'], tw, th);
    EXPECT_GT(tw, 1);
}

TEST_F(FontTest, GlyphsFollowOneAnotherByBearingAndAdvance) {
    Font font;
    buildFont(font, sansPath, 60);
    Rendered a = render(font.face, 'A'), v = render(font.face, 'V');
    Box box = feedbackBox([&] { printText(font, 100, 200, "AV", 1); });
    EXPECT_NEAR(box.minX, 100 + a.left, exact);
    EXPECT_NEAR(box.maxX, 100 + a.left + a.advance + v.left + v.width, exact);
    EXPECT_NEAR(box.maxY, 200 + std::max(a.top, v.top), exact);
    EXPECT_NEAR(box.minY, 200 + std::min(a.top - a.rows, v.top - v.rows), exact);
    // The position is not scaled; the glyphs and their advances are.
    Box scaled = feedbackBox([&] { printText(font, 100, 200, "AV", 0.5f); });
    EXPECT_NEAR(scaled.minX, 100 + 0.5f * a.left, exact);
    EXPECT_NEAR(scaled.maxX, 100 + 0.5f * (a.left + a.advance + v.left + v.width), exact);
}

TEST_F(FontTest, CodesWithoutGlyphsNeitherDrawNorMoveThePen) {
    Font font;
    buildFont(font, sansPath, 60);
    Box plain = feedbackBox([&] { printText(font, 100, 200, "AV", 1); });
    Box mixed = feedbackBox([&] {
        printText(font, 100, 200,
                  "\x01"
                  "A\n\x09V\x0A",
                  1);
    });
    EXPECT_NEAR(mixed.minX, plain.minX, exact);
    EXPECT_NEAR(mixed.maxX, plain.maxX, exact);
    EXPECT_NEAR(mixed.minY, plain.minY, exact);
    EXPECT_NEAR(mixed.maxY, plain.maxY, exact);
}

TEST_F(FontTest, CentredTextOfSize60AtScale03HasItsBaseline9PixelsLower) {
    Font font;
    buildFont(font, sansPath, 60);
    Rendered one = render(font.face, '1');
    float width = textWidth(font, "1", 0.3f);
    EXPECT_FLOAT_EQ(width, 0.3f * one.advance);
    Box box = feedbackBox([&] { printTextCentred(font, 512, 384, "1", 0.3f); });
    float baseline = 384 - 9;
    EXPECT_NEAR(box.minY, baseline + 0.3f * (one.top - one.rows), exact);
    EXPECT_NEAR(box.maxY, baseline + 0.3f * one.top, exact);
    EXPECT_NEAR(box.minX, 512 - 0.5f * width + 0.3f * one.left, exact);
}

TEST_F(FontTest, ProjectionSpansTheViewportsOriginToItsSize) {
    Font font;
    buildFont(font, sansPath, 60);
    Rendered a = render(font.face, 'A');
    glViewport(100, 50, 400, 300);
    Box box = feedbackBox([&] { printText(font, 250, 175, "A", 1); });
    glViewport(0, 0, 1024, 768);
    // gluOrtho2D(100, 400, 50, 300) over a viewport 400 wide and 300 high at (100, 50).
    EXPECT_NEAR(box.minX, 100 + (250 + a.left - 100) / 300.0f * 400, exact);
    EXPECT_NEAR(box.maxY, 50 + (175 + a.top - 50) / 250.0f * 300, exact);
}

TEST_F(FontTest, TextIsDrawnInTheCurrentColourOnTheBaseline) {
    Font font;
    buildFont(font, sansPath, 60);
    Rendered h = render(font.face, 'H');
    glColor3f(1, 0, 0);
    printText(font, 100, 100, "H", 1);
    std::vector<Pixel> block = readPixels(80, 80, 80, 80);
    int lit = 0, minX = 1000, maxX = -1, minY = 1000, maxY = -1;
    for (int row = 0; row < 80; ++row)
        for (int col = 0; col < 80; ++col) {
            const Pixel& p = block[row * 80 + col];
            if (p.r == 0) continue;
            ++lit;
            EXPECT_EQ(p.g, 0);
            EXPECT_EQ(p.b, 0);
            minX = std::min(minX, 80 + col);
            maxX = std::max(maxX, 80 + col);
            minY = std::min(minY, 80 + row);
            maxY = std::max(maxY, 80 + row);
        }
    EXPECT_GT(lit, 100);
    EXPECT_NEAR(minX, 100 + h.left, 1);
    EXPECT_NEAR(maxX, 100 + h.left + h.width - 1, 1);
    EXPECT_NEAR(minY, 100 + h.top - h.rows, 1);
    EXPECT_NEAR(maxY, 100 + h.top - 1, 1);
}

// printText restores the matrices, the matrix mode (as modelview), the enable flags (but turns
// blending off), the list base and the colour; the alpha and blend functions stay as it set them.
class TextStateTest : public FontTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TextStateTest, LeavesTheDescribedState) {
    Font font;
    buildFont(font, sansPath, 21);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-3, 5, -7, 11, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(3, 4, 0);
    glRotatef(30, 0, 0, 1);
    glMatrixMode(GL_PROJECTION);
    glColor4f(0.25f, 0.5f, 0.75f, 1);
    glListBase(77);
    glAlphaFunc(GL_LESS, 0.5f);
    glEnable(GL_BLEND);
    glEnable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    GLfloat projection[16], modelview[16], colour[4];
    GLint projectionDepth = 0, modelviewDepth = 0;
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projectionDepth);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelviewDepth);
    glGetFloatv(GL_CURRENT_COLOR, colour);

    printText(font, 10, 20, GetParam(), 0.8f);

    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLfloat after[16], colourAfter[4];
    glGetFloatv(GL_PROJECTION_MATRIX, after);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(after[i], projection[i]) << i;
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(after[i], modelview[i]) << i;
    glGetFloatv(GL_CURRENT_COLOR, colourAfter);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(colourAfter[i], colour[i]) << i;
    GLint value = 0;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &value);
    EXPECT_EQ(value, projectionDepth);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &value);
    EXPECT_EQ(value, modelviewDepth);
    glGetIntegerv(GL_MATRIX_MODE, &value);
    EXPECT_EQ(value, GL_MODELVIEW);
    glGetIntegerv(GL_LIST_BASE, &value);
    EXPECT_EQ(value, 77);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &value);
    EXPECT_EQ(value, GL_GREATER);
    GLfloat ref = -1;
    glGetFloatv(GL_ALPHA_TEST_REF, &ref);
    EXPECT_EQ(ref, 0.0f);
    glGetIntegerv(GL_BLEND_SRC, &value);
    EXPECT_EQ(value, GL_SRC_ALPHA);
    glGetIntegerv(GL_BLEND_DST, &value);
    EXPECT_EQ(value, GL_ONE_MINUS_SRC_ALPHA);

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextStateTest, ::testing::Values("Taupier \xE9t\xE9", ""),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(*info.param ? "Latin1Text" : "EmptyText");
                         });

namespace {
// The back buffer around a line of text at (40, 300) after the drawing, on a cleared window.
template <typename Draw> std::vector<Pixel> lineDrawnBy(Draw draw) {
    clearTestWindow();
    glColor3f(1, 1, 1);
    draw();
    return readPixels(0, 250, 1024, 120);
}

bool samePixels(const std::vector<Pixel>& a, const std::vector<Pixel>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Pixel& p, const Pixel& q) {
        return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
    });
}

int litPixels(const std::vector<Pixel>& pixels) {
    return static_cast<int>(
        std::count_if(pixels.begin(), pixels.end(), [](const Pixel& p) { return p.r != 0; }));
}

// The drawing under printText's projection, state and placement at (x, y).
template <typename Draw> void withPrintTextState(float x, float y, Draw draw) {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(viewport[0], viewport[2], viewport[1], viewport[3]);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(x, y, 0);
    glPushAttrib(GL_LIST_BIT | GL_ENABLE_BIT);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    draw();
    glPopAttrib();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

// Each byte of the text through the font's display list of that code: how fonts drew texts
// before they were read as UTF-8.
void drawBytesThroughTheLists(const Font& font, float x, float y, const std::string& bytes) {
    withPrintTextState(x, y, [&] {
        glListBase(font.listBase);
        glCallLists(static_cast<GLsizei>(bytes.size()), GL_UNSIGNED_BYTE, bytes.data());
    });
}

// The glyph FreeType gives a character (glyph 0 for one the font lacks) in a texture made by the
// test before anything is drawn, laid out as the font's glyph textures are.
struct GlyphAhead {
    Rendered r;
    int tw, th;
    GLuint texture;
};

GlyphAhead glyphAhead(FT_Face face, unsigned code) {
    GlyphAhead g{render(face, static_cast<int>(code)), 0, 0, 0};
    g.tw = powerOfTwoAtLeast(g.r.width);
    g.th = powerOfTwoAtLeast(g.r.rows);
    std::vector<unsigned char> texels(static_cast<size_t>(g.tw) * g.th * 2, 0);
    for (int j = 0; j < g.r.rows; ++j)
        for (int i = 0; i < g.r.width; ++i)
            texels[2 * (j * g.tw + i)] = texels[2 * (j * g.tw + i) + 1] =
                g.r.grey[j * g.r.width + i];
    glGenTextures(1, &g.texture);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE8_ALPHA8, g.tw, g.th, 0, GL_LUMINANCE_ALPHA,
                 GL_UNSIGNED_BYTE, texels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return g;
}

// The glyphs one after the other as a glyph list moves the pen: bearing, quad, advance.
void drawGlyphsAhead(const std::vector<GlyphAhead>& glyphs, float x, float y) {
    withPrintTextState(x, y, [&] {
        for (const GlyphAhead& g : glyphs) {
            float w = static_cast<float>(g.r.width), h = static_cast<float>(g.r.rows);
            float s = w / static_cast<float>(g.tw), t = h / static_cast<float>(g.th);
            glBindTexture(GL_TEXTURE_2D, g.texture);
            glTranslatef(static_cast<float>(g.r.left), 0, 0);
            glPushMatrix();
            glTranslatef(0, static_cast<float>(g.r.top) - h, 0);
            glBegin(GL_QUADS);
            glTexCoord2f(0, 0);
            glVertex2f(0, h);
            glTexCoord2f(0, t);
            glVertex2f(0, 0);
            glTexCoord2f(s, t);
            glVertex2f(w, 0);
            glTexCoord2f(s, 0);
            glVertex2f(w, h);
            glEnd();
            glPopMatrix();
            glTranslatef(static_cast<float>(g.r.advance), 0, 0);
        }
    });
}

struct NamedText {
    const char* name;
    std::string text;
};
} // namespace

TEST_F(FontTest, Latin1TextsDrawPixelForPixelAsTheirBytes) {
    Font font;
    buildFont(font, sansPath, 30);
    const NamedText texts[] = {
        {"a setting line of the game", "Nombre de cases X  = 15"},
        {"a result line of the game", "Bonnes pelles = 3 / 4"},
        {"the character set's accented letters", "\xE9\xE8\xEE\xEA\xF4\xFB\xE2\xE0\xEF\xF9\xE7"},
        {"the character set's signs", "|{}\xB2\xA3_\xA7\xB5\"\\"},
        {"a Latin-1 sentence", "D\xE9j\xE0 l'\xE9t\xE9, ma\xEEtre \xE7\xE0 et l\xE0"},
    };
    for (const NamedText& t : texts) {
        std::vector<Pixel> drawn = lineDrawnBy([&] { printText(font, 40, 300, t.text, 1); });
        std::vector<Pixel> bytes =
            lineDrawnBy([&] { drawBytesThroughTheLists(font, 40, 300, t.text); });
        EXPECT_GT(litPixels(drawn), 100) << t.name;
        EXPECT_TRUE(samePixels(drawn, bytes)) << t.name;
    }
}

TEST_F(FontTest, Utf8AndLatin1TextsDrawAndMeasureAlike) {
    Font font;
    buildFont(font, sansPath, 30);
    struct Pair {
        const char* name;
        std::string utf8, latin1;
    };
    const Pair pairs[] = {
        {"a word with two accents", "d\xC3\xA9j\xC3\xA0", "d\xE9j\xE0"},
        {"signs of the upper half", "\xC2\xB2 \xC2\xA3 \xC2\xA7 \xC2\xB5", "\xB2 \xA3 \xA7 \xB5"},
        {"the last Latin-1 letter, beyond the font's lists", "\xC3\xBF", "\xFF"},
    };
    for (const Pair& p : pairs) {
        std::vector<Pixel> utf8 = lineDrawnBy([&] { printText(font, 40, 300, p.utf8, 1); });
        std::vector<Pixel> latin1 = lineDrawnBy([&] { printText(font, 40, 300, p.latin1, 1); });
        EXPECT_GT(litPixels(utf8), 100) << p.name;
        EXPECT_TRUE(samePixels(utf8, latin1)) << p.name;
        EXPECT_EQ(textWidth(font, p.utf8, 0.7f), textWidth(font, p.latin1, 0.7f)) << p.name;
        std::vector<Pixel> centredUtf8 =
            lineDrawnBy([&] { printTextCentred(font, 512, 310, p.utf8, 1); });
        std::vector<Pixel> centredLatin1 =
            lineDrawnBy([&] { printTextCentred(font, 512, 310, p.latin1, 1); });
        EXPECT_TRUE(samePixels(centredUtf8, centredLatin1)) << p.name;
    }
}

// Characters beyond the font's lists of codes 10 to 254 get their glyphs when first drawn or
// measured: the glyph the font holds for them, or its missing-glyph box, glyph 0.
TEST_F(FontTest, CharactersBeyondTheListsDrawAsTheGlyphsBuiltAhead) {
    Font font;
    buildFont(font, sansPath, 30);
    struct BeyondText {
        const char* name;
        std::string utf8;
        std::u32string characters;
    };
    const BeyondText texts[] = {
        {"a French sentence with a dash, a ligature and y with diaeresis",
         "\xC3\x89t\xC3\xA9 \xC3\xA0 No\xC3\xABl \xE2\x80\x94 d\xC3\xA9j\xC3\xA0 vu ? "
         "\xC5\x92uvre, \xC3\xBF",
         U"\u00C9t\u00E9 \u00E0 No\u00EBl \u2014 d\u00E9j\u00E0 vu ? \u0152uvre, \u00FF"},
        {"y with diaeresis as its Latin-1 byte", "\xFF\xFF", U"\u00FF\u00FF"},
        {"characters the font lacks, between letters", "a\xE4\xB8\xAD b\xF0\x9F\x98\x80",
         U"a\u4E2D b\U0001F600"},
    };
    for (const BeyondText& t : texts) {
        std::vector<GlyphAhead> glyphs;
        float advances = 0;
        for (char32_t c : t.characters) {
            glyphs.push_back(glyphAhead(font.face, static_cast<unsigned>(c)));
            advances += static_cast<float>(glyphs.back().r.advance);
        }
        std::vector<Pixel> ahead = lineDrawnBy([&] { drawGlyphsAhead(glyphs, 40, 300); });
        std::vector<Pixel> drawn = lineDrawnBy([&] { printText(font, 40, 300, t.utf8, 1); });
        EXPECT_GT(litPixels(drawn), 100) << t.name;
        EXPECT_TRUE(samePixels(drawn, ahead)) << t.name;
        // Drawn again, through the glyphs its first drawing made.
        drawn = lineDrawnBy([&] { printText(font, 40, 300, t.utf8, 1); });
        EXPECT_TRUE(samePixels(drawn, ahead)) << t.name;
        EXPECT_FLOAT_EQ(textWidth(font, t.utf8, 0.7f), advances * 0.7f) << t.name;
        for (const GlyphAhead& g : glyphs)
            glDeleteTextures(1, &g.texture);
    }
}

namespace {
// The edges of the pixels a drawing inks, black on white so that a texel of any alpha above 0
// darkens its pixel: columns from left to right, rows from bottom to top, in window pixels.
struct LitEdges {
    int count = 0, left = 1 << 20, right = -(1 << 20), bottom = 1 << 20, top = -(1 << 20);
};

template <typename Draw> LitEdges inkedBy(Draw draw) {
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(0, 0, 0);
    draw();
    std::vector<Pixel> pixels = readPixels(0, 0, 1024, 768);
    clearTestWindow();
    LitEdges edges;
    for (int row = 0; row < 768; ++row)
        for (int col = 0; col < 1024; ++col) {
            if (pixels[row * 1024 + col].r == 255) continue;
            ++edges.count;
            edges.left = std::min(edges.left, col);
            edges.right = std::max(edges.right, col + 1);
            edges.bottom = std::min(edges.bottom, row);
            edges.top = std::max(edges.top, row + 1);
        }
    return edges;
}

struct InkCase {
    const char* name;
    std::string text;
    float scale;
    float slack; // pixels; filtering spreads the edges of scaled glyphs over the next pixel
};

const InkCase inkCases[] = {
    {"a word", "Taupier", 1, 0},
    {"twenty m, whose bearings textWidth leaves out", std::string(20, 'm'), 1, 0},
    {"accents, descenders and a comma", "\xC9t\xE9 gypse, d\xE9j\xE0", 1, 0},
    {"characters beyond Latin-1", "\xC5\x92uvre \xE2\x80\x94 \xC3\xBF", 1, 0},
    {"a word at half size", "Taupier", 0.5f, 1},
    {"a word at one and a half", "No\xEBl", 1.5f, 1},
};
} // namespace

TEST_F(FontTest, DrawnTextBoxHoldsTheInkedPixels) {
    Font font;
    buildFont(font, sansPath, 30);
    for (const InkCase& c : inkCases) {
        InkBox box = drawnTextBox(font, c.text, c.scale);
        LitEdges lit = inkedBy([&] { printText(font, 100, 300, c.text, c.scale); });
        ASSERT_GT(lit.count, 0) << c.name;
        EXPECT_NEAR(lit.left, 100 + box.left, c.slack) << c.name;
        EXPECT_NEAR(lit.right, 100 + box.right, c.slack) << c.name;
        EXPECT_NEAR(lit.bottom, 300 + box.bottom, c.slack) << c.name;
        EXPECT_NEAR(lit.top, 300 + box.top, c.slack) << c.name;
    }
    InkBox blank = drawnTextBox(font, "  \n", 1);
    EXPECT_EQ(inkedBy([&] { printText(font, 100, 300, "  \n", 1); }).count, 0);
    EXPECT_EQ(blank.left, 0);
    EXPECT_EQ(blank.right, 0);
    EXPECT_EQ(blank.top, 0);
    EXPECT_EQ(blank.bottom, 0);
}

TEST_F(FontTest, TextCentredOnInkHasItsInkAroundThePoint) {
    Font font;
    buildFont(font, sansPath, 30);
    const float points[][2] = {{512, 384}, {520.5f, 200.25f}};
    for (const InkCase& c : inkCases)
        for (const auto& point : points) {
            LitEdges lit =
                inkedBy([&] { printTextCentredOnInk(font, point[0], point[1], c.text, c.scale); });
            ASSERT_GT(lit.count, 0) << c.name;
            EXPECT_NEAR(0.5f * (lit.left + lit.right), point[0], 1) << c.name;
            EXPECT_NEAR(0.5f * (lit.bottom + lit.top), point[1], 1) << c.name;
        }
}
