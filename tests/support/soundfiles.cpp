/*
 * Turns float samples into a sound file through libsndfile. writeTone computes a sine wave and
 * hands it to writeSoundFile, whose gtest checks mark the running test as failed.
 */
#include "soundfiles.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>

void writeSoundFile(const std::string& path, int format, int rate, int channels,
                    const std::vector<float>& samples) {
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    // A frame is one sample per channel, so 6 samples in 2 channels make 3 frames.
    sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
    EXPECT_EQ(sf_writef_float(file, samples.data(), frames), frames);
    sf_close(file);
}

void writeTone(const std::string& path, int rate, int milliseconds) {
    // Multiplied before dividing: 22050 Hz for 10 ms gives 220 samples, the half cut off.
    std::vector<float> samples(static_cast<size_t>(rate) * milliseconds / 1000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.3f * std::sin(2.0f * 3.14159265f * 440.0f * i / rate);
    writeSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, rate, 1, samples);
}
