#include "nativewin.h"

namespace taupier {

// The record stands apart from the window code: a program's start-up resets it without carrying
// the window along.
NativeWindow nativeWindow;

void resetNativeWindow() {
    nativeWindow.savedWidth = 300;
}

} // namespace taupier
