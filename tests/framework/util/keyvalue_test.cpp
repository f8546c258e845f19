/*
 * Checks how "key = value" settings files are read and rewritten, byte for byte. The parsing tests
 * go through loaded(), which writes settings.txt and loads it as raw lines or as parsed entries;
 * the later ones prepare a file, call a one-call reader or writeValue, and compare the result or
 * the bytes left on disk. Files are named relative to the folder in use, so the tests share
 * nothing but their ScratchDir fixture. Fatal cases run in the child process of EXPECT_EXIT, whose
 * message the parent then reads from ERROR.txt.
 */
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support.h"
#include "util.h"

using namespace taupier;

using Texts = std::vector<std::string>;
using Ints = std::vector<int>;
using KeyValueTest = ScratchDir;

namespace {
// With parse false the file keeps its raw lines and values stays empty; parseKeyValues can then be
// run on it as a separate step.
KeyValueFile loaded(const std::string& bytes, bool parse) {
    writeFileBytes("settings.txt", bytes);
    KeyValueFile file;
    loadLines(file, "settings.txt", parse);
    return file;
}

std::map<std::string, std::string> parsed(const std::string& bytes) {
    return loaded(bytes, true).values;
}
} // namespace

TEST_F(KeyValueTest, CommentsAndBlankLines) {
    KeyValueFile file = loaded("a = 1\r\n\r\n// note\r\nb = 2 // two\r\n", false);
    EXPECT_EQ(file.lines, (Texts{"a = 1", "", "// note", "b = 2 // two"}));
    EXPECT_TRUE(file.values.empty());
    // Parsing edits lines in place: blank and comment lines go, and "b = 2 // two" is cut to "b =
    // 2 " with its last blank kept. Only the value in the map is trimmed.
    parseKeyValues(file);
    EXPECT_EQ(file.lines, (Texts{"a = 1", "b = 2 "}));
    EXPECT_EQ(file.values, (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}));
}

TEST_F(KeyValueTest, LineSeparators) {
    // CR LF counts as one break, and a break at the very end opens no further line. TAB, 0x01 and
    // 0x0E break lines too, but 0x0F does not. A zero byte ends the reading, so "b = 2" is lost;
    // its case passes the length 15 because a plain literal would stop at that zero.
    struct Case {
        const char* what;
        std::string bytes;
        Texts lines;
    } cases[] = {
        {"CR LF", "a\r\nb", {"a", "b"}},
        {"CR alone", "a\rb", {"a", "b"}},
        {"LF alone", "a\nb\n", {"a", "b"}},
        {"three LF", "a\n\n\nb", {"a", "", "", "b"}},
        {"blank CR LF line", "a\r\n\r\nb", {"a", "", "b"}},
        {"TAB", "key =\t5", {"key =", "5"}},
        {"other controls",
         "a\x01"
         "b\x0E"
         "c\x0F"
         "d",
         {"a", "b",
          "c\x0F"
          "d"}},
        {"leading LFs", "\n\nx", {"", "", "x"}},
        {"leading CR", "\rx", {"", "x"}},
        {"empty file", "", {}},
        {"accented text", "nom = caf\xE9 cr\xE8me\xFF\r\n", {"nom = caf\xE9 cr\xE8me\xFF"}},
        {"zero byte", std::string("a = 1\r\n\0b = 2\r\n", 15), {"a = 1"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loaded(c.bytes, false).lines, c.lines) << c.what;
}

TEST_F(KeyValueTest, Entries) {
    using Map = std::map<std::string, std::string>;
    // An empty value is kept but an empty key is not. "a=b=c" gives no entry, while the adjoining
    // signs of "a==1" act as one. In "key =\t5" the TAB breaks the line first, leaving key empty
    // and "5" without an equals sign. Of two equal keys the later wins.
    struct Case {
        std::string line;
        Map values;
    } cases[] = {
        {"speed = 10", {{"speed", "10"}}},
        {"name=", {{"name", ""}}},
        {"=5", {}},
        {"a=b=c", {}},
        {"a==1", {{"a", "1"}}},
        {"flag", {}},
        {"x = 3 // metres", {{"x", "3"}}},
        {"key =\t5", {{"key", ""}}},
        {"k=1\r\nk=2", {{"k", "2"}}},
        {"Key = 1\nkey = 2", {{"Key", "1"}, {"key", "2"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parsed(c.line), c.values) << c.line;
}

TEST_F(KeyValueTest, KeysAreOrderedByteWise) {
    std::vector<std::string> keys;
    // std::string compares its chars as unsigned bytes, so 0xE9 comes after "b" even where char is
    // signed, and capitals come before small letters.
    for (const auto& entry : parsed("b=1\n\xE9=2\nab=3\na=4\nB=5\n"))
        keys.push_back(entry.first);
    EXPECT_EQ(keys, (Texts{"B", "a", "ab", "b", "\xE9"}));
}

TEST_F(KeyValueTest, OneCallReaders) {
    writeFileBytes("s.txt", "key =   7  \r\nf = 2,5\r\nword = abc\r\nlist = 1, 2, 3\r\n"
                            "semi = 4 5;\r\n");
    EXPECT_EQ(readValue("s.txt", "key"), "7");
    EXPECT_EQ(readValue("s.txt", "absent"), "");
    EXPECT_EQ(readIntValue("s.txt", "key"), 7);
    EXPECT_EQ(readIntValue("s.txt", "absent"), 0);
    EXPECT_FLOAT_EQ(readFloatValue("s.txt", "f"), 2.5f);
    EXPECT_EQ(readFloatValue("s.txt", "word"), 0);
    EXPECT_EQ(readFloatValue("s.txt", "absent"), 0);

    // The 42 shows that old contents are replaced, not added to. A comma and a blank together part
    // two numbers once, but the nothing after the final ";" in "4 5;" still counts as a number, 0.
    // An absent key likewise gives a single 0.
    Ints values{42};
    readIntListValue("s.txt", "list", values);
    EXPECT_EQ(values, (Ints{1, 2, 3}));
    readIntListValue("s.txt", "semi", values);
    EXPECT_EQ(values, (Ints{4, 5, 0}));
    readIntListValue("s.txt", "absent", values);
    EXPECT_EQ(values, Ints{0});
}

TEST_F(KeyValueTest, LongValue) {
    std::string value(10000, 'v');
    writeFileBytes("s.txt", "big = " + value + "\r\nsmall = 1\r\n");
    EXPECT_EQ(readValue("s.txt", "big"), value);
    writeValue("s.txt", "big", std::string(10000, 'w'));
    EXPECT_EQ(readValue("s.txt", "big"), std::string(10000, 'w'));
    EXPECT_EQ(readValue("s.txt", "small"), "1");
}

TEST_F(KeyValueTest, WriteValueKeepsTheTextBeforeEquals) {
    writeFileBytes("s.txt", "// header\r\nspeed = 10\r\n\r\nspeed=10\nother = 1 // c\r\n"
                            "a==1\r\nspeedy = 3\r\n");
    // Both lines with the key change: what stands before the first "=" is kept and "= 20" follows,
    // so "speed=10" becomes "speed= 20". "speedy" is another key and stays. The whole file is
    // rewritten without comments or blank lines, and with CR LF ends.
    writeValue("s.txt", "speed", "20");
    EXPECT_EQ(readFileBytes("s.txt"),
              "speed = 20\r\nspeed= 20\r\nother = 1 \r\na==1\r\nspeedy = 3\r\n");
    writeValue("s.txt", "a", "2");
    EXPECT_EQ(readFileBytes("s.txt"),
              "speed = 20\r\nspeed= 20\r\nother = 1 \r\na= 2\r\nspeedy = 3\r\n");
}

TEST_F(KeyValueTest, WriteValueOfAnAbsentKeyOnlyCleansTheFile) {
    writeFileBytes("s.txt", "// c\n\nx = 1\n\ny=2 // two\n");
    writeValue("s.txt", "z", "9");
    EXPECT_EQ(readFileBytes("s.txt"), "x = 1\r\ny=2 \r\n");
}

// A folder is no settings file: it is refused as such before anything is written.
TEST_F(KeyValueTest, WriteValueOnAFolderStopsAndLeavesItAlone) {
    ASSERT_EQ(mkdir("folder", 0755), 0);
    // The empty pattern accepts whatever is printed on standard error; the exit code and ERROR.txt
    // carry the check.
    EXPECT_EXIT(writeValue("folder", "k", "v"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"), "folder: not a regular file");
    struct stat info;
    ASSERT_EQ(stat("folder", &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

// A FIFO nothing writes to and a link to a device without end are refused at once, a file
// larger than any settings file before it is read.
TEST_F(KeyValueTest, WhatIsNoSmallRegularFileIsFatal) {
    ASSERT_EQ(mkfifo("fifo.ini", 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", "zero.ini"), 0);
    // Opening the FIFO to read would block until a writer came, and the device behind the link has
    // no end, so the kind of file must be settled before any reading.
    for (const char* path : {"fifo.ini", "zero.ini"}) {
        EXPECT_EXIT(readValue(path, "k"), ::testing::ExitedWithCode(1), "") << path;
        EXPECT_EQ(readFileBytes("ERROR.txt"), std::string(path) + ": not a regular file");
    }
    writeFileBytes("big.ini", "");
    // 16 << 20 is 16777216, the largest size allowed, so one byte more is the smallest size
    // refused.
    ASSERT_EQ(truncate("big.ini", (16 << 20) + 1), 0); // sparse: takes no room
    EXPECT_EXIT(readValue("big.ini", "k"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"),
              "big.ini: settings file of 16777217 bytes, larger than the 16777216 a settings file "
              "may have");
}

TEST_F(KeyValueTest, MissingFileIsFatal) {
    EXPECT_EXIT(readValue("nowhere.txt", "k"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"), "nowhere.txt");
    EXPECT_EXIT(writeValue("gone.txt", "k", "v"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"), "gone.txt");
    KeyValueFile file;
    EXPECT_EXIT(loadLines(file, "lost.txt", false), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"), "lost.txt");
}
