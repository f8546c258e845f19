// Plays a segment of a sound file with a fade-out, then exits:
//   playsegment FILE [START_MS END_MS FADE_MS]    (defaults: 0 3000 1000)
// Without an audio device the segment runs silently in real time all the same.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <taupier/sound.h>

using namespace taupier;

int main(int argc, char** argv) {
    if (argc != 2 && argc != 5) {
        std::fprintf(stderr, "usage: %s FILE [START_MS END_MS FADE_MS]\n", argv[0]);
        return 2;
    }
    int start = argc == 5 ? std::atoi(argv[2]) : 0;
    int end = argc == 5 ? std::atoi(argv[3]) : 3000;
    int fade = argc == 5 ? std::atoi(argv[4]) : 1000;
    const int slot = 0;
    initSound();
    loadStream(soundSystem, argv[1], slot);
    playSegment(soundSystem, slot, start, end);
    soundSystem.fadeLength[slot] = fade;
    std::printf("%s: %d to %d ms, fading over the last %d ms%s\n", argv[1], start, end, fade,
                soundDeviceIsSilent(soundSystem.system) ? " (no audio device: silent)" : "");
    // The game's frame loop, at about 100 frames a second, until the segment has ended or the
    // sound has run out before its end, where its channel waits paused.
    bool paused = false;
    while (soundSystem.segmentEnd[slot] != 0 && !paused) {
        updateSound(soundSystem);
        checkSoundResult(soundChannelGetPaused(channels[slot], &paused));
        usleep(10 * 1000);
    }
    unsigned position = 0;
    checkSoundResult(soundChannelGetPosition(channels[slot], &position));
    std::printf("stopped at %u ms\n", position);
    return 0;
}
