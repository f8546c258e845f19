// The console code page rewriting of the command runner on arbitrary files, into a second file
// and onto the source itself: one byte out for every character in (a UTF-8 sequence or a byte
// alone), plus one for each percent sign.
#include "files.h"
#include "scratchfolder.h"
#include "text.h"
#include "util.h"

#include <algorithm>
#include <cstdlib>

using namespace taupier;

namespace {
int convertedSize(const std::string& source, const std::string& destination) {
    convertToConsoleText(source, destination);
    InputFile file;
    int count = -1;
    if (!readWholeFile(file, destination, &count)) std::abort();
    std::free(file.data);
    return count;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string source = scratchFile("source.bat", data, size);
    std::string text(reinterpret_cast<const char*>(data), size);
    int expected = static_cast<int>(std::count(data, data + size, '%'));
    for (size_t at = 0; at < size; at += static_cast<size_t>(characterAt(text, at).length))
        ++expected;
    if (convertedSize(source, scratchPath("converted.bat")) != expected) std::abort();
    if (convertedSize(source, source) != expected) std::abort();
    return 0;
}
