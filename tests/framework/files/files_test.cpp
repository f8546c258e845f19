#include "files.h"
#include "support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

using namespace taupier;

using FatalError = ScratchDir;
using FileProbes = ScratchDir;
using FileWriters = ScratchDir;

TEST_F(FatalError, WritesMessageAloneAndExitsWithFailure) {
    EXPECT_EXIT(fatalError("Images/Picture1.bmp"), ::testing::ExitedWithCode(1),
                "Images/Picture1.bmp");
    EXPECT_EQ(readFileBytes("ERROR.txt"), "Images/Picture1.bmp");
}

TEST_F(FatalError, ReplacesAnEarlierLog) {
    writeFileBytes("ERROR.txt", "an older and much longer message");
    EXPECT_EXIT(fatalError("short"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"), "short");
}

// A FIFO that nobody reads, in the log's place or an output's, is refused at once instead of
// waiting for a reader.
TEST_F(FatalError, AFifoInTheLogsPlaceIsNoWait) {
    ASSERT_EQ(mkfifo("ERROR.txt", 0600), 0);
    EXPECT_EXIT(fatalError("lost"), ::testing::ExitedWithCode(1), "lost");
    OutputFile out;
    EXPECT_FALSE(openOutput(out, "ERROR.txt"));
    EXPECT_EQ(out.stream, nullptr);
}

TEST_F(FatalError, StillExitsWhenTheLogCannotBeCreated) {
    ASSERT_EQ(mkdir("ERROR.txt", 0700), 0); // a folder in the log's place
    EXPECT_EXIT(fatalError("lost"), ::testing::ExitedWithCode(1), "lost");
}

// A link planted in the log's place, to a file or to nothing yet, is never written through: the
// message goes to standard error alone, with a line naming the link.
TEST_F(FatalError, ALinkInTheLogsPlaceIsRefused) {
    struct Case {
        const char* name;
        bool targetThere;
    } cases[] = {{"a link to a file", true}, {"a link to no file yet", false}};
    for (const Case& c : cases) {
        std::remove("ERROR.txt");
        std::remove("victim");
        if (c.targetThere) writeFileBytes("victim", "the victim's bytes");
        ASSERT_EQ(symlink("victim", "ERROR.txt"), 0) << c.name;
        EXPECT_EXIT(fatalError("lost"), ::testing::ExitedWithCode(1),
                    "ERROR.txt is a symbolic link(.|\n)*lost")
            << c.name;
        EXPECT_EQ(readFileBytes("victim"), c.targetThere ? "the victim's bytes" : "") << c.name;
        struct stat info;
        EXPECT_EQ(lstat("victim", &info) == 0, c.targetThere) << c.name;
    }
}

TEST(FileExtension, Table) {
    struct Case {
        const char* path;
        const char* extension;
    } cases[] = {
        {"a.b.c", "c"},      {"picture.BMP", "BMP"},
        {".bmp", ""},        {"name.", ""},
        {"a", ""},           {"", ""},
        {"x.y", "y"},        {"dir.old/file", "old/file"},
        {"noextension", ""}, {"..", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileExtension(c.path), c.extension) << c.path;
}

TEST(TextToInt, BehavesAsAtoi) {
    EXPECT_EQ(textToInt("  42abc"), 42);
    EXPECT_EQ(textToInt("-7"), -7);
    EXPECT_EQ(textToInt("+3"), 3);
    EXPECT_EQ(textToInt("x1"), 0);
    EXPECT_EQ(textToInt(""), 0);
}

struct BeyondRange {
    const char* name;
    std::string text;
    int value;
};

void PrintTo(const BeyondRange& c, std::ostream* out) {
    *out << c.name;
}

class TextToIntRange : public ::testing::TestWithParam<BeyondRange> {};

TEST_P(TextToIntRange, StopsAtTheNearerEndOfTheIntRange) {
    EXPECT_EQ(textToInt(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, TextToIntRange,
    ::testing::Values(BeyondRange{"Largest", "2147483647", INT_MAX},
                      BeyondRange{"Smallest", "-2147483648", INT_MIN},
                      BeyondRange{"OneAboveLargest", "2147483648", INT_MAX},
                      BeyondRange{"OneBelowSmallest", "-2147483649", INT_MIN},
                      BeyondRange{"ElevenDigits", "99999999999", INT_MAX},
                      BeyondRange{"ElevenDigitsNegative", "-99999999999x", INT_MIN},
                      BeyondRange{"HundredThousandNines", std::string(100000, '9'), INT_MAX},
                      BeyondRange{"LeadingZerosInRange", "  +000000000000000012", 12}),
    [](const ::testing::TestParamInfo<BeyondRange>& info) { return std::string(info.param.name); });

// Whatever is there but no regular file: a FIFO nothing writes to (opening it for reading would
// wait for ever), a folder, a link to a device without end. The probes answer at once, and the
// readers open none of them.
TEST_F(FileProbes, WhatIsNoRegularFileIsNeverOpenedForReading) {
    ASSERT_EQ(mkfifo("fifo", 0600), 0);
    ASSERT_EQ(mkdir("folder", 0700), 0);
    ASSERT_EQ(symlink("/dev/zero", "zero"), 0);
    writeFileBytes("file", "abc");
    ASSERT_EQ(symlink("file", "link"), 0);
    for (const char* path : {"fifo", "folder", "zero"}) {
        EXPECT_TRUE(fileExists(path)) << path;
        EXPECT_FALSE(isRegularFile(path)) << path;
        EXPECT_EQ(fileSize(path), 0) << path;
        EXPECT_EQ(openRegularFile(path), nullptr) << path;
        InputFile in;
        EXPECT_FALSE(openInput(in, path)) << path;
        EXPECT_EQ(in.stream, nullptr) << path;
        EXPECT_EXIT(openRegularFileOrStop(path), ::testing::ExitedWithCode(1), "") << path;
        EXPECT_EQ(readFileBytes("ERROR.txt"), std::string(path) + ": not a regular file");
    }
    EXPECT_EXIT(openRegularFileOrStop("absent"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"), "absent");
    EXPECT_FALSE(isRegularFile("absent"));
    FILE* linked = openRegularFile("link"); // a link to a regular file is one
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(openFileSize(linked), 3);
    std::fclose(linked);
}

// Sizes past what an int holds are told by the 64-bit size; fileSize stops at the largest int.
TEST_F(FileProbes, SizesPastTwoGibibytes) {
    writeFileBytes("big", "");
    ASSERT_EQ(truncate("big", 5LL << 30), 0); // sparse: takes no room
    FILE* big = openRegularFile("big");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(openFileSize(big), 5LL << 30);
    std::fclose(big);
    EXPECT_EQ(fileSize("big"), 2147483647);
}

TEST_F(FileProbes, ExistsAndSize) {
    EXPECT_FALSE(fileExists("missing"));
    EXPECT_EQ(fileSize("missing"), 0);
    writeFileBytes("empty", "");
    EXPECT_TRUE(fileExists("empty"));
    EXPECT_EQ(fileSize("empty"), 0);
    writeFileBytes("five", "12\r\n3");
    EXPECT_EQ(fileSize("five"), 5);
}

TEST_F(FileWriters, WriteCrLfTextsAndSizedStrings) {
    OutputFile out;
    ASSERT_TRUE(openOutput(out, "out.bin"));
    EXPECT_TRUE(writeNewlines(out, 0));
    EXPECT_TRUE(writeNewlines(out, -3));
    EXPECT_TRUE(writeText(out, "ab", false));
    EXPECT_TRUE(writeText(out, "c", true));
    EXPECT_TRUE(writeLines(out, {"x", "", "y"}));
    EXPECT_TRUE(writeNewlines(out, 2));
    EXPECT_TRUE(writeSized(out, "abc"));
    EXPECT_TRUE(writeSized(out, ""));
    closeOutput(out);
    EXPECT_EQ(out.stream, nullptr);
    EXPECT_EQ(readFileBytes("out.bin"), std::string("abc\r\nx\r\n\r\ny\r\n\r\n\r\n"
                                                    "\x03\0\0\0abc\0\0\0\0",
                                                    28));
}

TEST_F(FileWriters, ClosedRecordsWriteNothing) {
    OutputFile closed;
    EXPECT_FALSE(writeNewlines(closed, 0));
    EXPECT_FALSE(writeText(closed, "a", true));
    EXPECT_FALSE(writeLines(closed, {"a"}));
    EXPECT_TRUE(writeSized(closed, "a"));
    closeOutput(closed);
    EXPECT_FALSE(openOutput(closed, "no/such/folder/file"));
    EXPECT_EQ(closed.stream, nullptr);
}

TEST_F(FileWriters, InputOpensAndCloses) {
    InputFile in;
    EXPECT_FALSE(openInput(in, "missing"));
    writeFileBytes("present", "x");
    ASSERT_TRUE(openInput(in, "present"));
    EXPECT_EQ(std::fgetc(in.stream), 'x');
    closeInput(in);
    EXPECT_EQ(in.stream, nullptr);
    closeInput(in);
}

// On a full disk (no file may grow) every writer says it failed: at once when its bytes pass
// the stream's buffer, else at the close, which writes what the buffer still holds.
TEST_F(FileWriters, AFullDiskIsAFailedWriteOrAFailedClose) {
    const std::string pastTheBuffer(1 << 16, 'x');
    struct Case {
        const char* name;
        bool (*write)(OutputFile&, const std::string&);
        bool writeFails; // false: the bytes stay in the buffer until the close
    } cases[] = {
        {"a short text", [](OutputFile& o, const std::string&) { return writeText(o, "ab", true); },
         false},
        {"a text past the buffer",
         [](OutputFile& o, const std::string& big) { return writeText(o, big, false); }, true},
        {"lines past the buffer",
         [](OutputFile& o, const std::string& big) {
             return writeLines(o, {"a", big, "b"});
         },
         true},
        {"a sized text past the buffer",
         [](OutputFile& o, const std::string& big) { return writeSized(o, big); }, true},
        {"newlines past the buffer",
         [](OutputFile& o, const std::string&) { return writeNewlines(o, 1 << 15); }, true},
    };
    for (const Case& c : cases) {
        ChildRun run = withFileSizeLimit(0, [&] {
            OutputFile out;
            if (!openOutput(out, "full.bin")) return 10;
            bool written = c.write(out, pastTheBuffer);
            bool closed = closeOutput(out);
            return (written ? 1 : 0) + (closed ? 2 : 0);
        });
        EXPECT_EQ(run.status, c.writeFails ? 0 : 1) << c.name << ": 1 = written, 2 = closed";
    }
    OutputFile roomy;
    ASSERT_TRUE(openOutput(roomy, "roomy.bin"));
    EXPECT_TRUE(writeText(roomy, pastTheBuffer, true));
    EXPECT_TRUE(closeOutput(roomy));
    EXPECT_TRUE(closeOutput(roomy)) << "a closed record has nothing to lose";
}
