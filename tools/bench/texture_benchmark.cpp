// Reloading one 256 x 256 BMP into one Texture record, against the least a program can do for the
// same job: read the file, upload its pixels, give the previous texture back. The resident memory
// each run adds is its "residentGrowthMB" counter: 0 when nothing is left behind.
#include "graphics.h"
#include "shell.h"
#include "startup.h"
#include "testimages.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace taupier;

namespace {
constexpr int side = 256;
constexpr long bmpHeaderBytes = 54;
std::string picturePath;

double residentMB() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident * sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// Each run loads once before it measures, so that the allocators' first growth is not counted.
void reloadIntoOneRecord(benchmark::State& state) {
    Texture texture;
    loadTexture(texture, picturePath, false);
    double before = residentMB();
    for (auto _ : state)
        loadTexture(texture, picturePath, false);
    state.counters["residentGrowthMB"] = residentMB() - before;
    releaseTexture(texture);
}

// The pixels as the file holds them, bottom row first in BGR, uploaded as they are.
void bareUpload(std::vector<unsigned char>& pixels, GLuint& name) {
    FILE* file = std::fopen(picturePath.c_str(), "rb");
    if (!file || std::fseek(file, bmpHeaderBytes, SEEK_SET) != 0 ||
        std::fread(pixels.data(), 1, pixels.size(), file) != pixels.size())
        std::abort();
    std::fclose(file);
    if (name) glDeleteTextures(1, &name);
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, side, side, 0, GL_BGR, GL_UNSIGNED_BYTE, pixels.data());
}

void bareUploadAndDelete(benchmark::State& state) {
    std::vector<unsigned char> pixels(side * side * 3);
    GLuint name = 0;
    bareUpload(pixels, name);
    double before = residentMB();
    for (auto _ : state)
        bareUpload(pixels, name);
    state.counters["residentGrowthMB"] = residentMB() - before;
    glDeleteTextures(1, &name);
}
} // namespace

BENCHMARK(bareUploadAndDelete)->Iterations(300);
BENCHMARK(reloadIntoOneRecord)->Iterations(300);

int main(int argc, char** argv) {
    char folder[] = "/tmp/taupier-texture-bench-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    picturePath = std::string(folder) + "/picture.bmp";
    std::vector<Rgb> pixels(side * side);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = {static_cast<int>(i % 256), static_cast<int>(i / 256), 90};
    std::ofstream(picturePath, std::ios::binary) << bmpBytes(side, side, pixels);
    initFramework();
    createWindow(app, 64, 64, "texture benchmark");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::remove(picturePath.c_str());
    rmdir(folder);
}
