// Message boxes: the text on the standard error and in a small X window with an OK button.
#include "win32window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace taupier::platform {

namespace {
// Pixel measures: the text and button positions are relative to the box, and textY is the
// baseline, not the top of the letters.
struct MessageBoxLayout {
    int width, height;
    int textX, textY;
    int buttonX, buttonY, buttonWidth, buttonHeight;
};

// The text is measured as a single line, and the box is never narrower than the button and its
// margins. With ascent 11, descent 2 and a text 200 wide, the box is 240 by 93, the baseline at 31
// and the button at 80, 53.
MessageBoxLayout layoutFor(XFontStruct* font, const char* text) {
    constexpr int margin = 20, buttonWidth = 80, buttonHeight = 26;
    int lineHeight = font->ascent + font->descent;
    int textWidth = XTextWidth(font, text, static_cast<int>(std::strlen(text)));
    MessageBoxLayout layout;
    layout.width = std::max(textWidth, buttonWidth) + 2 * margin;
    layout.textX = margin;
    layout.textY = margin + font->ascent;
    layout.buttonWidth = buttonWidth;
    layout.buttonHeight = buttonHeight;
    layout.buttonX = (layout.width - buttonWidth) / 2;
    layout.buttonY = margin + lineHeight + margin;
    layout.height = layout.buttonY + buttonHeight + margin / 2 + 4;
    return layout;
}

// Shows the text with an OK button on a connection of its own and waits for the button, Return,
// Escape or the window manager's close request.
void runMessageBox(Display* display, const char* text, const char* caption) {
    XFontStruct* font = XLoadQueryFont(display, "fixed");
    // Without the font no window appears; the caller has already written the text to the standard
    // error.
    if (!font) return;
    MessageBoxLayout layout = layoutFor(font, text);
    int screen = DefaultScreen(display);
    unsigned long black = BlackPixel(display, screen), white = WhitePixel(display, screen);
    Window box = XCreateSimpleWindow(display, RootWindow(display, screen), 100, 100,
                                     static_cast<unsigned>(layout.width),
                                     static_cast<unsigned>(layout.height), 1, black, white);
    Window button = XCreateSimpleWindow(
        display, box, layout.buttonX, layout.buttonY, static_cast<unsigned>(layout.buttonWidth),
        static_cast<unsigned>(layout.buttonHeight), 1, black, white);
    XStoreName(display, box, caption);
    XStoreName(display, button, "OK");
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    // Having announced this protocol, the box gets a close request as a ClientMessage, which needs
    // no event mask, instead of having its connection cut by the window manager.
    XSetWMProtocols(display, box, &deleteWindow, 1);
    // Keys are selected on the box alone: the button does not ask for them, so a key press over it
    // passes up to its parent.
    XSelectInput(display, box, ExposureMask | KeyPressMask);
    XSelectInput(display, button, ExposureMask | ButtonPressMask | ButtonReleaseMask);
    GC gc = XCreateGC(display, box, 0, nullptr);
    XSetFont(display, gc, font->fid);
    XSetForeground(display, gc, black);
    XMapWindow(display, button);
    XMapRaised(display, box);
    bool pressed = false, done = false;
    while (!done) {
        XEvent event;
        XNextEvent(display, &event);
        // The server need not keep a window's contents, so the text and label are drawn at each
        // Expose, the first one included.
        if (event.type == Expose && event.xexpose.window == box) {
            XDrawString(display, box, gc, layout.textX, layout.textY, text,
                        static_cast<int>(std::strlen(text)));
        } else if (event.type == Expose) {
            int okWidth = XTextWidth(font, "OK", 2);
            XDrawString(display, button, gc, (layout.buttonWidth - okWidth) / 2,
                        (layout.buttonHeight + font->ascent - font->descent) / 2, "OK", 2);
        } else if (event.type == ButtonPress) {
            // Only the button window selects presses, so this one is on it. The press grabs the
            // pointer, so the release is reported to the button too, even from outside it.
            pressed = true;
        } else if (event.type == ButtonRelease) {
            // A release off the button cancels the press, as with any push button.
            done = pressed && event.xbutton.x >= 0 && event.xbutton.y >= 0 &&
                   event.xbutton.x < layout.buttonWidth && event.xbutton.y < layout.buttonHeight;
            pressed = false;
        } else if (event.type == KeyPress) {
            KeySym symbol = XLookupKeysym(&event.xkey, 0);
            done = symbol == XK_Return || symbol == XK_KP_Enter || symbol == XK_Escape ||
                   symbol == XK_space;
        } else if (event.type == ClientMessage) {
            done = static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow;
        }
    }
    XFreeGC(display, gc);
    // Destroying the box destroys the button inside it as well.
    XDestroyWindow(display, box);
    XFreeFont(display, font);
}
} // namespace

// Blocks until the box is closed. The owner window and the type flags are ignored, and the answer
// is IDOK however the box was closed, or if no display could be opened. Null strings become empty
// ones before they are printed and measured.
int MessageBoxA(HWND, const char* text, const char* caption, UINT) {
    text = text ? text : "";
    caption = caption ? caption : "";
    std::fprintf(stderr, "%s: %s\n", caption, text);
    if (Display* display = XOpenDisplay(nullptr)) {
        runMessageBox(display, text, caption);
        XCloseDisplay(display);
    }
    return IDOK;
}

} // namespace taupier::platform
