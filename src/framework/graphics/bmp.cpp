#include "files.h"
#include "graphics.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace taupier {

namespace {
constexpr int headerSize = 54;

struct BmpHeader {
    unsigned char bytes[headerSize];
    size_t bytesRead;
};

int32_t readInt32(const BmpHeader& h, int offset) {
    const unsigned char* b = h.bytes + offset;
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                static_cast<uint32_t>(b[2]) << 16 |
                                static_cast<uint32_t>(b[3]) << 24);
}

int readInt16(const BmpHeader& h, int offset) {
    return h.bytes[offset] | h.bytes[offset + 1] << 8;
}

// Missing bytes of a short file read as zeros.
BmpHeader readHeader(FILE* file) {
    BmpHeader h;
    std::memset(h.bytes, 0, sizeof h.bytes);
    h.bytesRead = std::fread(h.bytes, 1, headerSize, file);
    return h;
}

// Opens a BMP file that must exist and reads its header; the stream is left after the header.
FILE* openBmp(const std::string& path, BmpHeader& header) {
    FILE* file = openRegularFileOrStop(path);
    header = readHeader(file);
    return file;
}

// A stream and a buffer that are given back on every way out, so that a refusal that returns
// to a caller (as in the fuzz builds) leaves nothing open behind.
struct OpenFile {
    FILE* stream;
    ~OpenFile() { std::fclose(stream); }
};

struct Buffer {
    unsigned char* bytes;
    ~Buffer() { std::free(bytes); }
    unsigned char* release() {
        unsigned char* kept = bytes;
        bytes = nullptr;
        return kept;
    }
};

[[noreturn]] void refuse(const std::string& path, const std::string& reason) {
    fatalError(path + ": " + reason);
}

// Row count of the header's signed height; negative heights mean rows stored top-down.
int64_t rowCount(int32_t height) {
    return height < 0 ? -static_cast<int64_t>(height) : height;
}

void checkKind(const std::string& path, const BmpHeader& h) {
    if (h.bytes[0] != 'B' || h.bytes[1] != 'M') {
        std::string held =
            pictureDataKind(std::string(reinterpret_cast<const char*>(h.bytes), h.bytesRead));
        refuse(path, "not a BMP file" + (held.empty() ? "" : " (it holds " + held + " data)"));
    }
    int infoSize = readInt32(h, 14);
    if (infoSize < 40)
        refuse(path, "unsupported BMP header of " + std::to_string(infoSize) + " bytes");
    int bits = readInt16(h, 28);
    if (bits != 24 && bits != 32)
        refuse(path, "unsupported BMP of " + std::to_string(bits) + " bits per pixel");
    if (readInt32(h, 30) != 0) refuse(path, "compressed BMP files are not supported");
    if (readInt32(h, 18) < 0) refuse(path, "negative BMP width");
}
} // namespace

void readBmpSize(const std::string& path, int& width, int& height) {
    BmpHeader h;
    std::fclose(openBmp(path, h));
    width = readInt32(h, 18);
    int64_t rows = rowCount(readInt32(h, 22));
    height = rows > INT32_MAX ? 0 : static_cast<int>(rows);
}

void flipRows(unsigned char*& pixels, int width, int height, int pixelSize) {
    size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(pixelSize);
    unsigned char* flipped = static_cast<unsigned char*>(std::malloc(rowBytes * height));
    if (!flipped && rowBytes * height > 0) fatalError("Out of memory while flipping an image");
    for (int row = 0; row < height; ++row)
        std::memcpy(flipped + row * rowBytes, pixels + (height - 1 - row) * rowBytes, rowBytes);
    std::free(pixels);
    pixels = flipped;
}

void readBmp(const std::string& path, unsigned char*& pixels, int& width, int& height,
             int pixelSize) {
    BmpHeader h;
    OpenFile file{openBmp(path, h)};
    int32_t headerWidth = readInt32(h, 18);
    int64_t rows = rowCount(readInt32(h, 22));
    bool widthAndHeightRead = h.bytesRead >= 26;
    // These two keep their historic log texts, which name no file: the terminal is told which.
    if (widthAndHeightRead && (headerWidth == 0 || rows == 0))
        fatalError("FOUTAGE DE GUEULE !!!!!", path + ": BMP of " + std::to_string(headerWidth) +
                                                  " by " + std::to_string(rows) +
                                                  " pixels, no picture to read");
    if (h.bytesRead != headerSize)
        fatalError("Oups ! BMP != 54... I did it again!",
                   path + ": BMP file of " + std::to_string(h.bytesRead) +
                       " bytes, shorter than its 54-byte header");
    checkKind(path, h);
    if (rows > INT32_MAX) refuse(path, "BMP height out of range");

    int bytesPerPixel = readInt16(h, 28) / 8;
    int64_t rowBytes = (static_cast<int64_t>(headerWidth) * bytesPerPixel + 3) / 4 * 4;
    int64_t offset = static_cast<uint32_t>(readInt32(h, 10));
    std::fseek(file.stream, 0, SEEK_END);
    int64_t size = std::ftell(file.stream);
    if (offset < headerSize) refuse(path, "BMP pixel data offset inside the header");
    // rowBytes * rows can pass 2^63 (both near 2^31 and more), so the rows are compared with
    // what one row's share of the file allows instead of multiplying.
    int64_t held = size > offset ? size - offset : 0;
    if (offset > size || rowBytes > held / rows)
        refuse(path, "BMP pixel rows cut short: the header asks for " + std::to_string(rows) +
                         " rows of " + std::to_string(rowBytes) + " bytes, the file holds " +
                         std::to_string(held));

    width = headerWidth;
    height = static_cast<int>(rows);
    size_t outRow = static_cast<size_t>(width) * 3;
    Buffer out{static_cast<unsigned char*>(std::malloc(outRow * height))};
    Buffer row{static_cast<unsigned char*>(std::malloc(rowBytes))};
    if (!out.bytes || !row.bytes) refuse(path, "out of memory for the BMP pixels");
    std::fseek(file.stream, offset, SEEK_SET);
    for (int r = 0; r < height; ++r) {
        if (std::fread(row.bytes, 1, rowBytes, file.stream) != static_cast<size_t>(rowBytes))
            refuse(path, "BMP pixel rows cut short");
        unsigned char* line = out.bytes + r * outRow;
        for (int x = 0; x < width; ++x) {
            const unsigned char* bgr = row.bytes + x * bytesPerPixel;
            line[3 * x] = bgr[2];
            line[3 * x + 1] = bgr[1];
            line[3 * x + 2] = bgr[0];
        }
    }
    pixels = out.release();
    if (readInt32(h, 22) > 0) flipRows(pixels, width, height, pixelSize);
}

} // namespace taupier
