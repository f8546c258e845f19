// A real GL window for drawing tests: the game's 1024 x 768 pixel projection and read-back.
#pragma once
#include <vector>

// One RGBA pixel as read back.
struct Pixel {
    unsigned char r, g, b, a;
};

// Opens the window (once per process), sets the game's projection, texturing and read buffer.
void openTestWindow();
// Clears the back buffer to black and resets the modelview matrix and the current colour.
void clearTestWindow();
// The back buffer's pixel at (x, y), counted from the lower-left corner.
Pixel readPixel(int x, int y);
// RGBA pixels of a block of the back buffer, bottom row first.
std::vector<Pixel> readPixels(int x, int y, int width, int height);
// Level 0 of the texture as RGBA texels, top row first; width and height filled in.
std::vector<Pixel> readTexture(unsigned int name, int& width, int& height);
// A texture made straight from RGBA texels, top row first, with nearest filtering; its name.
unsigned makeTexture(int width, int height, const std::vector<Pixel>& texels);
// The internal format OpenGL reports for level 0 of the texture.
int textureInternalFormat(unsigned int name);
