// Sound files made on the spot for the sound tests.
#pragma once
#include <string>
#include <vector>

// Writes interleaved samples (-1 to 1) in a libsndfile format such as SF_FORMAT_WAV |
// SF_FORMAT_PCM_16.
void writeSoundFile(const std::string& path, int format, int rate, int channels,
                    const std::vector<float>& samples);
// A mono 16-bit WAV of the given length holding a 440 Hz tone.
void writeTone(const std::string& path, int rate, int milliseconds);
