#include "startup.h"
#include "files.h"
#include "game.h"
#include "sound.h"

#include <malloc.h>
#include <sys/stat.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace taupier;

// C++ orders the static initialisers of one file as they are written, and those of different
// files not at all; so the whole start-up chain stands here: the framework's start-up with the
// sound system, then the game's three fonts.
namespace {
int startupStep = 0;
const int frameworkStep = (initFramework(initSound), ++startupStep);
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
} // namespace

const StartupOrder startupOrder = {frameworkStep, countFontStep, hudFontStep, labelFontStep};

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

namespace {
struct FontAsset {
    Font* font;
    const char* path;
    int size;
};

// After the pictures, in the order they are built.
const FontAsset fontAssets[] = {
    {&countFont, "Images/arial.ttf", 60},
    {&hudFont, "Images/arial.ttf", 21},
    {&labelFont, "Images/filbert.ttf", 21},
};
constexpr int fontCount = sizeof fontAssets / sizeof fontAssets[0];
constexpr int assetCount = textureSlotCount + fontCount;

// One asset as the decoding thread leaves it: its pixels or glyphs, or the message that stops
// the start-up when its turn comes.
struct DecodedAsset {
    bool ready = false;
    std::string failure;
    DecodedPicture picture;
    std::vector<GlyphImage> glyphs;
};

DecodedAsset decodedAssets[assetCount];
std::mutex decodedLock;
std::condition_variable assetDecoded;
std::thread decoder;

// Free heap above this is given back to the system; a frame never frees as much at once.
constexpr int keptHeapBytes = 64 << 20;

// The in-game background is not shown before the first game: its pixels wait for it.
constexpr int lateSlot = 4;
DecodedPicture latePicture;

void decodeAsset(int k, DecodedAsset& asset) {
    try {
        if (k < textureSlotCount) {
            const SlotImage& image = slotImages[k];
            auto decode = image.slot == lateSlot ? decodeTextureFileForLater : decodeTextureFile;
            asset.picture = decode(image.path, image.blackIsTransparent, pictureBudgetSide);
        } else {
            const FontAsset& f = fontAssets[k - textureSlotCount];
            asset.glyphs = rasteriseFont(*f.font, f.path, f.size);
        }
    } catch (const FatalErrorThrown& failure) {
        asset.failure = failure.message;
    } catch (const std::exception& failure) {
        asset.failure = failure.what();
    }
}

// Decodes every asset in order and stops at the first failure: nothing after it is reported.
void decodeAssets() {
    throwFatalErrors(true);
    for (int k = 0; k < assetCount; ++k) {
        DecodedAsset asset;
        decodeAsset(k, asset);
        bool failed = !asset.failure.empty();
        {
            std::lock_guard<std::mutex> hold(decodedLock);
            decodedAssets[k] = std::move(asset);
            decodedAssets[k].ready = true;
        }
        assetDecoded.notify_all();
        if (failed) return;
    }
}

DecodedAsset takeDecoded(int k) {
    std::unique_lock<std::mutex> hold(decodedLock);
    assetDecoded.wait(hold, [k] { return decodedAssets[k].ready; });
    return std::move(decodedAssets[k]);
}

// The process may end only once the decoding thread has: it writes the records above.
void joinDecoder() {
    if (decoder.joinable()) decoder.join();
}

[[noreturn]] void stopStartUp(const std::string& message) {
    joinDecoder();
    throwFatalErrors(false);
    fatalError(message);
}

const char* assetPath(int k) {
    return k < textureSlotCount ? slotImages[k].path : fontAssets[k - textureSlotCount].path;
}

// A missing file most often means a game started away from its Images folder: the terminal
// says where it looked and how to start the game. The log keeps the path alone.
void explainMissingAsset(int k, const std::string& failure) {
    struct stat info = {};
    if (failure.rfind(assetPath(k), 0) != 0 || stat(assetPath(k), &info) == 0 || errno != ENOENT)
        return;
    std::string images = workingFolder() + "/Images";
    std::fprintf(stderr,
                 "taupier: %s is missing: the game looked for its pictures and fonts in %s.\n"
                 "Start the game with the taupier command, or from the folder that holds "
                 "Images.\n",
                 assetPath(k), images.c_str());
}

void uploadAsset(int k, DecodedAsset& asset) {
    int slot = k < textureSlotCount ? slotImages[k].slot : -1;
    if (slot == lateSlot) {
        nameDecodedTexture(textureSlots[slot], asset.picture);
        latePicture = std::move(asset.picture);
        asset.picture = DecodedPicture();
    } else if (k < textureSlotCount)
        uploadDecodedTexture(textureSlots[slot], asset.picture);
    else
        buildGlyphsFrom(*fontAssets[k - textureSlotCount].font, asset.glyphs);
}
} // namespace

void uploadOnFirstShow(int slot) {
    if (slot != lateSlot || latePicture.path.empty()) return;
    uploadNamedTexture(textureSlots[slot], latePicture);
    latePicture = DecodedPicture();
}

void startAssetDecoding() {
    if (decoder.joinable()) return;
    for (DecodedAsset& asset : decodedAssets)
        asset = DecodedAsset();
    decoder = std::thread(decodeAssets);
    // A process that ends before loadAssets (the window system refusing the window, say) ends
    // as it would have without the thread: the thread finishes first, then the exit goes on.
    static const bool joinedAtExit = std::atexit(joinDecoder) == 0;
    (void)joinedAtExit;
}

void loadAssets() {
    startAssetDecoding();
    // Failures of the uploads wait for the decoding thread too.
    throwFatalErrors(true);
    for (int k = 0; k < assetCount; ++k) {
        DecodedAsset asset = takeDecoded(k);
        if (!asset.failure.empty()) {
            explainMissingAsset(k, asset.failure);
            stopStartUp(asset.failure);
        }
        try {
            uploadAsset(k, asset);
        } catch (const FatalErrorThrown& failure) {
            stopStartUp(failure.message);
        }
    }
    throwFatalErrors(false);
    decoder.join();
    // The thread's decoding buffers are freed; its heap goes back to the system with them.
    malloc_trim(0);
    // From here on the heap keeps what it has: the driver takes and gives back tens of 64 KiB
    // blocks every frame, and a heap trimmed at each give-back would be grown again by page
    // faults on the next frame.
    mallopt(M_TRIM_THRESHOLD, keptHeapBytes);
}
