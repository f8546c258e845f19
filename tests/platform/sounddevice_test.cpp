#include "sounddevice.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "soundfiles.h"
#include "support.h"

using namespace taupier::platform;

namespace {

const int pcm16Wav = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

// A started device whose mix moves only when the test mixes it.
class ManualDevice : public ScratchDir {
  protected:
    void SetUp() override {
        ScratchDir::SetUp();
        device = startDevice(soundOutputSilentManual, 8);
    }

    static SoundDevice* startDevice(SoundOutput output, int channelCount) {
        soundChooseOutput(output);
        SoundDevice* made = nullptr;
        EXPECT_EQ(soundSystemCreate(&made), soundOk);
        EXPECT_EQ(soundSystemInit(made, channelCount), soundOk);
        return made;
    }

    SoundChannel* play(const std::string& path, SoundMode mode, SoundDevice* on = nullptr) {
        on = on ? on : device;
        SoundClip* clip = nullptr;
        EXPECT_EQ(soundCreate(on, path.c_str(), mode, &clip), soundOk);
        SoundChannel* channel = nullptr;
        EXPECT_EQ(soundPlay(on, clip, false, &channel), soundOk);
        return channel;
    }

    SoundDevice* device = nullptr;
};

unsigned positionOf(SoundChannel* channel) {
    unsigned position = 0;
    EXPECT_EQ(soundChannelGetPosition(channel, &position), soundOk);
    return position;
}

bool playingOf(SoundChannel* channel) {
    bool playing = false;
    EXPECT_EQ(soundChannelIsPlaying(channel, &playing), soundOk);
    return playing;
}

// Playing and not paused: the channel's sound is heard. A stream's channel at its end still
// plays, paused there.
bool soundingOf(SoundChannel* channel) {
    bool paused = false;
    EXPECT_EQ(soundChannelGetPaused(channel, &paused), soundOk);
    return playingOf(channel) && !paused;
}

bool waitsAtTheEnd(SoundChannel* channel) {
    return playingOf(channel) && !soundingOf(channel);
}

// Both sides of every frame, mixed by the device.
std::vector<short> mix(SoundDevice* device, int frames) {
    std::vector<short> out(2 * static_cast<size_t>(frames));
    EXPECT_EQ(soundDeviceMix(device, frames, out.data()), soundOk);
    return out;
}

} // namespace

TEST_F(ManualDevice, StartingFollowsItsRules) {
    SoundDevice* fresh = nullptr;
    ASSERT_EQ(soundSystemCreate(&fresh), soundOk);
    SoundClip* clip = nullptr;
    EXPECT_EQ(soundCreate(fresh, "any.wav", soundModeDefault, &clip), soundErrorNotStarted);
    EXPECT_EQ(soundSystemInit(fresh, 0), soundErrorBadArgument);
    EXPECT_EQ(soundSystemInit(fresh, 4097), soundErrorBadArgument);
    EXPECT_EQ(soundSystemInit(fresh, 1), soundOk);
    EXPECT_EQ(soundSystemInit(fresh, 1), soundErrorNotStarted);
    EXPECT_EQ(soundChannelSetPaused(nullptr, true), soundErrorBadArgument);
}

TEST_F(ManualDevice, UnreadableFilesAreFailedResults) {
    writeFileBytes("notes.wav", "these bytes are no sound at all");
    writeFileBytes("empty.ogg", "");
    for (const char* path : {"notes.wav", "empty.ogg", "absent.flac"}) {
        for (SoundMode mode : {soundModeDefault, soundModeStream}) {
            SoundClip* clip = nullptr;
            EXPECT_EQ(soundCreate(device, path, mode, &clip), soundErrorFile) << path;
            EXPECT_EQ(clip, nullptr);
        }
    }
}

// The device itself opens only regular files: a FIFO would keep the decoder waiting for ever.
TEST_F(ManualDevice, WhatIsNoRegularFileIsAFailedResult) {
    ASSERT_EQ(mkfifo("fifo.wav", 0600), 0);
    ASSERT_EQ(mkdir("folder.wav", 0700), 0);
    for (const char* path : {"fifo.wav", "folder.wav"})
        for (SoundMode mode : {soundModeDefault, soundModeStream}) {
            SoundClip* clip = nullptr;
            EXPECT_EQ(soundCreate(device, path, mode, &clip), soundErrorFile) << path;
            EXPECT_EQ(clip, nullptr);
        }
}

// A sound decoded whole lasts at most ten minutes at its own rate (here 10 frames a second, so
// 6000 frames); one frame more is a failed load, while a stream decodes on as it plays.
TEST_F(ManualDevice, AWholeSoundLongerThanTenMinutesIsAFailedLoad) {
    writeSoundFile("ten.wav", pcm16Wav, 10, 2, std::vector<float>(2 * 6000, 0.25f));
    writeSoundFile("longer.wav", pcm16Wav, 10, 2, std::vector<float>(2 * 6001, 0.25f));
    SoundClip* clip = nullptr;
    EXPECT_EQ(soundCreate(device, "ten.wav", soundModeDefault, &clip), soundOk);
    clip = nullptr;
    EXPECT_EQ(soundCreate(device, "longer.wav", soundModeDefault, &clip), soundErrorFile);
    EXPECT_EQ(clip, nullptr);
    EXPECT_EQ(soundCreate(device, "longer.wav", soundModeStream, &clip), soundOk);
}

// A released clip is gone: the channel that played it stops, and it cannot be released again.
TEST_F(ManualDevice, ReleasingAClipStopsItsChannel) {
    writeSoundFile("tone.wav", pcm16Wav, 8000, 1, std::vector<float>(8000, 0.25f));
    for (SoundMode mode : {soundModeDefault, soundModeStream}) {
        SoundClip* clip = nullptr;
        ASSERT_EQ(soundCreate(device, "tone.wav", mode, &clip), soundOk);
        SoundChannel* channel = nullptr;
        ASSERT_EQ(soundPlay(device, clip, false, &channel), soundOk);
        ASSERT_EQ(soundDeviceAdvance(device, 100), soundOk);
        EXPECT_EQ(soundRelease(device, clip), soundOk) << mode;
        EXPECT_FALSE(playingOf(channel)) << mode;
        EXPECT_EQ(soundDeviceAdvance(device, 100), soundOk);
        EXPECT_EQ(soundRelease(device, clip), soundErrorBadArgument) << mode;
    }
}

TEST_F(ManualDevice, ReadsTheFormatsOfLibsndfile) {
    std::vector<float> samples(22050, 0.25f);
    writeSoundFile("a.wav", pcm16Wav, 22050, 1, samples);
    writeSoundFile("a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 22050, 1, samples);
    writeSoundFile("a.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 22050, 1, samples);
    for (const char* path : {"a.wav", "a.flac", "a.ogg"}) {
        SoundChannel* channel = play(path, soundModeStream);
        ASSERT_EQ(soundDeviceAdvance(device, 400), soundOk);
        EXPECT_EQ(positionOf(channel), 400u) << path;
        ASSERT_EQ(soundDeviceAdvance(device, 700), soundOk);
        EXPECT_TRUE(waitsAtTheEnd(channel)) << path;
    }
}

TEST_F(ManualDevice, PositionFollowsTheFramesMixedAtAnyRate) {
    for (int rate : {8000, 22050, 44100, 48000}) {
        std::string path = "tone" + std::to_string(rate) + ".wav";
        writeTone(path, rate, 3000);
        SoundChannel* channel = play(path, soundModeDefault);
        ASSERT_EQ(soundDeviceAdvance(device, 250), soundOk);
        EXPECT_EQ(positionOf(channel), 250u) << rate;
        ASSERT_EQ(soundDeviceAdvance(device, 750), soundOk);
        EXPECT_EQ(positionOf(channel), 1000u) << rate;
        ASSERT_EQ(soundChannelSetPosition(channel, 1234), soundOk);
        EXPECT_EQ(positionOf(channel), 1234u) << rate;
        ASSERT_EQ(soundChannelSetPaused(channel, true), soundOk);
        ASSERT_EQ(soundDeviceAdvance(device, 500), soundOk);
        EXPECT_EQ(positionOf(channel), 1234u) << rate;
    }
}

TEST_F(ManualDevice, MixHonoursVolumeAndPause) {
    // 0.25 as 16-bit PCM is 8192, a value the mix gives back exactly.
    writeSoundFile("quarter.wav", pcm16Wav, soundOutputRate, 1, std::vector<float>(4410, 0.25f));
    SoundChannel* first = play("quarter.wav", soundModeDefault);
    EXPECT_EQ(mix(device, 4), std::vector<short>(8, 8192));
    SoundChannel* second = play("quarter.wav", soundModeStream);
    EXPECT_EQ(mix(device, 4), std::vector<short>(8, 16384));
    ASSERT_EQ(soundChannelSetVolume(second, 0.5f), soundOk);
    EXPECT_EQ(mix(device, 4), std::vector<short>(8, 12288));
    ASSERT_EQ(soundChannelSetPaused(first, true), soundOk);
    EXPECT_EQ(mix(device, 4), std::vector<short>(8, 4096));
    ASSERT_EQ(soundChannelSetVolume(second, 7.0f), soundOk);
    float volume = 0;
    ASSERT_EQ(soundChannelGetVolume(second, &volume), soundOk);
    EXPECT_EQ(volume, 1.0f);
}

// The stream decodes piece by piece; through jumps back and forth it must sound like the
// sound decoded whole, on both sides.
TEST_F(ManualDevice, StreamSoundsLikeTheWholeSound) {
    std::vector<float> samples(2 * 22050 * 3);
    for (size_t i = 0; i < samples.size(); i += 2) {
        samples[i] = 0.5f * std::sin(0.01f * i);
        samples[i + 1] = 0.4f * std::cos(0.037f * i);
    }
    writeSoundFile("stereo.wav", pcm16Wav, 22050, 2, samples);
    SoundDevice* other = startDevice(soundOutputSilentManual, 1);
    SoundChannel* whole = play("stereo.wav", soundModeDefault);
    SoundChannel* stream = play("stereo.wav", soundModeStream, other);
    for (unsigned jump : {0u, 2500u, 300u, 1999u, 2990u}) {
        ASSERT_EQ(soundChannelSetPosition(whole, jump), soundOk);
        ASSERT_EQ(soundChannelSetPosition(stream, jump), soundOk);
        EXPECT_EQ(mix(device, 20000), mix(other, 20000)) << jump;
        EXPECT_EQ(positionOf(whole), positionOf(stream));
        EXPECT_EQ(playingOf(whole), soundingOf(stream));
    }
    EXPECT_FALSE(playingOf(whole));
    EXPECT_TRUE(waitsAtTheEnd(stream));
    EXPECT_EQ(soundChannelSetPosition(whole, 3001), soundErrorPosition);
}

TEST_F(ManualDevice, EndedChannelsAreFreeAgain) {
    writeTone("short.wav", 44100, 500);
    SoundDevice* single = startDevice(soundOutputSilentManual, 1);
    SoundChannel* channel = play("short.wav", soundModeDefault, single);
    SoundClip* clip = nullptr;
    ASSERT_EQ(soundCreate(single, "short.wav", soundModeDefault, &clip), soundOk);
    SoundChannel* refused = nullptr;
    EXPECT_EQ(soundPlay(single, clip, false, &refused), soundErrorNoFreeChannel);
    ASSERT_EQ(soundDeviceAdvance(single, 499), soundOk);
    EXPECT_TRUE(playingOf(channel));
    ASSERT_EQ(soundDeviceAdvance(single, 1), soundOk);
    EXPECT_FALSE(playingOf(channel));
    EXPECT_EQ(positionOf(channel), 500u);
    SoundChannel* again = nullptr;
    EXPECT_EQ(soundPlay(single, clip, true, &again), soundOk);
    EXPECT_TRUE(playingOf(again));
}

// A stream's channel is its slot's own: at the end it waits there, is given to no other play,
// and a move and an unpause play it again.
TEST_F(ManualDevice, AStreamWaitsAtItsEndAndPlaysAgain) {
    writeTone("short.wav", 44100, 500);
    SoundDevice* single = startDevice(soundOutputSilentManual, 1);
    SoundChannel* channel = play("short.wav", soundModeStream, single);
    ASSERT_EQ(soundDeviceAdvance(single, 600), soundOk);
    EXPECT_TRUE(waitsAtTheEnd(channel));
    EXPECT_EQ(positionOf(channel), 500u);
    SoundClip* other = nullptr;
    ASSERT_EQ(soundCreate(single, "short.wav", soundModeDefault, &other), soundOk);
    SoundChannel* refused = nullptr;
    EXPECT_EQ(soundPlay(single, other, false, &refused), soundErrorNoFreeChannel);
    ASSERT_EQ(soundChannelSetPosition(channel, 100), soundOk);
    ASSERT_EQ(soundChannelSetPaused(channel, false), soundOk);
    std::vector<short> heard = mix(single, soundOutputRate / 10);
    EXPECT_NE(heard, std::vector<short>(heard.size(), 0));
    EXPECT_EQ(positionOf(channel), 200u);
    EXPECT_TRUE(soundingOf(channel));
}

TEST_F(ManualDevice, StreamPlayedAgainLeavesItsOldChannel) {
    writeTone("tone.wav", 44100, 2000);
    SoundClip* clip = nullptr;
    ASSERT_EQ(soundCreate(device, "tone.wav", soundModeStream, &clip), soundOk);
    SoundChannel* first = nullptr;
    SoundChannel* second = nullptr;
    ASSERT_EQ(soundPlay(device, clip, false, &first), soundOk);
    ASSERT_EQ(soundDeviceAdvance(device, 800), soundOk);
    ASSERT_EQ(soundPlay(device, clip, false, &second), soundOk);
    EXPECT_FALSE(playingOf(first));
    ASSERT_EQ(soundDeviceAdvance(device, 100), soundOk);
    EXPECT_EQ(positionOf(second), 100u);
}

TEST_F(ManualDevice, SilentClockMovesWithTime) {
    writeTone("tone.wav", 44100, 5000);
    SoundDevice* clocked = startDevice(soundOutputSilentClock, 2);
    EXPECT_TRUE(soundDeviceIsSilent(clocked));
    EXPECT_EQ(soundDeviceAdvance(clocked, 10), soundErrorBadArgument);
    SoundChannel* running = play("tone.wav", soundModeStream, clocked);
    SoundChannel* held = play("tone.wav", soundModeDefault, clocked);
    ASSERT_EQ(soundChannelSetPaused(held, true), soundOk);
    unsigned heldAt = positionOf(held);
    usleep(200 * 1000);
    // Sleeping 200 ms lets at least that much time pass; the rest is rounding.
    EXPECT_GE(positionOf(running), 199u);
    EXPECT_EQ(positionOf(held), heldAt);
}

// A FLAC header may promise 2^36 frames over a few hundred bytes: the load takes what the file
// holds instead of making room for what the header says.
TEST_F(ManualDevice, AHeaderPromisingMoreThanTheFileHoldsLoadsWhatItHolds) {
    writeSoundFile("lying.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 8000, 2,
                   std::vector<float>(2 * 800, 0.25f));
    std::string bytes = readFileBytes("lying.flac");
    // The total sample count: the low 4 bits of byte 21 and bytes 22 to 25.
    bytes[21] = static_cast<char>(bytes[21] | 0x0F);
    for (int i = 22; i < 26; ++i)
        bytes[i] = '\xFF';
    writeFileBytes("lying.flac", bytes);
    for (SoundMode mode : {soundModeDefault, soundModeStream}) {
        SoundChannel* channel = play("lying.flac", mode);
        ASSERT_NE(channel, nullptr);
        ASSERT_EQ(soundDeviceAdvance(device, 90), soundOk);
        EXPECT_TRUE(playingOf(channel)) << mode;
        ASSERT_EQ(soundDeviceAdvance(device, 20), soundOk);
        EXPECT_FALSE(soundingOf(channel)) << mode;
        EXPECT_EQ(positionOf(channel), 100u) << mode;
    }
}

// A real device, SDL's dummy driver, whose mix runs on SDL's audio thread in real time.
class RealDevice : public ManualDevice {
  protected:
    void SetUp() override {
        ScratchDir::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        device = startDevice(soundOutputAuto, 8);
        ASSERT_FALSE(soundDeviceIsSilent(device));
    }
};

// The audio thread reads no file: it plays what the frame update decoded ahead of the channel
// (a second of it) and then waits for more, still playing, until updates come again.
TEST_F(RealDevice, TheAudioThreadPlaysOnlyWhatTheUpdatesDecoded) {
    writeTone("tone.wav", 22050, 5000);
    SoundChannel* channel = play("tone.wav", soundModeStream);
    // However slowly a busy machine runs the audio thread, it gets through the decoded second
    // and then waits: the position stops short of the rest of the file.
    unsigned waited = 0, before = 0;
    for (int n = 0; n < 400 && (waited < 900 || waited != before); ++n) {
        before = waited;
        usleep(50 * 1000);
        waited = positionOf(channel);
    }
    EXPECT_GE(waited, 900u);
    EXPECT_LE(waited, 1300u);
    EXPECT_TRUE(playingOf(channel));
    // With updates it plays on to the end; the deadline only keeps a broken mix from hanging.
    for (int n = 0; n < 2000 && soundingOf(channel); ++n) {
        ASSERT_EQ(soundSystemUpdate(device), soundOk);
        usleep(5 * 1000);
    }
    EXPECT_TRUE(waitsAtTheEnd(channel));
    EXPECT_EQ(positionOf(channel), 5000u);
}

// Started in a child with no audio driver named and standard error read back: a machine without
// a sound card gets the silent clock without the audio library's probe complaining.
TEST(AutoDevice, StartsWithoutAudioLibraryComplaints) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], 2);
        for (const char* named : {"SDL_AUDIODRIVER", "AUDIODEV", "PULSE_SERVER"})
            unsetenv(named);
        soundChooseOutput(soundOutputAuto);
        SoundDevice* device = nullptr;
        bool started =
            soundSystemCreate(&device) == soundOk && soundSystemInit(device, 8) == soundOk;
        _exit(started ? 0 : 1);
    }
    close(pipeEnds[1]);
    std::string complaints;
    char chunk[512];
    for (ssize_t got; (got = read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
        complaints.append(chunk, static_cast<size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(complaints.find("ALSA lib"), std::string::npos) << complaints;
}
