// Sound slots: 500 sounds, each played in segments that end, or fade out, at a set position.
#pragma once
#include <string>

#include "sounddevice.h"

namespace taupier {

// The sound device's handles, which the slot tables hold.
using platform::SoundChannel;
using platform::SoundClip;
using platform::SoundDevice;

const int soundSlotCount = 500;

// The one sound record; positions in milliseconds, 0 meaning unset.
struct SoundSystem {
    SoundDevice* system;
    float masterVolume;               // given to channels when created and when a segment ends
    int segmentStart[soundSlotCount]; // start of the segment last started
    int segmentEnd[soundSlotCount];   // where the running segment ends
    int fadeLength[soundSlotCount];   // fade-out length before segmentEnd
};

extern SoundSystem soundSystem;
// Per slot: its sound and the channel it plays on; null when empty.
extern SoundClip* sounds[soundSlotCount];
extern SoundChannel* channels[soundSlotCount];

// Returns on a zero result; ends the program through fatalError on any other.
void checkSoundResult(int result);
// Starts the sound output, empties every slot and registers updateSound with the frame loop;
// called once at start-up, before main.
void initSound();
// Loads the file into the slot, decoded whole, with no channel: playSound plays it, while
// playSegment only records positions for it.
void loadSound(SoundSystem& s, const std::string& path, int slot);
// Loads the file into the slot as a stream on a channel of its own, started and paused; at the
// stream's end the channel waits there, paused, for the next playSegment.
void loadStream(SoundSystem& s, const std::string& path, int slot);
// Plays the slot's channel from start until the frame update sees the position reach end, or to
// the sound's end if that comes first. A slot without a channel (loadSound) only records start
// and end: nothing plays.
void playSegment(SoundSystem& s, int slot, int start, int end);
// Plays the slot's whole sound once, at masterVolume, for effects: a loadSound slot on a free
// channel each call (calls overlap), a loadStream slot on its own channel from the start.
void playSound(SoundSystem& s, int slot);
// Fades the slot's playing sound out over length from where it is; returns the new end, or 0.
int fadeOutSound(SoundSystem& s, int slot, int length);
// Per-frame work: fades and ends the segments, then lets the output do its periodic work.
void updateSound(SoundSystem& s);

} // namespace taupier
