// Graphics resources: BMP files read into RGB pixels.
#pragma once
#include <string>

// Width and height from a BMP file's header (the height as a row count, also for top-down files).
void readBmpSize(const std::string& path, int& width, int& height);
// Reads a 24- or 32-bit uncompressed BMP into a malloc'd buffer of tightly packed RGB, top row
// first; every other kind of file ends the program with a message naming the file and the reason.
void readBmp(const std::string& path, unsigned char*& pixels, int& width, int& height,
             int pixelSize);
// Reverses the order of the rows, replacing the buffer by a new malloc'd one.
void flipRows(unsigned char*& pixels, int width, int height, int pixelSize);
