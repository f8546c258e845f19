#include "folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace taupier::platform {

std::string systemPath(const std::string& path) {
    if (path.find('\\') == std::string::npos) return path;
    // Part by part between slashes: a part naming an entry that is there keeps its backslashes
    // as bytes of that name (a listed name can always be reached again); any other part has
    // them as separators, the desktop system's way of writing a path.
    std::string resolved;
    for (size_t start = 0;;) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? slash : slash - start);
        struct stat info;
        if (part.find('\\') != std::string::npos && lstat((resolved + part).c_str(), &info) != 0)
            std::replace(part.begin(), part.end(), '\\', '/');
        resolved += part;
        if (slash == std::string::npos) return resolved;
        resolved += '/';
        start = slash + 1;
    }
}

bool makeFolder(const std::string& path) {
    return mkdir(systemPath(path).c_str(), 0777) == 0;
}

bool removeEmptyFolder(const std::string& path) {
    return rmdir(systemPath(path).c_str()) == 0;
}

std::string currentDirectory() {
    // The buffer grows until the whole path fits, however deep the folder is.
    std::vector<char> buffer(256);
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return "";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

bool wildcardMatch(const std::string& pattern, const std::string& name) {
    if (pattern == "*.*") return true; // the desktop system's spelling of "every name"
    // Greedy scan that backs up to the last star: linear in practice, never exponential.
    size_t p = 0, n = 0, star = std::string::npos, resume = 0;
    while (n < name.size()) {
        // A star is a star before it is a byte: one in the name as well must not be taken as
        // the pattern's star matched, which would leave no place to back up to.
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool findFirstFile(FileSearch& search, const std::string& pattern, FoundFile& found) {
    findClose(search);
    std::string path = systemPath(pattern);
    size_t slash = path.rfind('/');
    search.folder = slash == std::string::npos ? "." : path.substr(0, slash);
    if (slash == 0) search.folder = "/";
    search.pattern = slash == std::string::npos ? path : path.substr(slash + 1);
    search.stream = opendir(search.folder.c_str());
    if (!search.stream) return false;
    if (findNextFile(search, found)) return true;
    findClose(search);
    return false;
}

bool findNextFile(FileSearch& search, FoundFile& found) {
    if (!search.stream) return false;
    while (dirent* entry = readdir(search.stream)) {
        if (!wildcardMatch(search.pattern, entry->d_name)) continue;
        struct stat info;
        std::string path = search.folder + "/" + entry->d_name;
        found.name = entry->d_name;
        found.isFolder = stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        return true;
    }
    return false;
}

void findClose(FileSearch& search) {
    if (!search.stream) return;
    closedir(search.stream);
    search.stream = nullptr;
}

} // namespace taupier::platform
