// Text: glyph-atlas text in the scene at several sizes, with gradient styles, a doubled
// translucent copy and centred lines, pixel text at the atlas's own size, and the same sentence
// in the game's FreeType font beside it.
#include "gallery.h"
#include <taupier/files.h>
#include <taupier/shell.h>
#include <taupier/text.h>

#include <GL/gl.h>

#include <stdexcept>

using namespace taupier;

namespace {
Font sans;
const char* const sentence = "Le taupier creuse sous la pelouse";

void setStyles(GlyphAtlas& atlas) {
    atlas.styles[1].topColour = 0xFFE070;
    atlas.styles[1].bottomColour = 0xF04010;
    atlas.styles[2].topColour = 0x90F0FF;
    atlas.styles[2].bottomColour = 0x2050F0;
    atlas.styles[3].topColour = 0xFFFFFF;
    atlas.styles[3].bottomColour = 0x30A040;
}

void drawSceneText() {
    const GlyphAtlas& atlas = *gallery.atlas;
    glEnable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
    // The sentence at three sizes, plain and in two gradients; one big word in the third.
    float y = 4.7f;
    const float sizes[] = {0.22f, 0.3f, 0.4f};
    const float styles[] = {0, 0.1f, 0.2f};
    for (int k = 0; k < 3; ++k) {
        drawAtlasText(atlas, -7, y, 0, sizes[k], sizes[k] * 1.4f, sentence, styles[k]);
        y -= sizes[k] * 1.4f + 0.3f;
    }
    drawAtlasText(atlas, -7, y - 1.1f, 0, 1.1f, 1.6f, "Taupier", 0.3f);
    glColor3f(1, 0.9f, 0.6f);
    drawAtlasTextDoubled(atlas, 0.2f, y - 1.0f, 0, 0.45f, 0.65f, "a translucent copy", 0.2f, 0.4f,
                         1.5f, -1.5f);
    glColor3f(1, 1, 1);
    drawAtlasTextCentred(atlas, 0, 0.6f, 0, 0.4f, 0.56f, "Centred lines", 0.1f);
    drawAtlasTextCentred(atlas, 0, -0.1f, 0, 0.4f, 0.56f, "one under the other", 0.3f);
    drawAtlasTextCentred(atlas, 0, -0.8f, 0, 0.4f, 0.56f, "on the same middle", 0.2f);
}

// Under it, in window pixels: the atlas at one texel per pixel, and the FreeType font.
void drawComparison(int width, int height) {
    set2DView(width, height, false);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    float x = 10, y = 170;
    glColor3f(1, 1, 1);
    drawAtlasTextPixels(*gallery.atlas, x, y, "Atlas, one texel per pixel:");
    drawAtlasTextPixels(*gallery.atlas, x, y - 28, sentence);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor3f(0.8f, 1, 0.8f);
    float right = static_cast<float>(width) / 2 + 20;
    printText(sans, right, y, "FreeType, the game's font:", 1);
    printText(sans, right, y - 28, sentence, 1);
    glDisable(GL_BLEND);
}
} // namespace

void loadTextScene() {
    setStyles(*gallery.atlas);
    try {
        buildFont(sans, assetPath("arial.ttf"), 17);
    } catch (const std::exception& failure) {
        fatalError(failure.what());
    }
}

void drawTextScene(Camera& cam, int width, int height) {
    glClearColor(0.1f, 0.06f, 0.03f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    applySceneCamera(cam, width, height);
    drawSceneText();
    drawComparison(width, height);
}
