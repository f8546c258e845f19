// The set-up kept between runs: the file's place, what is read back, and what is refused.
#include "game.h"
#include "support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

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

TEST_F(Settings, ADamagedFileGivesTheFirstValuesAndNamesTheFile) {
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"an empty file", ""},
        {"a key missing", "columns = 12\nrows = 7\nlives = 4\n"},
        {"a word for a number", "columns = twelve\nrows = 7\nlives = 4\ntime = 340\n"},
        {"a number with more after it", "columns = 12x\nrows = 7\nlives = 4\ntime = 340\n"},
        {"a value left empty", "columns =\nrows = 7\nlives = 4\ntime = 340\n"},
        {"a number no int holds", "columns = 99999999999\nrows = 7\nlives = 4\ntime = 340\n"},
        {"bytes of another file", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
    };
    for (const Case& c : cases) {
        game = GameState();
        std::string errors;
        EXPECT_FALSE(readFrom(c.text, errors)) << c.name;
        expectSetup(firstValues, c.name);
        EXPECT_NE(errors.find(path), std::string::npos) << c.name << ": " << errors;
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << c.name << ": one line, " << errors;
    }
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
