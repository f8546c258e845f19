#include "glwindow.h"
#include "graphics.h"
#include "picturedecoder.h"
#include "support.h"
#include "testimages.h"

#include <GL/gl.h>

#include <SDL.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

using namespace taupier;

namespace {
// JPEG is lossy even at quality 100 without chroma subsampling.
constexpr int jpegTolerance = 24;

class TextureTest : public ScratchDir {
  protected:
    void SetUp() override {
        ScratchDir::SetUp();
        openTestWindow();
    }
};

// Without a window: the failures come before any GL call, and the forked child shares no X
// connection with this process. GoogleTest runs these suites first.
using TextureDeathTest = ScratchDir;

void expectTexels(const std::vector<Pixel>& texels, const std::vector<Rgb>& expected,
                  int tolerance) {
    ASSERT_EQ(texels.size(), expected.size());
    for (size_t i = 0; i < texels.size(); ++i) {
        EXPECT_NEAR(texels[i].r, expected[i].r, tolerance) << "texel " << i;
        EXPECT_NEAR(texels[i].g, expected[i].g, tolerance) << "texel " << i;
        EXPECT_NEAR(texels[i].b, expected[i].b, tolerance) << "texel " << i;
    }
}

std::vector<int> alphas(const std::vector<Pixel>& texels) {
    std::vector<int> result;
    for (const Pixel& p : texels)
        result.push_back(p.a);
    return result;
}

int boundTexture() {
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return name;
}

// 3 pixels wide, so the file pads its rows and the texture rows are 9 bytes long.
const std::vector<Rgb> nearBlack = {{0, 0, 0},       {1, 0, 0},    {0, 0, 1},
                                    {255, 255, 255}, {10, 20, 30}, {0, 1, 0}};
} // namespace

TEST_F(TextureTest, BlackKeyCutsAwayOnlyPureBlack) {
    writeFileBytes("key.bmp", bmpBytes(3, 2, nearBlack));
    Texture t{};
    loadTexture(t, "key.bmp", true);
    EXPECT_TRUE(t.alphaTest);
    EXPECT_EQ(t.width, 3);
    EXPECT_EQ(t.height, 2);
    EXPECT_EQ(boundTexture(), t.id);
    EXPECT_EQ(textureInternalFormat(t.id), GL_RGBA8);
    int w = 0, h = 0;
    std::vector<Pixel> texels = readTexture(t.id, w, h);
    expectTexels(texels, nearBlack, 0);
    EXPECT_EQ(alphas(texels), (std::vector<int>{0, 255, 255, 255, 255, 255}));
}

TEST_F(TextureTest, OpaqueBmpKeepsBlack) {
    writeFileBytes("cell.bmp", bmpBytes(3, 2, nearBlack));
    Texture t{};
    loadTexture(t, "cell.bmp", false);
    EXPECT_FALSE(t.alphaTest);
    EXPECT_EQ(t.width, 3);
    EXPECT_EQ(t.height, 2);
    EXPECT_EQ(textureInternalFormat(t.id), GL_RGB8);
    int w = 0, h = 0;
    std::vector<Pixel> texels = readTexture(t.id, w, h);
    expectTexels(texels, nearBlack, 0);
    EXPECT_EQ(alphas(texels), std::vector<int>(6, 255));
}

TEST_F(TextureTest, BrightnessAlphaIsTheLargestChannel) {
    std::vector<Rgb> pixels = {
        {255, 255, 255}, {0, 0, 0}, {200, 10, 40}, {10, 20, 230}, {1, 90, 3}};
    writeFileBytes("glyphs.bmp", bmpBytes(5, 1, pixels));
    unsigned int name = 0;
    uploadBmpBrightnessAlpha("glyphs.bmp", name);
    EXPECT_NE(name, 0u);
    EXPECT_EQ(boundTexture(), static_cast<int>(name));
    EXPECT_EQ(textureInternalFormat(name), GL_RGBA8);
    int w = 0, h = 0;
    std::vector<Pixel> texels = readTexture(name, w, h);
    expectTexels(texels, pixels, 0);
    EXPECT_EQ(alphas(texels), (std::vector<int>{255, 0, 200, 230, 90}));
}

TEST_F(TextureTest, UploadsLeaveTheDefaultUnpackState) {
    writeFileBytes("a.bmp", bmpBytes(3, 2, nearBlack));
    copyFixture("photo.jpg", "b.jpg");
    Texture t{};
    loadTexture(t, "a.bmp", true);
    loadTexture(t, "b.jpg", false);
    GLint alignment = 0, rowLength = -1;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    EXPECT_EQ(alignment, 4);
    EXPECT_EQ(rowLength, 0);
}

namespace {
// A picture large enough that a texture left behind on each load shows in resident memory.
std::string largeBmp() {
    std::vector<Rgb> pixels(256 * 256);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = {static_cast<int>(i % 256), static_cast<int>(i / 256), 90};
    return bmpBytes(256, 256, pixels);
}

// How many of the names still name a texture, each name counted once.
int liveTextures(std::vector<int> names) {
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return static_cast<int>(std::count_if(names.begin(), names.end(), [](int name) {
        return glIsTexture(static_cast<GLuint>(name)) == GL_TRUE;
    }));
}
} // namespace

// Declared where memory holds garbage, as a local is, the record holds no texture.
TEST(TextureRecord, ADeclaredRecordHoldsNoTexture) {
    alignas(Texture) unsigned char place[sizeof(Texture)];
    std::memset(place, 0xA5, sizeof place);
    Texture* t = new (place) Texture;
    EXPECT_EQ(t->id, -1);
    EXPECT_EQ(t->width, 0);
    EXPECT_EQ(t->height, 0);
    EXPECT_FALSE(t->alphaTest);
}

// Each load into the record gives back the texture it held: 300 loads leave resident memory
// where 10 left it (a texture left behind each time would add 256 KB) and only the last
// texture alive.
TEST_F(TextureTest, ReloadingOneRecordKeepsMemoryFlatAndOneTextureAlive) {
    writeFileBytes("large.bmp", largeBmp());
    Texture t;
    std::vector<int> names;
    long long afterTen = 0;
    for (int load = 1; load <= 300; ++load) {
        loadTexture(t, "large.bmp", load % 2 == 0);
        names.push_back(t.id);
        if (load == 10) afterTen = residentMemoryBytes();
    }
    if (residentMemoryFollowsFrees()) {
        EXPECT_LT(residentMemoryBytes() - afterTen, 24LL << 20) << "after 10 loads: " << afterTen;
    }
    EXPECT_EQ(liveTextures(names), 1);
    EXPECT_TRUE(glIsTexture(static_cast<GLuint>(t.id)));
    int w = 0, h = 0;
    std::vector<Pixel> texels = readTexture(static_cast<GLuint>(t.id), w, h);
    EXPECT_EQ(w, 256);
    EXPECT_EQ(texels[256 + 3].r, 3);
    EXPECT_EQ(texels[256 + 3].g, 1);
}

TEST_F(TextureTest, ReleaseGivesTheTextureBackAndLeavesTheRecordEmpty) {
    writeFileBytes("key.bmp", bmpBytes(3, 2, nearBlack));
    Texture t;
    loadTexture(t, "key.bmp", true);
    GLuint name = static_cast<GLuint>(t.id);
    releaseTexture(t);
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(t.id, -1);
    EXPECT_EQ(t.width, 0);
    EXPECT_EQ(t.height, 0);
    EXPECT_FALSE(t.alphaTest);
    // Released again, or never loaded, the record gives nothing back: name 0 is OpenGL's own.
    releaseTexture(t);
    Texture zeroed{0, 0, 0, false};
    releaseTexture(zeroed);
    EXPECT_EQ(zeroed.id, -1);
}

// The decoder follows the lower-cased extension; only "png" files keep their alpha.
struct ExtensionCase {
    const char* path;
    const char* fixture; // null: a BMP written by the test
    bool blackIsTransparent;
    bool alphaTest;
    int internalFormat;
};

class ExtensionTest : public TextureTest, public ::testing::WithParamInterface<ExtensionCase> {};

TEST_P(ExtensionTest, ChoosesDecoderAndAlpha) {
    const ExtensionCase& c = GetParam();
    if (c.fixture)
        copyFixture(c.fixture, c.path);
    else
        writeFileBytes(c.path, bmpBytes(3, 2, nearBlack));
    Texture t{};
    loadTexture(t, c.path, c.blackIsTransparent);
    EXPECT_EQ(t.alphaTest, c.alphaTest);
    EXPECT_EQ(t.width, 3);
    EXPECT_EQ(t.height, 2);
    EXPECT_EQ(textureInternalFormat(t.id), c.internalFormat);
    int w = 0, h = 0;
    std::vector<Pixel> texels = readTexture(t.id, w, h);
    if (!c.fixture) {
        // Only the BMP reader's black key makes the first pixel transparent.
        EXPECT_EQ(texels[0].a, 0);
        EXPECT_EQ(texels[1].a, 255);
    } else if (c.alphaTest) {
        EXPECT_EQ(alphas(texels), (std::vector<int>{255, 128, 0, 255, 255, 255}));
    } else {
        EXPECT_EQ(alphas(texels), std::vector<int>(6, 255));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, ExtensionTest,
    ::testing::Values(ExtensionCase{"pic.BMP", nullptr, true, true, GL_RGBA8},
                      ExtensionCase{"pic.Bmp", nullptr, true, true, GL_RGBA8},
                      ExtensionCase{"logo.PNG", "rgba.png", false, true, GL_RGBA8},
                      ExtensionCase{"back.jpg", "photo.jpg", true, false, GL_RGB8},
                      ExtensionCase{"back.JPEG", "photo.jpg", true, false, GL_RGB8},
                      ExtensionCase{"shade.tga", "image.tga", true, false, GL_RGB8}),
    [](const ::testing::TestParamInfo<ExtensionCase>& info) {
        std::string name = info.param.path;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// Whatever layout SDL_image decodes to (padded 24-bit rows, a palette, a colour key, blue
// first), the texture holds the picture's rows unskewed, top row first.
struct DecodedCase {
    const char* fixture;
    int tolerance;
    std::vector<int> alphas;
};

class DecodedTest : public TextureTest, public ::testing::WithParamInterface<DecodedCase> {};

TEST_P(DecodedTest, UploadsThePictureUnskewed) {
    const DecodedCase& c = GetParam();
    copyFixture(c.fixture, c.fixture);
    Texture t{};
    loadTexture(t, c.fixture, false);
    int w = 0, h = 0;
    std::vector<Pixel> texels = readTexture(t.id, w, h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    std::vector<Rgb> expected = fixturePicture;
    // A colour-keyed pixel has no colour of its own once it is transparent.
    for (size_t i = 0; i < expected.size(); ++i)
        if (c.alphas[i] == 0) {
            expected[i] = {texels[i].r, texels[i].g, texels[i].b};
        }
    expectTexels(texels, expected, c.tolerance);
    EXPECT_EQ(alphas(texels), c.alphas);
}

const std::vector<int> opaque(6, 255);

INSTANTIATE_TEST_SUITE_P(
    Layouts, DecodedTest,
    ::testing::Values(DecodedCase{"photo.jpg", jpegTolerance, opaque},
                      DecodedCase{"rgb.png", 0, opaque},
                      DecodedCase{"palette.png", 0, {255, 255, 0, 255, 255, 255}},
                      DecodedCase{"image.tga", 0, opaque}),
    [](const ::testing::TestParamInfo<DecodedCase>& info) {
        std::string name = info.param.fixture;
        return name.substr(0, name.find('.')) + "_" + name.substr(name.find('.') + 1);
    });

TEST_F(TextureDeathTest, UndecodableFileStopsWithPathAndReason) {
    writeFileBytes("broken.png", "this is no picture");
    Texture t{};
    EXPECT_EXIT(loadTexture(t, "broken.png", false), ::testing::ExitedWithCode(1), "");
    std::string log = readFileBytes("ERROR.txt");
    EXPECT_EQ(log.rfind("broken.png: ", 0), 0u) << log;
    EXPECT_GT(log.size(), std::string("broken.png: ").size()) << log;
}

// Each decoder sees only files named for it, so bytes of another kind (which the image library
// would otherwise hand to whatever decoder their content suggests) are refused at once, and so
// is a JPEG that stops before its end-of-image marker.
struct RefusedPicture {
    const char* path;
    std::string bytes;
    const char* reason; // the log after "path: "
};

std::string fixtureBytes(const std::string& fixture) {
    return readFileBytes(sourcePath("tests/framework/graphics/fixtures/" + fixture));
}

std::string withoutTail(const std::string& bytes, size_t cut) {
    return bytes.substr(0, bytes.size() - cut);
}

const char* const unreadType = "not a picture type the loader reads (bmp, jpg, jpeg, png, tga)";
const char* const cutJpeg = "JPEG data cut short, without its end-of-image marker";
const char* const cutPng = "PNG data cut short, without its IEND chunk";
const char* const cutTga = "TGA pixel data cut short, the file holds less than its header gives";

// An 18-byte TGA header without identification field or colour map.
std::string tgaHeader(int type, int width, int height, int bits) {
    std::string header(18, '\0');
    header[2] = static_cast<char>(type);
    header[12] = static_cast<char>(width);
    header[13] = static_cast<char>(width >> 8);
    header[14] = static_cast<char>(height);
    header[15] = static_cast<char>(height >> 8);
    header[16] = static_cast<char>(bits);
    return header;
}

// The PNG with its second chunk's length set to the given value.
std::string pngChunkClaiming(std::string png, uint32_t length) {
    size_t second = 8 + 12 + 13; // after the signature and IHDR
    // Without the fixtures (the binary listing its tests) there is nothing to patch.
    if (png.size() < second + 4) return png;
    for (int i = 0; i < 4; ++i)
        png[second + i] = static_cast<char>(length >> (24 - 8 * i));
    return png;
}

class RefusedPictureTest : public TextureDeathTest,
                           public ::testing::WithParamInterface<RefusedPicture> {};

TEST_P(RefusedPictureTest, StopsNamingTheFileAndTheReason) {
    const RefusedPicture& c = GetParam();
    writeFileBytes(c.path, c.bytes);
    Texture t{};
    EXPECT_EXIT(loadTexture(t, c.path, false), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"), std::string(c.path) + ": " + c.reason);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedPictureTest,
    ::testing::Values(
        RefusedPicture{"picture", fixtureBytes("rgba.png"), unreadType},
        RefusedPicture{"picture.", fixtureBytes("rgba.png"), unreadType},
        RefusedPicture{"image.gif", fixtureBytes("image.gif"), unreadType},
        RefusedPicture{"background1.jpg", fixtureBytes("image.gif"),
                       "not a JPEG file (it holds GIF data)"},
        RefusedPicture{"bm.png", "BM\x01\x02", "not a PNG file (it holds BMP data)"},
        RefusedPicture{"photo.png", fixtureBytes("photo.jpg"),
                       "not a PNG file (it holds JPEG data)"},
        RefusedPicture{"rgb.jpg", fixtureBytes("rgb.png"), "not a JPEG file (it holds PNG data)"},
        RefusedPicture{"text.png", "just some text", "not a PNG file"},
        RefusedPicture{"half.jpg", fixtureBytes("photo.jpg").substr(0, 250), cutJpeg},
        RefusedPicture{"tail.jpg", withoutTail(fixtureBytes("photo.jpg"), 2), cutJpeg},
        // The image library's PNG reader takes short reads for data: a cut or lying chunk would
        // keep its decoder reading for ever.
        RefusedPicture{"cut.png", withoutTail(fixtureBytes("palette.png"), 20), cutPng},
        RefusedPicture{"lying.png", pngChunkClaiming(fixtureBytes("palette.png"), 512), cutPng}),
    [](const ::testing::TestParamInfo<RefusedPicture>& info) {
        std::string name = info.param.path;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// A picture wider or higher than the limit (the GL implementation's GL_MAX_TEXTURE_SIZE, for
// loadTexture) is refused with both sizes before it is converted, and before it is decoded when
// its header tells the size.
struct OversizedPicture {
    const char* path;
    std::string bytes;
    int maxSide;
    std::string reason;
};

// A PNG of one IHDR chunk claiming the size, then IEND: refused before any decoding, which
// would fail on its missing image data.
std::string pngClaiming(uint32_t width, uint32_t height) {
    std::string header = fixtureBytes("rgb.png").substr(0, 8 + 12 + 13);
    header.resize(8 + 12 + 13);
    for (int i = 0; i < 4; ++i) {
        header[16 + i] = static_cast<char>(width >> (24 - 8 * i));
        header[20 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    return header + std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
}

std::string budgetRefusal(int width, int height) {
    return "picture of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, larger than the 8192 x 8192 the loader takes";
}

class OversizedPictureTest : public TextureDeathTest,
                             public ::testing::WithParamInterface<OversizedPicture> {};

TEST_P(OversizedPictureTest, IsRefusedWithBothSizes) {
    const OversizedPicture& c = GetParam();
    EXPECT_EXIT(decodePicture(c.bytes, c.path, c.maxSide), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"), std::string(c.path) + ": " + c.reason);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, OversizedPictureTest,
    ::testing::Values(
        OversizedPicture{"a.png", fixtureBytes("rgb.png"), 2,
                         "picture of 3 x 2 pixels, larger than the 2 x 2 the loader takes"},
        OversizedPicture{"b.jpg", fixtureBytes("photo.jpg"), 1,
                         "picture of 3 x 2 pixels, larger than the 1 x 1 the loader takes"},
        OversizedPicture{"c.tga", fixtureBytes("image.tga"), 2,
                         "picture of 3 x 2 pixels, larger than the 2 x 2 the loader takes"},
        OversizedPicture{
            "d.png", pngClaiming(16206, 16206), 8192,
            "picture of 16206 x 16206 pixels, larger than the 8192 x 8192 the loader takes"},
        OversizedPicture{
            "e.png", pngClaiming(1, 100000), 16384,
            "picture of 1 x 100000 pixels, larger than the 16384 x 16384 the loader takes"},
        // A few hundred bytes that would decode to a gigabyte or more, each within what Mesa
        // takes (16384), are refused by the pixel budget before the decoder makes room.
        OversizedPicture{"bomb.jpg", jpegFrameClaiming(fixtureBytes("photo.jpg"), 16383, 32767),
                         pictureBudgetSide, budgetRefusal(16383, 32767)},
        OversizedPicture{"bomb.png", pngClaiming(16383, 16384), pictureBudgetSide,
                         budgetRefusal(16383, 16384)},
        OversizedPicture{"bomb.tga", tgaHeader(2, 16130, 11045, 24) + "\1\2\3\4", pictureBudgetSide,
                         budgetRefusal(16130, 11045)},
        OversizedPicture{"rle.tga", tgaHeader(10, 16383, 16384, 24) + "\xFF\1\2\3\4",
                         pictureBudgetSide, budgetRefusal(16383, 16384)}),
    [](const ::testing::TestParamInfo<OversizedPicture>& info) {
        std::string name = info.param.path;
        return name.substr(0, name.find('.')) + "_" + name.substr(name.find('.') + 1);
    });

// The image library's TGA reader takes missing bytes for pixels: a few header bytes would
// otherwise become hundreds of megabytes of texture. Each case is within the pixel budget.
class DamagedTgaTest : public TextureDeathTest,
                       public ::testing::WithParamInterface<RefusedPicture> {};

TEST_P(DamagedTgaTest, IsRefusedBeforeDecoding) {
    const RefusedPicture& c = GetParam();
    EXPECT_EXIT(decodePicture(c.bytes, c.path, pictureBudgetSide), ::testing::ExitedWithCode(1),
                "");
    EXPECT_EQ(readFileBytes("ERROR.txt"), std::string(c.path) + ": " + c.reason);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedTgaTest,
    ::testing::Values(
        RefusedPicture{"raw.tga", tgaHeader(2, 1000, 1000, 24) + "\1\2\3\4", cutTga},
        RefusedPicture{"rle.tga", tgaHeader(10, 1000, 1000, 24) + "\xFF\1\2\3\x05\1\2\3", cutTga},
        RefusedPicture{"cutpacket.tga", tgaHeader(10, 3, 2, 24) + "\x05\1\2\3", cutTga},
        RefusedPicture{"header.tga", tgaHeader(2, 3, 2, 24).substr(0, 17), cutTga},
        RefusedPicture{"norows.tga", tgaHeader(2, 16, 0, 24),
                       "picture of 16 x 0 pixels, an empty picture"},
        RefusedPicture{"nocolumns.tga", tgaHeader(10, 0, 16, 24),
                       "picture of 0 x 16 pixels, an empty picture"}),
    [](const ::testing::TestParamInfo<RefusedPicture>& info) {
        std::string name = info.param.path;
        return name.substr(0, name.find('.'));
    });

// A run-length coded TGA that holds all its pixels decodes, packets of both kinds.
TEST(PictureDecoding, AWholeRunLengthTgaDecodes) {
    std::string rle = tgaHeader(10, 3, 2, 24) + "\x82\x10\x20\x30" + "\x02" +
                      "\x01\x02\x03\x04\x05\x06\x07\x08\x09";
    SDL_Surface* decoded = decodePicture(rle, "x.tga", 3);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->w, 3);
    EXPECT_EQ(decoded->h, 2);
    SDL_FreeSurface(decoded);
}

// Whatever stands at a picture's path that is no regular file is refused at once, naming it,
// for every decoder: a FIFO nothing writes to (which would block the loader for ever), a link to
// a device without end, a folder.
struct NotAFile {
    const char* name;
    const char* path;
};

class NotAFileTest : public TextureDeathTest, public ::testing::WithParamInterface<NotAFile> {};

TEST_P(NotAFileTest, IsRefusedAtOnce) {
    const char* path = GetParam().path;
    ASSERT_EQ(mkfifo("fifo", 0600), 0);
    ASSERT_EQ(mkdir("folder", 0700), 0);
    ASSERT_EQ(symlink("/dev/zero", path), 0);
    for (const char* target : {"fifo", "folder"}) {
        std::string inPlace = std::string(target) + "-" + path;
        ASSERT_EQ(rename(target, inPlace.c_str()), 0);
        Texture t{};
        EXPECT_EXIT(loadTexture(t, inPlace, false), ::testing::ExitedWithCode(1), "") << inPlace;
        EXPECT_EQ(readFileBytes("ERROR.txt"), inPlace + ": not a regular file");
    }
    Texture t{};
    EXPECT_EXIT(loadTexture(t, path, true), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"), std::string(path) + ": not a regular file");
    unsigned int name = 0;
    EXPECT_EXIT(uploadBmpBrightnessAlpha(path, name), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"), std::string(path) + ": not a regular file");
}

INSTANTIATE_TEST_SUITE_P(
    Types, NotAFileTest,
    ::testing::Values(NotAFile{"jpg", "background1.jpg"}, NotAFile{"png", "mine.png"},
                      NotAFile{"bmp", "coeur.bmp"}, NotAFile{"tga", "shade.tga"}),
    [](const ::testing::TestParamInfo<NotAFile>& info) { return std::string(info.param.name); });

// A picture file larger than any picture the pixel budget allows is refused by its size before
// a byte of it is read (the file here is sparse: it takes no room on the disk).
TEST_F(TextureDeathTest, APictureFileAboveTheSizeLimitIsRefusedUnread) {
    writeFileBytes("big.jpg", "");
    ASSERT_EQ(truncate("big.jpg", 300LL << 20), 0);
    Texture t{};
    EXPECT_EXIT(loadTexture(t, "big.jpg", false), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"),
              "big.jpg: picture file of 314572800 bytes, larger than the 268435456 a picture "
              "file may have");
}

TEST(PictureDecoding, ASurfaceWithinTheLimitComesBackInTheUploadLayout) {
    SDL_Surface* rgba = decodePicture(fixtureBytes("rgba.png"), "x.PNG", 3);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 3);
    EXPECT_EQ(rgba->h, 2);
    EXPECT_EQ(rgba->format->BytesPerPixel, 4);
    SDL_FreeSurface(rgba);
    SDL_Surface* rgb = decodePicture(fixtureBytes("photo.jpg"), "x.jpeg", 3);
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(rgb->format->BytesPerPixel, 3);
    SDL_FreeSurface(rgb);
}

TEST_F(TextureDeathTest, MissingFileStopsWithThePath) {
    Texture t{};
    unsigned int name = 0;
    EXPECT_EXIT(loadTexture(t, "Images/missing.png", false), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"), "Images/missing.png");
    EXPECT_EXIT(loadTexture(t, "missing.bmp", true), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"), "missing.bmp");
    EXPECT_EXIT(uploadBmpOpaque("a.bmp", name), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"), "a.bmp");
    EXPECT_EXIT(uploadBmpBlackKey("b.bmp", name), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"), "b.bmp");
    EXPECT_EXIT(uploadBmpBrightnessAlpha("c.bmp", name), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"), "c.bmp");
}
