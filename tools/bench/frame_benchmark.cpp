// One frame of a running 15 x 13 game, drawn in the real window: half the board uncovered with
// its counts, shovels on a quarter of the cells, the pointer over a covered cell.
#include "game.h"
#include "platform.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

using namespace taupier::platform;

namespace {
void prepareGame() {
    if (chdir(TAUPIER_SOURCE_DIR) != 0) std::abort();
    createWindow(app, 1024, 768, "02-Taupier benchmark");
    onReshape(1024, 768);
    loadAssets();
    setScene(drawScene);
    game.columns = 15;
    game.rows = 13;
    game.timeLimit = 1e9f;
    newGame();
    for (int i = 0; i < game.columns; ++i)
        for (int j = 0; j < game.rows; ++j) {
            game.revealed[i][j] = (i + j) % 2;
            game.shovel[i][j] = (i * j) % 4 == 1;
        }
    game.uncoverCount = 1;
    onMouseMotion(60, 768 - 200);
}

void frameOfALargeGame(benchmark::State& state) {
    for (auto _ : state)
        onDisplay();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK(frameOfALargeGame)->MeasureProcessCPUTime()->UseRealTime()->MinTime(3);

int main(int argc, char** argv) {
    prepareGame();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
}
