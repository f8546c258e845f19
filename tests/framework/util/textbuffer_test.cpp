/*
 * Tests loading a file into a TextBuffer and reading it through a cursor that the readers share.
 * Each test writes a file in the scratch folder, loads it, then checks both the returned token and
 * where the cursor stopped, since the next reader starts there. The cases cover whitespace,
 * missing equals signs, overlong tokens, zero bytes and cursors that point nowhere. Load failures
 * end the process, so they are checked by exit code and by the message left in ERROR.txt.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "support.h"
#include "util.h"

using namespace taupier;

namespace {
class TextBufferTest : public ScratchDir {
  protected:
    TextBuffer buffer{};

    // A failed ASSERT here leaves this helper but not the test that called it. A test that loads
    // again has to free the earlier data first.
    void load(const std::string& bytes) {
        writeFileBytes("data.txt", bytes);
        ASSERT_TRUE(loadTextBuffer(buffer, "data.txt"));
    }
    // Gives the cursor as a byte index, so expected positions can be counted off in the text
    // literal.
    long offset() const { return buffer.cursor - buffer.data; }
    // The test owns the loaded bytes, so they are freed here before the base class cleans up.
    void TearDown() override {
        std::free(buffer.data);
        ScratchDir::TearDown();
    }
};

// Turns floats into text so that one table can hold the results of all readers. Expected values go
// through the same function and so get the same rounding.
std::string number(float value) {
    return std::to_string(value);
}
} // namespace

TEST_F(TextBufferTest, LoadsTheWholeFile) {
    load(std::string("ab\0c", 4));
    EXPECT_EQ(buffer.length, 4);
    // One zero byte follows the four that were read and is not counted in length. The zero inside
    // the file is ordinary data.
    EXPECT_EQ(std::string(buffer.data, 5), std::string("ab\0c\0", 5));
    EXPECT_EQ(buffer.cursor, buffer.data);
    EXPECT_EQ(buffer.file, nullptr);
}

TEST_F(TextBufferTest, MissingFileIsFatal) {
    // The call runs in a child process, so the parent's buffer stays untouched and only the file
    // on disk carries the message back. The empty pattern accepts whatever goes to stderr.
    EXPECT_EXIT(loadTextBuffer(buffer, "absent.txt"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"), "absent.txt");
}

// A FIFO nothing writes to (a reader would wait for ever), a folder and a link to a device
// without end are refused at once; a file larger than a text buffer holds, before it is read.
TEST_F(TextBufferTest, WhatIsNoSmallRegularFileIsFatal) {
    ASSERT_EQ(mkfifo("fifo.txt", 0600), 0);
    ASSERT_EQ(mkdir("folder.txt", 0700), 0);
    ASSERT_EQ(symlink("/dev/zero", "zero.txt"), 0);
    for (const char* path : {"fifo.txt", "folder.txt", "zero.txt"}) {
        EXPECT_EXIT(loadTextBuffer(buffer, path), ::testing::ExitedWithCode(1), "") << path;
        // The message must match exactly on each pass, so ERROR.txt is replaced and not appended
        // to.
        EXPECT_EQ(readFileBytes("ERROR.txt"), std::string(path) + ": not a regular file");
    }
    writeFileBytes("big.txt", "");
    // One byte above the limit of 64 * 1024 * 1024 = 67108864.
    ASSERT_EQ(truncate("big.txt", (64 << 20) + 1), 0); // sparse: takes no room
    EXPECT_EXIT(loadTextBuffer(buffer, "big.txt"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"),
              "big.txt: text file of 67108865 bytes, larger than the 67108864 a text buffer "
              "takes");
}

// The variants differ in what they skip afterwards. Plain readers stop right behind their token,
// while the Skip readers, readValueWord and readLine pass the whitespace or line breaks that
// follow. readLine leaves the indentation of the next line alone. The value readers search for the
// equals sign across line ends. readValueInt consumes the whole word "42;x" and so ends at 8, but
// readValueFloat stops behind the number.
TEST_F(TextBufferTest, CursorAfterEachReader) {
    struct Case {
        const char* reader;
        std::string text;
        std::function<std::string(TextBuffer&)> read;
        std::string result;
        long cursor;
    } cases[] = {
        {"peekLine", "ab cd\r\nx", peekLine, "ab cd", 0},
        {"readWord", "ab cd", readWord, "ab", 2},
        {"readWord", "ab\tcd", readWord, "ab", 2},
        {"readWordSkip", "ab \t\r\n cd", readWordSkip, "ab", 7},
        {"readLine", "ab cd\r\n\r\n\nx", readLine, "ab cd", 10},
        {"readLine", "ab\n  x", readLine, "ab", 3},
        {"readValueWord", "name = val  next", readValueWord, "val", 12},
        {"readValueWord", "a\nb\nc = 5", readValueWord, "5", 9},
        {"readValueLine", "k =  a b\r\nz", readValueLine, "a b", 10},
        {"readInt", "-12abc", [](TextBuffer& b) { return std::to_string(readInt(b)); }, "-12", 3},
        {"readInt", "+7 ", [](TextBuffer& b) { return std::to_string(readInt(b)); }, "7", 2},
        {"readInt", " 7", [](TextBuffer& b) { return std::to_string(readInt(b)); }, "0", 0},
        {"readValueInt", "n = 42;x", [](TextBuffer& b) { return std::to_string(readValueInt(b)); },
         "42", 8},
        {"readFloat", "3.25;", [](TextBuffer& b) { return number(readFloat(b)); }, number(3.25f),
         4},
        {"readFloat", "x", [](TextBuffer& b) { return number(readFloat(b)); }, number(0), 0},
        {"readFloatSkip", "-1.5 \r\n 2", [](TextBuffer& b) { return number(readFloatSkip(b)); },
         number(-1.5f), 8},
        {"readValueFloat", "w = 2,5 x", [](TextBuffer& b) { return number(readValueFloat(b)); },
         number(2.5f), 7},
    };
    for (const Case& c : cases) {
        // Gives back the block of the previous case before load replaces the pointer. In the first
        // round there is nothing to free yet.
        std::free(buffer.data);
        load(c.text);
        EXPECT_EQ(c.read(buffer), c.result) << c.reader << " of " << c.text;
        EXPECT_EQ(offset(), c.cursor) << c.reader << " of " << c.text;
    }
}

TEST_F(TextBufferTest, ValueReadersOfOneLine) {
    load("size = 640\r\nnext");
    EXPECT_EQ(readValueInt(buffer), 640);
    // Rewinding lets a second reader see the same line.
    buffer.cursor = buffer.data;
    EXPECT_EQ(readValueWord(buffer), "640");
    EXPECT_EQ(*buffer.cursor, 'n');
}

// The blank line is swallowed together with the end of "a", so callers never see it. An empty
// result therefore marks the end here.
TEST_F(TextBufferTest, ReadLinePassesBlankLines) {
    load("a\r\n\r\nb");
    EXPECT_EQ(readLine(buffer), "a");
    EXPECT_EQ(readLine(buffer), "b");
    EXPECT_EQ(offset(), buffer.length);
    EXPECT_EQ(readLine(buffer), "");
}

TEST_F(TextBufferTest, PeekLineTwiceGivesTheSameLine) {
    load("first line\nsecond");
    EXPECT_EQ(peekLine(buffer), "first line");
    EXPECT_EQ(peekLine(buffer), "first line");
    EXPECT_EQ(offset(), 0);
}

TEST_F(TextBufferTest, NoEqualsSignLeavesTheCursorAtTheEnd) {
    load("no value here\r\nnor here");
    EXPECT_EQ(readValueWord(buffer), "");
    EXPECT_EQ(offset(), buffer.length);
    EXPECT_EQ(readValueInt(buffer), 0);
    EXPECT_EQ(readValueFloat(buffer), 0);
    EXPECT_EQ(offset(), buffer.length);
}

// A word is limited to 1000 characters, and the remainder stays in the buffer, where the next call
// takes it for a word of its own.
TEST_F(TextBufferTest, OverlongWordComesInTwoParts) {
    load(std::string(1500, 'w'));
    EXPECT_EQ(readWord(buffer), std::string(1000, 'w'));
    EXPECT_EQ(offset(), 1000);
    EXPECT_EQ(readWord(buffer), std::string(500, 'w'));
    EXPECT_EQ(offset(), 1500);
}

// Unlike a long word, a long line loses everything after its first 1000 characters, and the cursor
// still moves on to the next line.
TEST_F(TextBufferTest, OverlongLineDropsItsRest) {
    load(std::string(1500, 'l') + "\r\nnext");
    EXPECT_EQ(peekLine(buffer), std::string(1000, 'l'));
    EXPECT_EQ(readLine(buffer), std::string(1000, 'l'));
    EXPECT_EQ(readLine(buffer), "next");
}

TEST_F(TextBufferTest, OverlongNumberIsReadInPiecesOf99) {
    load(std::string(150, '1') + " " + std::string(150, '2'));
    // The value is ignored because an int cannot hold 99 digits. The first call takes 99 of the
    // 150 characters and the second the other 51.
    readInt(buffer);
    EXPECT_EQ(offset(), 99);
    readInt(buffer);
    EXPECT_EQ(offset(), 150);
    // readInt does not pass the space, and a number reader starting on it would read 0 and stay
    // there.
    ++buffer.cursor;
    EXPECT_FLOAT_EQ(readFloat(buffer), parseFloat(std::string(99, '2')));
    EXPECT_EQ(offset(), 151 + 99);
    readFloatSkip(buffer);
    EXPECT_EQ(offset(), buffer.length);
}

TEST_F(TextBufferTest, OverlongValueNumberStopsAt99) {
    load("v = " + std::string(150, '3'));
    readValueFloat(buffer);
    EXPECT_EQ(offset(), 4 + 99);
}

TEST_F(TextBufferTest, EmptyFile) {
    load("");
    EXPECT_EQ(buffer.length, 0);
    // Even an empty file gets a block with a terminating zero, so readers can look at the cursor
    // without a length check.
    EXPECT_EQ(buffer.data[0], 0);
    EXPECT_EQ(peekLine(buffer), "");
    EXPECT_EQ(readWord(buffer), "");
    EXPECT_EQ(readWordSkip(buffer), "");
    EXPECT_EQ(readLine(buffer), "");
    EXPECT_EQ(readValueWord(buffer), "");
    EXPECT_EQ(readValueLine(buffer), "");
    EXPECT_EQ(readInt(buffer), 0);
    EXPECT_EQ(readValueInt(buffer), 0);
    EXPECT_EQ(readFloat(buffer), 0);
    EXPECT_EQ(readFloatSkip(buffer), 0);
    EXPECT_EQ(readValueFloat(buffer), 0);
    EXPECT_EQ(buffer.cursor, buffer.data);
}

TEST_F(TextBufferTest, ZeroByteEndsTokensButNotTheEqualsSearch) {
    load(std::string("ab\0cd\nk = \0 5", 13));
    EXPECT_EQ(readWord(buffer), "ab");
    EXPECT_EQ(readWord(buffer), "");
    EXPECT_EQ(readLine(buffer), "");
    // The zero byte at index 2 stops these readers without being consumed, so repeating them makes
    // no progress. Only a value reader gets past it.
    EXPECT_EQ(offset(), 2);
    // The search steps over a zero byte like over an equals sign.
    EXPECT_EQ(readValueWord(buffer), "cd");
    EXPECT_EQ(readValueInt(buffer), 0); // the token after "k = " starts at the zero byte
    // The previous call stopped on the zero at index 10. This one steps over it and the space and
    // reads the 5 at index 12.
    EXPECT_EQ(readValueInt(buffer), 5);
    EXPECT_EQ(offset(), buffer.length);
}

// A cursor outside the data counts as being at the end, so reading gives empty results and no
// access through a null pointer. The same holds for a buffer that was never loaded.
TEST_F(TextBufferTest, StrayCursorIsBroughtBackToTheEnd) {
    load("abc");
    buffer.cursor = nullptr;
    EXPECT_EQ(readWord(buffer), "");
    EXPECT_EQ(offset(), 3);
    TextBuffer unloaded{};
    EXPECT_EQ(readLine(unloaded), "");
    EXPECT_EQ(readValueInt(unloaded), 0);
    EXPECT_EQ(readFloatSkip(unloaded), 0);
}
