// The one rule every reader of a named file keeps: it reads regular files only. The first byte
// chooses what stands at the path (a regular file holding the rest of the input, a FIFO that
// nothing writes to, a folder, a link to a device without end); every reader then meets it. A
// reader that waits, reads the device or gives back other bytes fails the run.
#include "files.h"
#include "graphics.h"
#include "scratchfolder.h"
#include "util.h"

#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <functional>

using namespace taupier;

namespace {
enum Kind { regular, fifo, folder, deviceLink, kinds };

// The path, emptied of what an earlier input left there, made into the chosen kind.
std::string entryOfKind(Kind kind, const uint8_t* data, size_t size) {
    std::string path = scratchPath("entry.png");
    unlink(path.c_str());
    rmdir(path.c_str());
    if (kind == regular) return scratchFile("entry.png", data, size);
    bool made = kind == fifo     ? mkfifo(path.c_str(), 0600) == 0
                : kind == folder ? mkdir(path.c_str(), 0700) == 0
                                 : symlink("/dev/zero", path.c_str()) == 0;
    if (!made) std::abort();
    return path;
}

// The message a fatal reader stops with, or empty text when it returned.
std::string refusal(const std::function<void()>& read) {
    try {
        read();
    } catch (const FatalErrorThrown& stop) {
        return stop.message;
    }
    return "";
}

void checkRefused(const std::string& path) {
    std::string expected = path + ": not a regular file";
    InputFile in;
    if (readWholeFile(in, path) || in.data) std::abort();
    if (copyFile(path, scratchPath("copy"))) std::abort();
    TextBuffer text;
    if (refusal([&] { loadTextBuffer(text, path); }) != expected) std::abort();
    if (refusal([&] { readValue(path, "key"); }) != expected) std::abort();
    if (refusal([&] { decodeTextureFile(path, false, pictureBudgetSide); }) != expected)
        std::abort();
}

void checkRead(const std::string& path, const uint8_t* data, size_t size) {
    InputFile in;
    int count = -1;
    if (!readWholeFile(in, path, &count) || count != static_cast<int>(size) ||
        std::memcmp(in.data, data, size) != 0)
        std::abort();
    std::free(in.data);
    std::string copy = scratchPath("copy");
    if (!copyFile(path, copy)) std::abort();
    InputFile copied;
    if (!readWholeFile(copied, copy, &count) || count != static_cast<int>(size) ||
        std::memcmp(copied.data, data, size) != 0)
        std::abort();
    std::free(copied.data);
    TextBuffer text;
    loadTextBuffer(text, path);
    if (text.length != static_cast<int>(size) || std::memcmp(text.data, data, size) != 0)
        std::abort();
    std::free(text.data);
    // The picture reader may refuse the bytes, but only for what they hold.
    std::string stop = refusal([&] {
        DecodedPicture picture = decodeTextureFile(path, false, pictureBudgetSide);
        if (picture.width <= 0 || picture.height <= 0 || picture.width > pictureBudgetSide ||
            picture.height > pictureBudgetSide)
            std::abort();
        freeDecodedPicture(picture);
    });
    if (stop == path + ": not a regular file") std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Kind kind = static_cast<Kind>(data[0] % kinds);
    std::string path = entryOfKind(kind, data + 1, size - 1);
    if (kind == regular)
        checkRead(path, data + 1, size - 1);
    else
        checkRefused(path);
    return 0;
}
