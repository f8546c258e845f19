// What the X server shows of the current GL window.
#pragma once
#include <cstdint>

// A hash of the window's pixels as the X server shows them; 0 when they cannot be read.
uint64_t shownPictureHash();
