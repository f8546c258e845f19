/*
 * Sets up a known OpenGL state for the scene tests and turns what was drawn into values they can
 * compare. Colour helpers read pixels back from the window, while feedbackPolygons runs a drawing
 * in feedback mode and decodes the vertices from the buffer. All of this needs the context that
 * startSceneTest opens.
 */
#include "scenegl.h"

#include <cstdlib>

void startSceneTest() {
    openTestWindow();
    clearTestWindow();
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
}

unsigned solidTexture(Pixel colour) {
    return makeTexture(2, 2, std::vector<Pixel>(4, colour));
}

bool isColour(Pixel p, int r, int g, int b, int tolerance) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
           std::abs(p.b - b) <= tolerance;
}

bool colourNear(int x, int y, int r, int g, int b, int radius) {
    int side = 2 * radius + 1;
    // Searches a square, 5 x 5 pixels for radius 2, with isColour's default tolerance.
    for (const Pixel& p : readPixels(x - radius, y - radius, side, side))
        if (isColour(p, r, g, b)) return true;
    return false;
}

bool blockIsBlack(int x, int y, int width, int height) {
    for (const Pixel& p : readPixels(x, y, width, height))
        if (p.r != 0 || p.g != 0 || p.b != 0) return false;
    return true;
}

std::vector<std::vector<FeedbackVertex>> feedbackPolygons(const std::function<void()>& draw) {
    std::vector<GLfloat> buffer(1 << 20);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_4D_COLOR_TEXTURE, buffer.data());
    // The buffer has to be registered before this switch, and nothing reaches the window until the
    // mode is GL_RENDER again.
    glRenderMode(GL_FEEDBACK);
    draw();
    // Returns the number of floats written, or a negative number if the buffer overflowed, in
    // which case the loop is skipped and the list stays empty.
    int used = glRenderMode(GL_RENDER);
    std::vector<std::vector<FeedbackVertex>> polygons;
    const int floatsPerVertex = 12;
    for (int i = 0; i < used;) {
        int token = static_cast<int>(buffer[i++]);
        if (token == GL_POLYGON_TOKEN) {
            int count = static_cast<int>(buffer[i++]);
            std::vector<FeedbackVertex> polygon;
            for (int k = 0; k < count; ++k, i += floatsPerVertex) {
                const GLfloat* f = &buffer[i];
                // x y z w, r g b a, s t r q
                polygon.push_back(
                    {f[0], f[1], f[2], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11]});
            }
            polygons.push_back(polygon);
        } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN ||
                   token == GL_DRAW_PIXEL_TOKEN || token == GL_COPY_PIXEL_TOKEN) {
            i += floatsPerVertex;
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            i += 2 * floatsPerVertex;
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            i += 1;
        } else {
            // The length of an unknown record cannot be told, so decoding ends with the polygons
            // found so far.
            break;
        }
    }
    return polygons;
}
