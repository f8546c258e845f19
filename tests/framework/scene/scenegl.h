// Helpers for the scene drawing tests: textures made from texel lists, colour checks, and the
// polygons OpenGL's feedback mode hands back.
#pragma once
#include "glwindow.h"

#include <GL/gl.h>

#include <functional>
#include <vector>

// Opens the test window, clears it and leaves depth testing, blending and alpha test off.
void startSceneTest();
// A width x height texture of one colour.
unsigned solidTexture(Pixel colour);
// Whether each channel is within tolerance of (r, g, b).
bool isColour(Pixel p, int r, int g, int b, int tolerance = 8);
// Whether some pixel within radius of (x, y) has the colour.
bool colourNear(int x, int y, int r, int g, int b, int radius = 2);
// Whether every pixel of the block is black.
bool blockIsBlack(int x, int y, int width, int height);

// One vertex as feedback reports it: window position, colour, texture coordinate.
struct FeedbackVertex {
    float x, y, z;
    float r, g, b, a;
    float s, t, r3, q;
};
// The polygons (after clipping) that draw sends down the pipeline, drawing nothing.
std::vector<std::vector<FeedbackVertex>> feedbackPolygons(const std::function<void()>& draw);
