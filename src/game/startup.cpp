#include "files.h"
#include "game.h"
#include "scene.h"
#include "sound.h"

#include <stdexcept>

// C++ orders the static initialisers of one file as they are written, and those of different
// files not at all; so the whole start-up chain stands here, in the order the program needs.
namespace {
int startupStep = 0;
const int inputAndClockStep = (initInputAndClock(), ++startupStep);
} // namespace

Font countFont;
namespace {
const int countFontStep = ++startupStep;
}
Font hudFont;
namespace {
const int hudFontStep = ++startupStep;
}
Font labelFont;
namespace {
const int labelFontStep = ++startupStep;
const int soundStep = (initSound(), ++startupStep);
const int glyphAtlasStep = (resetGlyphAtlases(), ++startupStep);
} // namespace

const StartupOrder startupOrder = {inputAndClockStep, countFontStep, hudFontStep,
                                   labelFontStep,     soundStep,     glyphAtlasStep};

Texture textureSlots[textureSlotCount];

namespace {
struct SlotImage {
    int slot;
    const char* path;
    bool blackIsTransparent;
};

// In the order they are loaded: a missing file stops the start-up at its own path.
constexpr SlotImage slotImages[textureSlotCount] = {
    {0, "Images/Picture1.bmp", false},       {1, "Images/Picture2.bmp", false},
    {2, "Images/background1.jpg", false},    {4, "Images/background2.jpg", false},
    {3, "Images/mine.png", false},           {5, "Images/boutonMOINS.png", false},
    {6, "Images/boutonPLUS.png", false},     {7, "Images/boutonGO.png", false},
    {8, "Images/boutonSTOP.png", false},     {9, "Images/boutonQUITTER.png", false},
    {10, "Images/boutonTAUPIER.png", false}, {11, "Images/boutonVIERGE.png", false},
    {14, "Images/boutonVALIDER.png", false}, {12, "Images/coeur.bmp", true},
    {13, "Images/pelle.bmp", true},
};
} // namespace

void loadTextureSlot(App&, const std::string& path, int slot, bool blackIsTransparent) {
    loadTexture(textureSlots[slot], path, blackIsTransparent);
}

void loadAssets() {
    for (const SlotImage& image : slotImages)
        loadTextureSlot(app, image.path, image.slot, image.blackIsTransparent);
    // A font that cannot be built must stop the program in order, with its message logged.
    try {
        buildFont(countFont, "Images/arial.ttf", 60);
        buildFont(hudFont, "Images/arial.ttf", 21);
        buildFont(labelFont, "Images/filbert.ttf", 21);
    } catch (const std::exception& failure) {
        fatalError(failure.what());
    }
}
