/* Preloaded into a program under measurement: counts its buffer swaps (the pictures it shows)
 * and its frames (its redisplay requests, one a frame whether or not the frame swapped) and keeps,
 * in the file named by TAUPIER_SWAP_LOG, the monotonic time of the first swap, the swap count and
 * the frame count, so that the game and the bare window are timed by the same means. A program
 * that never asks GLUT for a redisplay (one with a loop of its own, as the native window's) draws
 * every frame: its frames are its swaps. */
#define _GNU_SOURCE
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static long long firstSwapNs = 0;
static long long swaps = 0;
static long long redisplays = 0;
static int logFile = -2;

static void writeLog(void) {
    if (logFile == -2) {
        const char* path = getenv("TAUPIER_SWAP_LOG");
        logFile = path ? open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
    }
    if (logFile >= 0) {
        char line[96];
        long long frames = redisplays ? redisplays : swaps;
        int length = snprintf(line, sizeof line, "%lld %lld %lld\n", firstSwapNs, swaps, frames);
        if (pwrite(logFile, line, (size_t)length, 0) < 0) logFile = -1;
    }
}

void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    static void (*real)(Display*, GLXDrawable) = 0;
    if (!real) real = (void (*)(Display*, GLXDrawable))dlsym(RTLD_NEXT, "glXSwapBuffers");
    real(display, drawable);
    if (!firstSwapNs) {
        struct timespec t;
        clock_gettime(CLOCK_MONOTONIC, &t);
        firstSwapNs = (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
    }
    ++swaps;
    writeLog();
}

void glutPostRedisplay(void) {
    static void (*real)(void) = 0;
    if (!real) real = (void (*)(void))dlsym(RTLD_NEXT, "glutPostRedisplay");
    real();
    ++redisplays;
    writeLog();
}
