// The kept settings read from arbitrary files: whatever the bytes, the game starts with settings
// inside the set-up's ranges, and reading the same bytes again gives the same set-up and verdict.
#include "game.h"
#include "memoryfile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = memoryFile(data, size);
    game = GameState();
    bool read = readSettings(path);
    bool inRange = game.columns >= 3 && game.columns <= maxColumns && game.rows >= 3 &&
                   game.rows <= maxRows && game.lives >= 1 && game.lives <= 5 &&
                   game.timeLimit >= 10 && static_cast<long>(game.timeLimit) % 10 == 0;
    const GameState once = game;
    game = GameState();
    bool again = readSettings(path);
    bool same = again == read && game.columns == once.columns && game.rows == once.rows &&
                game.lives == once.lives && game.timeLimit == once.timeLimit;
    if (!inRange || !same) std::abort();
    return 0;
}
