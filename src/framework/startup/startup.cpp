#include "startup.h"

#include "nativewin.h"
#include "scene.h"
#include "shell.h"

void initFramework(void (*startSound)()) {
    initInputAndClock();
    resetNativeWindow();
    if (startSound) startSound();
    resetGlyphAtlases();
}
