// The real game started on damaged asset folders: whichever thread decodes the pictures and the
// fonts, the failure reported is the first one in loading order, with its own message.
#include "e2e.h"
#include "support.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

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
        if (name[0] == '.' || name == "licences") continue;
        EXPECT_EQ(symlink(sourcePath("Images/" + name).c_str(), (images + "/" + name).c_str()), 0);
    }
    closedir(source);
    damage(images);
    return folder;
}

void removeAsset(const std::string& images, const std::string& name) {
    EXPECT_EQ(unlink((images + "/" + name).c_str()), 0) << name;
}

void replaceAsset(const std::string& images, const std::string& name, const std::string& bytes) {
    removeAsset(images, name);
    writeFileBytes(images + "/" + name, bytes);
}

struct DamageCase {
    const char* name;
    std::function<void(const std::string&)> damage;
    const char* firstMessage;
};
} // namespace

TEST(StartUpOrder, TheFirstFailureInLoadingOrderIsTheOneReported) {
    std::string halfJpeg = readFileBytes(sourcePath("Images/background2.jpg"));
    halfJpeg.resize(halfJpeg.size() / 2);
    const DamageCase cases[] = {
        {"two pictures missing",
         [](const std::string& images) {
             removeAsset(images, "coeur.bmp");
             removeAsset(images, "mine.png");
         },
         "Images/mine.png"},
        {"the last picture missing and a font broken",
         [](const std::string& images) {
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
    };
    for (const DamageCase& c : cases) {
        std::string folder = folderWithDamage(c.damage);
        pid_t game = launchGame(folder);
        EXPECT_EQ(waitForExit(game, 30), 1) << c.name;
        EXPECT_EQ(readFileBytes(folder + "/ERROR.txt"), c.firstMessage) << c.name;
    }
}

// Without a display the program ends before any picture is decoded, with a failure status,
// not by an abort.
TEST(StartUpOrder, NoDisplayEndsWithFailure) {
    std::string folder = folderWithDamage([](const std::string&) {});
    pid_t game = fork();
    if (game == 0) {
        unsetenv("DISPLAY");
        if (chdir(folder.c_str()) != 0) _exit(126);
        execl(TAUPIER_BINARY, TAUPIER_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    EXPECT_EQ(waitForExit(game, 30), 1);
}
