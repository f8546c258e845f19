/*
 * BMP files are built byte by byte in memory, written to the scratch folder and read back through
 * readBmp and readBmpSize. One formula, channel, both fills the files and gives the expected
 * pixels, so a shifted row or swapped colour shows as a mismatch. Broken files are made by
 * patching or cutting a good one; reading them ends the process, so those calls run in a child and
 * the parent checks ERROR.txt or standard error afterwards. flipRows is tested apart, on plain
 * memory.
 */
#include "graphics.h"
#include "support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace taupier;

namespace {
// The defaults describe an uncompressed 24-bit file whose pixels follow a 54-byte header, so most
// layouts need only a width and a height.
struct BmpLayout {
    int width;
    int height; // negative: rows stored top-down
    int bits = 24;
    // This is also the length of the header string in makeBmp, which writes up to byte 33, so it
    // must be at least 34.
    int offset = 54;
    int compression = 0;
};

// Stores the value lowest byte first on any machine, over bytes that must already exist: 138
// becomes 8a 00 00 00.
void put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>(v >> (8 * i));
}

// Pixel (x, row) of the image, row 0 at the top: distinct bytes so any skew or swap shows.
unsigned char channel(int x, int row, int c) {
    // The values stay distinct and fit a byte for widths up to 7 and up to 3 rows; the largest
    // there is 60 + 140 + 3 = 203. None is zero, so padding read as a pixel shows too.
    return static_cast<unsigned char>(10 * x + 70 * row + c + 1);
}

// A BMP file as a writer lays it out: blue, green, red (and a fourth byte), padded rows.
std::string makeBmp(const BmpLayout& b) {
    std::string s(b.offset, '\0');
    s[0] = 'B';
    s[1] = 'M';
    put32(s, 10, b.offset);
    put32(s, 14, 40);
    put32(s, 18, static_cast<uint32_t>(b.width));
    // The cast keeps the bits of a negative height: -2 is stored as 0xfffffffe.
    put32(s, 22, static_cast<uint32_t>(b.height));
    s[26] = 1;
    s[28] = static_cast<char>(b.bits);
    put32(s, 30, b.compression);
    int rows = std::abs(b.height);
    int bytesPerPixel = b.bits / 8;
    // Rounds the row up to a multiple of four: three 24-bit pixels take 9 bytes and are stored in
    // 12, while four take exactly 12.
    int rowBytes = (b.width * bytesPerPixel + 3) / 4 * 4;
    for (int fileRow = 0; fileRow < rows; ++fileRow) {
        // With a positive height the file begins with the bottom row: of three rows, file row 0 is
        // image row 2.
        int row = b.height > 0 ? rows - 1 - fileRow : fileRow;
        std::string bytes(rowBytes, '\0');
        for (int x = 0; x < b.width; ++x) {
            bytes[x * bytesPerPixel] = static_cast<char>(channel(x, row, 2));     // blue
            bytes[x * bytesPerPixel + 1] = static_cast<char>(channel(x, row, 1)); // green
            bytes[x * bytesPerPixel + 2] = static_cast<char>(channel(x, row, 0)); // red
            // Neither zero nor a colour of these images, so a reader that took the fourth byte for
            // a colour would be caught.
            if (bytesPerPixel == 4) bytes[x * 4 + 3] = '\x7f';
        }
        s += bytes;
    }
    // The total is known only once all rows have been appended.
    put32(s, 2, static_cast<uint32_t>(s.size()));
    return s;
}

using BmpReader = ScratchDir;

// Expects three bytes per pixel and no padding between rows, whatever the file had. ASSERT stops
// at the first wrong byte instead of reporting each one that follows.
void expectPixels(const unsigned char* pixels, int width, int rows) {
    for (int row = 0; row < rows; ++row)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(pixels[(row * width + x) * 3 + c], channel(x, row, c))
                    << "x " << x << " row " << row << " channel " << c;
}

// The read happens in a child process, so pixels stays null here and only the log on disk comes
// back.
std::string errorAfterRead(const std::string& path) {
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    EXPECT_EXIT(readBmp(path, pixels, w, h, 3), ::testing::ExitedWithCode(1), "");
    return readFileBytes("ERROR.txt");
}
} // namespace

TEST_F(BmpReader, ReadsEveryLayoutTopRowFirstWithoutSkew) {
    // Widths 1 to 4 cover every amount of row padding (1, 2, 3 and 0 bytes).
    const BmpLayout layouts[] = {{1, 3}, {2, 3},     {3, 2},      {4, 2},         {3, -2},
                                 {5, 1}, {3, 3, 32}, {2, -2, 32}, {3, 2, 24, 138}};
    for (const BmpLayout& layout : layouts) {
        SCOPED_TRACE("width " + std::to_string(layout.width) + " height " +
                     std::to_string(layout.height) + " bits " + std::to_string(layout.bits));
        writeFileBytes("image.bmp", makeBmp(layout));
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        readBmp("image.bmp", pixels, w, h, 3);
        EXPECT_EQ(w, layout.width);
        EXPECT_EQ(h, std::abs(layout.height));
        expectPixels(pixels, w, h);
        // The size reader must agree with the full read, which includes giving a top-down image a
        // positive height.
        int sw = 0, sh = 0;
        readBmpSize("image.bmp", sw, sh);
        EXPECT_EQ(sw, w);
        EXPECT_EQ(sh, h);
        // The pixels belong to the caller and are released with free.
        std::free(pixels);
    }
}

// The bytes are set by hand and compared with plain numbers, so this check does not lean on the
// order that makeBmp and channel share.
TEST_F(BmpReader, SwapsBlueAndRed) {
    std::string file = makeBmp({1, 1});
    file[54] = 10;
    file[55] = 20;
    file[56] = 30;
    writeFileBytes("one.bmp", file);
    unsigned char* pixels = nullptr;
    int w, h;
    readBmp("one.bmp", pixels, w, h, 3);
    EXPECT_EQ(pixels[0], 30);
    EXPECT_EQ(pixels[1], 20);
    EXPECT_EQ(pixels[2], 10);
    std::free(pixels);
}

TEST_F(BmpReader, RefusesBrokenFilesWithTheirMessages) {
    // Three pixels by two give rows of 12 bytes, so the whole file has 54 + 24 = 78 bytes.
    std::string valid = makeBmp({3, 2});
    // Works on a copy, so each case differs from the good file by one field.
    auto patched = [&](size_t at, uint32_t value) {
        std::string s = valid;
        put32(s, at, value);
        return s;
    };
    std::string wrongSignature = valid;
    wrongSignature[0] = 'X';
    std::string eightBit = valid;
    eightBit[28] = 8;
    // Some cases fix the order of the checks: a 40-byte file with zero height gets the message for
    // an empty picture, not the one for a short header, while 10 bytes are too few to hold a size
    // at all. The height 0x80000000 is -2^31, which has no positive int.
    struct Case {
        const char* name;
        std::string bytes;
        std::string message; // exact log, or a part of it after "bad.bmp: "
        bool exact;
    } cases[] = {
        {"zero width", patched(18, 0), "FOUTAGE DE GUEULE !!!!!", true},
        {"zero height", patched(22, 0), "FOUTAGE DE GUEULE !!!!!", true},
        {"zero height in a short file", patched(22, 0).substr(0, 40), "FOUTAGE DE GUEULE !!!!!",
         true},
        {"header cut short", valid.substr(0, 40), "Oups ! BMP != 54... I did it again!", true},
        {"only a few bytes", valid.substr(0, 10), "Oups ! BMP != 54... I did it again!", true},
        {"empty file", "", "Oups ! BMP != 54... I did it again!", true},
        {"pixel rows cut short", valid.substr(0, valid.size() - 5), "cut short", false},
        {"huge width", patched(18, 0x7fffffff), "cut short", false},
        {"huge height", patched(22, 0x40000000), "cut short", false},
        // Row bytes times rows passes 2^63 here, so a multiplied size would wrap.
        {"width and height near 2^31",
         [&] {
             std::string s = patched(18, 0x7fffffff);
             // patched changes one field only, so the height is set in a second step.
             put32(s, 22, 0x7fffffff);
             return s;
         }(),
         "cut short", false},
        {"most negative height", patched(22, 0x80000000), "out of range", false},
        {"negative width", patched(18, 0xfffffffd), "negative", false},
        {"offset past the end", patched(10, 100000), "cut short", false},
        {"offset inside the header", patched(10, 20), "offset", false},
        {"8 bits per pixel", eightBit, "8 bits per pixel", false},
        {"compressed", patched(30, 1), "compressed", false},
        {"not a BMP", wrongSignature, "not a BMP", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFileBytes("bad.bmp", c.bytes);
        std::string log = errorAfterRead("bad.bmp");
        // The fixed messages must be the whole log. The others must begin with the path, which
        // rfind tests by searching at position 0 only.
        if (c.exact)
            EXPECT_EQ(log, c.message);
        else
            EXPECT_EQ(log.rfind("bad.bmp: ", 0), 0u) << log;
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
    }
}

// The two refusals whose log texts name no file tell the terminal the path and the reason.
TEST_F(BmpReader, FixedLogTextsAreExplainedOnStandardError) {
    std::string valid = makeBmp({3, 2});
    auto patched = [&](size_t at, uint32_t value) {
        std::string s = valid;
        put32(s, at, value);
        return s;
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* log;
        const char* said; // a regular expression
    } cases[] = {
        {"a zero-byte file", "", "Oups ! BMP != 54... I did it again!",
         "^bad\\.bmp: BMP file of 0 bytes, shorter than its 54-byte header\n$"},
        {"a 30-byte header", valid.substr(0, 30), "Oups ! BMP != 54... I did it again!",
         "^bad\\.bmp: BMP file of 30 bytes, shorter than its 54-byte header\n$"},
        {"a zero width", patched(18, 0), "FOUTAGE DE GUEULE !!!!!",
         "^bad\\.bmp: BMP of 0 by 2 pixels, no picture to read\n$"},
    };
    // The anchors make each expression cover all of standard error, so the fixed log text itself
    // must not be printed there.
    for (const Case& c : cases) {
        writeFileBytes("bad.bmp", c.bytes);
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        EXPECT_EXIT(readBmp("bad.bmp", pixels, w, h, 3), ::testing::ExitedWithCode(1), c.said)
            << c.name;
        EXPECT_EQ(readFileBytes("ERROR.txt"), c.log) << c.name;
    }
}

// For a missing file the log is the path alone, with no reason after it, from both readers.
TEST_F(BmpReader, MissingFileLogsItsPath) {
    EXPECT_EQ(errorAfterRead("Images/none.bmp"), "Images/none.bmp");
    int w, h;
    EXPECT_EXIT(readBmpSize("Images/none.bmp", w, h), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"), "Images/none.bmp");
}

// The same six bytes serve first as two rows of one pixel, then as one row of two.
TEST(FlipRows, ReversesRowsAndKeepsOneRowImages) {
    auto* pixels = static_cast<unsigned char*>(std::malloc(6));
    for (int i = 0; i < 6; ++i)
        pixels[i] = static_cast<unsigned char>(i);
    flipRows(pixels, 1, 2, 3);
    EXPECT_EQ(std::vector<unsigned char>(pixels, pixels + 6),
              (std::vector<unsigned char>{3, 4, 5, 0, 1, 2}));
    // A single row has nothing to change places with, so the order left by the first flip must
    // remain.
    flipRows(pixels, 2, 1, 3);
    EXPECT_EQ(std::vector<unsigned char>(pixels, pixels + 6),
              (std::vector<unsigned char>{3, 4, 5, 0, 1, 2}));
    std::free(pixels);
}
