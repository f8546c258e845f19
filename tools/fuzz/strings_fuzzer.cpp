// The string, path and number helpers on arbitrary texts: the first byte chooses the helper, the
// rest is its text (cut in two at the first zero byte where a helper takes two texts).
#include "files.h"
#include "text.h"
#include "util.h"

#include <cstring>

using namespace taupier;

namespace {
// Two texts out of one input: before and after its first zero byte.
void halves(const std::string& text, std::string& first, std::string& second) {
    // Without a zero byte, find gives npos, so the first text is the whole input and the second is
    // empty. Only the first zero cuts: "a,b\0,\0" gives "a,b" and a second text of a comma and a
    // zero byte.
    size_t zero = text.find('\0');
    first = text.substr(0, zero);
    second = zero == std::string::npos ? "" : text.substr(zero + 1);
}

// Reinterprets up to four leading bytes as the float's bits, so NaN and infinities can come out;
// bytes a short text lacks stay zero.
float floatOf(const std::string& text) {
    float value = 0;
    std::memcpy(&value, text.data(), text.size() < sizeof value ? text.size() : sizeof value);
    return value;
}

int intOf(const std::string& text) {
    int value = 0;
    std::memcpy(&value, text.data(), text.size() < sizeof value ? text.size() : sizeof value);
    return value;
}

void runHelper(uint8_t choice, std::string text) {
    std::string a, b;
    std::vector<int> ints;
    std::vector<float> floats;
    std::vector<std::string> pieces;
    // Choices wrap at 20: 0 to 18 have their own case and 19 falls to default, so a first byte of
    // 39 reaches the float sort.
    switch (choice % 20) {
    case 0:
        parseFloat(text);
        break;
    case 1:
        hexToInt(text);
        break;
    case 2:
        textToInt(text);
        break;
    case 3:
        parseIntList(text, ints);
        break;
    case 4:
        parseFloatList(text, floats);
        break;
    case 5:
        halves(text, a, b);
        splitInts(a, b, ints);
        break;
    case 6:
        halves(text, a, b);
        split(a, b, pieces);
        break;
    case 7:
        trim(text);
        break;
    case 8:
        stripComment(text);
        break;
    case 9:
        halves(text, a, b);
        // Bounded: a replacement holding what it replaces grows the text with every occurrence.
        if (a.size() <= 64) replaceAll(text, a, b);
        break;
    case 10:
        fileNamePart(text);
        folderPart(text, true);
        folderPart(text, false);
        break;
    case 11:
        stripExtension(text);
        baseName(text);
        fileExtension(text);
        break;
    case 12:
        toLowerText(text);
        makeUpperCase(text);
        makeLowerCase(text);
        break;
    case 13:
        halves(text, a, b);
        prefixMatch(a, b);
        // b[0] is the needle; an empty second half searches for the zero character instead.
        containsChar(a, b.empty() ? 0 : b[0]);
        break;
    case 14:
        floatToText(floatOf(text));
        floatToTextFixed2(floatOf(text));
        break;
    case 15:
        intToText(intOf(text));
        break;
    case 16: {
        // Bytes 0-3, 4-7 and 8-11 make the three numbers. The size checks matter because substr
        // throws out_of_range when it starts past the end, and the caller catches only
        // FatalErrorThrown.
        float x = floatOf(text), y = floatOf(text.size() > 4 ? text.substr(4) : "");
        vec3ToText(x, y, floatOf(text.size() > 8 ? text.substr(8) : ""));
        break;
    }
    case 17: {
        char out[4096];
        // The longest text that gets through is 4095 bytes, which leaves one byte of the buffer
        // for a terminating zero.
        if (text.size() < sizeof out) copyToChars(text, out, sizeof out);
        if (text.size() < sizeof out) copyAllToChars(text, out, sizeof out);
        break;
    }
    case 18: {
        // Each byte becomes one int, so the values span at most 256 different numbers and longer
        // texts are bound to hold duplicates.
        std::vector<int> values(text.begin(), text.end());
        std::vector<int> sorted(values.size()), order(values.size()), position(values.size());
        sortIntsWithPermutation(values.data(), sorted.data(), order.data(), position.data(),
                                static_cast<int>(values.size()));
        break;
    }
    default: {
        std::vector<float> values;
        // Takes four bytes per value and drops a tail of one to three: 9 bytes make two values.
        // The remainder keeps each within 999999 of zero, which a float holds exactly, and
        // building from ints keeps NaN, which has no order, out of the sort.
        for (size_t i = 0; i + 4 <= text.size(); i += 4)
            values.push_back(static_cast<float>(intOf(text.substr(i)) % 1000000));
        std::vector<float> sorted(values.size());
        std::vector<int> order(values.size()), position(values.size());
        sortWithPermutation(values.data(), sorted.data(), order.data(), position.data(),
                            static_cast<int>(values.size()));
    }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // A helper may refuse its text with a fatal error; another exception type leaves the target
    // and ends the run.
    try {
        runHelper(data[0], std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    } catch (const FatalErrorThrown&) {
    }
    return 0;
}
