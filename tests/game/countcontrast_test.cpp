// The neighbour counts against what they are drawn on: the contrast ratio (WCAG's, from relative
// luminance) between each count's colour and every texel of the uncovered-cell picture under its
// ink, and in the game's real window between the colour and the pixels right around its strokes.
#include "game.h"
#include "support.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>

namespace {
struct CountColour {
    int count;
    const char* name;
    float r, g, b;
    // The least ratio the colour keeps on every texel under its digit.
    double least;
    int column, row; // where the window's board shows it
};

// Pure blue's own luminance, 0.0722, caps its ratio at (0.0722 + 0.05) / 0.05 = 2.44 even on
// black; a ground light enough to give it 3:1 would leave green under 1.5:1. Blue asks for a
// ground as dark as the others do, near that cap.
const CountColour countColours[] = {
    {1, "green", 0, 1, 0, 3, 1, 1},
    {2, "blue", 0, 0, 1, 1.9, 4, 1},
    {3, "magenta", 1, 0, 1, 3, 7, 1},
    {4, "cyan", 0, 1, 1, 3, 10, 1},
    {5, "yellow", 1, 1, 0, 3, 13, 1},
    {6, "light_cyan", 0.5f, 1, 1, 3, 1, 4},
    {7, "light_magenta", 1, 0.5f, 1, 3, 4, 4},
    {8, "light_yellow", 1, 1, 0.5f, 3, 7, 4},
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

std::string countName(const ::testing::TestParamInfo<CountColour>& info) {
    return std::to_string(info.param.count) + "_" + info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Counts, CountContrast, ::testing::ValuesIn(countColours), countName);

namespace {
constexpr int cellSize = 36;

// The largest board with each count's cell uncovered and as many of its neighbours mined, the
// cells three apart so that no two counts share a neighbour; everything else stays covered.
void dealEveryCount() {
    game = GameState();
    game.columns = maxColumns;
    game.rows = maxRows;
    const int around[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (const CountColour& colour : countColours) {
        game.revealed[colour.column][colour.row] = 1;
        for (int k = 0; k < colour.count; ++k)
            game.mined[colour.column + around[k][0]][colour.row + around[k][1]] = 1;
    }
    game.gamesStarted = 1;
    game.inGame = true;
}

// The window's pixels of one cell, bottom row first, as RGB in 0 to 1.
struct CellPixels {
    double rgb[cellSize][cellSize][3]; // [row from the bottom][column][channel]
};

class WindowCountContrast : public ::testing::TestWithParam<CountColour> {
  protected:
    static void SetUpTestSuite() {
        folder = makeTempFolder("taupier-countcontrast-");
        ASSERT_EQ(chdir(folder.c_str()), 0);
        ASSERT_EQ(symlink(sourcePath("Images").c_str(), "Images"), 0);
        createWindow(app, 1024, 768, "02-Taupier counts");
        onReshape(1024, 768);
        loadAssets();
        dealEveryCount();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        drawScene();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        picture.resize(1024 * 768 * 3);
        glReadPixels(0, 0, 1024, 768, GL_RGB, GL_UNSIGNED_BYTE, picture.data());
    }
    // The cell's pixels; its centre is drawn at (cx, cy) and spans cx - 18 to cx + 17.
    static void readCell(int column, int row, CellPixels& cell) {
        int left = static_cast<int>((column - 0.5f * maxColumns) * cellSize + 293) - cellSize / 2;
        int bottom = static_cast<int>(384 + (row - 0.5f * maxRows) * cellSize - 50) - cellSize / 2;
        for (int y = 0; y < cellSize; ++y)
            for (int x = 0; x < cellSize; ++x)
                for (int c = 0; c < 3; ++c)
                    cell.rgb[y][x][c] =
                        picture[(static_cast<size_t>(bottom + y) * 1024 + left + x) * 3 + c] /
                        255.0;
    }
    static std::string folder;
    static std::vector<unsigned char> picture;
};
std::string WindowCountContrast::folder;
std::vector<unsigned char> WindowCountContrast::picture;

// A pixel of the digit's own ink: each channel within 0.3 of the count's colour, its soft edge
// included.
bool isInk(const double* rgb, const CountColour& colour) {
    return std::abs(rgb[0] - colour.r) < 0.2 && std::abs(rgb[1] - colour.g) < 0.2 &&
           std::abs(rgb[2] - colour.b) < 0.2;
}
} // namespace

// Right around the strokes: every pixel two steps away from the nearest pixel of ink (the one
// step between is the stroke's soft edge). Each ratio is printed, to read the least of them.
TEST_P(WindowCountContrast, ThePixelsAroundTheStrokesKeepTheRatio) {
    const CountColour& colour = GetParam();
    static CellPixels cell;
    readCell(colour.column, colour.row, cell);
    bool ink[cellSize][cellSize] = {};
    int inked = 0;
    for (int y = 0; y < cellSize; ++y)
        for (int x = 0; x < cellSize; ++x)
            if (isInk(cell.rgb[y][x], colour)) ink[y][x] = true, ++inked;
    ASSERT_GT(inked, 10) << "no digit drawn in the cell";
    auto inkWithin = [&](int x, int y, int reach) {
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                int u = x + dx, v = y + dy;
                if (u >= 0 && v >= 0 && u < cellSize && v < cellSize && ink[v][u]) return true;
            }
        return false;
    };
    double digit = luminance(colour.r, colour.g, colour.b), least = 100;
    int around = 0;
    for (int y = 0; y < cellSize; ++y)
        for (int x = 0; x < cellSize; ++x) {
            if (!inkWithin(x, y, 2) || inkWithin(x, y, 1)) continue;
            const double* p = cell.rgb[y][x];
            least = std::min(least, contrast(digit, luminance(p[0], p[1], p[2])));
            ++around;
        }
    ASSERT_GT(around, 20);
    std::printf("the %s %d: least ratio %.2f:1 over %d pixels around its strokes\n", colour.name,
                colour.count, least, around);
    EXPECT_GE(least, 4.5) << "the " << colour.name << " " << colour.count;
}

INSTANTIATE_TEST_SUITE_P(Counts, WindowCountContrast, ::testing::ValuesIn(countColours), countName);
