#include "referenceframes.h"

#include <png.h>
#include <time.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {
double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A point where the pointer lights nothing up, neither a button nor a cell.
void pointAway(const GameWindow& game) {
    pointAt(game, 700, 700);
}

bool samePixel(Rgb a, Rgb b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Waits up to the given seconds for the pixel to leave the colour it had.
bool waitForChange(const GameWindow& game, int x, int y, Rgb before, double seconds) {
    double end = now() + seconds;
    do {
        if (!samePixel(pixelAt(game, x, y), before)) return true;
        pause(0.02);
    } while (now() < end);
    return false;
}

// Presses a button over (x, y) until the pixel at (px, py) changes; the pointer is led away
// between the tries, so what the pixel shows is no hover tint. A press short enough not to
// repeat is lost only when the game misses it, so a second one does no harm.
void pressUntilChanged(const GameWindow& game, int button, int x, int y, int px, int py,
                       double hold) {
    pointAway(game);
    pause(0.1);
    Rgb before = pixelAt(game, px, py);
    for (int attempt = 0; attempt < 5; ++attempt) {
        pointAt(game, x, y);
        clickBriefly(button, hold);
        pointAway(game);
        if (waitForChange(game, px, py, before, 10)) return;
    }
    throw std::runtime_error("the game did not answer a press at (" + std::to_string(x) + ", " +
                             std::to_string(y) + ")");
}

// Centre of cell (i, j) of the default 10 x 10 board of 36-pixel cells.
int cellX(int i) {
    return 113 + 36 * i;
}
int cellY(int j) {
    return 154 + 36 * j;
}

void startGameOnFirstBoard(const GameWindow& game) {
    // Shorter than the stop button's tenth frame, which would end the game just dealt; the
    // sky in the top-left corner turns to the evening of a game.
    pressUntilChanged(game, 1, 650, 200, 20, 740, 0.02);
}

void uncoverAndMark(const GameWindow& game) {
    const int uncovered[][2] = {{2, 2}, {3, 2}, {4, 6}, {7, 3}, {8, 8}, {1, 7}};
    for (const auto& cell : uncovered) // a pixel off the centre, where no count is drawn
        pressUntilChanged(game, 1, cellX(cell[0]), cellY(cell[1]), cellX(cell[0]) + 12,
                          cellY(cell[1]) + 12, 0.1);
    const int marked[][2] = {{5, 5}, {6, 1}};
    for (const auto& cell : marked)
        pressUntilChanged(game, 3, cellX(cell[0]), cellY(cell[1]), cellX(cell[0]), cellY(cell[1]),
                          0.05);
}

void validate(const GameWindow& game) {
    pressUntilChanged(game, 1, 880, 140, 880, 140, 0.02);
}
} // namespace

// The countdown "Temps = 199 secondes" is written from (560, 400) of the picture with y
// upwards; its number stands between about x 670 and 720.
const ReferenceFrame referenceFrames[referenceFrameCount] = {
    {"setup", {}},
    {"in-play", {660, 768 - 425, 730, 768 - 390}},
    {"validated", {}},
};

void playToReferenceFrame(const GameWindow& game, int k) {
    if (k == 0)
        pointAway(game);
    else if (k == 1) {
        startGameOnFirstBoard(game);
        uncoverAndMark(game);
    } else
        validate(game);
}

RgbPicture grabPicture(const GameWindow& game) {
    std::string ppm = screenshotPpm(game);
    RgbPicture picture;
    if (ppm.empty()) return picture;
    std::string header =
        "P6\n" + std::to_string(game.width) + " " + std::to_string(game.height) + "\n255\n";
    picture.width = game.width;
    picture.height = game.height;
    picture.rgb.assign(ppm.begin() + static_cast<std::ptrdiff_t>(header.size()), ppm.end());
    return picture;
}

long differingPixels(const RgbPicture& a, const RgbPicture& b, const PixelBox& changing,
                     std::string& first) {
    if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size()) {
        first = "the sizes differ: " + std::to_string(a.width) + " x " + std::to_string(a.height) +
                " and " + std::to_string(b.width) + " x " + std::to_string(b.height);
        return static_cast<long>(std::max(a.rgb.size(), b.rgb.size()) / 3);
    }
    long count = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (changing.left <= x && x < changing.right && changing.top <= y &&
                y < changing.bottom)
                continue;
            size_t p = 3 * (static_cast<size_t>(y) * a.width + x);
            if (std::memcmp(&a.rgb[p], &b.rgb[p], 3) == 0) continue;
            if (count++ == 0)
                first = "window pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                        std::to_string(a.rgb[p]) + " " + std::to_string(a.rgb[p + 1]) + " " +
                        std::to_string(a.rgb[p + 2]) + " against " + std::to_string(b.rgb[p]) +
                        " " + std::to_string(b.rgb[p + 1]) + " " + std::to_string(b.rgb[p + 2]);
        }
    return count;
}

RgbPicture waitForPicture(const GameWindow& game, const RgbPicture& expected,
                          const PixelBox& changing, double seconds) {
    double end = now() + seconds;
    RgbPicture last;
    do {
        last = grabPicture(game);
        std::string first;
        if (differingPixels(last, expected, changing, first) == 0) return last;
        pause(0.1);
    } while (now() < end);
    return last;
}

RgbPicture waitForStillPicture(const GameWindow& game, const PixelBox& changing, double seconds) {
    double end = now() + seconds;
    RgbPicture previous = grabPicture(game);
    do {
        pause(0.3);
        RgbPicture next = grabPicture(game);
        std::string first;
        if (!next.rgb.empty() && differingPixels(previous, next, changing, first) == 0) return next;
        previous = next;
    } while (now() < end);
    return RgbPicture();
}

RgbPicture readPng(const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    RgbPicture picture;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return picture;
    }
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb = std::move(rgb);
    return picture;
}

bool writePng(const RgbPicture& picture, const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, picture.rgb.data(), 0, nullptr) != 0;
}
