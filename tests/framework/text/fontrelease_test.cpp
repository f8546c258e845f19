// Fonts give back what they hold: a font released, or built again, keeps no GL name, glyph
// bitmap or FreeType object of the font it held, and a process that rebuilds one stays its size.
#include "glwindow.h"
#include "support.h"
#include "text.h"

#include <GL/gl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <type_traits>

using namespace taupier;

// Two copies of one font would give back its GL names and FreeType face twice.
static_assert(!std::is_copy_constructible_v<Font> && !std::is_copy_assignable_v<Font>);

namespace {
const std::string sansPath = sourcePath("Images/arial.ttf");

// A character beyond the font's lists, one from the upper end of its Latin-1 letters and one it
// lacks: each drawn alone, so that its texture is the one printText leaves bound.
const char* const lateCharacters[] = {"\xC5\x92", "\xC3\xBF", "\xE4\xB8\xAD"};

std::string everyBuiltCode() {
    std::string codes;
    for (int code = 11; code <= 254; ++code)
        codes += static_cast<char>(code);
    return codes;
}

// Every GL name a font holds once each of its glyphs has been drawn.
struct HeldNames {
    std::vector<GLuint> textures, lists;
};

HeldNames drawEveryGlyph(const Font& font) {
    printText(font, 10, 10, everyBuiltCode(), 1);
    HeldNames names;
    names.textures.assign(font.glyphTextures, font.glyphTextures + 255);
    for (GLuint code = 0; code < 255; ++code)
        names.lists.push_back(font.listBase + code);
    for (const char* c : lateCharacters) {
        printText(font, 10, 10, c, 1);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        names.textures.push_back(static_cast<GLuint>(bound));
        names.lists.push_back(textLists(font, c).at(0));
    }
    return names;
}

bool holds(const std::vector<GLuint>& names, GLuint name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Names of the earlier font that still name GL objects, unless the later one took them again.
int namesLeftBehind(const HeldNames& earlier, const HeldNames& later) {
    int left = 0;
    for (GLuint name : earlier.textures)
        left += glIsTexture(name) && !holds(later.textures, name);
    for (GLuint name : earlier.lists)
        left += glIsList(name) && !holds(later.lists, name);
    return left;
}

long residentBytes() {
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return -1;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = -1;
    std::fclose(statm);
    return resident * sysconf(_SC_PAGESIZE);
}

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer keeps freed blocks from reuse for a while, so its process grows whatever is
// given back; LeakSanitizer does the leak check there.
constexpr bool residentSizeTells = false;
#else
constexpr bool residentSizeTells = true;
#endif

class FontRelease : public ::testing::Test {
  protected:
    void SetUp() override {
        openTestWindow();
        clearTestWindow();
    }
};
} // namespace

// The game's start-up builds its fonts in two halves (rasterised on one thread, made into GL
// objects on the GL one): every other rebuild goes that way.
TEST_F(FontRelease, AFontBuilt300TimesLeavesNoNameBehindAndStaysItsSize) {
    Font font;
    buildFont(font, sansPath, 21);
    HeldNames held = drawEveryGlyph(font);
    long afterTen = 0;
    for (int build = 1; build <= 300; ++build) {
        if (build % 2) {
            buildFont(font, sansPath, 21);
        } else {
            buildGlyphsFrom(font, rasteriseFont(font, sansPath, 21));
        }
        HeldNames now = drawEveryGlyph(font);
        ASSERT_EQ(namesLeftBehind(held, now), 0) << "build " << build;
        held = now;
        if (build == 10) afterTen = residentBytes();
    }
    long afterThreeHundred = residentBytes();
    RecordProperty("residentKiBAfter10", std::to_string(afterTen >> 10));
    RecordProperty("residentKiBAfter300", std::to_string(afterThreeHundred >> 10));
    // A font that kept its glyphs grew the process by about a megabyte a build; the heap's own
    // fragmentation, and that of the driver's threads, settles within tens of megabytes.
    if (residentSizeTells) {
        EXPECT_LT(afterThreeHundred - afterTen, 128L << 20);
    }
    releaseFont(font);
    EXPECT_EQ(namesLeftBehind(held, HeldNames()), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FontRelease, AReleasedFontHoldsNothingAndBuildsAgain) {
    Font font;
    font.lineSpacing = 1.5f;
    buildFont(font, sansPath, 30);
    HeldNames held = drawEveryGlyph(font);
    clearTestWindow();
    printText(font, 40, 300, "Taupier \xC5\x92uvre", 1);
    std::vector<Pixel> before = readPixels(0, 250, 1024, 120);

    releaseFont(font);
    EXPECT_EQ(namesLeftBehind(held, HeldNames()), 0);
    EXPECT_FALSE(font.built);
    EXPECT_EQ(font.size, 0);
    EXPECT_FALSE(font.listsReady);
    EXPECT_EQ(font.listBase, 0u);
    EXPECT_EQ(font.glyphTextures, nullptr);
    EXPECT_EQ(font.library, nullptr);
    EXPECT_EQ(font.face, nullptr);
    EXPECT_TRUE(std::all_of(std::begin(font.advances), std::end(font.advances),
                            [](float advance) { return advance == 0; }));
    EXPECT_EQ(font.lineSpacing, 1.5f);
    EXPECT_EQ(font.charset.size(), 106u);
    // Released, it draws and measures nothing; released again, it stays so.
    clearTestWindow();
    printText(font, 40, 300, "Taupier \xC5\x92uvre", 1);
    std::vector<Pixel> released = readPixels(0, 250, 1024, 120);
    EXPECT_TRUE(std::all_of(released.begin(), released.end(),
                            [](const Pixel& p) { return p.r == 0 && p.g == 0 && p.b == 0; }));
    EXPECT_EQ(textWidth(font, "Taupier \xC5\x92uvre", 1), 0.0f);
    releaseFont(font);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    buildFont(font, sansPath, 30);
    clearTestWindow();
    printText(font, 40, 300, "Taupier \xC5\x92uvre", 1);
    std::vector<Pixel> after = readPixels(0, 250, 1024, 120);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin(), [](Pixel p, Pixel q) {
        return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
    }));
}
