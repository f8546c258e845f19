// gallery.ini: camera speeds, look sensitivity, start position, the loading glide and the first
// scene, read with the key-value readers; written with its defaults when it is missing.
#include "gallery.h"
#include <taupier/files.h>
#include <taupier/text.h>
#include <taupier/util.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace taupier;

namespace {
const char* const defaultLines[] = {
    "// Taupier framework gallery settings: key = value; // starts a comment.",
    "// A missing key, or one without a number, takes the default shown here.",
    "",
    "// Camera speeds: units per second, and the turn speed the keys Q and D use.",
    "moveSpeed = 5",
    "turnSpeed = 6.28",
    "// Mouse look (middle button held): factors on the pointer's moves.",
    "lookSensitivityX = 1",
    "lookSensitivityY = 1",
    "// Where each scene's camera starts (the translation it applies to the world).",
    "startX = 0",
    "startY = -1.5",
    "startZ = -14",
    "// How long a camera loaded with F9 glides back, in milliseconds.",
    "loadGlideMs = 800",
    "// The scene shown first, 1 to 4.",
    "startScene = 1",
};

void writeDefaults() {
    OutputFile out;
    if (!openOutput(out, settingsFile)) return;
    for (const char* line : defaultLines)
        writeText(out, line, true);
    closeOutput(out);
}

// One key of the file: its place in the settings, the range the scene can use, and whether it
// takes whole numbers only.
struct SettingKey {
    const char* name;
    float low, high;
    float GallerySettings::*number; // null for the whole-number key startScene
};
constexpr float farReach = 200; // the scenes' far plane: a start beyond it shows nothing
const SettingKey settingKeys[] = {
    {"moveSpeed", 0.01f, 1000, &GallerySettings::moveSpeed},
    {"turnSpeed", 0.01f, 100, &GallerySettings::turnSpeed},
    {"lookSensitivityX", -100, 100, &GallerySettings::lookSensitivityX},
    {"lookSensitivityY", -100, 100, &GallerySettings::lookSensitivityY},
    {"startX", -farReach, farReach, &GallerySettings::startX},
    {"startY", -farReach, farReach, &GallerySettings::startY},
    {"startZ", -farReach, farReach, &GallerySettings::startZ},
    {"loadGlideMs", 0, 60000, &GallerySettings::loadGlideMs},
    {"startScene", 1, sceneCount, nullptr},
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A number as the file writes it, before anything converts it: a sign, digits, and for a
// decimal key a fraction after a point or a comma. No exponent, no blank inside, no bare
// fraction (the framework's reader would take .5 for 5).
bool isNumber(const std::string& text, bool whole) {
    size_t k = 0;
    if (k < text.size() && (text[k] == '-' || text[k] == '+')) ++k;
    size_t digits = k;
    while (k < text.size() && isDigit(text[k]))
        ++k;
    if (k == digits) return false;
    if (k == text.size()) return true;
    if (whole || (text[k] != '.' && text[k] != ',')) return false;
    size_t fraction = ++k;
    while (k < text.size() && isDigit(text[k]))
        ++k;
    return k > fraction && k == text.size();
}

// The number's value for the range check alone, however many digits it has.
double magnitude(std::string text) {
    for (char& c : text)
        if (c == ',') c = '.';
    return std::strtod(text.c_str(), nullptr);
}

std::string shown(float value) {
    return floatToTextFixed2(value);
}

void ignore(const std::string& what, const std::string& why) {
    std::fprintf(stderr, "gallery: %s: %s ignored: %s\n", settingsFile, what.c_str(), why.c_str());
}

// One key = value line: the value, checked before it is converted, replaces the default.
void readSetting(GallerySettings& s, const std::string& key, const std::string& value) {
    const SettingKey* found = nullptr;
    for (const SettingKey& candidate : settingKeys)
        if (key == candidate.name) found = &candidate;
    std::string what = key + " = " + value;
    if (!found) {
        ignore(what, "unknown key");
        return;
    }
    bool whole = found->number == nullptr;
    std::string current = whole ? intToText(s.startScene) : shown(s.*found->number);
    if (!isNumber(value, whole)) {
        ignore(what, std::string(whole ? "not a whole number" : "not a number") + ", " + current +
                         " kept");
        return;
    }
    double v = magnitude(value);
    if (v < found->low || v > found->high) {
        std::string range = whole ? intToText(static_cast<int>(found->low)) + " to " +
                                        intToText(static_cast<int>(found->high))
                                  : shown(found->low) + " to " + shown(found->high);
        ignore(what, "out of range " + range + ", " + current + " kept");
        return;
    }
    if (whole)
        s.startScene = textToInt(value);
    else
        s.*found->number = parseFloat(value);
}
} // namespace

GallerySettings loadSettings() {
    if (!fileExists(settingsFile)) writeDefaults();
    GallerySettings s;
    // Without a file (a read-only folder) every key keeps its default.
    if (!fileExists(settingsFile)) return s;
    // Line by line, as the key-value reader takes them, so each problem is told once, by line.
    KeyValueFile file;
    loadLines(file, settingsFile, false);
    stripComments(file);
    for (const std::string& line : file.lines) {
        std::vector<std::string> pieces;
        split(line, "=", pieces);
        if (pieces.size() != 2) {
            ignore("the line \"" + line + "\"", "not key = value");
            continue;
        }
        trim(pieces[0]);
        trim(pieces[1]);
        readSetting(s, pieces[0], pieces[1]);
    }
    return s;
}

std::string settingsText(const GallerySettings& s) {
    return "moveSpeed=" + floatToTextFixed2(s.moveSpeed) +
           " turnSpeed=" + floatToTextFixed2(s.turnSpeed) +
           " lookSensitivityX=" + floatToTextFixed2(s.lookSensitivityX) +
           " lookSensitivityY=" + floatToTextFixed2(s.lookSensitivityY) +
           " start=" + vec3ToText(s.startX, s.startY, s.startZ) +
           "loadGlideMs=" + floatToTextFixed2(s.loadGlideMs) +
           " startScene=" + intToText(s.startScene);
}
