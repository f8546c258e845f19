/*
 * Checks the texture that is refreshed from a pixel area, the 2D pixel view, and the conversions
 * between packed colours, floats and byte orders. For the texture, a test writes pixels, sets the
 * version, calls updateStreamTexture and reads the texture back from GL; a change of version is
 * what triggers an upload. GL settings outlive a test, so those changed here are put back by hand.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <memory>
#include <vector>

#include "glwindow.h"
#include "view3d.h"

using namespace taupier;

namespace {
class StreamTextureTest : public ::testing::Test {
  protected:
    // A new object for each test, so no version or texture name carries over.
    std::unique_ptr<StreamTexture> stream = std::make_unique<StreamTexture>();

    void SetUp() override { openTestWindow(); }
    // Changes the pixels but not the version, so a test has to set the version itself to get them
    // uploaded.
    void fill(uint8_t r, uint8_t g, uint8_t b) {
        for (int i = 0; i < streamTextureSize * streamTextureSize; ++i) {
            stream->pixels[3 * i] = r;
            stream->pixels[3 * i + 1] = g;
            stream->pixels[3 * i + 2] = b;
        }
    }
    // Whether every texel of the texture matches the pixel area.
    bool textureHoldsThePixels() {
        int width = 0, height = 0;
        std::vector<Pixel> texels = readTexture(stream->texture, width, height);
        // The size is compared first so that the loop below cannot run past the pixel area.
        if (width != streamTextureSize || height != streamTextureSize) return false;
        for (size_t i = 0; i < texels.size(); ++i) {
            const uint8_t* p = stream->pixels + 3 * i;
            if (texels[i].r != p[0] || texels[i].g != p[1] || texels[i].b != p[2]) return false;
        }
        return true;
    }
};

GLint boundTexture() {
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return name;
}

GLint unpackValue(GLenum which) {
    GLint value = 0;
    glGetIntegerv(which, &value);
    return value;
}
} // namespace

// The version keeps its initial value, which stands for no image, so no texture is created.
TEST_F(StreamTextureTest, NoImageYetDoesNothing) {
    glBindTexture(GL_TEXTURE_2D, 0);
    updateStreamTexture(*stream);
    EXPECT_FALSE(stream->created);
    EXPECT_EQ(stream->texture, 0u);
}

// Version 0 already counts as an image. The marked first and last texels would reveal an upload
// that is shifted or cut short; the last marked byte is 3 * 65535 + 2 = 196607, the end of the
// area.
TEST_F(StreamTextureTest, FirstCallCreatesTheWholeImage) {
    fill(10, 20, 30);
    stream->pixels[0] = 200;                      // first texel stands out
    stream->pixels[3 * (256 * 256 - 1) + 2] = 99; // and the last
    stream->version = 0;
    // With these settings GL would step 904 bytes per row (300 * 3, rounded up to a multiple of 8)
    // instead of the 768 that the pixels use. The upload needs its own settings and must then
    // restore the caller's.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 300);
    updateStreamTexture(*stream);
    EXPECT_EQ(unpackValue(GL_UNPACK_ALIGNMENT), 8);
    EXPECT_EQ(unpackValue(GL_UNPACK_ROW_LENGTH), 300);
    // These are GL's defaults.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    EXPECT_TRUE(stream->created);
    EXPECT_NE(stream->texture, 0u);
    EXPECT_EQ(boundTexture(), GLint(stream->texture));
    EXPECT_EQ(stream->uploadedVersion, 0);
    EXPECT_EQ(textureInternalFormat(stream->texture), GL_RGB8);
    EXPECT_TRUE(textureHoldsThePixels());
}

TEST_F(StreamTextureTest, UploadsOnlyWhenTheVersionChanges) {
    fill(10, 20, 30);
    stream->version = 4;
    updateStreamTexture(*stream);
    fill(50, 60, 70); // new pixels, same version: not uploaded
    glBindTexture(GL_TEXTURE_2D, 0);
    updateStreamTexture(*stream);
    // The texture is bound on each update, even when nothing is uploaded, so the caller can draw
    // with it right away.
    EXPECT_EQ(boundTexture(), GLint(stream->texture));
    EXPECT_FALSE(textureHoldsThePixels());
    // The area gets its old colours again, to show that the texture still holds the first upload.
    fill(10, 20, 30);
    EXPECT_TRUE(textureHoldsThePixels());
    fill(50, 60, 70);
    stream->version = 5;
    glBindTexture(GL_TEXTURE_2D, 0);
    // If this setting reached the upload, GL would start reading three rows into the area.
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 3);
    updateStreamTexture(*stream);
    EXPECT_EQ(unpackValue(GL_UNPACK_SKIP_ROWS), 3);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    EXPECT_EQ(boundTexture(), GLint(stream->texture));
    EXPECT_EQ(stream->uploadedVersion, 5);
    EXPECT_TRUE(textureHoldsThePixels());
}

// A point drawn at pixel (10, 5) of a 200 x 100 view lands on row 5, or row 94 with y down.
TEST(View2D, PixelViewWithYUpAndDown) {
    openTestWindow();
    struct Case {
        bool yDown;
        int row;
    } cases[] = {{false, 5}, {true, 94}};
    for (const Case& c : cases) {
        clearTestWindow();
        glDisable(GL_TEXTURE_2D);
        glMatrixMode(GL_MODELVIEW);
        glTranslatef(2, 0, 0); // kept: the view does not reset the model-view matrix
        set2DView(200, 100, c.yDown);
        GLint viewport[4], mode = 0;
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(viewport[2], 200);
        EXPECT_EQ(viewport[3], 100);
        EXPECT_EQ(mode, GL_MODELVIEW);
        glPointSize(1);
        glBegin(GL_POINTS);
        // The translation by 2 moves x from 8.5 to 10.5, the centre of column 10. With y down, 5.5
        // from the top is 94.5 from the bottom, hence row 94.
        glVertex2f(8.5f, 5.5f);
        glEnd();
        SCOPED_TRACE(c.yDown);
        EXPECT_EQ(readPixel(10, c.row).r, 255);
        EXPECT_EQ(readPixel(10, 99 - c.row).r, 0);
        // Column 8 would be lit if the view had reset the translation.
        EXPECT_EQ(readPixel(8, c.row).r, 0);
    }
    glEnable(GL_TEXTURE_2D);
    glViewport(0, 0, 1024, 768);
}

// Red (x) is the lowest byte and blue (z) the third: 0x336699 has red 0x99, and 153 / 255 is 0.6.
TEST(PackedColour, ToAndFromFloats) {
    struct Case {
        int packed;
        float x, y, z;
    } cases[] = {
        {0x0000FF, 1, 0, 0},
        {0x00FF00, 0, 1, 0},
        {0xFF0000, 0, 0, 1},
        {0x336699, 0x99 / 255.0f, 0x66 / 255.0f, 0x33 / 255.0f},
        {0x7F000000 | 0x0000FF, 1, 0, 0}, // bits above 23 are ignored
        {-1, 1, 1, 1},                    // the low three bytes of 0xFFFFFFFF
        {-256, 0, 1, 1},                  // 0xFFFFFF00
    };
    for (const Case& c : cases) {
        Vec3 out;
        colourFromInt(c.packed, out);
        EXPECT_FLOAT_EQ(out.x, c.x) << c.packed;
        EXPECT_FLOAT_EQ(out.y, c.y) << c.packed;
        EXPECT_FLOAT_EQ(out.z, c.z) << c.packed;
    }
}

// 0.5 * 255 = 127.5 is cut to 127, or 0x7F. The case 0x336699 must survive the cut: a product just
// under 153 would turn 0x99 into 0x98.
TEST(PackedColour, FromFloatsTruncatesAndClamps) {
    struct Case {
        float x, y, z;
        int packed;
    } cases[] = {
        {1, 0, 0, 255},          {0.5f, 0.5f, 0.5f, 0x7F7F7F},
        {0, 0, 1, 0xFF0000},     {0x99 / 255.0f, 0x66 / 255.0f, 0x33 / 255.0f, 0x336699},
        {2, -1, 0.5f, 0x7F00FF}, // out of range: clamped, nothing spills into the next byte
        {0, 1.5f, 0, 0x00FF00},
    };
    for (const Case& c : cases) {
        Vec3 colour;
        setVec3(colour, c.x, c.y, c.z);
        // No case expects -7, so an output that was never written would show.
        int packed = -7;
        colourToInt(colour, packed);
        EXPECT_EQ(packed, c.packed) << c.x << " " << c.y << " " << c.z;
    }
}

// The arguments are the pixel count and the bytes per pixel. The seventh byte lies past the two
// RGB pixels and must stay 99; with four bytes per pixel, the alpha values 4 and 8 keep their
// places.
TEST(SwapRedBlue, PackedAndWithAlpha) {
    uint8_t rgb[7] = {1, 2, 3, 4, 5, 6, 99};
    swapRedBlue(rgb, 2, 3);
    const uint8_t swappedRgb[7] = {3, 2, 1, 6, 5, 4, 99};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(rgb[i], swappedRgb[i]) << i;
    uint8_t rgba[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    swapRedBlue(rgba, 2, 4);
    const uint8_t swappedRgba[8] = {3, 2, 1, 4, 7, 6, 5, 8};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(rgba[i], swappedRgba[i]) << i;
}
