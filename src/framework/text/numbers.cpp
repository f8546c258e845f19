/*
 * Turns numbers into text through one shared snprintf helper, and changes the case of strings byte
 * by byte in place.
 */
#include "text.h"

#include <cctype>
#include <cstdio>

namespace taupier {

namespace {
// 100 bytes hold the longest "%f" of a float (47 characters) with room to spare.
template <typename T> std::string formatted(const char* format, T value) {
    char buffer[100];
    // The value's type must match the format, as nothing converts it: int for %d, double for %f.
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}
} // namespace

std::string intToText(int value) {
    return formatted("%d", value);
}
std::string floatToText(float value) {
    return formatted("%f", static_cast<double>(value));
}
std::string floatToTextFixed2(float value) {
    return formatted("%.2f", static_cast<double>(value));
}

void makeUpperCase(std::string& text) {
    // Where char is signed, byte E9 is -23, which toupper does not accept; the unsigned cast makes
    // it 233.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

void makeLowerCase(std::string& text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

} // namespace taupier
