// Sound output: decoded sounds mixed on numbered channels into the audio device.
// Files are decoded with libsndfile on the calling thread, streams a second ahead of their
// channel at each update, play and move, and SDL's audio callback only mixes decoded samples (a
// stream not decoded that far waits where it is); without a usable audio
// device the output is silent and the channels move on with the clock, so callers behave alike
// with or without speakers. Every call returns a result code, soundOk (0) on success.
#pragma once

namespace taupier::platform {

struct SoundDevice;  // the output and its channels
struct SoundClip;    // one decoded (or streamed) sound file
struct SoundChannel; // one voice of the mixer

enum SoundResult {
    soundOk = 0,
    soundErrorBadArgument = 1,   // a null handle, a channel count or mode out of range
    soundErrorNotStarted = 2,    // the device was not started, or was started twice
    soundErrorFile = 3,          // the file cannot be opened or decoded
    soundErrorNoFreeChannel = 4, // every channel is playing
    soundErrorPosition = 5,      // a position past the end of the sound
};

// How a sound file is decoded.
enum SoundMode {
    soundModeDefault = 0, // the whole file decoded into memory at once
    soundModeStream = 1,  // decoded piece by piece while it plays
};

// Where the mix goes; chosen when a device starts.
enum SoundOutput {
    soundOutputAuto = 0,         // the audio device, or the silent clock when none opens
    soundOutputSilentClock = 1,  // no device: channels move on with the monotonic clock
    soundOutputSilentManual = 2, // no device: channels move only by soundDeviceAdvance or Mix
};

// Output frames per second of the mix (stereo, 16-bit).
const int soundOutputRate = 44100;

// Makes a device that is not started yet.
int soundSystemCreate(SoundDevice** device);
// Starts the device with the given number of channels (1 to 4096) and opens the output.
int soundSystemInit(SoundDevice* device, int channelCount);
// Periodic work: brings a silent clock output up to date and decodes the streams on ahead.
int soundSystemUpdate(SoundDevice* device);
// Reads the file into a new clip, whole or as a stream.
int soundCreate(SoundDevice* device, const char* path, SoundMode mode, SoundClip** clip);
// Frees the clip and its file; the channels that played it stop.
int soundRelease(SoundDevice* device, SoundClip* clip);
// Starts the clip from its beginning at full volume on a channel that is not playing.
int soundPlay(SoundDevice* device, SoundClip* clip, bool paused, SoundChannel** channel);

// Whether the channel holds a sound that has not reached its end; paused still counts. A
// channel playing a stream stays at the stream's end, paused and playing, so that moving it back
// and unpausing it plays it again; one playing a whole sound ends there and is free again.
int soundChannelIsPlaying(SoundChannel* channel, bool* playing);
// The channel's play position in milliseconds.
int soundChannelGetPosition(SoundChannel* channel, unsigned* positionMs);
// Moves the play position; past the sound's end is refused.
int soundChannelSetPosition(SoundChannel* channel, unsigned positionMs);
// Holds the channel where it is, or lets it go on.
int soundChannelSetPaused(SoundChannel* channel, bool paused);
// Channel volume from 0 (silent) to 1 (as decoded); values outside are clamped.
int soundChannelSetVolume(SoundChannel* channel, float volume);

// Readouts and controls for tests and tools.

// Whether the channel is paused.
int soundChannelGetPaused(SoundChannel* channel, bool* paused);
// The channel's volume.
int soundChannelGetVolume(SoundChannel* channel, float* volume);
// Output kind for devices started from now on.
void soundChooseOutput(SoundOutput output);
// True when the device's mix goes nowhere (no audio device, or chosen silent).
bool soundDeviceIsSilent(SoundDevice* device);
// On a manual device: mixes the given milliseconds of output, moving the channels on.
int soundDeviceAdvance(SoundDevice* device, int milliseconds);
// On a manual device: mixes frames of stereo output into out (2 shorts a frame; null discards).
int soundDeviceMix(SoundDevice* device, int frames, short* out);

} // namespace taupier::platform
