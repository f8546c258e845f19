/* Preloaded into a program under measurement, after the swap counter: counts the heap blocks it
 * takes (malloc, calloc, realloc and the aligned forms, on every thread) and, apart, those taken
 * through C++'s operator new, which the driver (C) does not use; keeps, in the file named by
 * TAUPIER_MALLOC_LOG, the frame count and both counts so far at the end of each frame (each
 * redisplay request, made once a frame whether or not it swapped), so that the blocks a frame
 * takes can be told from the start-up's. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdatomic.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* block, size_t size);
extern void* __libc_memalign(size_t alignment, size_t size);
extern void __libc_free(void* block);

static atomic_llong blocks = 0;
static atomic_llong newBlocks = 0;
static long long frames = 0;
static int logFile = -2;

void* malloc(size_t size) {
    atomic_fetch_add_explicit(&blocks, 1, memory_order_relaxed);
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
    atomic_fetch_add_explicit(&blocks, 1, memory_order_relaxed);
    return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) {
    atomic_fetch_add_explicit(&blocks, 1, memory_order_relaxed);
    return __libc_realloc(block, size);
}

void* memalign(size_t alignment, size_t size) {
    atomic_fetch_add_explicit(&blocks, 1, memory_order_relaxed);
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
    return memalign(alignment, size);
}

int posix_memalign(void** block, size_t alignment, size_t size) {
    *block = memalign(alignment, size);
    return *block ? 0 : 12; /* ENOMEM */
}

void free(void* block) {
    __libc_free(block);
}

/* operator new(size_t) and operator new[](size_t); a benchmark has no use for bad_alloc. */
static void* newBlock(size_t size) {
    atomic_fetch_add_explicit(&newBlocks, 1, memory_order_relaxed);
    void* block = malloc(size ? size : 1);
    if (!block) abort();
    return block;
}

void* _Znwm(size_t size) {
    return newBlock(size);
}

void* _Znam(size_t size) {
    return newBlock(size);
}

void glutPostRedisplay(void) {
    static void (*real)(void) = 0;
    if (!real) real = (void (*)(void))dlsym(RTLD_NEXT, "glutPostRedisplay");
    real();
    if (logFile == -2) {
        const char* path = getenv("TAUPIER_MALLOC_LOG");
        logFile = path ? open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
    }
    ++frames;
    if (logFile >= 0) {
        char line[96];
        int length = snprintf(line, sizeof line, "%lld %lld %lld\n", frames,
                              atomic_load_explicit(&blocks, memory_order_relaxed),
                              atomic_load_explicit(&newBlocks, memory_order_relaxed));
        if (pwrite(logFile, line, (size_t)length, 0) < 0) logFile = -1;
    }
}
