/*
 * Turns the last system error and the mouse record into text for display. formatLastError stores
 * its message in one shared string, and lastErrorText hands out a reference to it, so the text
 * seen there changes with the next formatting call.
 */
#include "nativewinmessages.h"
#include "text.h"

namespace taupier {
using namespace platform;

namespace {
std::string lastError;
} // namespace

int formatLastError() {
    char* text = nullptr;
    DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, GetLastError(), LANG_USER_DEFAULT, reinterpret_cast<char*>(&text), 0, nullptr);
    // The system's buffer is copied and given back, so repeated calls leak nothing.
    lastError.assign(text ? text : "", length);
    // When formatting fails, text is still null and length 0: the stored message becomes empty and
    // LocalFree accepts the null.
    LocalFree(text);
    return static_cast<int>(length);
}

const std::string& lastErrorText() {
    return lastError;
}

std::string mouseText(const MouseState& m) {
    return "x=" + intToText(m.x) + " y=" + intToText(m.y) + " ML=" + intToText(m.leftFrames) +
           " MR=" + intToText(m.rightFrames);
}

std::string mouseHistoryText(const MouseState& m) {
    return "x(old)=" + intToText(m.x) + "(" + intToText(m.prevX) + ")" +
           " y(old)=" + intToText(m.y) + "(" + intToText(m.prevY) + ")";
}

} // namespace taupier
