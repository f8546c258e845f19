// The gallery's settings reader on arbitrary gallery.ini files: every line checked, told about
// when it is ignored, and the settings it leaves printed.
#include "gallery.h"
#include "scratchfolder.h"

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The gallery reads its settings from its working folder.
    static const bool entered = chdir(scratchPath("").c_str()) == 0;
    if (!entered) return 0;
    scratchFile(settingsFile, data, size);
    settingsText(loadSettings());
    return 0;
}
