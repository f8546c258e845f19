#include "glwindow.h"
#include "graphics.h"
#include "support.h"
#include "testimages.h"

#include <GL/gl.h>

#include <cctype>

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
                      ExtensionCase{"picture", "rgba.png", false, false, GL_RGB8},
                      ExtensionCase{"picture.", "rgba.png", false, false, GL_RGB8}),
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
                      DecodedCase{"image.gif", 0, opaque}, DecodedCase{"image.tga", 0, opaque}),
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
