// The set-up kept between runs: the file's place, what is read back, and what is refused.
#include "game.h"
#include "support.h"
#include "util.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {
struct BoardSetup {
    int columns, rows, lives;
    float time;
};
constexpr BoardSetup firstValues = {10, 10, 3, 200};

BoardSetup current() {
    return {game.columns, game.rows, game.lives, game.timeLimit};
}

void expectSetup(const BoardSetup& expected, const std::string& name) {
    EXPECT_EQ(game.columns, expected.columns) << name;
    EXPECT_EQ(game.rows, expected.rows) << name;
    EXPECT_EQ(game.lives, expected.lives) << name;
    EXPECT_EQ(game.timeLimit, expected.time) << name;
}

class Settings : public ScratchDir {
  protected:
    void SetUp() override {
        ScratchDir::SetUp();
        game = GameState();
        path = dir + "/taupier/settings.ini";
        mkdir((dir + "/taupier").c_str(), 0700);
    }
    void TearDown() override {
        game = GameState();
        ScratchDir::TearDown();
    }
    // Reads the file holding the text: what readSettings said and what it wrote on stderr.
    bool readFrom(const std::string& text, std::string& errors) {
        writeFileBytes(path, text);
        testing::internal::CaptureStderr();
        bool read = readSettings(path);
        errors = testing::internal::GetCapturedStderr();
        return read;
    }
    std::string path;
};
} // namespace

TEST_F(Settings, ValuesAreReadAndBroughtIntoRange) {
    struct Case {
        const char* name;
        const char* text;
        BoardSetup expected;
    } cases[] = {
        {"values in range", "columns = 12\nrows = 7\nlives = 4\ntime = 340\n", {12, 7, 4, 340}},
        {"CR LF lines, comments and blanks around",
         "// kept by the game\r\n\r\n  time=90 \r\ncolumns =3\r\nrows= 13 // the most\r\n"
         "lives = 1\r\n",
         {3, 13, 1, 90}},
        {"above the ranges",
         "columns = 99\nrows = 14\nlives = 6\ntime = 2000000000\n",
         {15, 13, 5, 990}},
        {"below the ranges", "columns = 0\nrows = -4\nlives = 0\ntime = -30\n", {3, 3, 1, 10}},
        {"a time between two steps",
         "columns = 10\nrows = 10\nlives = 3\ntime = 205\n",
         {10, 10, 3, 200}},
        {"keys in another order, later lines winning",
         "time = 20\nlives = 2\nrows = 5\ncolumns = 6\ncolumns = 8\n",
         {8, 5, 2, 20}},
    };
    for (const Case& c : cases) {
        game = GameState();
        std::string errors;
        EXPECT_TRUE(readFrom(c.text, errors)) << c.name;
        EXPECT_EQ(errors, "") << c.name;
        expectSetup(c.expected, c.name);
    }
}

// A damaged file keeps every value it holds that is valid; the others take their first values.
TEST_F(Settings, ADamagedFileKeepsItsValidValuesAndNamesTheFile) {
    struct Case {
        const char* name;
        std::string text;
        BoardSetup expected;
    } cases[] = {
        {"an empty file", "", firstValues},
        {"a key missing", "columns = 12\nrows = 7\nlives = 4\n", {12, 7, 4, 200}},
        {"a word for a number",
         "columns = twelve\nrows = 7\nlives = 4\ntime = 340\n",
         {10, 7, 4, 340}},
        {"a number with more after it",
         "columns = 12x\nrows = 7\nlives = 4\ntime = 340\n",
         {10, 7, 4, 340}},
        {"a value left empty", "columns =\nrows = 7\nlives = 4\ntime = 340\n", {10, 7, 4, 340}},
        {"a number no int holds",
         "columns = 99999999999\nrows = 7\nlives = 4\ntime = 340\n",
         {10, 7, 4, 340}},
        {"a number with a decimal point",
         "columns = 12\nrows = 7\nlives = 5.0\ntime = 340\n",
         {12, 7, 3, 340}},
        {"bytes of another file", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), firstValues},
    };
    for (const Case& c : cases) {
        game = GameState();
        std::string errors;
        EXPECT_FALSE(readFrom(c.text, errors)) << c.name;
        expectSetup(c.expected, c.name);
        EXPECT_NE(errors.find(path + " is damaged"), std::string::npos) << c.name << ": " << errors;
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << c.name << ": one line, " << errors;
    }
}

TEST_F(Settings, AByteOrderMarkBeforeTheFirstKeyIsNoDamage) {
    std::string errors;
    EXPECT_TRUE(readFrom("\xEF\xBB\xBF"
                         "columns = 12\r\nrows = 7\r\nlives = 4\r\ntime = 340\r\n",
                         errors));
    EXPECT_EQ(errors, "");
    expectSetup({12, 7, 4, 340}, "a byte-order mark");
}

// Past the bound of the key-value reader a file is named too large, not damaged, and unread.
TEST_F(Settings, AFileAboveTheSizeBoundIsCalledTooLarge) {
    writeFileBytes(path, "columns = 12\n");
    ASSERT_EQ(truncate(path.c_str(), keyValueFileLimit + 1), 0); // sparse: no disk used
    testing::internal::CaptureStderr();
    EXPECT_FALSE(readSettings(path));
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find(path + " is too large"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("damaged"), std::string::npos) << errors;
    expectSetup(firstValues, "too large");
}

TEST_F(Settings, AMissingFileGivesTheFirstValuesSilently) {
    testing::internal::CaptureStderr();
    EXPECT_TRUE(readSettings(path));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    expectSetup(firstValues, "no file");
}

TEST_F(Settings, AFolderInPlaceOfTheFileIsNamedAndLeavesTheFirstValues) {
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(readSettings(path));
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find(path), std::string::npos) << errors;
    expectSetup(firstValues, "a folder");
}

TEST_F(Settings, WrittenSettingsReadBackAndMakeTheirFolders) {
    std::string deep = dir + "/made/on/the/way/settings.ini";
    game.columns = 13;
    game.rows = 4;
    game.lives = 5;
    game.timeLimit = 930;
    ASSERT_TRUE(writeSettings(deep));
    EXPECT_EQ(readFileBytes(deep), "columns = 13\r\nrows = 4\r\nlives = 5\r\ntime = 930\r\n");
    BoardSetup written = current();
    game = GameState();
    EXPECT_TRUE(readSettings(deep));
    expectSetup(written, "written and read back");
    struct stat info = {};
    EXPECT_NE(stat((deep + ".new").c_str(), &info), 0) << "the file written first is left";
}

TEST_F(Settings, AFileThatCannotBeWrittenIsReported) {
    writeFileBytes(dir + "/plain", "a file, not a folder");
    EXPECT_FALSE(writeSettings(dir + "/plain/taupier/settings.ini"));
    EXPECT_FALSE(writeSettings(""));
}

TEST_F(Settings, TheFileFollowsXdgConfigHomeThenHome) {
    SavedVariable config("XDG_CONFIG_HOME"), home("HOME");
    struct Case {
        const char* name;
        const char* config;
        const char* home;
        const char* expected;
    } cases[] = {
        {"XDG_CONFIG_HOME set", "/cfg", "/home/player", "/cfg/taupier/settings.ini"},
        {"XDG_CONFIG_HOME unset", nullptr, "/home/player",
         "/home/player/.config/taupier/settings.ini"},
        {"XDG_CONFIG_HOME relative, which the rules ignore", "cfg", "/home/player",
         "/home/player/.config/taupier/settings.ini"},
        {"neither known", nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        if (c.config)
            setenv("XDG_CONFIG_HOME", c.config, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        if (c.home)
            setenv("HOME", c.home, 1);
        else
            unsetenv("HOME");
        EXPECT_EQ(settingsPath(), c.expected) << c.name;
    }
}

namespace {
constexpr const char* keptText = "columns = 12\r\nrows = 7\r\nlives = 4\r\ntime = 340\r\n";

// The names in the folder, "." and ".." left out.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool isLink(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Writes the set-up with standard error kept: what writeSettings said and what it wrote there.
bool writeTo(const std::string& path, std::string& errors) {
    testing::internal::CaptureStderr();
    bool written = writeSettings(path);
    errors = testing::internal::GetCapturedStderr();
    return written;
}
} // namespace

// A full disk (here no file may grow) fails the write, whether no byte or some of them fit:
// the old file stays whole, nothing else is left, and one line says why.
TEST_F(Settings, AFullDiskLeavesTheOldFileAndSaysSoInOneLine) {
    struct Case {
        const char* name;
        long long room;
        bool signalIgnored; // else the process's default, which ends it, as under ulimit -f
    } cases[] = {{"no byte fits", 0, true},
                 {"half the file fits", 25, true},
                 {"no byte fits, the signal at its default", 0, false}};
    for (const Case& c : cases) {
        writeFileBytes(path, keptText);
        game = GameState();
        ChildRun run = withFileSizeLimit(
            c.room, [&] { return writeSettings(path) ? 1 : 0; }, c.signalIgnored);
        EXPECT_EQ(run.status, 0) << c.name;
        EXPECT_EQ(readFileBytes(path), keptText) << c.name;
        EXPECT_EQ(namesIn(dir + "/taupier"), std::vector<std::string>{"settings.ini"}) << c.name;
        EXPECT_NE(run.errors.find(path), std::string::npos) << c.name << ": " << run.errors;
        EXPECT_NE(run.errors.find("File too large"), std::string::npos)
            << c.name << ": " << run.errors;
        EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << c.name << ": " << run.errors;
    }
}

// The file written first has a name no link planted beside the settings can give it.
TEST_F(Settings, ALinkPlantedBesideTheFileIsNotFollowed) {
    writeFileBytes(dir + "/victim", "the victim's bytes");
    ASSERT_EQ(symlink((dir + "/victim").c_str(), (path + ".new").c_str()), 0);
    ASSERT_TRUE(writeSettings(path));
    EXPECT_EQ(readFileBytes(dir + "/victim"), "the victim's bytes");
    EXPECT_EQ(readFileBytes(path), "columns = 10\r\nrows = 10\r\nlives = 3\r\ntime = 200\r\n");
    EXPECT_EQ(namesIn(dir + "/taupier"),
              (std::vector<std::string>{"settings.ini", "settings.ini.new"}));
}

// Two games ending at once: each writes a file of its own, so the settings are always one set-up
// whole, never a mix, also while they are being replaced.
TEST_F(Settings, TwoWritersAtOnceNeverMixTheFile) {
    const std::string a = "columns = 3\r\nrows = 3\r\nlives = 1\r\ntime = 10\r\n";
    const std::string b = "columns = 15\r\nrows = 13\r\nlives = 5\r\ntime = 16777210\r\n";
    auto writer = [&](int columns, int rows, int lives, float time) {
        pid_t child = fork();
        if (child != 0) return child;
        game.columns = columns;
        game.rows = rows;
        game.lives = lives;
        game.timeLimit = time;
        bool all = true;
        for (int round = 0; round < 300; ++round)
            all = writeSettings(path) && all;
        _exit(all ? 0 : 1);
    };
    pid_t first = writer(3, 3, 1, 10), second = writer(15, 13, 5, 16777210);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    int mixed = 0, reads = 0, running = 2;
    while (running > 0) {
        std::string now = readFileBytes(path);
        ++reads;
        if (!now.empty() && now != a && now != b) ++mixed;
        running = 0;
        for (pid_t child : {first, second})
            running += waitpid(child, nullptr, WNOHANG) == 0 ? 1 : 0;
    }
    for (pid_t child : {first, second})
        waitpid(child, nullptr, 0);
    EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
    std::string last = readFileBytes(path);
    EXPECT_TRUE(last == a || last == b) << last;
    EXPECT_EQ(namesIn(dir + "/taupier"), std::vector<std::string>{"settings.ini"});
}

// A settings file that is a link stays one: the file it leads to takes the set-up.
TEST_F(Settings, ALinkIsWrittenThroughToItsTarget) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links; // link, what it holds
        std::string target;
    } cases[] = {
        {"a link to a file", {{"settings.ini", "../kept/real.ini"}}, "kept/real.ini"},
        {"a link to a link",
         {{"settings.ini", "hop.ini"}, {"hop.ini", dir + "/kept/real.ini"}},
         "kept/real.ini"},
        {"a link to a file not there yet", {{"settings.ini", "../kept/new.ini"}}, "kept/new.ini"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir + "/taupier");
        std::filesystem::remove_all(dir + "/kept");
        mkdir((dir + "/taupier").c_str(), 0700);
        mkdir((dir + "/kept").c_str(), 0700);
        writeFileBytes(dir + "/kept/real.ini", keptText);
        for (const auto& [link, target] : c.links)
            ASSERT_EQ(symlink(target.c_str(), (dir + "/taupier/" + link).c_str()), 0) << c.name;
        game = GameState();
        game.lives = 2;
        ASSERT_TRUE(writeSettings(path)) << c.name;
        EXPECT_TRUE(isLink(path)) << c.name;
        EXPECT_EQ(readFileBytes(dir + "/" + c.target),
                  "columns = 10\r\nrows = 10\r\nlives = 2\r\ntime = 200\r\n")
            << c.name;
    }
}

// A file nobody may write (the player's way to keep a set-up) is left alone, also for root.
TEST_F(Settings, AReadOnlyFileIsLeftAloneWithAMessage) {
    writeFileBytes(path, keptText);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    game.lives = 2;
    std::string errors;
    EXPECT_FALSE(writeTo(path, errors));
    EXPECT_EQ(readFileBytes(path), keptText);
    EXPECT_NE(errors.find(path + " is read-only"), std::string::npos) << errors;
    EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
    EXPECT_EQ(namesIn(dir + "/taupier"), std::vector<std::string>{"settings.ini"});
}

// What the game took its set-up from is written again only when the player changed it; a damaged
// file is then kept beside the new one.
TEST_F(Settings, AFileIsRewrittenOnlyForAChangedSetUpTheDamagedOneKept) {
    struct Case {
        const char* name;
        std::string text;
        bool damaged;
    } cases[] = {
        {"a whole file with a comment", "// mine\r\n" + std::string(keptText), false},
        {"a byte-order mark", "\xEF\xBB\xBF" + std::string(keptText), false},
        {"a key missing", "columns = 12\nrows = 7\n", true},
        {"a number with a decimal point", "columns = 12\nrows = 7\nlives = 5.0\ntime = 340\n",
         true},
        {"a number too large", "columns = 12\nrows = 7\nlives = 4\ntime = 99999999999\n", true},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(path + ".damaged");
        game = GameState();
        std::string errors;
        readFrom(c.text, errors);
        EXPECT_TRUE(writeTo(path, errors)) << c.name;
        EXPECT_EQ(errors, "") << c.name;
        EXPECT_EQ(readFileBytes(path), c.text) << c.name << ": nothing changed, nothing written";
        game.lives = 2;
        ASSERT_TRUE(writeSettings(path)) << c.name;
        EXPECT_NE(readFileBytes(path), c.text) << c.name << ": a changed set-up is written";
        if (c.damaged)
            EXPECT_EQ(readFileBytes(path + ".damaged"), c.text) << c.name;
        else
            EXPECT_FALSE(std::filesystem::exists(path + ".damaged")) << c.name;
    }
}
