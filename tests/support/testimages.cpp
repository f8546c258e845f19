/*
 * Builds BMP files in memory from a list of colours and copies stored fixtures into a test's
 * folder, using support.h for the file access.
 */
#include "testimages.h"

#include "support.h"

const std::vector<Rgb> fixturePicture = {{255, 0, 0},     {0, 255, 0}, {0, 0, 255},
                                         {255, 255, 255}, {0, 0, 0},   {255, 255, 0}};

namespace {
// Writes the lowest byte first, as BMP headers need: 78 becomes 78, 0, 0, 0.
void putInt32(std::string& bytes, int offset, int value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>((static_cast<unsigned>(value) >> (8 * i)) & 0xFF);
}
} // namespace

std::string bmpBytes(int width, int height, const std::vector<Rgb>& topRowFirst) {
    // Each row is padded to a multiple of 4 bytes: 3 pixels take 9 bytes and fill 12.
    int rowBytes = (width * 3 + 3) / 4 * 4;
    std::string bytes(54 + rowBytes * height, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    putInt32(bytes, 2, static_cast<int>(bytes.size()));
    // Pixels start after the 14-byte file header and the 40-byte info header.
    putInt32(bytes, 10, 54);
    putInt32(bytes, 14, 40);
    putInt32(bytes, 18, width);
    putInt32(bytes, 22, height);
    bytes[26] = 1;
    bytes[28] = 24;
    for (int row = 0; row < height; ++row) {
        // Rows are stored bottom-up, each pixel blue, green, red.
        size_t at = 54 + static_cast<size_t>(height - 1 - row) * rowBytes;
        for (int x = 0; x < width; ++x) {
            const Rgb& p = topRowFirst[row * width + x];
            bytes[at + 3 * x] = static_cast<char>(p.b);
            bytes[at + 3 * x + 1] = static_cast<char>(p.g);
            bytes[at + 3 * x + 2] = static_cast<char>(p.r);
        }
    }
    return bytes;
}

void copyFixture(const std::string& fixture, const std::string& path) {
    std::string bytes = readFileBytes(sourcePath("tests/framework/graphics/fixtures/" + fixture));
    // A missing or empty fixture fails here, before anything is written.
    ASSERT_FALSE(bytes.empty()) << fixture;
    writeFileBytes(path, bytes);
}
