// The installed game as a player starts it: the taupier command of an install into a temporary
// prefix, run with HOME in a temporary folder, in a real window on the test's own X server.
#include "e2e.h"
#include "picture.h"
#include "support.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The colour of a texel of an image file, counted from its top-left corner.
Rgb texelOf(const std::string& path, int x, int row) {
    DecodedPicture decoded = decodePicture(path);
    if (decoded.texels.empty()) return {-1, -1, -1};
    const Texel& t = decoded.texels[static_cast<size_t>(row) * decoded.width + x];
    return {t.r, t.g, t.b};
}

// The inode of a link itself: a link made anew gets another one.
ino_t linkInode(const std::string& path) {
    struct stat info = {};
    return lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

bool near(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) <= 6 && std::abs(a.g - b.g) <= 6 && std::abs(a.b - b.b) <= 6;
}

// What a run of the installed command answered.
struct Answer {
    int status;
    std::string out, err;
};

class Launcher : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/taupier-launcher-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        root = pattern;
        prefix = root + "/prefix";
        home = root + "/home";
        fs::create_directories(home);
        // The game and the framework's libraries it runs on.
        for (const char* component : {"game", "runtime"})
            ASSERT_EQ(
                std::system(("\"" CMAKE_COMMAND "\" --install \"" TAUPIER_BUILD_DIR
                             "\" --component " +
                             std::string(component) + " --prefix \"" + prefix + "\" >/dev/null")
                                .c_str()),
                0);
        // A notification is recorded by a stand-in of notify-send, seen through a session bus
        // address that leads nowhere.
        fs::create_directories(root + "/stubs");
        writeFileBytes(root + "/stubs/notify-send",
                       "#!/bin/sh\nprintf '%s\\n' \"$@\" >>\"" + root + "/notified\"\n");
        fs::permissions(root + "/stubs/notify-send", fs::perms::owner_all);
        setenv("PATH", (root + "/stubs:" + getenv("PATH")).c_str(), 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + root + "/no-bus").c_str(), 1);
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_STATE_HOME");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    std::string launcher(const std::string& installed) const {
        return installed + "/" TAUPIER_COMMAND_DIR "/taupier";
    }
    std::string state() const { return home + "/.local/state/taupier"; }
    // Runs the installed taupier command with the arguments, HOME unset when asked: its
    // status, output and errors.
    Answer answerOf(const std::vector<std::string>& arguments, bool withoutHome = false) {
        std::vector<std::string> command;
        if (withoutHome) command = {"/usr/bin/env", "-u", "HOME"};
        // The shell sends the command's output and errors to files of the test's.
        const std::vector<std::string> redirected = {
            "/bin/sh",
            "-c",
            "out=$1 err=$2; shift 2; exec \"$@\" >\"$out\" 2>\"$err\"",
            "sh",
            root + "/out",
            root + "/err",
            launcher(prefix)};
        command.insert(command.end(), redirected.begin(), redirected.end());
        command.insert(command.end(), arguments.begin(), arguments.end());
        int status = waitForExit(launchProgram(home, command), 30);
        return {status, readFileBytes(root + "/out"), readFileBytes(root + "/err")};
    }
    // Plays until the set-up screen shows, then ends with Escape: the launcher's status.
    int startAndEscape(const std::string& installed) {
        GameWindow game = startProgram(home, {launcher(installed)});
        EXPECT_NE(game.window, 0u) << "no window titled 02-Taupier";
        if (!game.window) return waitForExit(game.pid, 0);
        std::string background = installed + "/share/taupier/Images/background1.jpg";
        for (auto [x, y] : {std::pair{20, 740}, std::pair{300, 20}})
            EXPECT_TRUE(near(pixelAt(game, x, y), texelOf(background, x, 767 - y)))
                << "no set-up screen at " << x << ", " << y;
        pressKey(game, "Escape");
        return waitForExit(game.pid, 20);
    }

    std::string root, prefix, home;
};

TEST_F(Launcher, FirstStartMakesTheStateFolderAndEscapeEndsWithSuccess) {
    EXPECT_EQ(startAndEscape(prefix), 0);
    ASSERT_TRUE(fs::is_symlink(state() + "/Images"));
    EXPECT_EQ(fs::canonical(state() + "/Images"), fs::canonical(prefix + "/share/taupier/Images"));
    EXPECT_FALSE(fs::exists(state() + "/ERROR.txt"));
    EXPECT_FALSE(fs::exists(root + "/notified"));
}

TEST_F(Launcher, SecondStartReusesTheStateFolder) {
    ASSERT_EQ(startAndEscape(prefix), 0);
    writeFileBytes(state() + "/kept", "mine");
    ino_t link = linkInode(state() + "/Images");
    EXPECT_EQ(startAndEscape(prefix), 0);
    EXPECT_EQ(readFileBytes(state() + "/kept"), "mine");
    EXPECT_EQ(linkInode(state() + "/Images"), link);
    EXPECT_EQ(fs::canonical(state() + "/Images"), fs::canonical(prefix + "/share/taupier/Images"));
}

TEST_F(Launcher, StateFolderFollowsXdgStateHome) {
    std::string stateHome = root + "/xdg-state";
    setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
    EXPECT_EQ(startAndEscape(prefix), 0);
    EXPECT_TRUE(fs::is_symlink(stateHome + "/taupier/Images"));
    EXPECT_FALSE(fs::exists(state()));
}

// A folder in the log's place, which no run can clear, is no log of this run: a normal run ends
// with success and reports nothing.
TEST_F(Launcher, AFolderInTheLogsPlaceMakesNoNormalRunAFailure) {
    fs::create_directories(state() + "/ERROR.txt/inside");
    std::string errors = root + "/errors";
    GameWindow game =
        startProgram(home, {"/bin/sh", "-c", "exec \"$0\" 2>\"$1\"", launcher(prefix), errors});
    ASSERT_NE(game.window, 0u);
    pressKey(game, "Escape");
    EXPECT_EQ(waitForExit(game.pid, 20), 0);
    EXPECT_EQ(readFileBytes(errors), "");
    EXPECT_FALSE(fs::exists(root + "/notified"));
}

TEST_F(Launcher, MissingPictureEndsWithFailureAndShowsItsName) {
    // A copy of the install with one picture gone; the state folder still links to a former
    // install, which the launcher must replace by this one.
    std::string broken = root + "/broken";
    fs::copy(prefix, broken, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    fs::remove(broken + "/share/taupier/Images/mine.png");
    fs::create_directories(state());
    fs::create_directory_symlink(root + "/gone", state() + "/Images");

    std::string errors = root + "/errors";
    pid_t pid =
        launchProgram(home, {"/bin/sh", "-c", "exec \"$0\" 2>\"$1\"", launcher(broken), errors});
    int status = waitForExit(pid, 60);
    EXPECT_NE(status, 0);
    EXPECT_NE(status, -1) << "the launcher did not end";
    EXPECT_NE(readFileBytes(errors).find("Images/mine.png"), std::string::npos)
        << readFileBytes(errors);
    EXPECT_NE(readFileBytes(root + "/notified").find("Images/mine.png"), std::string::npos);
    EXPECT_EQ(readFileBytes(state() + "/ERROR.txt"), "Images/mine.png");
}
} // namespace

TEST_F(Launcher, OptionsArePassedOnToTheGame) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        const char* out;
        const char* err;
    } cases[] = {
        {"version", {"--version"}, 0, "taupier " TAUPIER_VERSION "\n", ""},
        {"help", {"--help"}, 0, "Usage: taupier", ""},
        {"an unknown option", {"--frobnicate"}, 2, "", "unknown option --frobnicate"},
    };
    for (const Case& c : cases) {
        Answer answer = answerOf(c.arguments);
        EXPECT_EQ(answer.status, c.status) << c.name;
        EXPECT_NE(answer.out.find(c.out), std::string::npos) << c.name << ": " << answer.out;
        EXPECT_NE(answer.err.find(c.err), std::string::npos) << c.name << ": " << answer.err;
        EXPECT_EQ(answer.err.find("ended unexpectedly"), std::string::npos) << c.name;
        EXPECT_FALSE(fs::exists(root + "/notified")) << c.name;
    }
}

TEST_F(Launcher, WithoutHomeHelpAndVersionStillAnswer) {
    struct Case {
        const char* name;
        const char* option;
        int status;
        const char* out;
        const char* err;
    } cases[] = {
        {"help", "--help", 0, "Usage: taupier", ""},
        {"short help", "-h", 0, "Usage: taupier", ""},
        {"version", "--version", 0, "taupier " TAUPIER_VERSION "\n", ""},
        {"short version", "-V", 0, "taupier " TAUPIER_VERSION "\n", ""},
        {"no option", "--fresh-boards", 1, "", "HOME is not set"},
    };
    for (const Case& c : cases) {
        Answer answer = answerOf({c.option}, true);
        EXPECT_EQ(answer.status, c.status) << c.name;
        EXPECT_NE(answer.out.find(c.out), std::string::npos) << c.name << ": " << answer.out;
        EXPECT_NE(answer.err.find(c.err), std::string::npos) << c.name << ": " << answer.err;
        EXPECT_FALSE(fs::exists(state())) << c.name;
    }
}

// The game's process is the one the window names, a child of the command's shell.
TEST_F(Launcher, TheGameDealsFreshBoards) {
    GameWindow game = startProgram(home, {launcher(prefix)});
    ASSERT_NE(game.window, 0u);
    std::string property;
    if (FILE* out = popen(
            ("xprop -notype -id " + std::to_string(game.window) + " _NET_WM_PID").c_str(), "r")) {
        char line[256] = {};
        if (std::fgets(line, sizeof line, out)) property = line;
        pclose(out);
    }
    std::string pid = property.substr(property.find('=') + 1);
    pid.erase(0, pid.find_first_not_of(' '));
    pid.erase(pid.find_last_not_of("\n ") + 1);
    std::string commandLine = readFileBytes("/proc/" + pid + "/cmdline");
    EXPECT_NE(commandLine.find(std::string("\0--fresh-boards\0", 16)), std::string::npos)
        << property;
    pressKey(game, "Escape");
    EXPECT_EQ(waitForExit(game.pid, 20), 0);
}
