/*
 * Draws sprites from tiny textures into a test window and reads the pixels back to see where they
 * landed and in which colour. Window rows count upwards from the bottom, while texture rows are
 * given top first. drawSprite centres the picture on its point, and drawSpriteStretched starts at
 * the lower left corner with a factor for each axis. GL state such as the bound texture, the alpha
 * test and the current colour carries over between draws, and several tests check just that.
 */
#include "glwindow.h"
#include "graphics.h"
#include "support.h"
#include "testimages.h"

#include <GL/gl.h>

using namespace taupier;

namespace {
class SpriteTest : public ScratchDir {
  protected:
    void SetUp() override {
        ScratchDir::SetUp();
        openTestWindow();
        // Clearing turns the window black, which the tests take to mean that nothing was drawn
        // there.
        clearTestWindow();
    }
};

const Pixel red{255, 0, 0, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 255};
// White with alpha 0: it shows as white when the alpha test is off, so its absence proves the test
// dropped it.
const Pixel white{255, 255, 255, 255}, clearWhite{255, 255, 255, 0};

// Red top row over a blue bottom row.
GLuint redOverBlue() {
    return makeTexture(1, 2, {red, blue});
}

bool isRed(const Pixel& p) {
    return p.r == 255 && p.g == 0 && p.b == 0;
}
bool isBlue(const Pixel& p) {
    return p.r == 0 && p.g == 0 && p.b == 255;
}
bool isBlack(const Pixel& p) {
    return p.r == 0 && p.g == 0 && p.b == 0;
}
} // namespace

TEST_F(SpriteTest, CentredSpriteCoversItsScaledSize) {
    // The size drawn comes from the record's 100 x 50, not from the 1 x 2 texels.
    Texture t{static_cast<int32_t>(redOverBlue()), 100, 50, false};
    drawSprite(t, 200, 300, 0.5f);
    // Covers x 175 to 225 and y 287.5 to 312.5: 50 columns and 25 rows of pixel centres.
    std::vector<Pixel> block = readPixels(170, 280, 60, 40);
    int litRows = 0, lowestRow = 1000, highestRow = -1;
    for (int row = 0; row < 40; ++row) {
        int y = 280 + row;
        for (int col = 0; col < 60; ++col) {
            int x = 170 + col;
            const Pixel& p = block[row * 60 + col];
            bool lit = !isBlack(p);
            // The edges at 287.5 and 312.5 run through the pixel centres of rows 287 and 312, so
            // either row may be lit. Neither is checked alone; the count of 25 demands the 24 rows
            // between them plus one more.
            if (x < 175 || x >= 225 || y < 287 || y > 312) {
                EXPECT_FALSE(lit) << x << "," << y;
            }
            if (x >= 175 && x < 225 && y >= 288 && y < 312) {
                EXPECT_TRUE(lit) << x << "," << y;
            }
        }
        // Column 30 of the block is x 200, the sprite's middle.
        if (!isBlack(block[row * 60 + 30])) {
            ++litRows;
            lowestRow = std::min(lowestRow, y);
            highestRow = std::max(highestRow, y);
        }
    }
    EXPECT_EQ(litRows, 25);
    // The texture's top row is drawn at the top.
    EXPECT_TRUE(isRed(readPixel(200, 308)));
    EXPECT_TRUE(isBlue(readPixel(200, 292)));
}

TEST_F(SpriteTest, StretchedWindowSizedSpriteFillsTheWindowTopRowUp) {
    Texture t{static_cast<int32_t>(redOverBlue()), 1024, 768, false};
    drawSpriteStretched(t, 0, 0, 1, 1);
    std::vector<Pixel> window = readPixels(0, 0, 1024, 768);
    int wrong = 0;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            const Pixel& p = window[y * 1024 + x];
            // Rows from 384 up are the window's upper half. Wrong pixels are counted so that a
            // failure gives one message, not up to 786432.
            if (y >= 384 ? !isRed(p) : !isBlue(p)) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(SpriteTest, StretchedSpriteScalesEachAxis) {
    Texture t{static_cast<int32_t>(makeTexture(1, 1, {white})), 10, 10, false};
    // 10 x 10 becomes 30 x 5, covering columns 100 to 129 and rows 200 to 204; the black pixels
    // checked lie just outside.
    drawSpriteStretched(t, 100, 200, 3, 0.5f);
    EXPECT_FALSE(isBlack(readPixel(100, 200)));
    EXPECT_FALSE(isBlack(readPixel(129, 204)));
    EXPECT_TRUE(isBlack(readPixel(130, 202)));
    EXPECT_TRUE(isBlack(readPixel(110, 205)));
    EXPECT_TRUE(isBlack(readPixel(99, 202)));
}

TEST_F(SpriteTest, NoTextureIdKeepsTheBoundTexture) {
    GLuint greenTexture = makeTexture(1, 1, {green});
    makeTexture(1, 1, {red});
    // Green is bound again after red was made, so a green pixel shows that id -1 drew with the
    // current binding.
    glBindTexture(GL_TEXTURE_2D, greenTexture);
    Texture none{-1, 20, 20, false};
    drawSprite(none, 50, 50, 1);
    Pixel p = readPixel(50, 50);
    EXPECT_EQ(p.g, 255);
    EXPECT_EQ(p.r, 0);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(greenTexture));
}

TEST_F(SpriteTest, AlphaTestStaysAsTheLastSpriteSetIt) {
    // Left texel opaque, right texel fully transparent.
    GLuint name = makeTexture(2, 1, {white, clearWhite});
    // Stretched to 20 columns, the opaque texel covers x 0 to 9 and the transparent one x 10 to
    // 19.
    Texture cut{static_cast<int32_t>(name), 20, 10, true};
    drawSpriteStretched(cut, 0, 0, 1, 1);
    EXPECT_FALSE(isBlack(readPixel(5, 5)));
    EXPECT_TRUE(isBlack(readPixel(15, 5)));
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    GLint func = 0;
    // Starts at a value other than the expected 0, so a query that wrote nothing would fail.
    GLfloat ref = -1;
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &func);
    glGetFloatv(GL_ALPHA_TEST_REF, &ref);
    EXPECT_EQ(func, GL_GREATER);
    EXPECT_EQ(ref, 0.0f);
    // Drawing something else keeps the test on until a sprite without the flag comes.
    glBegin(GL_POINTS);
    glVertex2f(500, 500);
    glEnd();
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));

    // The same texture without the flag: its transparent texel now appears, at x 15.
    Texture opaque{static_cast<int32_t>(name), 20, 10, false};
    drawSpriteStretched(opaque, 0, 20, 1, 1);
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_FALSE(isBlack(readPixel(15, 25)));
}

TEST_F(SpriteTest, CurrentColourTintsTheSprite) {
    Texture t{static_cast<int32_t>(makeTexture(1, 1, {white})), 10, 10, false};
    // A white texel multiplied by the current colour gives that colour, so the sprite must not set
    // one of its own.
    glColor3f(0, 1, 0);
    drawSprite(t, 100, 100, 1);
    Pixel p = readPixel(100, 100);
    EXPECT_EQ(p.r, 0);
    EXPECT_EQ(p.g, 255);
    EXPECT_EQ(p.b, 0);
}

// Loaded files drawn 20 times enlarged: each texel's square shows its own colour, rows unskewed
// and the top row at the top.
class DrawnFileTest : public SpriteTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DrawnFileTest, ShowsThePictureUpright) {
    std::string path = GetParam();
    if (path == "picture.bmp")
        writeFileBytes(path, bmpBytes(3, 2, fixturePicture));
    else
        copyFixture(path, path);
    Texture t{};
    loadTexture(t, path, false);
    drawSpriteStretched(t, 0, 0, 20, 20);
    // JPEG loses a little colour, so its texels may be off by up to 24; the other formats must
    // match exactly.
    int tolerance = path == "photo.jpg" ? 24 : 0;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) {
            // Reads the middle of each 20-pixel square. The picture's row 0 is the upper one, so
            // it is read at y 30 and row 1 at y 10.
            Pixel p = readPixel(20 * col + 10, 20 * (1 - row) + 10);
            const Rgb& want = fixturePicture[row * 3 + col];
            EXPECT_NEAR(p.r, want.r, tolerance) << row << "," << col;
            EXPECT_NEAR(p.g, want.g, tolerance) << row << "," << col;
            EXPECT_NEAR(p.b, want.b, tolerance) << row << "," << col;
        }
}

INSTANTIATE_TEST_SUITE_P(Files, DrawnFileTest,
                         ::testing::Values("picture.bmp", "photo.jpg", "rgb.png", "image.tga"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             // GoogleTest allows no dots in test names, so "photo.jpg" becomes
                             // "photo"; the parts before the dot must therefore differ.
                             return name.substr(0, name.find('.'));
                         });
