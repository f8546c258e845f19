/*
 * Sets up 2D projections in logical units, keeps a GL texture in step with a pixel area in memory,
 * and converts colours and pixel order. The GL functions change the current context's state and
 * leave it changed, apart from the unpack settings. New pixels reach the texture only once its
 * version number has changed too.
 */
#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "shell.h"
#include "view3d.h"

namespace taupier {

namespace {
// Uploads with byte-aligned rows from the start of the pixel area, keeping the caller's
// unpack state.
struct TightUnpack {
    // The destructor pops this state, so the object must stay in scope until the upload call has
    // returned.
    TightUnpack() {
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
        glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    }
    ~TightUnpack() { glPopClientAttrib(); }
};

// One component of a float colour as a byte; out-of-range and NaN values are clamped first.
int componentByte(float c) {
    // Written as a negated test because NaN fails every comparison and so lands here with the
    // negatives, never reaching the cast.
    if (!(c > 0)) return 0;
    if (c > 1) return 255;
    return static_cast<int>(c * 255);
}
} // namespace

void set2DView(int width, int height, bool yDown) {
    // The sizes are logical, as every drawing coordinate: where the window stretches the picture
    // the viewport is stretched with it.
    float across = 1, up = 1;
    drawingScale(across, up);
    glViewport(0, 0, static_cast<GLsizei>(std::lround(static_cast<float>(width) * across)),
               static_cast<GLsizei>(std::lround(static_cast<float>(height) * up)));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (yDown)
        gluOrtho2D(0, width, height, 0);
    else
        gluOrtho2D(0, width, 0, height);
    // Only selects the model-view matrix; its contents stay as the caller left them.
    glMatrixMode(GL_MODELVIEW);
}

void set2DWindowView() {
    set2DView(static_cast<int>(windowWidthF), static_cast<int>(windowHeightF), false);
    glLoadIdentity();
}

void updateStreamTexture(StreamTexture& t) {
    if (t.version == -1) return;
    const int size = streamTextureSize;
    // Needs its own flag: uploadedVersion starts at 0, so a first version of 0 would pass for
    // already uploaded.
    if (!t.created) {
        t.created = true;
        GLuint name = 0;
        glGenTextures(1, &name);
        t.texture = name;
        glBindTexture(GL_TEXTURE_2D, t.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // The default minifying filter needs mipmaps, and only level 0 is supplied.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        TightUnpack unpack;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, size, size, 0, GL_RGB, GL_UNSIGNED_BYTE, t.pixels);
        t.uploadedVersion = t.version;
        return;
    }
    // Bound before the version test, so the caller can draw with it even when nothing is uploaded.
    glBindTexture(GL_TEXTURE_2D, t.texture);
    if (t.version == t.uploadedVersion) return;
    TightUnpack unpack;
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size, size, GL_RGB, GL_UNSIGNED_BYTE, t.pixels);
    t.uploadedVersion = t.version;
}

void colourFromInt(int packed, Vec3& out) {
    unsigned bits = static_cast<unsigned>(packed) & 0xFFFFFFu;
    setVec3(out, float((bits & 0xFF) / 255.0), float(((bits >> 8) & 0xFF) / 255.0),
            float((bits >> 16) / 255.0));
}

void colourToInt(const Vec3& colour, int& out) {
    // Fractions are cut off: (1, 0.5, 0) gives 0 + 127 * 256 + 255 = 32767.
    out = componentByte(colour.z) * 65536 + componentByte(colour.y) * 256 + componentByte(colour.x);
}

void swapRedBlue(uint8_t* pixels, int count, int stride) {
    for (int i = 0; i < count; ++i, pixels += stride) {
        uint8_t red = pixels[0];
        pixels[0] = pixels[2];
        pixels[2] = red;
    }
}

} // namespace taupier
