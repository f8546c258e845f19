#include "sound.h"

#include <algorithm>

#include "files.h"
#include "shell.h"

namespace taupier {
using namespace platform;

SoundSystem soundSystem;
SoundClip* sounds[soundSlotCount];
SoundChannel* channels[soundSlotCount];

namespace {

const int mixerChannels = 500;
const char* const soundFailure = "Error FMOD mal cod\xE9 - CodeBlocks \xE7"
                                 "a pue.";

// The tables have fixed sizes: a slot outside them would write past their ends.
void checkSlot(int slot) {
    if (slot < 0 || slot >= soundSlotCount)
        fatalError("Sound slot " + std::to_string(slot) + " out of range 0-499");
}

bool isPlaying(SoundChannel* channel) {
    bool playing = false;
    checkSoundResult(soundChannelIsPlaying(channel, &playing));
    return playing;
}

// Play position in milliseconds; 0 once the channel has stopped.
int channelPosition(SoundChannel* channel) {
    if (!isPlaying(channel)) return 0;
    unsigned position = 0;
    checkSoundResult(soundChannelGetPosition(channel, &position));
    return static_cast<int>(position);
}

// Both loaders refuse a missing file by its path, and anything but a regular file, before the
// decoder sees it.
void createClip(const char* call, SoundSystem& s, const std::string& path, int slot,
                SoundMode mode) {
    checkSlot(slot);
    // Without the system every call fails with the one fixed message, which the log keeps.
    if (!s.system)
        fatalError(soundFailure, std::string(call) + ": " + path +
                                     ": the sound system was never started: call "
                                     "initFramework(initSound) before " +
                                     call);
    std::fclose(openRegularFileOrStop(path));
    checkSoundResult(soundCreate(s.system, path.c_str(), mode, &sounds[slot]));
}

// The frame loop's call, registered when the sound starts.
void updateSoundEachFrame() {
    updateSound(soundSystem);
}

} // namespace

void checkSoundResult(int result) {
    if (result != soundOk) fatalError(soundFailure);
}

void initSound() {
    // Creation cannot fail in a way the start below would not report.
    soundSystemCreate(&soundSystem.system);
    checkSoundResult(soundSystemInit(soundSystem.system, mixerChannels));
    soundSystem.masterVolume = 1.0f;
    std::fill_n(soundSystem.segmentStart, soundSlotCount, 0);
    std::fill_n(soundSystem.segmentEnd, soundSlotCount, 0);
    std::fill_n(soundSystem.fadeLength, soundSlotCount, 0);
    std::fill_n(sounds, soundSlotCount, nullptr);
    std::fill_n(channels, soundSlotCount, nullptr);
    setFrameUpdate(updateSoundEachFrame);
}

void loadSound(SoundSystem& s, const std::string& path, int slot) {
    createClip("loadSound", s, path, slot, soundModeDefault);
}

void loadStream(SoundSystem& s, const std::string& path, int slot) {
    createClip("loadStream", s, path, slot, soundModeStream);
    // Started paused in the one call, so the audio thread never moves it off position 0.
    checkSoundResult(soundPlay(s.system, sounds[slot], true, &channels[slot]));
    if (!channels[slot]) return;
    checkSoundResult(soundChannelSetVolume(channels[slot], s.masterVolume));
}

void playSegment(SoundSystem& s, int slot, int start, int end) {
    checkSlot(slot);
    if (SoundChannel* channel = channels[slot]) {
        if (isPlaying(channel))
            checkSoundResult(soundChannelSetPosition(channel, static_cast<unsigned>(start)));
        checkSoundResult(soundChannelSetPaused(channel, false));
    }
    s.segmentStart[slot] = start;
    s.segmentEnd[slot] = end;
}

void playSound(SoundSystem& s, int slot) {
    checkSlot(slot);
    if (!sounds[slot])
        fatalError("playSound: slot " + std::to_string(slot) +
                   " holds no sound; call loadSound first");
    if (channels[slot]) return playSegment(s, slot, 0, 0);
    // The channel is not kept: it frees itself at the sound's end.
    SoundChannel* channel = nullptr;
    checkSoundResult(soundPlay(s.system, sounds[slot], true, &channel));
    checkSoundResult(soundChannelSetVolume(channel, s.masterVolume));
    checkSoundResult(soundChannelSetPaused(channel, false));
}

int fadeOutSound(SoundSystem& s, int slot, int length) {
    checkSlot(slot);
    SoundChannel* channel = channels[slot];
    if (!channel || !isPlaying(channel)) return 0;
    int end = channelPosition(channel) + length;
    s.segmentEnd[slot] = end;
    s.fadeLength[slot] = length;
    return end;
}

void updateSound(SoundSystem& s) {
    for (int slot = 0; slot < soundSlotCount; ++slot) {
        SoundChannel* channel = channels[slot];
        if (!channel || !isPlaying(channel)) continue;
        int position = channelPosition(channel);
        int end = s.segmentEnd[slot];
        if (end == 0) continue;
        int fade = s.fadeLength[slot];
        // A linear ramp from 1 to 0 over the last fade milliseconds, whatever masterVolume is.
        if (fade != 0 && fade >= end - position) {
            float volume = static_cast<float>(end - position) / static_cast<float>(fade);
            checkSoundResult(soundChannelSetVolume(channel, volume));
        }
        if (position < end) continue;
        checkSoundResult(soundChannelSetPaused(channel, true));
        s.fadeLength[slot] = 0;
        s.segmentEnd[slot] = 0;
        s.segmentStart[slot] = 0;
        checkSoundResult(soundChannelSetVolume(channel, s.masterVolume));
    }
    // The periodic work's result is not worth stopping the game for.
    soundSystemUpdate(s.system);
}

} // namespace taupier
