#include "startup.h"

#include "graphics.h"
#include "nativewin.h"
#include "shell.h"

void initFramework(void (*startSound)()) {
    initInputAndClock();
    resetNativeWindow();
    if (startSound) startSound();
    resetGlyphAtlases();
}
