// The text module's cost per call against the least the same job takes: a line of the game drawn
// by printText against a bare glCallLists of its bytes over the font's lists, measured by
// textWidth against a bare sum of its advances; and a line beyond Latin-1 drawn and measured.
#include "text.h"

#include <GL/freeglut.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

using namespace taupier;

namespace {
Font font;
const std::string gameLine = "Temps restant = 120";
const std::string beyondLatin1 = "\xC3\x89t\xC3\xA9 \xC3\xA0 No\xC3\xABl \xE2\x80\x94 d\xC3\xA9j"
                                 "\xC3\xA0 vu ? \xC5\x92uvre, \xC3\xBF";

void openWindow(int& argc, char** argv) {
    if (chdir(TAUPIER_SOURCE_DIR) != 0) std::abort();
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
    glutInitWindowSize(1024, 768);
    glutCreateWindow("text benchmark");
    buildFont(font, "Images/arial.ttf", 21);
    // Every glyph drawn once: the first drawing's uploads are not what is measured.
    printText(font, 0, 0, gameLine + beyondLatin1, 1);
    glFinish();
}

// The driver queues the drawing; it is made to finish now and then, inside the measured time.
void finishNow(const benchmark::State& state) {
    if (state.iterations() % 256 == 0) glFinish();
}

void printTextOfAGameLine(benchmark::State& state) {
    for (auto _ : state) {
        printText(font, 40, 300, gameLine, 1);
        finishNow(state);
    }
    glFinish();
}

void bareListsOfAGameLine(benchmark::State& state) {
    glEnable(GL_TEXTURE_2D);
    glListBase(font.listBase);
    for (auto _ : state) {
        glPushMatrix();
        glTranslatef(40, 300, 0);
        glCallLists(static_cast<GLsizei>(gameLine.size()), GL_UNSIGNED_BYTE, gameLine.data());
        glPopMatrix();
        finishNow(state);
    }
    glFinish();
}

void printTextBeyondLatin1(benchmark::State& state) {
    for (auto _ : state) {
        printText(font, 40, 300, beyondLatin1, 1);
        finishNow(state);
    }
    glFinish();
}

void textWidthOfAGameLine(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(textWidth(font, gameLine, 1));
}

void bareAdvanceSumOfAGameLine(benchmark::State& state) {
    for (auto _ : state) {
        float sum = 0;
        for (unsigned char c : gameLine)
            sum += font.advances[c];
        benchmark::DoNotOptimize(sum);
    }
}

void textWidthBeyondLatin1(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(textWidth(font, beyondLatin1, 1));
}

void drawnTextBoxOfAGameLine(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(drawnTextBox(font, gameLine, 1));
}
} // namespace

BENCHMARK(printTextOfAGameLine)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(bareListsOfAGameLine)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(printTextBeyondLatin1)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(textWidthOfAGameLine);
BENCHMARK(bareAdvanceSumOfAGameLine);
BENCHMARK(textWidthBeyondLatin1);
BENCHMARK(drawnTextBoxOfAGameLine);

int main(int argc, char** argv) {
    openWindow(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    releaseFont(font);
}
