#include "glwindow.h"
#include "graphics.h"
#include "picturedecoder.h"
#include "support.h"
#include "testimages.h"

#include <GL/gl.h>

#include <SDL.h>

#include <cctype>
#include <cstdint>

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
    return readFileBytes(sourcePath("tests/graphics/fixtures/" + fixture));
}

std::string withoutTail(const std::string& bytes, size_t cut) {
    return bytes.substr(0, bytes.size() - cut);
}

const char* const unreadType = "not a picture type the loader reads (bmp, jpg, jpeg, png, tga)";
const char* const cutJpeg = "JPEG data cut short, without its end-of-image marker";
const char* const cutPng = "PNG data cut short, without its IEND chunk";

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
        RefusedPicture{"background1.jpg", fixtureBytes("image.gif"), "not a JPEG file"},
        RefusedPicture{"bm.png", "BM\x01\x02", "not a PNG file"},
        RefusedPicture{"photo.png", fixtureBytes("photo.jpg"), "not a PNG file"},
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
    const char* reason;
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
                         "picture of 3 x 2 pixels, larger than the 2 x 2 that OpenGL takes"},
        OversizedPicture{"b.jpg", fixtureBytes("photo.jpg"), 1,
                         "picture of 3 x 2 pixels, larger than the 1 x 1 that OpenGL takes"},
        OversizedPicture{"c.tga", fixtureBytes("image.tga"), 2,
                         "picture of 3 x 2 pixels, larger than the 2 x 2 that OpenGL takes"},
        OversizedPicture{
            "d.png", pngClaiming(16206, 16206), 8192,
            "picture of 16206 x 16206 pixels, larger than the 8192 x 8192 that OpenGL takes"},
        OversizedPicture{
            "e.png", pngClaiming(1, 100000), 16384,
            "picture of 1 x 100000 pixels, larger than the 16384 x 16384 that OpenGL takes"}));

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
