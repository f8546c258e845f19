// Pictures of the real game as a player brings them about, kept as PNG files so that a build's
// drawing can be compared bit for bit with the drawing of another build.
#pragma once
#include "e2e.h"

#include <string>
#include <vector>

// A window's picture: rows from the top, three bytes (red, green, blue) a pixel.
struct RgbPicture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

// A rectangle of window pixels, rows from the top; the right and bottom edges are outside.
struct PixelBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// One picture of the play: the base name of its PNG file, and the box of what changes on its
// own while the picture shows (empty when nothing does).
struct ReferenceFrame {
    const char* name;
    PixelBox changing;
};

// The pictures in the order the play shows them: the set-up screen, a board in play (its
// countdown's number changes on its own) and that board validated.
constexpr int referenceFrameCount = 3;
extern const ReferenceFrame referenceFrames[referenceFrameCount];

// Brings a game just started to frame k, played from frame k - 1 (frame 0: the set-up screen).
void playToReferenceFrame(const GameWindow& game, int k);
// The window's picture; empty when it cannot be read.
RgbPicture grabPicture(const GameWindow& game);
// How many pixels outside the box differ (every pixel when the sizes differ); the first of them
// is described in the text.
long differingPixels(const RgbPicture& a, const RgbPicture& b, const PixelBox& changing,
                     std::string& first);
// Waits up to the given seconds for the window to show the picture outside the box; the last
// picture taken.
RgbPicture waitForPicture(const GameWindow& game, const RgbPicture& expected,
                          const PixelBox& changing, double seconds);
// Waits up to the given seconds until two pictures taken a while apart are equal outside the box;
// that picture (empty when the window never stood still).
RgbPicture waitForStillPicture(const GameWindow& game, const PixelBox& changing, double seconds);
// The PNG file as 8-bit RGB; empty when it cannot be read as one.
RgbPicture readPng(const std::string& path);
// Writes the picture as an 8-bit RGB PNG file; false when it cannot.
bool writePng(const RgbPicture& picture, const std::string& path);
