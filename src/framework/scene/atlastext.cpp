/*
 * Draws and measures text from a glyph atlas, one textured quad per character. Each text is turned
 * into Latin-1 bytes that index the glyph table, while a pen moves right by the width of what was
 * drawn. Scene text is scaled, takes its colour from the current GL colour and may run through a
 * vertical gradient; pixel text switches to a window-sized 2D view and shows texels one to one.
 * Both put back the GL state they record, but leave the atlas texture bound.
 */
#include "scene.h"

#include "shell.h"
#include "text.h"
#include "view3d.h"

#include <GL/gl.h>

#include <cmath>

namespace taupier {

float textAlpha = 1.0f;

namespace {
bool loaded(const GlyphAtlas& atlas) {
    return atlas.textureWidth != 0 && atlas.textureHeight != 0;
}

// A left column of 0 marks a table entry without a glyph; such characters are skipped and do not
// move the pen.
bool absent(const Glyph& g) {
    return g.left == 0;
}

// Differences of stored rows and columns in double: they are as read from outside files.
double span(int from, int to) {
    return static_cast<double>(to) - static_cast<double>(from);
}

// a / b * scale, or 0 when the atlas has no extent to scale by.
float scaled(double a, int b, float scale) {
    return b == 0 ? 0.0f : static_cast<float>(a / b * scale);
}

// Texture coordinates in texels, rows counted from the image's top: the uploads put the top row
// first, at t = 0.
void pushTexelMatrix(const GlyphAtlas& atlas) {
    // Leaves GL_TEXTURE as the matrix mode and one matrix pushed, which the caller must pop. In a
    // 256 by 256 atlas, texel (128, 64) becomes (0.5, 0.25). Callers check loaded first, as a size
    // of 0 would be divided by here.
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glScalef(1.0f / static_cast<float>(atlas.textureWidth),
             1.0f / static_cast<float>(atlas.textureHeight), 1.0f);
}

void alphaTestedBlending() {
    // Fragments of alpha 0 are dropped before they reach the depth buffer, so the empty part of a
    // glyph's quad hides nothing drawn later.
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void texel(int column, int row) {
    glTexCoord2d(column, row);
}

struct Gradient {
    bool on;
    float top[3], bottom[3];
};

// Red sits in bits 16 to 23, green in 8 to 15, blue in 0 to 7. With a white base, 0xFF8000 gives
// 255/256, 0.5 and 0.
void gradientColour(int packed, const float* base, float* out) {
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<float>((packed >> (16 - 8 * k)) & 0xFF) / 256.0f * base[k];
}

Gradient gradientFor(const TextStyle& style, const float* base) {
    // Only two zero colours switch the gradient off; if just one is 0, that end of the glyph is
    // black.
    Gradient g{style.topColour != 0 || style.bottomColour != 0, {}, {}};
    gradientColour(style.topColour, base, g.top);
    gradientColour(style.bottomColour, base, g.bottom);
    return g;
}

void setColour(const Gradient& gradient, const float* rgb) {
    // Without a gradient nothing is sent, and the colour set once after glBegin holds for the
    // whole text.
    if (gradient.on) glColor4f(rgb[0], rgb[1], rgb[2], textAlpha);
}
} // namespace

int atlasStyleIndex(float style) {
    // The 0.001 makes up for floats just below a tenth: 0.7f times 10 is 6.9999999 and would
    // truncate to slot 6, but with the addition it is 7.01 and gives 7.
    double scaledStyle = (static_cast<double>(style) + 0.001) * 10.0;
    // Negative and non-finite values would give a negative or undefined slot.
    if (!(scaledStyle >= 0) || scaledStyle >= 1e9) return 0;
    return static_cast<int>(scaledStyle) % glyphAtlasStyleCount;
}

float drawAtlasText(const GlyphAtlas& atlas, float x, float y, float z, float charWidth,
                    float charHeight, const std::string& text, float style) {
    if (!loaded(atlas)) return 0;
    // A local snapshot rather than the shared one, so scene text may be drawn between beginOverlay
    // and endOverlay.
    OverlayState saved;
    saveOverlayState(saved);

    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, atlas.texture);
    pushTexelMatrix(atlas);
    alphaTestedBlending();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // The colour current at the call is the text's base colour, so callers set it beforehand; its
    // alpha gives way to textAlpha.
    Gradient gradient = gradientFor(atlas.styles[atlasStyleIndex(style)], saved.colour);
    // Flat shading would give each quad a single vertex's colour and lose the gradient.
    if (gradient.on) glShadeModel(GL_SMOOTH);

    glBegin(GL_QUADS);
    glColor4f(saved.colour[0], saved.colour[1], saved.colour[2], textAlpha);
    float pen = x;
    for (unsigned char c : latin1Text(text)) {
        const Glyph& g = atlas.glyphs[c];
        // Tested before the glyph lookup counts, so a space advances even if the atlas has no
        // entry for it.
        if (c == ' ') {
            pen += charWidth * 0.3f;
            continue;
        }
        if (absent(g)) continue;
        double height = span(g.top, g.bottom);
        float w = static_cast<float>(span(g.left, g.right));
        float h = static_cast<float>(height);
        // The widest glyph gets exactly charWidth, others their share: 10 texels of a 20-texel
        // maximum at charWidth 0.5 are drawn 0.25 wide.
        if (charWidth != -1.0f) {
            w = scaled(w, atlas.maxGlyphWidth, charWidth);
            h = scaled(h, atlas.lineHeight, charHeight);
        }
        // The share of the glyph that hangs under the baseline. With top 10, baseline 26 and
        // bottom 30 it is 4 / 20 = 0.2, so a glyph drawn 0.5 high starts 0.1 below y.
        float below = height == 0 ? 0.0f : static_cast<float>(span(g.baseline, g.bottom) / height);
        float b = y - below * h;
        setColour(gradient, gradient.bottom);
        texel(g.left, g.bottom);
        glVertex3f(pen, b, z);
        setColour(gradient, gradient.top);
        texel(g.left, g.top);
        glVertex3f(pen, b + h, z);
        texel(g.right, g.top);
        glVertex3f(pen + w, b + h, z);
        setColour(gradient, gradient.bottom);
        texel(g.right, g.bottom);
        glVertex3f(pen + w, b, z);
        pen += charHeight == -1.0f ? g.advance : charWidth * 0.07f + w;
    }
    glEnd();

    // The alpha test is not in the overlay snapshot and has to be switched off by hand; it ends up
    // off even if the caller had it on.
    glDisable(GL_ALPHA_TEST);
    restoreOverlayState(saved);
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    return pen - x;
}

// Repeats the pen steps of drawAtlasText for scaled text, so a change to the spacing in one must
// be made in the other or centred text drifts.
float measureAtlasText(const GlyphAtlas& atlas, float charWidth, const std::string& text) {
    float width = 0;
    for (unsigned char c : latin1Text(text)) {
        const Glyph& g = atlas.glyphs[c];
        if (c == ' ')
            width += charWidth * 0.3f;
        else if (!absent(g))
            width +=
                scaled(span(g.left, g.right), atlas.maxGlyphWidth, charWidth) + charWidth * 0.07f;
    }
    return width;
}

float drawAtlasTextCentred(const GlyphAtlas& atlas, float x, float y, float z, float charWidth,
                           float charHeight, const std::string& text, float style) {
    float start = x - measureAtlasText(atlas, charWidth, text) / 2;
    return drawAtlasText(atlas, start, y, z, charWidth, charHeight, text, style);
}

void drawAtlasTextDoubled(const GlyphAtlas& atlas, float x, float y, float z, float charWidth,
                          float charHeight, const std::string& text, float style, float copyAlpha,
                          float offsetX, float offsetY) {
    // textAlpha is shared by all scene text, so it is set for each pass and left at 1. The first
    // pass restores the current colour, which gives the copy the same base. An offsetX of 1 at
    // charWidth 0.5 shifts the copy by 0.05.
    textAlpha = 1.0f;
    drawAtlasText(atlas, x, y, z, charWidth, charHeight, text, style);
    textAlpha = copyAlpha;
    drawAtlasText(atlas, x + charWidth * offsetX * 0.1f, y + charHeight * offsetY * 0.1f, z,
                  charWidth, charHeight, text, style);
    textAlpha = 1.0f;
}

float drawAtlasTextPixels(const GlyphAtlas& atlas, float x, float y, const std::string& text) {
    if (!loaded(atlas)) return 0;
    // Both matrix stacks are pushed before the 2D view is set up, and popped at the end, so the
    // caller's view survives. The shared overlay snapshot is used here, so this must not be called
    // inside another overlay.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    pushTexelMatrix(atlas);
    glMatrixMode(GL_MODELVIEW);
    // Saved before the 2D view replaces the viewport, so the caller gets its own back.
    beginOverlay();
    set2DView(static_cast<int>(windowWidthF), static_cast<int>(windowHeightF), false);

    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, atlas.texture);
    alphaTestedBlending();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBegin(GL_QUADS);
    // Rows top to bottom - 1 land one to one on window rows b + h - 1 down to b.
    double pen = std::trunc(static_cast<double>(x));
    for (unsigned char c : latin1Text(text)) {
        const Glyph& g = atlas.glyphs[c];
        if (c == ' ') {
            pen += 6;
            continue;
        }
        if (absent(g)) continue;
        double w = span(g.left, g.right);
        double h = span(g.top, g.bottom);
        // Whole pixel positions keep texels and pixels aligned. For y 100 and a glyph reaching 4
        // texels below its baseline, the quad starts at row 96.
        double b = std::trunc(y - span(g.baseline, g.bottom));
        texel(g.left, g.bottom);
        glVertex2d(pen, b);
        texel(g.left, g.top);
        glVertex2d(pen, b + h);
        texel(g.right, g.top);
        glVertex2d(pen + w, b + h);
        texel(g.right, g.bottom);
        glVertex2d(pen + w, b);
        pen = std::trunc(pen + w + 3);
    }
    glEnd();

    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    endOverlay();
    return static_cast<float>(pen - x);
}

} // namespace taupier
