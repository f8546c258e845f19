/*
 * Rewrites one memfd, created once per process, so a path returned earlier leads to the newest
 * input too.
 */
#include "memoryfile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

std::string memoryFile(const uint8_t* data, size_t size) {
    static int fd = memfd_create("taupier-fuzz-input", 0);
    if (fd < 0) std::abort();
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();
    return "/proc/self/fd/" + std::to_string(fd);
}
