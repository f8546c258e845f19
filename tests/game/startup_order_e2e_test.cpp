// The real game started on damaged asset folders: whichever thread decodes the pictures and the
// fonts, the failure reported is the first one in loading order, with its own message.
#include "e2e.h"
#include "support.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <functional>

namespace {
// A folder whose Images holds links to every asset but those the case damages.
std::string folderWithDamage(const std::function<void(const std::string& images)>& damage) {
    std::string folder = emptyFolder();
    std::string images = folder + "/Images";
    EXPECT_EQ(mkdir(images.c_str(), 0700), 0);
    DIR* source = opendir(sourcePath("Images").c_str());
    while (dirent* entry = readdir(source)) {
        std::string name = entry->d_name;
        // Skips the "." and ".." entries, any hidden file, and licences, which gets no link.
        if (name[0] == '.' || name == "licences") continue;
        // Links leave the real assets untouched: the damage acts on an entry of this folder, not
        // on the file it points to.
        EXPECT_EQ(symlink(sourcePath("Images/" + name).c_str(), (images + "/" + name).c_str()), 0);
    }
    closedir(source);
    // Runs last, since the damage works by unlinking entries that must already be there.
    damage(images);
    return folder;
}

// unlink takes away the link itself and not its target, so the source asset survives. A misspelt
// name fails the expectation instead of leaving the folder undamaged.
void removeAsset(const std::string& images, const std::string& name) {
    EXPECT_EQ(unlink((images + "/" + name).c_str()), 0) << name;
}

void replaceAsset(const std::string& images, const std::string& name, const std::string& bytes) {
    // The link has to go first: a write to its path would follow it and overwrite the real asset.
    removeAsset(images, name);
    writeFileBytes(images + "/" + name, bytes);
}

// A FIFO that nothing writes to, in the asset's place: a reader that opened it would wait for
// ever, before the window ever shows a frame.
void fifoForAsset(const std::string& images, const std::string& name) {
    // mkfifo refuses a name that exists, even when it is a link.
    removeAsset(images, name);
    EXPECT_EQ(mkfifo((images + "/" + name).c_str(), 0600), 0) << name;
}

void linkForAsset(const std::string& images, const std::string& name, const char* target) {
    removeAsset(images, name);
    EXPECT_EQ(symlink(target, (images + "/" + name).c_str()), 0) << name;
}

// The most significant byte comes first, as PNG stores its numbers: the shifts are 24, 16, 8 and
// 0, so 16383 (0x3FFF) gives the bytes 00 00 3F FF.
std::string bigEndian32(uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(value >> (24 - 8 * i));
    return bytes;
}

// A PNG of a header claiming the size and nothing else: under a hundred bytes.
std::string pngHeaderOnly(uint32_t width, uint32_t height) {
    // The 13 is IHDR's data length: 4 bytes of width, 4 of height and the 5 that follow. Those 5
    // need their explicit count because the string constructor would otherwise stop at the first
    // zero byte. With the signature, IHDR and an empty IEND the file comes to 45 bytes.
    return std::string("\x89PNG\r\n\x1A\n", 8) + bigEndian32(13) + "IHDR" + bigEndian32(width) +
           bigEndian32(height) + std::string("\x08\x06\0\0\0", 5) + bigEndian32(0) +
           bigEndian32(0) + "IEND" + bigEndian32(0xAE426082);
}

struct DamageCase {
    const char* name;
    // Receives the path of the Images folder, once all its links are made.
    std::function<void(const std::string&)> damage;
    // The whole content expected in ERROR.txt, not just a part of it. A missing file is reported
    // by its path alone, other damage by the path, a colon and the reason.
    const char* firstMessage;
};
} // namespace

TEST(StartUpOrder, TheFirstFailureInLoadingOrderIsTheOneReported) {
    std::string halfJpeg = readFileBytes(sourcePath("Images/background2.jpg"));
    halfJpeg.resize(halfJpeg.size() / 2);
    std::string halfFont = readFileBytes(sourcePath("Images/filbert.ttf"));
    halfFont.resize(halfFont.size() / 2);
    // The cases capture these strings by reference, so they are built before the table and live
    // until the loop ends.
    std::string jpegBomb =
        jpegFrameClaiming(readFileBytes(sourcePath("Images/background2.jpg")), 16383, 32767);
    const DamageCase cases[] = {
        {"two pictures missing",
         [](const std::string& images) {
             // Both pictures are gone, yet only mine.png may be named, as it comes earlier in
             // loading order.
             removeAsset(images, "coeur.bmp");
             removeAsset(images, "mine.png");
         },
         "Images/mine.png"},
        {"the last picture missing and a font broken",
         [](const std::string& images) {
             // The broken font must not be reported ahead of the missing picture, even if its
             // thread fails sooner.
             replaceAsset(images, "arial.ttf", "not a font");
             removeAsset(images, "pelle.bmp");
         },
         "Images/pelle.bmp"},
        {"a cut picture before a missing one",
         [&](const std::string& images) {
             removeAsset(images, "boutonGO.png");
             replaceAsset(images, "background2.jpg", halfJpeg);
         },
         "Images/background2.jpg: JPEG data cut short, without its end-of-image marker"},
        {"the last font missing",
         [](const std::string& images) { removeAsset(images, "filbert.ttf"); },
         "Images/filbert.ttf: FT_New_Face failed (there is probably a problem with your font "
         "file)"},
        {"the last font cut in half, which FreeType opens without a glyph of ink",
         [&](const std::string& images) { replaceAsset(images, "filbert.ttf", halfFont); },
         "Images/filbert.ttf: no printable ASCII glyph has pixels: the font file is probably cut "
         "short"},
        {"a FIFO for a BMP picture",
         [](const std::string& images) { fifoForAsset(images, "Picture1.bmp"); },
         "Images/Picture1.bmp: not a regular file"},
        {"a FIFO for a JPEG picture",
         [](const std::string& images) { fifoForAsset(images, "background1.jpg"); },
         "Images/background1.jpg: not a regular file"},
        {"a FIFO for a PNG picture",
         [](const std::string& images) { fifoForAsset(images, "boutonGO.png"); },
         "Images/boutonGO.png: not a regular file"},
        {"a FIFO for a font", [](const std::string& images) { fifoForAsset(images, "arial.ttf"); },
         "Images/arial.ttf: not a regular file"},
        {"a picture linked to a device without end",
         [](const std::string& images) { linkForAsset(images, "background1.jpg", "/dev/zero"); },
         "Images/background1.jpg: not a regular file"},
        {"a folder for a font",
         [](const std::string& images) {
             // mkdir fails on an existing name, so the link makes way first.
             removeAsset(images, "filbert.ttf");
             EXPECT_EQ(mkdir((images + "/filbert.ttf").c_str(), 0700), 0);
         },
         "Images/filbert.ttf: not a regular file"},
        {"a PNG header of a gigapixel picture",
         [](const std::string& images) {
             // The claim is 268,419,072 pixels, with both sides above the limit of 8192.
             replaceAsset(images, "mine.png", pngHeaderOnly(16383, 16384));
         },
         "Images/mine.png: picture of 16383 x 16384 pixels, larger than the 8192 x 8192 the "
         "loader takes"},
        {"a JPEG frame far larger than its scan",
         [&](const std::string& images) { replaceAsset(images, "background2.jpg", jpegBomb); },
         "Images/background2.jpg: picture of 16383 x 32767 pixels, larger than the 8192 x 8192 "
         "the loader takes"},
    };
    for (const DamageCase& c : cases) {
        // Each case gets a folder of its own, so neither its damage nor its ERROR.txt reaches the
        // next one.
        std::string folder = folderWithDamage(c.damage);
        pid_t game = launchGame(folder);
        // A game stuck reading a FIFO or an endless device would use up this wait and fail here
        // rather than hang the test.
        EXPECT_EQ(waitForExit(game, 30), 1) << c.name;
        EXPECT_EQ(readFileBytes(folder + "/ERROR.txt"), c.firstMessage) << c.name;
    }
}

// Without a display the program ends before any picture is decoded, with a failure status,
// not by an abort.
TEST(StartUpOrder, NoDisplayEndsWithFailure) {
    // Nothing is damaged, so no asset can be the cause of the failure.
    std::string folder = folderWithDamage([](const std::string&) {});
    pid_t game = fork();
    if (game == 0) {
        // Done in the child only: the test process keeps its DISPLAY for the other tests.
        unsetenv("DISPLAY");
        // 126 and 127 differ from the expected 1, so a failed chdir or execl can't pass for the
        // game's own failure. _exit skips the exit handlers inherited from the test process.
        if (chdir(folder.c_str()) != 0) _exit(126);
        execl(TAUPIER_BINARY, TAUPIER_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    EXPECT_EQ(waitForExit(game, 30), 1);
}
