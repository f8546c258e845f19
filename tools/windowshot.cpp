// Writes an X window's picture as a binary PPM image: windowshot WINDOW-ID FILE.ppm
// (for the screenshot scripts, on machines without ImageMagick).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WINDOW-ID FILE.ppm\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "windowshot: no X display\n");
        return 1;
    }
    // Base 0 accepts both decimal and 0x-prefixed IDs: 0x1a and 26 name the same window.
    Window window = std::strtoul(argv[1], nullptr, 0);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return 1;
    // The window has to be mapped and within the screen, or the X server answers with a BadMatch
    // error instead of a picture.
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return 1;
    FILE* out = std::fopen(argv[2], "wb");
    if (!out) return 1;
    // After this text header a binary PPM holds bare RGB triples, top row first and without row
    // padding, which is the order the loops write.
    std::fprintf(out, "P6\n%d %d\n255\n", attributes.width, attributes.height);
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x) {
            // Counts on red, green and blue standing in bits 16-23, 8-15 and 0-7; each cast keeps
            // the low eight bits, so 0x336699 is written as 0x33, 0x66, 0x99.
            unsigned long p = XGetPixel(image, x, y);
            unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16),
                                    static_cast<unsigned char>(p >> 8),
                                    static_cast<unsigned char>(p)};
            std::fwrite(rgb, 1, 3, out);
        }
    std::fclose(out);
    XDestroyImage(image);
    XCloseDisplay(display);
    return 0;
}
