#include "sound.h"
#include "testhooks.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "files.h"
#include "soundfiles.h"
#include "support.h"

using namespace taupier;
using namespace taupier::platform;

namespace {

const char* const brokenMessage = "Error FMOD mal cod\xE9 - CodeBlocks \xE7"
                                  "a pue.";

// The sound system started on a silent output that moves only when the test says so.
class SoundSlots : public ScratchDir {
  protected:
    void SetUp() override {
        ScratchDir::SetUp();
        soundChooseOutput(soundOutputSilentManual);
        initSound();
        writeTone("tone.wav", 8000, 10000);
    }

    // One frame of the game: time passes, then the frame update runs.
    void frame(int milliseconds) {
        ASSERT_EQ(soundDeviceAdvance(soundSystem.system, milliseconds), soundOk);
        updateSound(soundSystem);
    }

    int position(int slot) {
        unsigned at = 0;
        EXPECT_EQ(soundChannelGetPosition(channels[slot], &at), soundOk);
        return static_cast<int>(at);
    }

    float volume(int slot) {
        float v = -1;
        EXPECT_EQ(soundChannelGetVolume(channels[slot], &v), soundOk);
        return v;
    }

    bool paused(int slot) {
        bool p = false;
        EXPECT_EQ(soundChannelGetPaused(channels[slot], &p), soundOk);
        return p;
    }

    SoundDeviceCounts counts() { return soundDeviceCounts(soundSystem.system); }
};

} // namespace

TEST_F(SoundSlots, StartsEmpty) {
    EXPECT_FLOAT_EQ(soundSystem.masterVolume, 1.0f);
    for (int slot = 0; slot < soundSlotCount; ++slot) {
        ASSERT_EQ(sounds[slot], nullptr);
        ASSERT_EQ(channels[slot], nullptr);
        ASSERT_EQ(soundSystem.segmentStart[slot] | soundSystem.segmentEnd[slot] |
                      soundSystem.fadeLength[slot],
                  0);
    }
}

TEST_F(SoundSlots, IdleFrameMakesOneUpdateAndNoChannelCall) {
    SoundDeviceCounts before = counts();
    for (int n = 1; n <= 3; ++n) {
        updateSound(soundSystem);
        EXPECT_EQ(counts().updates, before.updates + n);
        EXPECT_EQ(counts().channelCalls, before.channelCalls);
    }
}

TEST_F(SoundSlots, StreamWaitsPausedAtTheStart) {
    soundSystem.masterVolume = 0.6f;
    loadStream(soundSystem, "tone.wav", 4);
    ASSERT_NE(sounds[4], nullptr);
    ASSERT_NE(channels[4], nullptr);
    frame(500);
    EXPECT_TRUE(paused(4));
    EXPECT_EQ(position(4), 0);
    EXPECT_FLOAT_EQ(volume(4), 0.6f);
}

TEST_F(SoundSlots, SoundLoadsWithoutChannel) {
    loadSound(soundSystem, "tone.wav", 9);
    EXPECT_NE(sounds[9], nullptr);
    EXPECT_EQ(channels[9], nullptr);
}

// Frames of 100 ms through the segment 1000 to 3000 with a 500 ms fade. The channel starts at a
// volume of its own, so that the frames before the fade visibly leave it alone.
TEST_F(SoundSlots, SegmentFadesThenPausesAtItsEnd) {
    loadStream(soundSystem, "tone.wav", 3);
    ASSERT_EQ(soundChannelSetVolume(channels[3], 0.7f), soundOk);
    playSegment(soundSystem, 3, 1000, 3000);
    soundSystem.fadeLength[3] = 500;
    struct Expected {
        int position;
        float volume;
    };
    const Expected frames[] = {{1100, 0.7f}, {1500, 0.7f}, {2400, 0.7f}, {2500, 1.0f},
                               {2600, 0.8f}, {2700, 0.6f}, {2800, 0.4f}, {2900, 0.2f}};
    for (const Expected& expected : frames) {
        while (position(3) + 100 <= expected.position)
            frame(100);
        EXPECT_EQ(position(3), expected.position);
        EXPECT_NEAR(volume(3), expected.volume, 1e-6) << expected.position;
        EXPECT_FALSE(paused(3));
        EXPECT_EQ(soundSystem.segmentEnd[3], 3000);
    }
    frame(100);
    EXPECT_EQ(position(3), 3000);
    EXPECT_TRUE(paused(3));
    EXPECT_FLOAT_EQ(volume(3), 1.0f);
    EXPECT_EQ(soundSystem.segmentStart[3], 0);
    EXPECT_EQ(soundSystem.segmentEnd[3], 0);
    EXPECT_EQ(soundSystem.fadeLength[3], 0);
}

TEST_F(SoundSlots, SegmentEndsAtTheFirstFramePastItsEnd) {
    loadStream(soundSystem, "tone.wav", 0);
    soundSystem.masterVolume = 0.9f;
    playSegment(soundSystem, 0, 1000, 3000);
    for (int n = 0; n < 5; ++n)
        frame(350);
    EXPECT_EQ(position(0), 2750);
    EXPECT_FALSE(paused(0));
    frame(350);
    EXPECT_EQ(position(0), 3100);
    EXPECT_TRUE(paused(0));
    EXPECT_FLOAT_EQ(volume(0), 0.9f);
    EXPECT_EQ(soundSystem.segmentEnd[0], 0);
    frame(350);
    EXPECT_EQ(position(0), 3100);
}

TEST_F(SoundSlots, SegmentWithoutEndPlaysOn) {
    loadStream(soundSystem, "tone.wav", 0);
    playSegment(soundSystem, 0, 2000, 0);
    for (int n = 0; n < 30; ++n)
        frame(100);
    EXPECT_EQ(position(0), 5000);
    EXPECT_FALSE(paused(0));
}

TEST_F(SoundSlots, FadeOutStartsFromTheCurrentPosition) {
    loadStream(soundSystem, "tone.wav", 12);
    playSegment(soundSystem, 12, 4000, 0);
    frame(1000);
    ASSERT_EQ(position(12), 5000);
    EXPECT_EQ(fadeOutSound(soundSystem, 12, 2000), 7000);
    EXPECT_EQ(soundSystem.segmentEnd[12], 7000);
    EXPECT_EQ(soundSystem.fadeLength[12], 2000);
    frame(100);
    EXPECT_NEAR(volume(12), 0.95f, 1e-6);
    while (!paused(12))
        frame(100);
    EXPECT_EQ(position(12), 7000);
}

TEST_F(SoundSlots, FadeOutOfASilentSlotChangesNothing) {
    loadSound(soundSystem, "tone.wav", 2); // loaded, but with no channel to fade
    playSegment(soundSystem, 2, 0, 0);
    frame(400);
    for (int slot : {1, 2}) {
        soundSystem.segmentEnd[slot] = 1234;
        soundSystem.fadeLength[slot] = 55;
        EXPECT_EQ(fadeOutSound(soundSystem, slot, 2000), 0);
        EXPECT_EQ(soundSystem.segmentEnd[slot], 1234);
        EXPECT_EQ(soundSystem.fadeLength[slot], 55);
    }
}

TEST_F(SoundSlots, PlaySegmentWithoutChannelOnlyRecords) {
    loadSound(soundSystem, "tone.wav", 7);
    soundSystem.fadeLength[7] = 300;
    SoundDeviceCounts before = counts();
    playSegment(soundSystem, 7, 1500, 2500);
    EXPECT_EQ(counts().channelCalls, before.channelCalls);
    EXPECT_EQ(soundSystem.segmentStart[7], 1500);
    EXPECT_EQ(soundSystem.segmentEnd[7], 2500);
    EXPECT_EQ(soundSystem.fadeLength[7], 300);
}

// A stream played to its end waits there, and the next segment rewinds it.
TEST_F(SoundSlots, AStreamPlayedToItsEndPlaysAgain) {
    writeTone("short.wav", 8000, 300);
    loadStream(soundSystem, "short.wav", 5);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        playSegment(soundSystem, 5, 0, 300);
        EXPECT_EQ(position(5), 0);
        frame(100);
        EXPECT_EQ(position(5), 100);
        EXPECT_FALSE(paused(5));
        for (int n = 0; n < 3; ++n)
            frame(100);
        EXPECT_EQ(position(5), 300);
        EXPECT_TRUE(paused(5));
    }
}

// Each call plays the whole sound on a channel of its own, which the slot does not keep.
TEST_F(SoundSlots, PlaySoundPlaysTheWholeSoundOnAFreeChannelEachCall) {
    writeTone("short.wav", 44100, 300);
    loadSound(soundSystem, "short.wav", 9);
    soundSystem.masterVolume = 0.5f;
    auto loudest = [](int milliseconds) {
        std::vector<short> out(2 * 44100 * milliseconds / 1000);
        EXPECT_EQ(soundDeviceMix(soundSystem.system, static_cast<int>(out.size() / 2), out.data()),
                  soundOk);
        int peak = 0;
        for (short v : out)
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        return peak;
    };
    playSound(soundSystem, 9);
    EXPECT_EQ(channels[9], nullptr);
    int one = loudest(100);
    EXPECT_NEAR(one, 0.3 * 0.5 * 32767, 200);
    playSound(soundSystem, 9); // over the first, which has 200 ms to go
    EXPECT_GT(loudest(200), one + one / 2);
    EXPECT_NEAR(loudest(100), one, 200); // the first has ended
    EXPECT_EQ(loudest(100), 0);
}

// A stream's slot plays on its own channel, from the start.
TEST_F(SoundSlots, PlaySoundOfAStreamRewindsItsChannel) {
    loadStream(soundSystem, "tone.wav", 6);
    SoundChannel* own = channels[6];
    playSegment(soundSystem, 6, 4000, 4500);
    frame(100);
    playSound(soundSystem, 6);
    EXPECT_EQ(channels[6], own);
    EXPECT_EQ(position(6), 0);
    EXPECT_FALSE(paused(6));
    EXPECT_EQ(soundSystem.segmentEnd[6], 0);
}

using SlotDeathTest = SoundSlots;

TEST_F(SlotDeathTest, PlaySoundOfAnEmptySlotSaysWhatToDo) {
    EXPECT_EXIT(playSound(soundSystem, 17), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"),
              "playSound: slot 17 holds no sound; call loadSound first");
}

TEST_F(SlotDeathTest, SuccessResultReturnsAndLogsNothing) {
    EXPECT_EXIT(
        {
            checkSoundResult(soundOk);
            std::exit(3); // reached only when the success is let through
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_FALSE(fileExists("ERROR.txt"));
}

TEST_F(SlotDeathTest, FailedResultEndsWithTheFixedMessage) {
    EXPECT_EXIT(checkSoundResult(soundErrorFile), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"), brokenMessage);
}

TEST_F(SlotDeathTest, UnreadableFileEndsWithTheFixedMessage) {
    writeFileBytes("noise.wav", "RIFF and nothing a decoder wants");
    EXPECT_EXIT(loadSound(soundSystem, "noise.wav", 0), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"), brokenMessage);
    EXPECT_EXIT(loadStream(soundSystem, "noise.wav", 0), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"), brokenMessage);
}

TEST_F(SlotDeathTest, MissingFileEndsWithItsPath) {
    EXPECT_EXIT(loadSound(soundSystem, "Sons/absent.wav", 0), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"), "Sons/absent.wav");
    EXPECT_EXIT(loadStream(soundSystem, "absent.ogg", 0), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"), "absent.ogg");
}

// A FIFO that nothing writes to, a folder and a link to a device without end are no sound
// files: both loaders refuse them at once, naming them, instead of waiting or reading for ever.
TEST_F(SlotDeathTest, WhatIsNoRegularFileEndsWithItsPath) {
    ASSERT_EQ(mkfifo("fifo.wav", 0600), 0);
    ASSERT_EQ(mkdir("folder.ogg", 0700), 0);
    ASSERT_EQ(symlink("/dev/zero", "zero.flac"), 0);
    for (const char* path : {"fifo.wav", "folder.ogg", "zero.flac"}) {
        EXPECT_EXIT(loadSound(soundSystem, path, 0), ::testing::ExitedWithCode(1), "") << path;
        EXPECT_EQ(readFileBytes("ERROR.txt"), std::string(path) + ": not a regular file");
        EXPECT_EXIT(loadStream(soundSystem, path, 1), ::testing::ExitedWithCode(1), "") << path;
        EXPECT_EQ(readFileBytes("ERROR.txt"), std::string(path) + ": not a regular file");
    }
}

TEST_F(SlotDeathTest, SlotOutsideTheTablesIsRefused) {
    const std::function<void(int)> operations[] = {
        [](int slot) { loadSound(soundSystem, "tone.wav", slot); },
        [](int slot) { loadStream(soundSystem, "tone.wav", slot); },
        [](int slot) { playSegment(soundSystem, slot, 0, 100); },
        [](int slot) { fadeOutSound(soundSystem, slot, 100); },
        [](int slot) { playSound(soundSystem, slot); },
    };
    for (const auto& operation : operations) {
        for (int slot : {612, 500, -1}) {
            EXPECT_EXIT(operation(slot), ::testing::ExitedWithCode(1), "");
            EXPECT_EQ(readFileBytes("ERROR.txt"),
                      "Sound slot " + std::to_string(slot) + " out of range 0-499");
        }
    }
}

// Real time through SDL's dummy driver: the mix runs on SDL's audio thread.
class DummyDriver : public ScratchDir {
  protected:
    void SetUp() override {
        ScratchDir::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        soundChooseOutput(soundOutputAuto);
        initSound();
    }
};

// The stream is started paused in one go, so the audio thread never moves it off the start.
TEST_F(DummyDriver, StreamWaitsPausedAtTheStart) {
    ASSERT_FALSE(soundDeviceIsSilent(soundSystem.system));
    writeTone("tone.wav", 22050, 3000);
    for (int slot = 0; slot < 20; ++slot) {
        loadStream(soundSystem, "tone.wav", slot);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        unsigned at = 1;
        bool paused = false;
        ASSERT_EQ(soundChannelGetPosition(channels[slot], &at), soundOk);
        ASSERT_EQ(soundChannelGetPaused(channels[slot], &paused), soundOk);
        EXPECT_EQ(at, 0u) << slot;
        EXPECT_TRUE(paused) << slot;
    }
}

TEST_F(DummyDriver, SegmentPlaysInRealTime) {
    ASSERT_FALSE(soundDeviceIsSilent(soundSystem.system));
    writeTone("tone.wav", 22050, 3000);
    loadStream(soundSystem, "tone.wav", 0);
    playSegment(soundSystem, 0, 0, 300);
    // A generous deadline only keeps a broken mix from hanging the test.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (soundSystem.segmentEnd[0] != 0 && std::chrono::steady_clock::now() < deadline) {
        updateSound(soundSystem);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(soundSystem.segmentEnd[0], 0);
    unsigned at = 0;
    ASSERT_EQ(soundChannelGetPosition(channels[0], &at), soundOk);
    EXPECT_GE(at, 300u);
}

namespace {
// What SDL's disk writer driver writes: the mix as 16-bit stereo at the output rate, in real
// time, silence included.
class DiskWriter : public ScratchDir {
  protected:
    void SetUp() override {
        ScratchDir::SetUp();
        output = dir + "/mix.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "5", 1); // milliseconds between blocks; the default is slow
        soundChooseOutput(soundOutputAuto);
        initSound();
        writeTone("beep.wav", 22050, 200);
    }

    // The runs of sound in the mix written so far, and whether it ends in 150 ms of silence.
    int bursts(bool& endsSilent) {
        std::string bytes = readFileBytes(output);
        const size_t frames = bytes.size() / 4;
        const size_t gap = 44100 / 20; // 50 ms of silence part two bursts
        int count = 0;
        size_t quiet = gap;
        for (size_t i = 0; i < frames; ++i) {
            short left = 0;
            std::memcpy(&left, bytes.data() + 4 * i, sizeof left);
            if (std::abs(static_cast<int>(left)) < 1000) {
                ++quiet;
                continue;
            }
            if (quiet >= gap) ++count;
            quiet = 0;
        }
        endsSilent = frames > 0 && quiet >= 44100 * 15 / 100;
        return count;
    }

    // Runs frames until the mix shows the given number of bursts and the last has ended; the
    // generous deadline only keeps a silent press from hanging the test.
    bool waitForBursts(int wanted) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            updateSound(soundSystem);
            bool endsSilent = false;
            int count = bursts(endsSilent);
            if (count > wanted) return false;
            if (count == wanted && endsSilent) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Three presses of a key that plays the sound, each after the last burst has ended.
    void pressThreeTimes(const std::function<void()>& press) {
        ASSERT_FALSE(soundDeviceIsSilent(soundSystem.system));
        ASSERT_TRUE(waitForBursts(0));
        for (int n = 1; n <= 3; ++n) {
            press();
            EXPECT_TRUE(waitForBursts(n)) << "press " << n;
        }
        bool endsSilent = false;
        EXPECT_EQ(bursts(endsSilent), 3);
    }

    std::string output;
};
} // namespace

TEST_F(DiskWriter, AStreamSegmentToTheSoundsEndPlaysAtEveryPress) {
    loadStream(soundSystem, "beep.wav", 3);
    pressThreeTimes([] { playSegment(soundSystem, 3, 0, 200); });
}

TEST_F(DiskWriter, ALoadedSoundPlaysAtEveryPress) {
    loadSound(soundSystem, "beep.wav", 3);
    pressThreeTimes([] { playSound(soundSystem, 3); });
}
