// Plays the reference pictures on a game binary and writes them as PNG files:
// reference_frames GAME_BINARY IMAGES_FOLDER OUT_FOLDER (tools/make-reference-frames.sh).
#include "referenceframes.h"
#include "support.h"

#include <unistd.h>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s GAME_BINARY IMAGES_FOLDER OUT_FOLDER\n", argv[0]);
        return 2;
    }
    try {
        std::string folder = makeTempFolder("taupier-reference-");
        // The link stores the folder as it was typed, so a relative IMAGES_FOLDER would be looked
        // up from the temporary folder, not from the caller's.
        if (symlink(argv[2], (folder + "/Images").c_str()) != 0) {
            std::fprintf(stderr, "cannot link %s\n", argv[2]);
            return 1;
        }
        GameWindow game = startProgram(folder, {argv[1]});
        for (int k = 0; k < referenceFrameCount; ++k) {
            const ReferenceFrame& frame = referenceFrames[k];
            // One running game serves all the pictures, so the frames are played in table order,
            // each from the state the previous one left.
            playToReferenceFrame(game, k);
            RgbPicture picture = waitForStillPicture(game, frame.changing, 30);
            std::string path = std::string(argv[3]) + "/" + frame.name + ".png";
            // An empty picture counts as not taken; it is tested first, so writePng never gets
            // one.
            if (picture.rgb.empty() || !writePng(picture, path)) {
                std::fprintf(stderr, "cannot take or write %s\n", path.c_str());
                return 1;
            }
            // A path is printed only once its file is written, so the output lists finished
            // pictures even when a later one fails.
            std::printf("%s\n", path.c_str());
        }
        requestClose(game);
        waitForExit(game.pid, 10);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
