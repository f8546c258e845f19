/*
 * Checks the file and text helpers by their visible results: bytes left on disk, return values,
 * stream pointers and exit codes. The three aliases give one fixture separate suite names in the
 * test reports. Tests that touch files use relative names, write what they need first and read the
 * bytes back afterwards. The conversion tests need no files and run from tables of inputs and
 * expected values.
 */
#include "files.h"
#include "support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>

using FatalError = ScratchDir;
using FileProbes = ScratchDir;
using FileWriters = ScratchDir;

TEST_F(FatalError, WritesMessageAloneAndExitsWithFailure) {
    EXPECT_EXIT(fatalError("Images/Picture1.bmp"), ::testing::ExitedWithCode(1),
                "Images/Picture1.bmp");
    // The death test runs its statement in a child process, so the log is read back here from
    // disk.
    EXPECT_EQ(readFileBytes("ERROR.txt"), "Images/Picture1.bmp");
}

TEST_F(FatalError, ReplacesAnEarlierLog) {
    writeFileBytes("ERROR.txt", "an older and much longer message");
    EXPECT_EXIT(fatalError("short"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"), "short");
}

TEST_F(FatalError, StillExitsWhenTheLogCannotBeCreated) {
    ASSERT_EQ(mkdir("ERROR.txt", 0700), 0); // a folder in the log's place
    EXPECT_EXIT(fatalError("lost"), ::testing::ExitedWithCode(1), "lost");
}

// The text after the last dot counts, unless that dot comes first or last. Slashes get no special
// treatment, so "dir.old/file" gives "old/file".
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

// GoogleTest finds this by argument-dependent lookup and shows the case's name instead of the
// struct's raw bytes.
void PrintTo(const BeyondRange& c, std::ostream* out) {
    *out << c.name;
}

class TextToIntRange : public ::testing::TestWithParam<BeyondRange> {};

// Out-of-range numbers clamp instead of wrapping: 2147483648 gives INT_MAX. Length alone must not
// decide, since a long run of leading zeros before 12 still gives 12.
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

TEST_F(FileProbes, ExistsAndSize) {
    EXPECT_FALSE(fileExists("missing"));
    // Missing and empty files both report 0; only fileExists tells them apart.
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
    // A negative count succeeds and adds no bytes, as zero does.
    EXPECT_TRUE(writeNewlines(out, -3));
    EXPECT_TRUE(writeText(out, "ab", false));
    EXPECT_TRUE(writeText(out, "c", true));
    EXPECT_TRUE(writeLines(out, {"x", "", "y"}));
    EXPECT_TRUE(writeNewlines(out, 2));
    EXPECT_TRUE(writeSized(out, "abc"));
    EXPECT_TRUE(writeSized(out, ""));
    closeOutput(out);
    EXPECT_EQ(out.stream, nullptr);
    // The lengths add up as 5 + 8 + 4 + 7 + 4 = 28. Each sized string starts with a four-byte
    // count, low byte first. The explicit 28 keeps the constructor from stopping at the first zero
    // byte.
    EXPECT_EQ(readFileBytes("out.bin"), std::string("abc\r\nx\r\n\r\ny\r\n\r\n\r\n"
                                                    "\x03\0\0\0abc\0\0\0\0",
                                                    28));
}

TEST_F(FileWriters, ClosedRecordsWriteNothing) {
    OutputFile closed;
    EXPECT_FALSE(writeNewlines(closed, 0));
    EXPECT_FALSE(writeText(closed, "a", true));
    EXPECT_FALSE(writeLines(closed, {"a"}));
    // Unlike the other writers, writeSized reports success on a closed record.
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
    // Closing twice must be harmless.
    closeInput(in);
}
