// Panels: rounded panels drawn vertex by vertex and from the shared arrays at several corner
// fractions and segment counts, and rounded boxes turning with the pictures on their faces.
#include "gallery.h"
#include <taupier/shell.h>

#include <GL/gl.h>

#include <cmath>

using namespace taupier;

namespace {
int plateTexture = -1, checkerTexture = -1;

void drawPanelRows() {
    const float fractions[] = {0, 0.25f, 0.6f, 1};
    const int segments[] = {1, 3, 8, 50};
    for (int k = 0; k < 4; ++k) {
        float x = -5.4f + 3.6f * static_cast<float>(k);
        glColor3f(1, 1, 1);
        drawRoundedPanel(x, 4.0f, 0, 2.8f, 1.7f, fractions[k], segments[k], plateTexture);
        glColor3f(1, 0.85f, 0.7f);
        drawRoundedPanelArrays(x, 1.9f, 0, 2.8f, 1.7f, fractions[k], segments[k], plateTexture);
    }
}

// Each box turns about its upright axis, front picture and checked back in turn, rocking a little.
void drawBoxes() {
    float angle = frameTimeMs * 0.03f;
    glColor3f(1, 1, 1);
    for (int k = 0; k < 3; ++k) {
        int front = gallery.pictures.empty()
                        ? plateTexture
                        : gallery.pictures[static_cast<size_t>(k) % gallery.pictures.size()];
        float x = -4.6f + 4.6f * static_cast<float>(k);
        float rock = 20 * std::sin(frameTimeMs * 0.001f + static_cast<float>(k));
        drawRoundedBox(x, -1.3f, 0, 2.4f, 2.4f, 0.8f, 0.3f + 0.3f * static_cast<float>(k),
                       2 + 4 * k, rock, angle + 60.0f * static_cast<float>(k), rock * 0.5f, front,
                       checkerTexture);
    }
}
} // namespace

void loadPanels() {
    plateTexture = loadAssetTexture("pictures/plate.bmp", false);
    checkerTexture = loadAssetTexture("pictures/checker.bmp", false);
}

void drawPanels(Camera& cam, int width, int height) {
    glClearColor(0.04f, 0.1f, 0.08f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    applySceneCamera(cam, width, height);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    drawPanelRows();
    drawBoxes();
}
