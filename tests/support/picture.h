// Picture files decoded with SDL_image into texels, for tests that compare them with what is drawn.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Texel {
    uint8_t r, g, b, a;
};

struct DecodedPicture {
    int width = 0, height = 0;
    std::vector<Texel> texels; // row after row, top row first
};

// The picture file as RGBA texels; width and height 0, no texels, when it cannot be decoded.
DecodedPicture decodePicture(const std::string& path);
