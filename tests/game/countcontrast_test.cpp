// The neighbour counts against the uncovered-cell picture they are drawn on: the contrast ratio
// (WCAG's, from relative luminance) between each count's colour and every texel under its ink.
#include "game.h"
#include "support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>

namespace {
struct CountColour {
    int count;
    const char* name;
    float r, g, b;
    // The least ratio the colour keeps on every texel under its digit.
    double least;
};

// Pure blue's own luminance, 0.0722, caps its ratio at (0.0722 + 0.05) / 0.05 = 2.44 even on
// black; a ground light enough to give it 3:1 would leave green under 1.5:1. Blue asks for a
// ground as dark as the others do, near that cap.
const CountColour countColours[] = {
    {1, "green", 0, 1, 0, 3},
    {2, "blue", 0, 0, 1, 1.9},
    {3, "magenta", 1, 0, 1, 3},
    {4, "cyan", 0, 1, 1, 3},
    {5, "yellow", 1, 1, 0, 3},
    {6, "light_cyan", 0.5f, 1, 1, 3},
    {7, "light_magenta", 1, 0.5f, 1, 3},
    {8, "light_yellow", 1, 1, 0.5f, 3},
};

void PrintTo(const CountColour& colour, std::ostream* out) {
    *out << "the " << colour.name << " " << colour.count;
}

double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(double r, double g, double b) {
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

struct Cell {
    unsigned char* rgb = nullptr; // top row first
    int width = 0, height = 0;
    ~Cell() { std::free(rgb); }
    double luminanceAt(int u, int row) const {
        const unsigned char* p = rgb + (row * width + u) * 3;
        return luminance(p[0] / 255.0, p[1] / 255.0, p[2] / 255.0);
    }
};

class CountContrast : public ::testing::TestWithParam<CountColour> {
  protected:
    static void SetUpTestSuite() {
        readBmp(sourcePath("Images/Picture2.bmp"), cell.rgb, cell.width, cell.height, 3);
        Font font;
        glyphs = rasteriseFont(font, sourcePath("Images/arial.ttf"), 60);
    }
    static Cell cell;
    static std::vector<GlyphImage> glyphs;
};
Cell CountContrast::cell;
std::vector<GlyphImage> CountContrast::glyphs;
} // namespace

// The board view centres the count on the cell at scale 0.3 (the baseline 9 pixels below the
// centre); every texel the glyph's box reaches, with one more for its soft edge, is measured.
TEST_P(CountContrast, EveryTexelUnderTheCountKeepsTheRatio) {
    const CountColour& colour = GetParam();
    ASSERT_EQ(cell.width, 36);
    ASSERT_EQ(cell.height, 36);
    const GlyphImage& glyph = glyphs[static_cast<size_t>('0' + colour.count)];
    ASSERT_GT(glyph.width, 0);
    const float scale = 0.3f;
    // Cell texels from its bottom-left corner; the cell's centre is at (18, 18).
    float penX = 18 - 0.5f * scale * glyph.advance, baseline = 18 - 0.5f * scale * 60;
    int left = static_cast<int>(std::floor(penX + scale * glyph.left)) - 1;
    int right = static_cast<int>(std::ceil(penX + scale * (glyph.left + glyph.width))) + 1;
    int bottom = static_cast<int>(std::floor(baseline + scale * (glyph.top - glyph.rows))) - 1;
    int top = static_cast<int>(std::ceil(baseline + scale * glyph.top)) + 1;
    ASSERT_GE(left, 0);
    ASSERT_LE(right, 36);
    ASSERT_GE(bottom, 0);
    ASSERT_LE(top, 36);
    double digit = luminance(colour.r, colour.g, colour.b), least = 100;
    for (int x = left; x < right; ++x)
        for (int y = bottom; y < top; ++y)
            least = std::min(least, contrast(digit, cell.luminanceAt(x, 35 - y)));
    EXPECT_GE(least, colour.least) << "the " << colour.name << " " << colour.count;
}

INSTANTIATE_TEST_SUITE_P(Counts, CountContrast, ::testing::ValuesIn(countColours),
                         [](const ::testing::TestParamInfo<CountColour>& info) {
                             return std::to_string(info.param.count) + "_" + info.param.name;
                         });
