// Folder services of the desktop system on POSIX: folder creation and removal, the current
// folder, and a wildcard search by folder entries. Paths may use slashes or backslashes.
#pragma once
#include <dirent.h>

#include <string>

namespace taupier::platform {

// One entry found by a wildcard search.
struct FoundFile {
    std::string name;      // the entry's name, without its folder
    bool isFolder = false; // the entry is a folder (symbolic links followed)
};

// An open wildcard search: the folder's entry stream and the name pattern.
struct FileSearch {
    DIR* stream = nullptr; // null while closed
    std::string folder;    // the folder searched, "." for the current one
    std::string pattern;   // the name part of the pattern
};

// The path as the file system wants it: a backslash separates folders, except inside a part
// (between slashes) that names an entry which is there, whose name then holds it.
std::string systemPath(const std::string& path);
// Creates the path's last folder with the default permissions; false when it cannot.
bool makeFolder(const std::string& path);
// Removes the folder, which must be empty; false when it cannot.
bool removeEmptyFolder(const std::string& path);
// The whole current directory; empty text when it cannot be read.
std::string currentDirectory();
// Whether the name matches the pattern: * any bytes, ? one byte, case-sensitive; *.* any name.
bool wildcardMatch(const std::string& pattern, const std::string& name);
// Searches the pattern's folder for its name part and fills in the first; false, closed, if none.
bool findFirstFile(FileSearch& search, const std::string& pattern, FoundFile& found);
// Fills in the next matching entry; false when there is none left.
bool findNextFile(FileSearch& search, FoundFile& found);
// Ends the search if it is open.
void findClose(FileSearch& search);

} // namespace taupier::platform
