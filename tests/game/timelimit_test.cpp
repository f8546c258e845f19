// The time limit's ceiling measured with the game's own fonts and strip picture: the largest
// multiple of 10 whose lines stay inside the strip's frame, with a countdown that keeps time.
#include "game.h"
#include "support.h"

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Where the panel puts the strip and the text of the time line: the strip at x 550 drawn at
// 0.47 of its width, the text from x 560 at scale 1, in both layouts.
constexpr float stripLeft = 550, stripScale = 0.47f, textLeft = 560;

// The first texel of the strip's frame right of its dark inside, on its middle row: the inside
// is the middle texel's colour.
int frameTexel() {
    SDL_Surface* strip = IMG_Load(sourcePath("Images/boutonVIERGE.png").c_str());
    if (!strip) throw std::runtime_error("cannot decode the strip");
    SDL_LockSurface(strip);
    auto colour = [strip](int x) {
        Uint32 value = 0;
        const Uint8* bytes = static_cast<const Uint8*>(strip->pixels) +
                             strip->h / 2 * strip->pitch + x * strip->format->BytesPerPixel;
        std::memcpy(&value, bytes, strip->format->BytesPerPixel);
        Uint8 r, g, b, a;
        SDL_GetRGBA(value, strip->format, &r, &g, &b, &a);
        return std::vector<int>{r, g, b, a};
    };
    std::vector<int> inside = colour(strip->w / 2);
    auto isInside = [&](int x) {
        std::vector<int> c = colour(x);
        for (int k = 0; k < 4; ++k)
            if (std::abs(c[k] - inside[k]) > 6) return false;
        return true;
    };
    int x = strip->w / 2;
    while (x < strip->w && isInside(x))
        ++x;
    SDL_UnlockSurface(strip);
    SDL_FreeSurface(strip);
    return x;
}

// A font's glyphs as the game builds them, without a GL context.
struct Glyphs {
    Font font;
    std::vector<GlyphImage> images;
};

// The right edge of the text's ink, as printText lays the glyphs out: each one moved by its
// left bearing, then by its advance.
float inkRight(const Glyphs& glyphs, const std::string& text) {
    float pen = 0, right = 0;
    for (unsigned char c : text) {
        const GlyphImage& g = glyphs.images[c];
        right = std::max(right, pen + static_cast<float>(g.left + g.width));
        pen += static_cast<float>(g.left + g.advance);
    }
    return textLeft + right;
}

std::string timeLine(int seconds) {
    return "Temps = " + std::to_string(seconds) + " secondes";
}
} // namespace

TEST(TimeLimit, TheCeilingIsTheLongestTimeWhoseLinesStayInsideTheirStrip) {
    Glyphs label, hud;
    label.images = rasteriseFont(label.font, sourcePath("Images/filbert.ttf"), 21);
    hud.images = rasteriseFont(hud.font, sourcePath("Images/arial.ttf"), 21);
    float frame = stripLeft + stripScale * static_cast<float>(frameTexel());
    // The set-up shows the limit in the label font; the game counts down from it in the HUD's.
    auto fits = [&](int seconds) {
        return inkRight(label, timeLine(seconds)) <= frame &&
               inkRight(hud, timeLine(seconds)) <= frame;
    };
    int longest = 0;
    for (int limit = 10; limit <= 1000000; limit += 10) {
        bool countdownFits = true;
        for (int shown = limit - 9; shown <= limit && countdownFits; ++shown)
            countdownFits = fits(shown);
        if (!countdownFits) break;
        longest = limit;
    }
    EXPECT_EQ(longest, static_cast<int>(longestTimeLimit));
}

TEST(TimeLimit, TheCountdownKeepsTimeFromTheCeiling) {
    // A minute of frames at 60 a second, as the panel takes them off one by one.
    float left = longestTimeLimit;
    for (int frame = 0; frame < 3600; ++frame)
        left -= 1.0f / 60;
    // Rounding may take or give a thousandth of the time; a time too large for the step would not
    // move at all.
    EXPECT_NEAR(left, longestTimeLimit - 60, 0.06);
}
