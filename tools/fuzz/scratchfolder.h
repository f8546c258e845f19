// Fuzz input as a named file: for readers that also take a file's size or write beside it, each
// input goes into a real file of one scratch folder, made on first use and removed at exit.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Path of the named file in the scratch folder (which it makes on first use).
std::string scratchPath(const std::string& name);
// Replaces the named scratch file's content with the bytes; returns its path.
std::string scratchFile(const std::string& name, const uint8_t* data, size_t size);
