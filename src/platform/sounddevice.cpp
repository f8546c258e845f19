#include "sounddevice.h"
#include "files.h"
#include "testhooks.h"

#include <SDL/SDL.h>
#include <dirent.h>
#include <sndfile.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace taupier::platform {

namespace {

const int maxChannels = 4096;
const int pieceFrames = 4096; // frames a stream decodes at a time
// A sound decoded whole lasts at most this long at its own rate, a rate above the highest one
// counted as that one: a few bytes of constant frames could otherwise unfold into gigabytes of
// samples.
const long long wholeSoundSeconds = 600;
const long long highestBoundedRate = 96000;
const int mixBlock = 1024; // frames the main thread mixes between refills of the streams

} // namespace

// A stream's file is read only on the main thread and never under the audio lock: the decoder
// appends to samples what its channel will need next, and the mix plays only what is there.
struct SoundClip {
    int rate = 0;                  // source frames per second
    long long frames = 0;          // length in source frames
    bool stream = false;           // decoded piece by piece from file
    std::vector<float> samples;    // stereo; the whole sound, or a stream's decoded frames
    long long pieceStart = 0;      // stream: source frame of samples[0]
    SNDFILE* file = nullptr;       // stream: open for the life of the clip
    int fileChannels = 0;          // stream: channels as stored in the file
    long long fileCursor = 0;      // stream: frame the next read returns
    std::vector<float> raw;        // stream: read buffer in the file's layout
    SoundChannel* owner = nullptr; // stream: the one channel its decoder serves
};

struct SoundChannel {
    SoundDevice* device = nullptr;
    SoundClip* clip = nullptr;
    long long cursor = 0; // play position in source frames, scaled by soundOutputRate
    float volume = 1.0f;
    bool paused = false;
    bool playing = false;
};

struct SoundDevice {
    bool started = false;
    SoundOutput output = soundOutputAuto;
    bool sdlOpen = false; // the mix goes to SDL's audio callback
    std::vector<SoundChannel> channels;
    std::vector<std::unique_ptr<SoundClip>> clips;
    size_t nextChannel = 0;
    long long mixedFrames = 0;
    long long startUs = 0;         // silent clock: when the output started
    long long manualRemainder = 0; // manual clock: milliseconds times rate not yet mixed
    std::vector<float> mixBuffer;
    SoundDeviceCounts counts = {0, 0};
    SoundDevice* next = nullptr;
};

namespace {

SoundOutput chosenOutput = soundOutputAuto;
// Devices are never released: chaining them to a global keeps them reachable until exit,
// which is also where leak checkers look.
SoundDevice* allDevices = nullptr;

long long monotonicUs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000LL + now.tv_nsec / 1000;
}

void appendStereo(std::vector<float>& to, const float* from, long long frames, int channels) {
    for (long long i = 0; i < frames; ++i) {
        const float* frame = from + i * channels;
        to.push_back(frame[0]);
        to.push_back(channels > 1 ? frame[1] : frame[0]);
    }
}

// Holds the audio thread off the device's channels and clips while it lives.
struct AudioLock {
    explicit AudioLock(const SoundDevice& d) : locked(d.sdlOpen) {
        if (locked) SDL_LockAudio();
    }
    ~AudioLock() {
        if (locked) SDL_UnlockAudio();
    }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;
    bool locked;
};

long long heldEnd(const SoundClip& clip) {
    return clip.pieceStart + static_cast<long long>(clip.samples.size() / 2);
}

// Reads up to count frames from the stream's file at its cursor, as stereo; ended is set when
// the file gave fewer.
std::vector<float> decodeFrames(SoundClip& clip, long long count, bool& ended) {
    std::vector<float> decoded;
    ended = false;
    while (count > 0) {
        sf_count_t asked = std::min<long long>(count, pieceFrames);
        sf_count_t got = sf_readf_float(clip.file, clip.raw.data(), asked);
        if (got > 0) {
            appendStereo(decoded, clip.raw.data(), got, clip.fileChannels);
            clip.fileCursor += got;
            count -= got;
        }
        if (got < asked) {
            ended = true;
            break;
        }
    }
    return decoded;
}

// Main thread: decodes the stream on from where its channel plays to a second ahead of it,
// starting afresh (with a seek) when the channel has moved outside what is held. The file is
// read with the lock released, so the mix and the channel calls never wait for the disk.
void refillStream(const SoundDevice& device, SoundClip& clip) {
    long long playing = 0, held = 0, start = 0, frames = 0;
    {
        AudioLock lock(device);
        if (clip.owner && clip.owner->clip == &clip) playing = clip.owner->cursor / soundOutputRate;
        start = clip.pieceStart;
        held = heldEnd(clip);
        frames = clip.frames;
    }
    bool afresh = playing < start || playing > held;
    long long from = afresh ? playing : held;
    long long wanted = std::min(playing + clip.rate, frames) - from;
    if (wanted <= 0 && !afresh) return;
    bool ended = false;
    std::vector<float> decoded;
    if (clip.fileCursor != from && sf_seek(clip.file, from, SEEK_SET) < 0) {
        ended = true;
    } else {
        clip.fileCursor = from;
        decoded = decodeFrames(clip, std::max(wanted, 0LL), ended);
    }
    AudioLock lock(device);
    if (afresh) {
        clip.samples.clear();
        clip.pieceStart = from;
    } else if (playing - clip.pieceStart > pieceFrames) {
        // Frames behind the channel are not played again: drop them now and then.
        clip.samples.erase(clip.samples.begin(),
                           clip.samples.begin() + 2 * (playing - clip.pieceStart));
        clip.pieceStart = playing;
    }
    clip.samples.insert(clip.samples.end(), decoded.begin(), decoded.end());
    // A file that stops decoding early ends where its data ends.
    if (ended) clip.frames = std::min(clip.frames, heldEnd(clip));
}

void refillStreams(const SoundDevice& device) {
    for (const auto& clip : device.clips)
        if (clip->stream) refillStream(device, *clip);
}

// Frame i of the clip when it is decoded; null when a stream's decoder has not got there.
const float* readyFrame(const SoundClip& clip, long long i) {
    if (!clip.stream) return &clip.samples[2 * i];
    if (i < clip.pieceStart || i >= heldEnd(clip)) return nullptr;
    return &clip.samples[2 * (i - clip.pieceStart)];
}

// A stream feeds one channel, its slot's own: that channel waits paused at the end, where a move
// and an unpause play it again. A whole sound's channel is free again for the next play.
void reachEnd(SoundChannel& channel) {
    if (channel.clip->stream)
        channel.paused = true;
    else
        channel.playing = false;
}

// Adds the channel's next frames to out, interpolating between source frames when the clip's
// rate differs from the output's.
void mixChannel(SoundChannel& channel, float* out, int frames) {
    SoundClip& clip = *channel.clip;
    for (int k = 0; k < frames; ++k) {
        long long i = channel.cursor / soundOutputRate;
        if (i >= clip.frames) {
            reachEnd(channel);
            return;
        }
        // A stream whose next frames are not decoded yet holds its place until they are.
        const float* a = readyFrame(clip, i);
        const float* b = i + 1 < clip.frames ? readyFrame(clip, i + 1) : a;
        if (!a || !b) return;
        float t = static_cast<float>(channel.cursor % soundOutputRate) / soundOutputRate;
        out[2 * k] += (a[0] + (b[0] - a[0]) * t) * channel.volume;
        out[2 * k + 1] += (a[1] + (b[1] - a[1]) * t) * channel.volume;
        channel.cursor += clip.rate;
    }
    if (channel.cursor / soundOutputRate >= clip.frames) reachEnd(channel);
}

void mixFrames(SoundDevice& device, int frames, short* out) {
    device.mixBuffer.assign(2 * static_cast<size_t>(frames), 0.0f);
    for (SoundChannel& channel : device.channels)
        if (channel.playing && !channel.paused)
            mixChannel(channel, device.mixBuffer.data(), frames);
    device.mixedFrames += frames;
    if (!out) return;
    for (size_t i = 0; i < device.mixBuffer.size(); ++i) {
        float v = std::clamp(device.mixBuffer[i], -1.0f, 1.0f);
        out[i] = static_cast<short>(std::lround(v * 32767.0f));
    }
}

// The silent outputs mix on the main thread, which decodes the streams between blocks.
void mixOnMainThread(SoundDevice& device, long long frames, short* out) {
    for (; frames > 0; frames -= mixBlock) {
        refillStreams(device);
        int block = static_cast<int>(std::min<long long>(frames, mixBlock));
        mixFrames(device, block, out);
        if (out) out += 2 * block;
    }
}

// SDL calls this on its audio thread with the audio lock held.
void fillAudio(void* userdata, Uint8* stream, int length) {
    mixFrames(*static_cast<SoundDevice*>(userdata), length / 4, reinterpret_cast<short*>(stream));
}

bool exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

// Whether the machine can have an audio output at all: a driver or server the user named, a
// sound server's socket, an ALSA playback device or OSS. Without one SDL's probe would only take
// time and print the ALSA library's complaints.
bool audioOutputPossible() {
    for (const char* named : {"SDL_AUDIODRIVER", "AUDIODEV", "PULSE_SERVER"})
        if (std::getenv(named)) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    for (const char* socket : {"/pulse/native", "/pipewire-0"})
        if (runtime && exists(runtime + std::string(socket))) return true;
    if (exists("/var/run/pulse/native") || exists("/dev/dsp")) return true;
    DIR* devices = opendir("/dev/snd");
    if (!devices) return false;
    bool playback = false;
    while (dirent* entry = readdir(devices)) {
        std::string name = entry->d_name; // pcmC<card>D<device>p is a playback device
        if (name.compare(0, 4, "pcmC") == 0 && name.back() == 'p') playback = true;
    }
    closedir(devices);
    return playback;
}

bool openAudio(SoundDevice& device) {
    if (!audioOutputPossible()) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) return false;
    SDL_AudioSpec wanted = {};
    wanted.freq = soundOutputRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = fillAudio;
    wanted.userdata = &device;
    // Without an obtained format SDL converts to whatever the hardware takes.
    if (SDL_OpenAudio(&wanted, nullptr) < 0) return false;
    SDL_PauseAudio(0);
    return true;
}

// Brings the channels up to the present and keeps the audio thread off them while held.
struct DeviceAccess {
    explicit DeviceAccess(SoundDevice& d) : device(d) {
        if (device.sdlOpen) {
            SDL_LockAudio();
        } else if (device.output == soundOutputSilentClock) {
            long long due = (monotonicUs() - device.startUs) * soundOutputRate / 1000000;
            mixOnMainThread(device, due - device.mixedFrames, nullptr);
        }
    }
    ~DeviceAccess() {
        if (device.sdlOpen) SDL_UnlockAudio();
    }
    DeviceAccess(const DeviceAccess&) = delete;
    DeviceAccess& operator=(const DeviceAccess&) = delete;
    SoundDevice& device;
};

// The device behind a channel operation, with the call counted.
SoundDevice& countedCall(SoundChannel& channel) {
    channel.device->counts.channelCalls++;
    return *channel.device;
}

// The whole sound, piece by piece: the header's frame count only bounds the reading, so a
// header that promises more than the file holds costs nothing. Returns the frames decoded, or
// -1 for a sound longer than wholeSoundSeconds, stopped as soon as it passes them.
long long decodeWhole(SNDFILE* file, const SF_INFO& info, std::vector<float>& samples) {
    long long longest =
        wholeSoundSeconds * std::min<long long>(info.samplerate, highestBoundedRate);
    std::vector<float> raw(static_cast<size_t>(pieceFrames) * info.channels);
    long long decoded = 0;
    while (decoded < info.frames) {
        sf_count_t got = sf_readf_float(file, raw.data(),
                                        std::min<long long>(pieceFrames, info.frames - decoded));
        if (got <= 0) break;
        decoded += got;
        if (decoded > longest) return -1;
        appendStereo(samples, raw.data(), got, info.channels);
    }
    return decoded;
}

// The decoder reads only regular files: opened by name, a FIFO would keep it waiting for ever.
SNDFILE* openSoundFile(const char* path, SF_INFO& info) {
    FILE* stream = openRegularFile(path);
    if (!stream) return nullptr;
    int fd = dup(fileno(stream));
    std::fclose(stream);
    if (fd < 0) return nullptr;
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (!file) close(fd);
    return file;
}

int openClip(const char* path, SoundMode mode, SoundClip& clip) {
    SF_INFO info = {};
    SNDFILE* file = openSoundFile(path, info);
    if (!file) return soundErrorFile;
    if (info.samplerate <= 0 || info.channels <= 0) {
        sf_close(file);
        return soundErrorFile;
    }
    clip.rate = info.samplerate;
    clip.frames = info.frames;
    clip.stream = mode == soundModeStream;
    clip.fileChannels = info.channels;
    try {
        if (clip.stream) {
            clip.file = file;
            clip.raw.resize(static_cast<size_t>(pieceFrames) * info.channels);
            // Not shared with the audio thread yet: the first second is decoded in place.
            bool ended = false;
            clip.samples = decodeFrames(clip, std::min<long long>(clip.rate, clip.frames), ended);
            if (ended) clip.frames = heldEnd(clip);
        } else {
            clip.frames = decodeWhole(file, info, clip.samples);
            sf_close(file);
            if (clip.frames < 0) return soundErrorFile;
        }
    } catch (const std::bad_alloc&) {
        // More decoded samples than memory holds: a failed load like any other.
        sf_close(file);
        return soundErrorFile;
    }
    // A header that promises frames none of which decode is a broken file.
    if (info.frames > 0 && clip.frames == 0) {
        if (clip.file) sf_close(clip.file);
        return soundErrorFile;
    }
    return soundOk;
}

SoundChannel* freeChannel(SoundDevice& device) {
    size_t count = device.channels.size();
    for (size_t n = 0; n < count; ++n) {
        size_t i = (device.nextChannel + n) % count;
        if (device.channels[i].playing) continue;
        device.nextChannel = (i + 1) % count;
        return &device.channels[i];
    }
    return nullptr;
}

long long clipPositionMs(const SoundChannel& channel) {
    if (!channel.clip) return 0;
    return channel.cursor * 1000 / (static_cast<long long>(soundOutputRate) * channel.clip->rate);
}

} // namespace

int soundSystemCreate(SoundDevice** device) {
    if (!device) return soundErrorBadArgument;
    *device = new SoundDevice;
    (*device)->next = allDevices;
    allDevices = *device;
    return soundOk;
}

int soundSystemInit(SoundDevice* device, int channelCount) {
    if (!device || channelCount < 1 || channelCount > maxChannels) return soundErrorBadArgument;
    if (device->started) return soundErrorNotStarted;
    device->channels.resize(static_cast<size_t>(channelCount));
    for (SoundChannel& channel : device->channels)
        channel.device = device;
    device->output = chosenOutput;
    device->startUs = monotonicUs();
    device->started = true;
    if (device->output == soundOutputAuto) {
        device->sdlOpen = openAudio(*device);
        if (!device->sdlOpen) device->output = soundOutputSilentClock;
    }
    return soundOk;
}

int soundSystemUpdate(SoundDevice* device) {
    if (!device) return soundErrorBadArgument;
    device->counts.updates++;
    if (!device->started) return soundErrorNotStarted;
    { DeviceAccess bringsTheSilentClockUpToDate(*device); }
    // The audio thread plays what is decoded here, a second ahead of each stream's channel.
    refillStreams(*device);
    return soundOk;
}

int soundCreate(SoundDevice* device, const char* path, SoundMode mode, SoundClip** clip) {
    if (!device || !path || !clip) return soundErrorBadArgument;
    if (mode != soundModeDefault && mode != soundModeStream) return soundErrorBadArgument;
    if (!device->started) return soundErrorNotStarted;
    auto made = std::make_unique<SoundClip>();
    int result = openClip(path, mode, *made);
    if (result != soundOk) return result;
    *clip = made.get();
    device->clips.push_back(std::move(made));
    return soundOk;
}

int soundRelease(SoundDevice* device, SoundClip* clip) {
    if (!device || !clip) return soundErrorBadArgument;
    auto held =
        std::find_if(device->clips.begin(), device->clips.end(),
                     [clip](const std::unique_ptr<SoundClip>& c) { return c.get() == clip; });
    if (held == device->clips.end()) return soundErrorBadArgument;
    {
        DeviceAccess access(*device);
        for (SoundChannel& channel : device->channels)
            if (channel.clip == clip) {
                channel.clip = nullptr;
                channel.playing = false;
            }
    }
    if (clip->file) sf_close(clip->file);
    device->clips.erase(held);
    return soundOk;
}

int soundPlay(SoundDevice* device, SoundClip* clip, bool paused, SoundChannel** channel) {
    if (!device || !clip || !channel) return soundErrorBadArgument;
    if (!device->started) return soundErrorNotStarted;
    {
        DeviceAccess access(*device);
        SoundChannel* chosen = freeChannel(*device);
        if (!chosen) return soundErrorNoFreeChannel;
        // A stream has one decoder, so it can only feed one channel: the newest play takes it.
        if (clip->stream && clip->owner && clip->owner->clip == clip) clip->owner->playing = false;
        if (clip->stream) clip->owner = chosen;
        chosen->clip = clip;
        chosen->cursor = 0;
        chosen->volume = 1.0f;
        chosen->paused = paused;
        chosen->playing = true;
        *channel = chosen;
    }
    if (clip->stream) refillStream(*device, *clip);
    return soundOk;
}

int soundChannelIsPlaying(SoundChannel* channel, bool* playing) {
    if (!channel || !playing) return soundErrorBadArgument;
    DeviceAccess access(countedCall(*channel));
    *playing = channel->playing;
    return soundOk;
}

int soundChannelGetPosition(SoundChannel* channel, unsigned* positionMs) {
    if (!channel || !positionMs) return soundErrorBadArgument;
    DeviceAccess access(countedCall(*channel));
    *positionMs = static_cast<unsigned>(clipPositionMs(*channel));
    return soundOk;
}

int soundChannelSetPosition(SoundChannel* channel, unsigned positionMs) {
    if (!channel) return soundErrorBadArgument;
    {
        DeviceAccess access(countedCall(*channel));
        if (!channel->clip) return soundOk;
        // Rounded up, so that reading the position back gives the milliseconds set.
        long long frame = (static_cast<long long>(positionMs) * channel->clip->rate + 999) / 1000;
        if (frame > channel->clip->frames) return soundErrorPosition;
        channel->cursor = frame * soundOutputRate;
    }
    // The stream's frames at the new place are decoded now, before the mix needs them.
    if (channel->clip->stream) refillStream(*channel->device, *channel->clip);
    return soundOk;
}

int soundChannelSetPaused(SoundChannel* channel, bool paused) {
    if (!channel) return soundErrorBadArgument;
    DeviceAccess access(countedCall(*channel));
    channel->paused = paused;
    return soundOk;
}

int soundChannelSetVolume(SoundChannel* channel, float volume) {
    if (!channel) return soundErrorBadArgument;
    DeviceAccess access(countedCall(*channel));
    channel->volume = std::clamp(volume, 0.0f, 1.0f);
    return soundOk;
}

int soundChannelGetPaused(SoundChannel* channel, bool* paused) {
    if (!channel || !paused) return soundErrorBadArgument;
    DeviceAccess access(*channel->device);
    *paused = channel->paused;
    return soundOk;
}

int soundChannelGetVolume(SoundChannel* channel, float* volume) {
    if (!channel || !volume) return soundErrorBadArgument;
    DeviceAccess access(*channel->device);
    *volume = channel->volume;
    return soundOk;
}

void soundChooseOutput(SoundOutput output) {
    chosenOutput = output;
}

bool soundDeviceIsSilent(SoundDevice* device) {
    return !device || !device->sdlOpen;
}

int soundDeviceAdvance(SoundDevice* device, int milliseconds) {
    if (!device || milliseconds < 0) return soundErrorBadArgument;
    if (!device->started) return soundErrorNotStarted;
    if (device->output != soundOutputSilentManual) return soundErrorBadArgument;
    long long due =
        milliseconds * static_cast<long long>(soundOutputRate) + device->manualRemainder;
    device->manualRemainder = due % 1000;
    mixOnMainThread(*device, due / 1000, nullptr);
    return soundOk;
}

int soundDeviceMix(SoundDevice* device, int frames, short* out) {
    if (!device || frames < 0) return soundErrorBadArgument;
    if (!device->started) return soundErrorNotStarted;
    if (device->output != soundOutputSilentManual) return soundErrorBadArgument;
    mixOnMainThread(*device, frames, out);
    return soundOk;
}

SoundDeviceCounts soundDeviceCounts(SoundDevice* device) {
    return device ? device->counts : SoundDeviceCounts{0, 0};
}

} // namespace taupier::platform
