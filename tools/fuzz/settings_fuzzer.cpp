// The kept settings read from arbitrary files: whatever the bytes, the game starts with settings
// inside the set-up's ranges, and a refused file leaves the first values whole.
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
    const GameState first;
    bool untouched = game.columns == first.columns && game.rows == first.rows &&
                     game.lives == first.lives && game.timeLimit == first.timeLimit;
    if (!inRange || (!read && !untouched)) std::abort();
    return 0;
}
