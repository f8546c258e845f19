// Fuzz input as a file: the readers under test take paths, so each input is written into one
// memory-backed file that is reached through /proc and leaves nothing on disk.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Replaces the memory file's content with the bytes; returns a path that opens it.
std::string memoryFile(const uint8_t* data, size_t size);
