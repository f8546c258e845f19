#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "files.h"
#include "folders.h"
#include "text.h"
#include "util.h"

namespace {
const size_t fixedFieldSize = 100;
const int sizedTextLimit = 1000;

// Calls visit with the name of every entry of the folder; nothing when it cannot be opened.
template <typename Visit> void eachEntry(const std::string& folder, Visit visit) {
    DIR* stream = opendir(systemPath(folder).c_str());
    if (!stream) return;
    while (dirent* entry = readdir(stream))
        visit(std::string(entry->d_name));
    closedir(stream);
}

bool readExactly(InputFile& file, void* bytes, size_t count) {
    return file.stream && std::fread(bytes, 1, count, file.stream) == count;
}

std::string beforeZero(const char* bytes, size_t count) {
    const void* zero = std::memchr(bytes, 0, count);
    return std::string(bytes, zero ? static_cast<const char*>(zero) - bytes : count);
}
} // namespace

bool createFolder(const std::string& path) {
    return makeFolder(path);
}

bool removeFolder(const std::string& path) {
    return removeEmptyFolder(path);
}

std::string currentFolder() {
    return currentDirectory();
}

void listFolders(const std::string& folder, std::vector<std::string>& names, bool dotNames) {
    eachEntry(folder, [&](const std::string& name) {
        if (!fileExtension(name).empty()) return;
        if (!dotNames && name[0] == '.') return;
        names.push_back(name);
    });
}

void listFiles(const std::string& folder, std::vector<std::string>& names,
               const std::string& extension, bool anyEntry) {
    eachEntry(folder, [&](const std::string& name) {
        if (name.empty()) return;
        std::string own = fileExtension(name);
        if (!anyEntry && own.empty()) return;
        if (!extension.empty() && own != extension) return;
        names.push_back(name);
    });
}

void findFiles(const std::string& pattern, std::vector<std::string>& names, bool withFolders,
               bool withFolderPart) {
    std::string prefix = folderPart(pattern, false);
    if (pattern.find_first_of("/\\") != std::string::npos) prefix += "/";
    FileSearch search;
    FoundFile found;
    for (bool more = findFirstFile(search, pattern, found); more;
         more = findNextFile(search, found))
        if (!found.isFolder || withFolders)
            names.push_back(withFolderPart ? prefix + found.name : found.name);
    findClose(search);
}

bool readWholeFile(InputFile& file, const std::string& path, int* bytesRead) {
    if (!openInput(file, systemPath(path))) return false;
    int size = fileSize(systemPath(path));
    size_t wanted = size > 0 ? static_cast<size_t>(size) : 0;
    file.data = static_cast<char*>(std::malloc(wanted > 0 ? wanted : 1));
    if (!file.data) {
        closeInput(file);
        return false;
    }
    // A file that shrank since its size was taken gives what is there, and says how much.
    size_t got = std::fread(file.data, 1, wanted, file.stream);
    if (bytesRead) *bytesRead = static_cast<int>(got);
    closeInput(file);
    return true;
}

bool copyFile(const std::string& source, const std::string& destination) {
    if (!fileExists(systemPath(source))) return false;
    // The source is read whole before the destination is opened, so copying a file onto
    // itself keeps its bytes.
    InputFile in;
    int size = 0;
    if (!readWholeFile(in, source, &size)) return false;
    FILE* out = std::fopen(systemPath(destination).c_str(), "wb");
    bool copied = out != nullptr;
    if (out) {
        size_t wanted = static_cast<size_t>(size);
        copied = std::fwrite(in.data, 1, wanted, out) == wanted;
        copied = std::fclose(out) == 0 && copied;
    }
    std::free(in.data);
    return copied;
}

void renameFile(const std::string& oldPath, const std::string& newPath) {
    if (!fileExists(systemPath(oldPath))) fatalError("Error renaming " + oldPath);
    std::rename(systemPath(oldPath).c_str(), systemPath(newPath).c_str());
}

void deleteFile(const std::string& path) {
    if (!fileExists(systemPath(path))) fatalError("Error deleting " + path);
    std::remove(systemPath(path).c_str());
}

void deleteMatchingFiles(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    findFiles(folder + "/" + pattern, names, false, false);
    for (const std::string& name : names)
        deleteFile(folder + "/" + name);
}

bool writeFixedText(OutputFile& file, const std::string& text) {
    char field[fixedFieldSize] = {};
    std::string kept = beforeZero(text.data(), text.size());
    std::memcpy(field, kept.data(), std::min(kept.size(), fixedFieldSize - 1));
    if (file.stream) std::fwrite(field, 1, fixedFieldSize, file.stream);
    return true;
}

bool readFixedText(InputFile& file, std::string& text) {
    char field[fixedFieldSize];
    if (!readExactly(file, field, fixedFieldSize)) return false;
    text = beforeZero(field, fixedFieldSize);
    return true;
}

bool readSizedText(InputFile& file, std::string& text) {
    unsigned char length[4];
    if (!readExactly(file, length, 4)) return false;
    uint32_t bits = length[0] | length[1] << 8 | length[2] << 16 | uint32_t(length[3]) << 24;
    int32_t count = static_cast<int32_t>(bits);
    if (count < 0 || count >= sizedTextLimit) return false;
    char bytes[sizedTextLimit];
    if (!readExactly(file, bytes, static_cast<size_t>(count))) return false;
    text = beforeZero(bytes, static_cast<size_t>(count));
    return true;
}

bool writeFloatsText(OutputFile& file, const float* values, int count, bool sixDecimals,
                     bool newline) {
    for (int i = 0; i < count; ++i) {
        writeText(file, sixDecimals ? floatToText(values[i]) : floatToTextFixed2(values[i]), false);
        if (i + 1 < count) writeText(file, " ", false);
    }
    if (newline) writeNewlines(file, 1);
    return true;
}

bool writeIntText(OutputFile& file, int value, bool newline) {
    return writeText(file, intToText(value), newline);
}
