#include "startup.h"

#include "graphics.h"
#include "nativewin.h"
#include "shell.h"

namespace taupier {

void initFramework(void (*startSound)()) {
    initInputAndClock();
    resetNativeWindow();
    if (startSound) startSound();
    resetGlyphAtlases();
}

} // namespace taupier
