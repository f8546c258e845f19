// Image files for the texture and sprite tests.
#pragma once
#include <string>
#include <vector>

// One 8-bit RGB(A) colour.
struct Rgb {
    int r, g, b;
};

// The bytes of a 24-bit BMP file of the pixels, given top row first.
std::string bmpBytes(int width, int height, const std::vector<Rgb>& topRowFirst);
// Copies a file of tests/framework/graphics/fixtures to the path in the working folder.
void copyFixture(const std::string& fixture, const std::string& path);
// The 3 x 2 picture of the fixtures: red, green, blue over white, black, yellow.
extern const std::vector<Rgb> fixturePicture;
