// The framework's one start-up call: every step's start values, in the order the steps need.
#include "graphics.h"
#include "nativewin.h"
#include "platform.h"
#include "shell.h"
#include "startup.h"

#include <gtest/gtest.h>

using namespace taupier;
using namespace taupier::platform;

namespace {
// Start values each step gives, spoilt before a case so that only the call can put them back.
void spoilStartValues() {
    frameClock.fps = 12;
    frameClock.deltaSeconds = 0.5f;
    mouse.rawX = mouse.prevX = 40;
    mouse.leftDown = true;
    mouse.wheel = 3;
    nativeWindow.savedWidth = 640;
    glyphAtlases[0].styles[0].spareInt = 7;
    glyphAtlases[glyphAtlasCount - 1].glyphs[255].left = 9;
    glyphAtlases[3].texture = 5;
}

bool inputAndClockStarted() {
    return frameClock.fps == 30.0f && frameClock.deltaSeconds == 0.03f && mouse.rawX == 0 &&
           mouse.prevX == 0 && !mouse.leftDown && mouse.wheel == 0;
}

bool atlasTableReset() {
    return glyphAtlases[0].styles[0].spareInt == -1 &&
           glyphAtlases[glyphAtlasCount - 1].glyphs[255].left == 0 && glyphAtlases[3].texture == 0;
}

// What the sound starter found when the start-up called it.
struct SeenBySound {
    int calls = 0;
    bool inputAndClockStarted = false, nativeWindowReset = false, atlasTableReset = false;
} seenBySound;

void soundStarterProbe() {
    ++seenBySound.calls;
    seenBySound.inputAndClockStarted = inputAndClockStarted();
    seenBySound.nativeWindowReset = nativeWindow.savedWidth == 300;
    seenBySound.atlasTableReset = atlasTableReset();
}

class FrameworkStart : public ::testing::Test {
  protected:
    void SetUp() override {
        clearKeyboardState();
        spoilStartValues();
        seenBySound = SeenBySound();
    }
};
} // namespace

TEST_F(FrameworkStart, GivesEveryStepItsStartValues) {
    keyPressed('A'); // a key held at start-up is held, not pressed, on the first frame
    initFramework();
    EXPECT_TRUE(inputAndClockStarted());
    EXPECT_EQ(nativeWindow.savedWidth, 300);
    EXPECT_TRUE(atlasTableReset());
    updateKeyboard(frameClock);
    EXPECT_EQ(keyFrames['A'], 2);
}

TEST_F(FrameworkStart, StartsTheSoundAfterInputAndClockAndBeforeTheAtlasTable) {
    initFramework(soundStarterProbe);
    EXPECT_EQ(seenBySound.calls, 1);
    EXPECT_TRUE(seenBySound.inputAndClockStarted);
    EXPECT_TRUE(seenBySound.nativeWindowReset);
    EXPECT_FALSE(seenBySound.atlasTableReset);
    EXPECT_TRUE(atlasTableReset());
}
