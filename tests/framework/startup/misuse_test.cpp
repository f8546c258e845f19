// Each misuse of the framework a new program is likely to make, made by a program of its own:
// it must end with one line that names the call, the file and what to do, through the usual
// stop (ERROR.txt keeping the loaders' own words where they have some), never with a signal.
#include "soundfiles.h"
#include "support.h"
#include "testimages.h"
#include "xserver.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

extern char** environ;

namespace {
struct Misuse {
    const char* name; // the misuse program's argument
    bool needsWindow;
    int status;
    std::string line;   // the line standard error must hold
    const char* logged; // ERROR.txt's whole content; null: no log at all
};

const char* const fmodFailure = "Error FMOD mal cod\xE9 - CodeBlocks \xE7"
                                "a pue.";
const std::string noClock = "updateClock: the frame clock was never started: call initFramework "
                            "at the start of main, before createWindow";
const std::string noFont = "buildFont: absent.ttf: FT_New_Face failed (there is probably a problem "
                           "with your font file): cannot open resource";

std::string noContext(const std::string& call, const std::string& file) {
    return call + ": " + file + ": no current OpenGL context: call createWindow before " + call;
}

std::string soundNotStarted(const std::string& call) {
    return call +
           ": tone.wav: the sound system was never started: call initFramework(initSound) "
           "before " +
           call;
}

std::string badSize(int size) {
    return "buildFont: font.ttf: size " + std::to_string(size) + ": give a size of 1 point or more";
}

const std::string atlasMissing = "loadGlyphAtlas: absent.txt not found: an atlas is read from "
                                 "absent.txt and absent.bmp; give the base name, without extension";

const Misuse misuses[] = {
    {"noInitFramework", true, 1, noClock, nullptr},
    {"buildFontBeforeCreateWindow", false, 1, noContext("buildFont", "font.ttf"), nullptr},
    {"loadTextureBeforeCreateWindow", false, 1, noContext("loadTexture", "picture.bmp"), nullptr},
    {"loadGlyphAtlasBeforeCreateWindow", false, 1, noContext("loadGlyphAtlas", "atlas"), nullptr},
    {"fontSizeZero", true, 1, badSize(0), nullptr},
    {"fontSizeNegative", true, 1, badSize(-12), nullptr},
    {"missingFontUncaught", true, 1, noFont, nullptr},
    {"missingFontCaught", true, 3, "caught: " + noFont, nullptr},
    {"loadSoundBeforeInitSound", false, 1, soundNotStarted("loadSound"), fmodFailure},
    {"loadStreamBeforeInitSound", false, 1, soundNotStarted("loadStream"), fmodFailure},
    {"missingGlyphAtlas", true, 1, atlasMissing, "absent.txt non trouv\xE9"},
};

// The lines of the text, without their line ends.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Runs the misuse program in the working folder, standard error into a file there; its exit
// status (128 + the signal when one ended it), or -1 when it had to be killed.
int runMisuse(const char* name) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char* argv[] = {const_cast<char*>(MISUSE_PROGRAM), const_cast<char*>(name), nullptr};
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, MISUSE_PROGRAM, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    // Generous: a sanitized program with a window starts slowly on a busy machine.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class MisuseTest : public ScratchDir, public ::testing::WithParamInterface<Misuse> {
  protected:
    void SetUp() override {
        ScratchDir::SetUp();
        // Every file the misuses name but the absent ones is there and sound.
        writeFileBytes("font.ttf", readFileBytes(sourcePath("Images/arial.ttf")));
        writeFileBytes("picture.bmp", bmpBytes(3, 2, fixturePicture));
        writeFileBytes("atlas.txt", "yup    =0\r\nyalign =1\r\nydown  =2\r\n\r\nA 1 2\r\n");
        writeFileBytes("atlas.bmp", bmpBytes(3, 2, fixturePicture));
        writeTone("tone.wav", 8000, 100);
        if (GetParam().needsWindow) usePrivateXServer();
    }
};
} // namespace

TEST_P(MisuseTest, EndsWithOneLineThatSaysWhatToDo) {
    const Misuse& c = GetParam();
    EXPECT_EQ(runMisuse(c.name), c.status);
    std::vector<std::string> lines = linesOf(readFileBytes("stderr.txt"));
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end())
        << "standard error:\n"
        << readFileBytes("stderr.txt");
    if (c.status != 1) {
        EXPECT_NE(access("ERROR.txt", F_OK), 0) << readFileBytes("ERROR.txt");
        return;
    }
    EXPECT_EQ(readFileBytes("ERROR.txt"), c.logged ? c.logged : c.line);
}

INSTANTIATE_TEST_SUITE_P(Programs, MisuseTest, ::testing::ValuesIn(misuses),
                         [](const ::testing::TestParamInfo<Misuse>& info) {
                             return std::string(info.param.name);
                         });
