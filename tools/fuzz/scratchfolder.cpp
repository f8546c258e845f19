#include "scratchfolder.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {
std::string folder;

// The targets put files, FIFOs, links and empty folders there, which remove takes alike, so the
// folder empties with one pass.
void removeFolder() {
    if (DIR* stream = opendir(folder.c_str())) {
        while (dirent* entry = readdir(stream))
            if (entry->d_name[0] != '.') std::remove((folder + "/" + entry->d_name).c_str());
        closedir(stream);
    }
    rmdir(folder.c_str());
}
} // namespace

std::string scratchPath(const std::string& name) {
    if (folder.empty()) {
        // In memory where the system offers it: a disk file system may flush a file cut short
        // and rewritten at every close, which slows each run a hundredfold.
        std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/taupier-fuzz-XXXXXX";
        if (!mkdtemp(&pattern[0])) std::abort();
        folder = pattern;
        std::atexit(removeFolder);
    }
    return folder + "/" + name;
}

std::string scratchFile(const std::string& name, const uint8_t* data, size_t size) {
    std::string path = scratchPath(name);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) std::abort();
    return path;
}
