// What the X server shows of the current GL window, apart from the test that uses it: Xlib's
// names clash with the framework's and the test framework's.
#include "shownpicture.h"

#include <GL/glx.h>

#include <cstring>

uint64_t shownPictureHash() {
    Display* display = glXGetCurrentDisplay();
    Window window = glXGetCurrentDrawable();
    XWindowAttributes attributes;
    if (!display || !window || !XGetWindowAttributes(display, window, &attributes)) return 0;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return 0;
    // FNV-1a over 64-bit words of each row's pixels, the padding at the rows' ends left out.
    uint64_t hash = 14695981039346656037ull;
    size_t rowBytes =
        static_cast<size_t>(image->width) * static_cast<size_t>(image->bits_per_pixel / 8);
    for (int y = 0; y < image->height; ++y) {
        const char* row =
            image->data + static_cast<size_t>(y) * static_cast<size_t>(image->bytes_per_line);
        for (size_t k = 0; k + 8 <= rowBytes; k += 8) {
            uint64_t word;
            std::memcpy(&word, row + k, 8);
            hash = (hash ^ word) * 1099511628211ull;
        }
    }
    XDestroyImage(image);
    return hash;
}
