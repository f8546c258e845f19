#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "files.h"
#include "folders.h"
#include "text.h"
#include "util.h"

namespace taupier {
using namespace platform;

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

// Writes all the bytes at the offset; false on any failure.
bool writeAt(int fd, const char* bytes, size_t count, off_t offset) {
    while (count > 0) {
        ssize_t put = pwrite(fd, bytes, count, offset);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        bytes += put;
        count -= static_cast<size_t>(put);
        offset += put;
    }
    return true;
}

// Copies the bytes from start to end in pieces with 64-bit offsets. Pieces of zeros are not
// written: the destination, fresh and empty, reads zeros there already, and stays as sparse as
// the source. False on a short read or a failed write.
bool copyRange(int in, int out, off_t start, off_t end, std::vector<char>& piece) {
    for (off_t at = start; at < end;) {
        size_t wanted = static_cast<size_t>(std::min<off_t>(end - at, piece.size()));
        ssize_t got = pread(in, piece.data(), wanted, at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        const char* bytes = piece.data();
        bool zeros = bytes[0] == 0 && std::memcmp(bytes, bytes + 1, got - 1) == 0;
        if (!zeros && !writeAt(out, bytes, static_cast<size_t>(got), at)) return false;
        at += got;
    }
    return true;
}

// The source's size bytes into the empty destination, the holes of a sparse source skipped.
bool copyContents(int in, int out, off_t size) {
    std::vector<char> piece(1 << 20);
    for (off_t at = 0; at < size;) {
        off_t data = lseek(in, at, SEEK_DATA);
        if (data < 0) data = errno == ENXIO ? size : at; // ENXIO: only a hole is left
        if (data >= size) break;
        off_t hole = lseek(in, data, SEEK_HOLE);
        if (hole < 0 || hole > size) hole = size;
        if (!copyRange(in, out, data, hole, piece)) return false;
        at = hole;
    }
    // The length, holes at the end included; a file that shrank meanwhile is a short read.
    struct stat now;
    return ftruncate(out, size) == 0 && fstat(in, &now) == 0 && now.st_size >= size;
}

// The copy of a regular file under a new name, which must not exist yet, with the old file's
// mode and times; the new name opened on out. False when a step failed.
bool copyUnder(FILE* in, int out, const struct stat& from) {
    const timespec times[2] = {from.st_atim, from.st_mtim};
    return copyContents(fileno(in), out, from.st_size) && fchmod(out, from.st_mode & 07777) == 0 &&
           futimens(out, times) == 0 && fsync(out) == 0;
}

// Moves the entry to another file system as mv does: a copy under the new name (a link is made
// anew), then the old name removed. An existing destination is kept, as is the old entry, and
// that is no failure; false, nothing left under the new name, when the move could not be made.
bool moveAcrossFileSystems(const std::string& from, const std::string& to) {
    struct stat info;
    if (lstat(from.c_str(), &info) != 0) return false;
    if (S_ISLNK(info.st_mode)) {
        std::vector<char> target(static_cast<size_t>(info.st_size) + 1);
        ssize_t length = readlink(from.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<size_t>(length) >= target.size()) return false;
        target[static_cast<size_t>(length)] = '\0';
        if (symlink(target.data(), to.c_str()) != 0) return errno == EEXIST;
    } else {
        FILE* in = S_ISREG(info.st_mode) ? openRegularFile(from) : nullptr;
        if (!in) return false;
        int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (out < 0) {
            std::fclose(in);
            return errno == EEXIST;
        }
        bool copied = copyUnder(in, out, info);
        copied = close(out) == 0 && copied;
        std::fclose(in);
        if (!copied) {
            unlink(to.c_str());
            return false;
        }
    }
    if (unlink(from.c_str()) == 0) return true;
    unlink(to.c_str()); // the old entry stays: the move did not happen
    return false;
}

// An existing destination makes the rename fail, both files kept. Where the file system cannot
// rename without replacing, a link under the new name (which refuses an existing one) and the
// removal of the old name do it; a folder, which takes no link, is renamed after a last look.
// Across file systems the entry is copied and the old one removed. False when the entry could
// not be moved to another file system.
bool renameWithoutReplacing(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EXDEV) return moveAcrossFileSystems(from, to);
    if (errno != EINVAL && errno != ENOSYS) return true;
    if (link(from.c_str(), to.c_str()) == 0) {
        unlink(from.c_str());
        return true;
    }
    if (errno == EXDEV) return moveAcrossFileSystems(from, to);
    struct stat info;
    if (errno == EPERM && lstat(to.c_str(), &info) != 0 && errno == ENOENT)
        std::rename(from.c_str(), to.c_str());
    return true;
}

// Whether there is an entry under the path itself: a link counts, whether or not it leads
// anywhere, and so does a file nobody may read.
bool entryThere(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// Deletes a file, a link or any other entry but a folder, which stays.
void deleteUnlessFolder(const std::string& path) {
    unlink(path.c_str());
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
    // The count the caller gets is an int: a larger file cannot be told whole.
    long long size = openFileSize(file.stream);
    if (size > INT_MAX) {
        closeInput(file);
        return false;
    }
    size_t wanted = static_cast<size_t>(size);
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
    FILE* in = openRegularFile(systemPath(source));
    if (!in) return false;
    std::string target = systemPath(destination);
    struct stat from, to;
    bool opened = fstat(fileno(in), &from) == 0;
    // Onto itself: truncating the destination would empty the source, whose bytes already stand.
    if (opened && stat(target.c_str(), &to) == 0 && to.st_dev == from.st_dev &&
        to.st_ino == from.st_ino) {
        std::fclose(in);
        return true;
    }
    // Without a reader at its other end a FIFO refuses at once instead of waiting for one.
    int out =
        opened ? open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666)
               : -1;
    bool copied = out >= 0 && fstat(out, &to) == 0 && S_ISREG(to.st_mode);
    bool written = copied && copyContents(fileno(in), out, from.st_size);
    if (out >= 0) written = close(out) == 0 && written;
    std::fclose(in);
    // A partial copy is no copy: what was written goes again.
    if (copied && !written) unlink(target.c_str());
    return written;
}

void renameFile(const std::string& oldPath, const std::string& newPath) {
    if (!fileExists(systemPath(oldPath)) ||
        !renameWithoutReplacing(systemPath(oldPath), systemPath(newPath)))
        fatalError("Error renaming " + oldPath);
}

void deleteFile(const std::string& path) {
    // As rm does: a link is removed even when it leads nowhere, a file even when it is unreadable.
    if (!entryThere(systemPath(path))) fatalError("Error deleting " + path);
    deleteUnlessFolder(systemPath(path));
}

void deleteMatchingFiles(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    findFiles(folder + "/" + pattern, names, false, false);
    // The names come from the folder itself: every byte of them, backslashes included, is
    // part of the name, so they are joined to the folder as they are.
    std::string base = systemPath(folder) + "/";
    for (const std::string& name : names) {
        if (!entryThere(base + name)) fatalError("Error deleting " + folder + "/" + name);
        deleteUnlessFolder(base + name);
    }
}

bool writeFixedText(OutputFile& file, const std::string& text) {
    char field[fixedFieldSize] = {};
    std::string kept = beforeZero(text.data(), text.size());
    std::memcpy(field, kept.data(), std::min(kept.size(), fixedFieldSize - 1));
    // A closed record writes nothing and says nothing, as it always did; a failed write says so.
    if (!file.stream) return true;
    return std::fwrite(field, 1, fixedFieldSize, file.stream) == fixedFieldSize &&
           !std::ferror(file.stream);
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
    // A closed record writes nothing and says nothing, as it always did; a failed write says so.
    bool written = true;
    for (int i = 0; i < count; ++i) {
        std::string text = sixDecimals ? floatToText(values[i]) : floatToTextFixed2(values[i]);
        written = writeText(file, text, false) && written;
        if (i + 1 < count) written = writeText(file, " ", false) && written;
    }
    if (newline) written = writeNewlines(file, 1) && written;
    return written || !file.stream;
}

bool writeIntText(OutputFile& file, int value, bool newline) {
    return writeText(file, intToText(value), newline);
}

} // namespace taupier
