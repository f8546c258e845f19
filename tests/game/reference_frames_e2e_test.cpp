// The game's drawing, played as a player does, against pictures of another build kept beside
// this test (made by tools/make-reference-frames.sh): equal bit for bit.
#include "referenceframes.h"
#include "support.h"

#include <gtest/gtest.h>

TEST(ReferencePictures, SetupBoardInPlayAndValidatedBoardAreDrawnAsBefore) {
    GameWindow game = startGame(folderWithImages());
    for (int k = 0; k < referenceFrameCount; ++k) {
        const ReferenceFrame& frame = referenceFrames[k];
        SCOPED_TRACE(frame.name);
        RgbPicture reference =
            readPng(sourcePath(std::string("tests/game/reference/") + frame.name + ".png"));
        ASSERT_FALSE(reference.rgb.empty());
        playToReferenceFrame(game, k);
        RgbPicture shown = waitForPicture(game, reference, frame.changing, 30);
        std::string first;
        EXPECT_EQ(differingPixels(shown, reference, frame.changing, first), 0) << first;
    }
}
