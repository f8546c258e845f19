// The camera's saved-form reader on arbitrary files: forms are read one after the other until
// the file runs out, each then shown through the readouts that print its numbers.
#include "files.h"
#include "memoryfile.h"
#include "view3d.h"

using namespace taupier;

namespace {
constexpr int maxForms = 64;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = memoryFile(data, size);
    InputFile file;
    if (!openInput(file, path)) return 0;
    Camera cam;
    for (int form = 0; form < maxForms && loadCamera(cam, file) == 1; ++form) {
        cameraScaleLabel(cam);
        cameraLabel(cam);
        cameraStateText(cam);
    }
    closeInput(file);
    return 0;
}
