/*
 * Checks how a glyph atlas is read from text, loaded with its image into an OpenGL texture, and
 * released. The parsing tests build text in memory with block and hand it to parse, then compare
 * glyph boxes and the four maxima. The loading tests write a .txt and .bmp pair under one base
 * name, open a window first because textures need a GL context, and read the texture back. The
 * death tests let a forked child fail and then read the ERROR.txt it leaves behind. Many atlases
 * are static, so a test that reuses one sees what earlier calls left in it.
 */
#include "glwindow.h"
#include "graphics.h"
#include "support.h"
#include "testimages.h"
#include "util.h"

#include <GL/gl.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

using namespace taupier;

namespace {
const std::string crlf = "\r\n";

// One block as the atlas files lay it out; glyph lines without their line ends.
std::string block(int n, int top, int baseline, int bottom,
                  const std::vector<std::string>& glyphs) {
    // The line appears three times per block, so the parser has to get past several runs of
    // percent signs before the first value.
    std::string header = "%%%%%%%%% LIGNE " + std::to_string(n) + " %%%%%%%%" + crlf;
    std::string text = (n > 1 ? crlf : "") + header + header + header + crlf;
    text += "yup    =" + std::to_string(top) + crlf + "yalign =" + std::to_string(baseline) + crlf +
            "ydown  =" + std::to_string(bottom) + crlf + crlf;
    for (const std::string& g : glyphs)
        text += g + crlf;
    return text;
}

// The example block: A from column 1 to 9 and g from 12 to 19 on rows 2 to 18, baseline 14.
const std::string exampleBlock = block(1, 2, 14, 18, {"A 1 9", "g 12 19"});

// Parses the bytes as the loader would, into the atlas.
void parse(GlyphAtlas& atlas, const std::string& bytes) {
    // The length leaves out the closing zero. The heap block ends right after that zero, so a read
    // beyond it leaves the allocation, where a memory checker can notice it.
    TextBuffer text;
    text.length = static_cast<int>(bytes.size());
    text.data = static_cast<char*>(std::malloc(bytes.size() + 1));
    std::memcpy(text.data, bytes.data(), bytes.size());
    text.data[bytes.size()] = 0;
    text.cursor = text.data;
    parseGlyphAtlasText(atlas, text);
    // free needs the very pointer malloc gave, so data must still hold it after parsing.
    std::free(text.data);
}

// Tests fill this by position, so the field order matters. For the example block the values are 9
// - 1 = 8 (wider than g's 19 - 12 = 7), 18 - 2 = 16, 14 - 2 = 12 and 18 - 14 = 4.
struct Maxima {
    int maxGlyphWidth, lineHeight, maxAscent, maxDescent;
};

void expectMaxima(const GlyphAtlas& a, Maxima m) {
    EXPECT_EQ(a.maxGlyphWidth, m.maxGlyphWidth);
    EXPECT_EQ(a.lineHeight, m.lineHeight);
    EXPECT_EQ(a.maxAscent, m.maxAscent);
    EXPECT_EQ(a.maxDescent, m.maxDescent);
}

// Takes the rows in the order of a block's header (top, baseline, bottom), then the columns. The
// advance is not compared; tests that care check it themselves.
void expectGlyph(const Glyph& g, int top, int baseline, int bottom, int left, int right) {
    EXPECT_EQ(g.top, top);
    EXPECT_EQ(g.baseline, baseline);
    EXPECT_EQ(g.bottom, bottom);
    EXPECT_EQ(g.left, left);
    EXPECT_EQ(g.right, right);
}

// A left column of 0 marks an absent glyph, so a glyph that really began in column 0 would not be
// counted.
int countPresent(const GlyphAtlas& a) {
    int count = 0;
    for (const Glyph& g : a.glyphs)
        count += g.left != 0;
    return count;
}
} // namespace

TEST(GlyphAtlasText, ExampleBlockGivesItsEntriesAndMaxima) {
    static GlyphAtlas atlas{};
    parse(atlas, exampleBlock);
    expectGlyph(atlas.glyphs['A'], 2, 14, 18, 1, 9);
    expectGlyph(atlas.glyphs['g'], 2, 14, 18, 12, 19);
    expectMaxima(atlas, {8, 16, 12, 4});
    EXPECT_EQ(countPresent(atlas), 2);
}

TEST(GlyphAtlasText, PercentGlyphIsAGlyphAndAHeaderEndsTheBlock) {
    static GlyphAtlas atlas{};
    // A percent sign followed by a space is a glyph line, while a run of them opens the next
    // block. B's block gives width 5, height 13, ascent 10 and descent 3, all below the first
    // block's maxima.
    parse(atlas, block(1, 2, 14, 18, {"A 1 9", "% 20 26"}) + block(2, 20, 30, 33, {"B 3 8"}));
    expectGlyph(atlas.glyphs['%'], 2, 14, 18, 20, 26);
    expectGlyph(atlas.glyphs['B'], 20, 30, 33, 3, 8);
    EXPECT_EQ(countPresent(atlas), 3);
    expectMaxima(atlas, {8, 16, 12, 4});
}

TEST(GlyphAtlasText, BlockWithoutGlyphsRaisesOnlyTheLineHeight) {
    static GlyphAtlas atlas{};
    parse(atlas, block(1, 0, 10, 12, {"A 1 5"}) + block(2, 20, 25, 60, {}) +
                     block(3, 70, 75, 78, {"B 1 3"}));
    // The empty block gives 60 - 20 = 40 for the line height, but its descent of 60 - 25 = 35 does
    // not count. The descent of 3 comes from the last block, 78 - 75.
    expectMaxima(atlas, {4, 40, 10, 3});
    EXPECT_EQ(countPresent(atlas), 2);
    // Parsing again into the same atlas starts the maxima afresh: without the third block the
    // descent falls back from 3 to 2.
    parse(atlas, block(1, 0, 10, 12, {"A 1 5"}) + block(2, 20, 25, 60, {}));
    expectMaxima(atlas, {4, 40, 10, 2});
    // In the first text the empty block is followed by a header, in the second by the closing
    // zero. Had either character been taken for a glyph, its entry would hold a top of 20.
    EXPECT_EQ(atlas.glyphs['%'].top, 0);
    EXPECT_EQ(atlas.glyphs[0].top, 0);
}

TEST(GlyphAtlasText, AdvanceIsReadWhenTheLineHasOne) {
    static GlyphAtlas atlas{};
    // A value set beforehand shows that a line with just two numbers leaves the advance alone,
    // where reading a missing third number as 0 would wipe it.
    atlas.glyphs['g'].advance = 3.5f;
    parse(atlas, block(1, 2, 14, 18, {"A 1 9 12.25", "g 12 19", "h 20 22  -1.5"}));
    EXPECT_FLOAT_EQ(atlas.glyphs['A'].advance, 12.25f);
    EXPECT_FLOAT_EQ(atlas.glyphs['g'].advance, 3.5f);
    EXPECT_FLOAT_EQ(atlas.glyphs['h'].advance, -1.5f);
    expectGlyph(atlas.glyphs['h'], 2, 14, 18, 20, 22);
}

TEST(GlyphAtlasText, TextWithoutEqualsSignsLoadsNoGlyph) {
    static GlyphAtlas atlas{};
    // The stale 9 must be gone afterwards: the maxima are reset even when the text holds no block
    // to read.
    atlas.maxAscent = 9;
    parse(atlas, "%%%%%%%%% LIGNE 1 %%%%%%%%\r\nA 1 9\r\n");
    EXPECT_EQ(countPresent(atlas), 0);
    expectMaxima(atlas, {0, 0, 0, 0});
}

namespace {
// Texts an outside file may hold, with what the algorithm makes of them.
struct Hostile {
    const char* name;
    std::string text;
    int top, baseline, bottom, left, right;
    float advance; // the glyph's advance was 7 before
    Maxima maxima;
};

// Missing or unreadable numbers count as 0, and differences too large for an int stop at INT_MAX:
// 0 - INT_MIN would be 2147483648. The negative case gives width -1 - -3 = 2, height 4, ascent 3
// and descent 1. A line cut after left has right 0, and its width of -1 does not push the maximum
// below 0. The advance stays 7 when the line ends before a third field, but becomes 0 when that
// field holds letters.
const Hostile hostileTexts[] = {
    {"numbers missing",
     "yup =\r\nyalign =\r\nydown =\r\n\r\nA 1 9\r\n",
     0,
     0,
     0,
     1,
     9,
     7,
     {8, 0, 0, 0}},
    {"negative numbers", "=-5 =-2 =-1\r\nA -3 -1\r\n", -5, -2, -1, -3, -1, 7, {2, 4, 3, 1}},
    {"extreme numbers",
     "=-2147483648 =0 =2147483647\r\nA -2147483648 2147483647\r\n",
     INT_MIN,
     0,
     INT_MAX,
     INT_MIN,
     INT_MAX,
     7,
     {INT_MAX, INT_MAX, INT_MAX, INT_MAX}},
    {"glyph line cut after left", "=2 =14 =18\r\nA 1", 2, 14, 18, 1, 0, 7, {0, 16, 12, 4}},
    {"no line end after right", "=2 =14 =18\r\nA 1 9", 2, 14, 18, 1, 9, 7, {8, 16, 12, 4}},
    {"no line end after advance", "=2 =14 =18\r\nA 1 9 4.5", 2, 14, 18, 1, 9, 4.5f, {8, 16, 12, 4}},
    {"text ends on the character", "=2 =14 =18\r\nA", 2, 14, 18, 0, 0, 7, {0, 16, 12, 4}},
    {"letters for numbers", "=x =y =z\r\nA b c d\r\n", 0, 0, 0, 0, 0, 0, {0, 0, 0, 0}},
};
} // namespace

TEST(GlyphAtlasText, HostileTextsGiveTheValuesTheReadingDefines) {
    for (const Hostile& h : hostileTexts) {
        SCOPED_TRACE(h.name);
        static GlyphAtlas atlas;
        // The static atlas outlives each pass of the loop, so without this reset one case's
        // entries would leak into the next.
        atlas = GlyphAtlas{};
        atlas.glyphs['A'].advance = 7;
        parse(atlas, h.text);
        expectGlyph(atlas.glyphs['A'], h.top, h.baseline, h.bottom, h.left, h.right);
        EXPECT_FLOAT_EQ(atlas.glyphs['A'].advance, h.advance);
        expectMaxima(atlas, h.maxima);
    }
}

TEST(GlyphAtlasText, EndlessNumbersAndStrayBytesStayInsideTheText) {
    // Bytes of every value, a number far longer than any reader keeps, no line end at the end.
    std::string noise;
    // The first byte is zero, so the text also has zeros in its middle; parse copies by size and
    // carries them along.
    for (int i = 0; i < 256; ++i)
        noise += static_cast<char>(i);
    std::string digits(5000, '9');
    static GlyphAtlas atlas{};
    parse(atlas, "=" + digits + " =" + digits + "=\r\n" + noise + noise + "=");
    parse(atlas, "=1=2=3" + noise);
    parse(atlas, "=");
    parse(atlas, "");
    // No values are compared: the test passes when each parse returns without a crash or an
    // endless loop.
    SUCCEED();
}

namespace {
class GlyphAtlasLoad : public ScratchDir {
  protected:
    // Overriding SetUp replaces the base version, so it has to be called here for the scratch
    // folder to exist.
    void SetUp() override {
        ScratchDir::SetUp();
        openTestWindow();
    }
};

// Without a window: the failures come before any GL call.
using GlyphAtlasDeathTest = ScratchDir;

// Two rows of three, top row first. The three coloured pixels each have a different strongest
// channel (200 red, 90 green, 250 blue), so an alpha taken from a fixed channel would show.
const std::vector<Rgb> atlasPicture = {{0, 0, 0},     {200, 10, 30},   {5, 90, 7},
                                       {40, 50, 250}, {255, 255, 255}, {0, 0, 0}};

// The base has no extension, just as loadGlyphAtlas expects it.
void writePair(const std::string& base, const std::string& text) {
    writeFileBytes(base + ".txt", text);
    writeFileBytes(base + ".bmp", bmpBytes(3, 2, atlasPicture));
}
} // namespace

TEST_F(GlyphAtlasLoad, LoadsTheTextAndTheImageWithBrightnessAsAlpha) {
    writePair("font", exampleBlock);
    static GlyphAtlas atlas{};
    // Styles do not come from the files, so a load must leave this colour as it is.
    atlas.styles[4].topColour = 0x123456;
    EXPECT_TRUE(loadGlyphAtlas(atlas, "font"));
    expectGlyph(atlas.glyphs['g'], 2, 14, 18, 12, 19);
    expectMaxima(atlas, {8, 16, 12, 4});
    EXPECT_EQ(atlas.styles[4].topColour, 0x123456);
    EXPECT_EQ(atlas.textureWidth, 3);
    EXPECT_EQ(atlas.textureHeight, 2);
    ASSERT_NE(atlas.texture, 0u);
    EXPECT_TRUE(glIsTexture(atlas.texture));
    int w = 0, h = 0;
    std::vector<Pixel> texels = readTexture(atlas.texture, w, h);
    // Stops the test on a wrong size, since the loop indexes atlasPicture by texel.
    ASSERT_EQ(texels.size(), atlasPicture.size());
    for (size_t i = 0; i < texels.size(); ++i) {
        const Rgb& c = atlasPicture[i];
        EXPECT_EQ(texels[i].r, c.r);
        EXPECT_EQ(texels[i].a, std::max(c.r, std::max(c.g, c.b))) << i;
    }
    GLint filter = 0;
    // This asks about whichever texture is bound, so it relies on the atlas texture still being
    // bound here.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    EXPECT_EQ(filter, GL_NEAREST);
}

TEST_F(GlyphAtlasLoad, SecondLoadDeletesTheFirstTextureAndKeepsEntriesNotNamed) {
    writePair("first", exampleBlock);
    writePair("second", block(1, 0, 3, 4, {"g 1 2 5.5", "z 4 6"}));
    static GlyphAtlas atlas{};
    loadGlyphAtlas(atlas, "first");
    unsigned firstTexture = atlas.texture;
    loadGlyphAtlas(atlas, "second");
    // OpenGL may hand a deleted name out again, so this also needs the second texture to have
    // received a different name from the first.
    EXPECT_FALSE(glIsTexture(firstTexture));
    EXPECT_TRUE(glIsTexture(atlas.texture));
    expectGlyph(atlas.glyphs['A'], 2, 14, 18, 1, 9);
    expectGlyph(atlas.glyphs['g'], 0, 3, 4, 1, 2);
    EXPECT_FLOAT_EQ(atlas.glyphs['g'].advance, 5.5f);
    expectGlyph(atlas.glyphs['z'], 0, 3, 4, 4, 6);
    // The maxima are those of the second file alone.
    expectMaxima(atlas, {2, 4, 3, 1});
}

TEST_F(GlyphAtlasLoad, TextWithoutEqualsSignsStillLoadsTheImage) {
    writePair("plain", "no blocks here\r\n");
    static GlyphAtlas atlas{};
    loadGlyphAtlas(atlas, "plain");
    EXPECT_EQ(countPresent(atlas), 0);
    EXPECT_EQ(atlas.textureWidth, 3);
    EXPECT_TRUE(glIsTexture(atlas.texture));
}

TEST_F(GlyphAtlasLoad, GeneratedAtlasHasEveryPrintableLatin1Glyph) {
    static GlyphAtlas atlas{};
    loadGlyphAtlas(atlas, sourcePath("examples/gallery/assets/atlas"));
    for (int c = 33; c < 256; ++c) {
        // In Latin-1, 127 to 159 are control characters, 160 is the no-break space and 173 the
        // soft hyphen, so none of these has a box.
        bool expected = c < 127 || (c > 160 && c != 173);
        EXPECT_EQ(atlas.glyphs[c].left != 0, expected) << c;
        if (!expected) continue;
        const Glyph& g = atlas.glyphs[c];
        EXPECT_LT(g.left, g.right) << c;
        // The right column and bottom row are exclusive, so they may equal the texture's size.
        EXPECT_LE(g.right, atlas.textureWidth) << c;
        EXPECT_LT(g.top, g.baseline) << c;
        EXPECT_LE(g.baseline, g.bottom) << c;
        EXPECT_LE(g.bottom, atlas.textureHeight) << c;
        EXPECT_GT(g.advance, 0) << c;
    }
    EXPECT_EQ(atlas.glyphs[' '].left, 0);
}

TEST_F(GlyphAtlasLoad, GeneratedAtlasRowsAndColumnsFrameTheInk) {
    // Rows count from the image's top: each glyph's first and last columns and each line's top
    // and last rows hold ink, the rows and columns just outside them none.
    static GlyphAtlas atlas{};
    loadGlyphAtlas(atlas, sourcePath("examples/gallery/assets/atlas"));
    int w = 0, h = 0;
    std::vector<Pixel> texels = readTexture(atlas.texture, w, h);
    // Positions outside the picture count as empty, which lets the checks below ask about the row
    // or column just beyond an edge without reading outside texels.
    auto ink = [&](int column, int row) {
        return column >= 0 && column < w && row >= 0 && row < h && texels[row * w + column].a > 0;
    };
    auto inkInColumn = [&](const Glyph& g, int column) {
        for (int row = g.top; row < g.bottom; ++row)
            if (ink(column, row)) return true;
        return false;
    };
    // Looks at the glyphs that share this top, that is, one whole line. A low letter need not
    // reach the line's top row itself; a taller neighbour's ink is enough.
    auto inkInRow = [&](int top, int row) {
        for (const Glyph& g : atlas.glyphs)
            for (int column = g.left; g.left != 0 && g.top == top && column < g.right; ++column)
                if (ink(column, row)) return true;
        return false;
    };
    for (int c = 33; c < 256; ++c) {
        const Glyph& g = atlas.glyphs[c];
        if (g.left == 0) continue;
        EXPECT_TRUE(inkInColumn(g, g.left)) << c;
        // The right column is exclusive: a glyph from 1 to 9 has its last ink in column 8 and none
        // in column 9.
        EXPECT_TRUE(inkInColumn(g, g.right - 1)) << c;
        EXPECT_FALSE(inkInColumn(g, g.left - 1)) << c;
        EXPECT_FALSE(inkInColumn(g, g.right)) << c;
        EXPECT_TRUE(inkInRow(g.top, g.top)) << c;
        EXPECT_TRUE(inkInRow(g.top, g.bottom - 1)) << c;
        EXPECT_FALSE(inkInRow(g.top, g.top - 1)) << c;
        EXPECT_FALSE(inkInRow(g.top, g.bottom)) << c;
    }
    // 'A' stands on the baseline: its lowest ink lies on the row just above it.
    const Glyph& a = atlas.glyphs['A'];
    auto inkOnRow = [&](int row) {
        for (int column = a.left; column < a.right; ++column)
            if (ink(column, row)) return true;
        return false;
    };
    EXPECT_TRUE(inkOnRow(a.baseline - 1));
    for (int row = a.baseline; row < a.bottom; ++row)
        EXPECT_FALSE(inkOnRow(row)) << row;
}

namespace {
// Leaves out spareInt, whose value after a release is -1 rather than 0; the release test checks it
// separately.
bool holdsNothing(const GlyphAtlas& a) {
    for (const TextStyle& style : a.styles)
        if (style.spareByte != 0 || style.topColour != 0 || style.bottomColour != 0) return false;
    for (const Glyph& g : a.glyphs)
        if (g.top || g.bottom || g.baseline || g.left || g.right || g.advance != 0) return false;
    return a.textureWidth == 0 && a.textureHeight == 0 && a.maxGlyphWidth == 0 &&
           a.lineHeight == 0 && a.maxDescent == 0 && a.maxAscent == 0 && a.texture == 0;
}
} // namespace

// Declared where memory holds garbage, as a local is, the atlas holds nothing.
TEST(GlyphAtlasRecord, ADeclaredAtlasHoldsNothing) {
    alignas(GlyphAtlas) static unsigned char place[sizeof(GlyphAtlas)];
    // A nonzero pattern makes a member that the declaration leaves unset show up.
    std::memset(place, 0xA5, sizeof place);
    // Written without parentheses or braces, since those could zero the members and hide a missing
    // initialiser. The object lives in the static buffer, so it must not be deleted.
    GlyphAtlas* atlas = new (place) GlyphAtlas;
    EXPECT_TRUE(holdsNothing(*atlas));
}

TEST_F(GlyphAtlasLoad, ReleaseGivesTheTextureBackAndLeavesTheAtlasAsAtStartUp) {
    writePair("font", exampleBlock);
    static GlyphAtlas atlas{};
    loadGlyphAtlas(atlas, "font");
    // Set after loading to show that a release clears the styles too, whereas a load keeps them.
    atlas.styles[4].topColour = 0x123456;
    // The name is copied now because the release sets the atlas's own to 0.
    unsigned texture = atlas.texture;
    releaseGlyphAtlas(atlas);
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_TRUE(holdsNothing(atlas));
    for (const TextStyle& style : atlas.styles)
        EXPECT_EQ(style.spareInt, -1);
}

// 300 loads, each released, leave resident memory where 10 left it and no texture alive.
TEST_F(GlyphAtlasLoad, LoadingAndReleasingOneAtlasKeepsMemoryFlat) {
    std::vector<Rgb> pixels(256 * 256, Rgb{120, 200, 40});
    writeFileBytes("large.txt", exampleBlock);
    writeFileBytes("large.bmp", bmpBytes(256, 256, pixels));
    static GlyphAtlas atlas{};
    std::vector<unsigned> textures;
    long long afterTen = 0;
    for (int load = 1; load <= 300; ++load) {
        loadGlyphAtlas(atlas, "large");
        textures.push_back(atlas.texture);
        releaseGlyphAtlas(atlas);
        // Measuring after ten loads keeps one-time allocations out of the comparison.
        if (load == 10) afterTen = residentMemoryBytes();
    }
    if (residentMemoryFollowsFrees()) {
        // At 256 x 256 x 4 bytes, a texture kept on each of the 290 later loads would add about 72
        // MB, well over this limit of 24 MB.
        EXPECT_LT(residentMemoryBytes() - afterTen, 24LL << 20) << "after 10 loads: " << afterTen;
    }
    for (unsigned texture : textures)
        EXPECT_FALSE(glIsTexture(texture)) << texture;
}

TEST_F(GlyphAtlasDeathTest, MissingTextFileStopsWithItsName) {
    writeFileBytes("only.bmp", bmpBytes(3, 2, atlasPicture));
    static GlyphAtlas atlas{};
    // The child exits with code 1, and the empty pattern accepts whatever it prints. Its ERROR.txt
    // stays in the scratch folder for the parent to read.
    EXPECT_EXIT(loadGlyphAtlas(atlas, "only"), ::testing::ExitedWithCode(1), "");
    // The last byte is a Latin-1 e acute, not UTF-8.
    EXPECT_EQ(readFileBytes("ERROR.txt"), "only.txt non trouv\xE9");
}

// A FIFO in place of either file of the pair is refused at once, named, instead of blocking.
TEST_F(GlyphAtlasDeathTest, AFifoForEitherFileStopsWithItsName) {
    writeFileBytes("text.bmp", bmpBytes(3, 2, atlasPicture));
    ASSERT_EQ(mkfifo("text.txt", 0600), 0);
    // The second pair has a good text file, so loading gets as far as the image.
    writeFileBytes("image.txt", exampleBlock);
    ASSERT_EQ(mkfifo("image.bmp", 0600), 0);
    static GlyphAtlas atlas{};
    EXPECT_EXIT(loadGlyphAtlas(atlas, "text"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"), "text.txt: not a regular file");
    EXPECT_EXIT(loadGlyphAtlas(atlas, "image"), ::testing::ExitedWithCode(1), "");
    // Comparing the whole file also shows that the second stop replaced the first message instead
    // of adding to it.
    EXPECT_EQ(readFileBytes("ERROR.txt"), "image.bmp: not a regular file");
}

TEST_F(GlyphAtlasDeathTest, MissingImageStopsWithItsName) {
    writeFileBytes("only.txt", exampleBlock);
    static GlyphAtlas atlas{};
    EXPECT_EXIT(loadGlyphAtlas(atlas, "only"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"), "only.bmp non trouv\xE9");
}
