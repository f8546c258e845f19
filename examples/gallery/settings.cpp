// gallery.ini: camera speeds, look sensitivity, start position, the loading glide and the first
// scene, read with the key-value readers; written with its defaults when it is missing.
#include "gallery.h"
#include <taupier/files.h>
#include <taupier/text.h>
#include <taupier/util.h>

#include <cctype>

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
    "// How long a camera loaded with L glides back, in milliseconds.",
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

bool hasDigit(const std::string& text) {
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c))) return true;
    return false;
}

// The key's number, or the fallback when the key is absent or its value holds no digit: the
// reader's own answer for those (0) could not be told from a real 0.
void readFloat(const char* key, float& value) {
    if (hasDigit(readValue(settingsFile, key))) value = readFloatValue(settingsFile, key);
}
} // namespace

GallerySettings loadSettings() {
    if (!fileExists(settingsFile)) writeDefaults();
    GallerySettings s;
    // Without a file (a read-only folder) every key keeps its default.
    if (!fileExists(settingsFile)) return s;
    readFloat("moveSpeed", s.moveSpeed);
    readFloat("turnSpeed", s.turnSpeed);
    readFloat("lookSensitivityX", s.lookSensitivityX);
    readFloat("lookSensitivityY", s.lookSensitivityY);
    readFloat("startX", s.startX);
    readFloat("startY", s.startY);
    readFloat("startZ", s.startZ);
    readFloat("loadGlideMs", s.loadGlideMs);
    if (hasDigit(readValue(settingsFile, "startScene"))) {
        int scene = readIntValue(settingsFile, "startScene");
        if (scene >= 1 && scene <= sceneCount) s.startScene = scene;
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
