// Sound files as the sound device reads them, whole and as a stream, on a silent output that
// moves only when told. A sound decoded whole may last ten minutes at most: a clip that takes a
// position past them fails the run.
#include "scratchfolder.h"
#include "sounddevice.h"

#include <cstdlib>

using namespace taupier::platform;

namespace {
constexpr unsigned tenMinutesMs = 600 * 1000;

SoundDevice* silentDevice() {
    static SoundDevice* device = [] {
        soundChooseOutput(soundOutputSilentManual);
        SoundDevice* made = nullptr;
        if (soundSystemCreate(&made) != soundOk || soundSystemInit(made, 8) != soundOk)
            std::abort();
        return made;
    }();
    return device;
}

// Plays the clip a little, as a player would; its channel is free again afterwards.
void play(SoundDevice* device, SoundClip* clip, bool whole) {
    SoundChannel* channel = nullptr;
    if (soundPlay(device, clip, false, &channel) != soundOk || !channel) return;
    if (whole && soundChannelSetPosition(channel, tenMinutesMs + 1) == soundOk) std::abort();
    soundDeviceAdvance(device, 50);
    soundChannelSetPaused(channel, true);
    soundChannelSetPosition(channel, 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SoundDevice* device = silentDevice();
    std::string path = scratchFile("fuzz.snd", data, size);
    for (SoundMode mode : {soundModeDefault, soundModeStream}) {
        SoundClip* clip = nullptr;
        if (soundCreate(device, path.c_str(), mode, &clip) != soundOk) continue;
        play(device, clip, mode == soundModeDefault);
        if (soundRelease(device, clip) != soundOk) std::abort();
    }
    return 0;
}
