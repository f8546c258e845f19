/*
 * Pins the behaviour of the free text and number helpers with tables of inputs and expected
 * results. Trimming, comment stripping and int list parsing change their argument in place, so
 * those tests work on a copy and keep the original text for the failure message. The splitters
 * append to a vector the caller already filled, while the list parsers replace its contents. The
 * sorting tests check the sorted values, the order and its inverse against one another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <string>
#include <vector>

#include "util.h"

using namespace taupier;

using Texts = std::vector<std::string>;
using Ints = std::vector<int>;

// Both slashes separate folders, but a requested trailing separator is a backslash, and a path
// without a folder gets none. The extension is cut at the last dot of the whole path, even one
// inside a folder name: "dir.d/readme" becomes "dir", and the base name follows from that
// shortened path. A dot at the very start, as in ".profile", does not begin an extension.
TEST(PathHelpers, TakePathsApart) {
    struct Case {
        std::string path, fileName, folder, folderWithBackslash, stripped, base;
    } cases[] = {
        {"C:\\data/img.png", "img.png", "C:\\data", "C:\\data\\", "C:\\data/img", "img"},
        {"img.png", "img.png", "", "", "img", "img"},
        {"archive.tar.gz", "archive.tar.gz", "", "", "archive.tar", "archive.tar"},
        {".profile", ".profile", "", "", ".profile", ".profile"},
        {"dir.d/readme", "readme", "dir.d", "dir.d\\", "dir", "dir"},
        {"a\\b\\", "", "a\\b", "a\\b\\", "a\\b\\", ""},
        {"x", "x", "", "", "x", "x"},
        {"", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileNamePart(c.path), c.fileName) << c.path;
        EXPECT_EQ(folderPart(c.path, false), c.folder) << c.path;
        EXPECT_EQ(folderPart(c.path, true), c.folderWithBackslash) << c.path;
        EXPECT_EQ(stripExtension(c.path), c.stripped) << c.path;
        EXPECT_EQ(baseName(c.path), c.base) << c.path;
    }
}

// Spaces, carriage returns and newlines go from the ends, but tabs stay, so "\tx y\t" comes back
// whole. A text of nothing but spaces becomes empty.
TEST(TextHelpers, Trim) {
    struct Case {
        std::string text, trimmed;
    } cases[] = {{" \r\nx ", "x"}, {"   ", ""}, {"", ""}, {"\tx y\t", "\tx y\t"}, {"a", "a"}};
    for (Case c : cases) {
        std::string text = c.text;
        trim(text);
        EXPECT_EQ(text, c.trimmed) << c.text;
    }
}

// The cut falls right at the double slash, so the blank before it survives. Single slashes are
// ordinary text, however many there are.
TEST(TextHelpers, StripComment) {
    struct Case {
        std::string text, stripped;
    } cases[] = {{"a = 1 // one", "a = 1 "}, {"/", "/"}, {"a/b/c", "a/b/c"}, {"//", ""}};
    for (Case c : cases) {
        std::string text = c.text;
        stripComment(text);
        EXPECT_EQ(text, c.stripped) << c.text;
    }
}

// An empty piece in front of a separator is dropped, but whatever follows the last separator is
// added even when empty. So "=b" gives one piece, "a=" gives two, and "=" gives a single empty
// one.
TEST(TextHelpers, Split) {
    struct Case {
        std::string text;
        Texts pieces;
    } cases[] = {
        {"a=b", {"a", "b"}}, {"a=", {"a", ""}}, {"=b", {"b"}}, {"a==b", {"a", "b"}},
        {"a", {"a"}},        {"", {""}},        {"=", {""}},   {"x=y=z", {"x", "y", "z"}},
    };
    for (const Case& c : cases) {
        Texts pieces;
        split(c.text, "=", pieces);
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }
}

TEST(TextHelpers, SplitAppendsAndTakesLongSeparators) {
    Texts pieces{"kept"};
    split("1<>2<><>3", "<>", pieces);
    EXPECT_EQ(pieces, (Texts{"kept", "1", "2", "3"}));
}

// An empty separator would match at every position without moving forward, so the text has to come
// back as one piece.
TEST(TextHelpers, SplitAtEmptySeparatorKeepsTheText) {
    Texts pieces;
    split("abc", "", pieces);
    EXPECT_EQ(pieces, Texts{"abc"});
}

// Replaced text is not searched again. Otherwise "a" to "aa" would keep finding its own output,
// where the expected result is three letters doubled to six. An empty search text leaves the input
// as it is.
TEST(TextHelpers, ReplaceAll) {
    EXPECT_EQ(replaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(replaceAll("a.b.c", ".", ""), "abc");
    EXPECT_EQ(replaceAll("one two", "two", "three"), "one three");
    EXPECT_EQ(replaceAll("abc", "", "x"), "abc");
}

TEST(TextHelpers, BytesAndCase) {
    EXPECT_TRUE(containsChar("abc", 'c'));
    EXPECT_FALSE(containsChar("abc", 'd'));
    EXPECT_TRUE(prefixMatch("abc", "ab"));
    EXPECT_FALSE(prefixMatch("abc", "abd"));
    // An empty first text matches even a longer prefix, so this is not a plain starts-with test.
    EXPECT_TRUE(prefixMatch("", "xyz"));
    EXPECT_EQ(toLowerChar('Q'), 'q');
    // '[' directly follows 'Z' in ASCII and '@' directly precedes 'A', so these two catch a range
    // check that is off by one. Bytes above 127 pass through unchanged.
    EXPECT_EQ(toLowerChar('['), '[');
    EXPECT_EQ(toLowerText("AbZ@\xC9\xE9"), "abz@\xC9\xE9");
    EXPECT_EQ(emptyText(), "");
}

TEST(TextHelpers, CopyToCharsStaysInsideTheArray) {
    char out[6];
    // Filling with 'x' first makes each byte the copy writes, the closing zero included, stand out
    // from those it leaves alone.
    std::fill(out, out + 6, 'x');
    copyToChars(std::string("ab\0cd", 5), out, sizeof out);
    EXPECT_STREQ(out, "ab");

    std::fill(out, out + 6, 'x');
    copyAllToChars(std::string("ab\0cd", 5), out, sizeof out);
    // This variant carries on past an embedded zero: all five bytes arrive, followed by the
    // terminator.
    EXPECT_EQ(std::string(out, 6), std::string("ab\0cd\0", 6));

    char small[4] = {'x', 'x', 'x', 'x'};
    // The size counts the terminator, so 3 leaves room for "he" and a zero, and the fourth byte
    // must keep its 'x'. With size 0 there is no room even for the zero, and the array stays as it
    // was.
    copyToChars("hello", small, 3);
    EXPECT_EQ(std::string(small, 4), std::string("he\0x", 4));
    copyAllToChars("hello", small, 0);
    EXPECT_EQ(small[0], 'h');
}

// Comma and point both mark decimals, and text before the number is skipped. A point with no digit
// before it does not start a fraction, so ".5" reads as 5. Zeros after the point count: 3.007 must
// not turn into 3.7. Input without digits gives 0.
TEST(NumberHelpers, ParseFloat) {
    struct Case {
        std::string text;
        float value;
    } cases[] = {
        {"3.25", 3.25f},   {"2,05", 2.05f},    {"-0.5", -0.5f},
        {"7", 7},          {".5", 5},          {"12.3456789012", 12.3456789f},
        {"3.007", 3.007f}, {"-+2.5", -2.5f},   {"x = 4.5", 4.5f},
        {"1.2-3", 1.2f},   {"1.000000009", 1}, {"", 0},
        {"abc", 0},        {"-", 0},           {"+.,", 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(parseFloat(c.text), c.value) << c.text;
}

TEST(NumberHelpers, ParseFloatCutsOverlongParts) {
    std::string digits150(150, '7');
    // Nineteen sevens, about 7.8e18, still fit a signed 64-bit integer, whose limit is about
    // 9.2e18. A longer whole part must give the same result as its first 19 digits.
    std::string digits19(19, '7');
    EXPECT_EQ(parseFloat(digits150), parseFloat(digits19));
    EXPECT_EQ(parseFloat(digits150 + ".5"), parseFloat(digits19 + ".5"));
    EXPECT_FLOAT_EQ(parseFloat("0." + std::string(150, '3')), 0.33333333f);
    // The 9 sits 151 places behind the point. If the zeros were cut but the 9 kept, it would move
    // up and change the result.
    EXPECT_FLOAT_EQ(parseFloat("2." + std::string(150, '0') + "9"), 2);
}

// A character that is no hex digit gives -1, and "FFFFFFFF" gives -1 too, so a caller cannot tell
// the two apart. Longer input keeps its low 32 bits, which are the last eight digits. The embedded
// zero byte counts as a bad digit, not as the end of the text.
TEST(NumberHelpers, HexToInt) {
    struct Case {
        std::string text;
        int value;
    } cases[] = {{"1F", 31},
                 {"ff", 255},
                 {"1G", -1},
                 {"", 0},
                 {"7fffffff", INT_MAX},
                 {"FFFFFFFF", -1},
                 {"123456789", 0x23456789},
                 {std::string("1\0", 2), -1}};
    for (const Case& c : cases)
        EXPECT_EQ(hexToInt(c.text), c.value) << c.text;
}

TEST(NumberHelpers, SplitInts) {
    Ints values{9};
    // The blank piece between the commas adds no value, not even a 0, and the 9 already there
    // stays in front.
    splitInts("1, ,2", ",", values);
    EXPECT_EQ(values, (Ints{9, 1, 2}));
}

// Characters that cannot belong to the list are overwritten with spaces in the caller's text, so
// its length stays the same. Runs of spaces add no values, but a text ending in one gives a last
// 0: "4 5;" becomes "4 5 " and reads 4, 5, 0. Commas stay in the text.
TEST(NumberHelpers, ParseIntList) {
    struct Case {
        std::string text, blanked;
        Ints values;
    } cases[] = {
        {"x=3;y=-4", "  3   -4", {3, -4}},
        {"", "", {0}},
        {"4 5;", "4 5 ", {4, 5, 0}},
        {"1, 2, 3", "1, 2, 3", {1, 2, 3}},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        Ints values{99};
        parseIntList(text, values);
        EXPECT_EQ(values, c.values) << c.text;
        EXPECT_EQ(text, c.blanked);
    }
}

TEST(NumberHelpers, ParseFloatList) {
    std::string text = "p=1.5;-2,25 7";
    std::vector<float> values{99};
    parseFloatList(text, values);
    // The comma is a decimal mark here, so "-2,25" is one value and not two. These numbers are
    // exact in binary, which allows a plain comparison.
    EXPECT_EQ(values, (std::vector<float>{1.5f, -2.25f, 7}));
    text = "";
    parseFloatList(text, values);
    EXPECT_EQ(values, std::vector<float>{0});
}

TEST(NumberHelpers, Vec3ToText) {
    // Every component gets two decimals and a space behind it, the last one included.
    EXPECT_EQ(vec3ToText(1, 2.5f, -3), "1.00 2.50 -3.00 ");
}

TEST(NumberHelpers, SortWithPermutation) {
    float values[] = {3, 1, 2, 1}, sorted[4];
    int order[4], position[4];
    sortWithPermutation(values, sorted, order, position, 4);
    EXPECT_EQ(std::vector<float>(sorted, sorted + 4), (std::vector<float>{1, 1, 2, 3}));
    // order[i] is the source index of the i-th smallest value, and position is its inverse: the 3
    // at index 0 ends up at rank 3, so position[0] is 3. The equal ones at indices 1 and 3 keep
    // their source order.
    EXPECT_EQ(Ints(order, order + 4), (Ints{1, 3, 2, 0}));
    EXPECT_EQ(Ints(position, position + 4), (Ints{3, 0, 2, 1}));

    int onlyOrder[4];
    sortWithPermutation(values, nullptr, onlyOrder, nullptr, 4);
    EXPECT_EQ(Ints(onlyOrder, onlyOrder + 4), (Ints{1, 3, 2, 0}));
    sortWithPermutation(values, values, nullptr, nullptr, 4); // in place
    EXPECT_EQ(std::vector<float>(values, values + 4), (std::vector<float>{1, 1, 2, 3}));
}

TEST(NumberHelpers, SortWithPermutationOfHugeValues) {
    // Here the largest value plus 1 is the largest value again.
    float values[] = {FLT_MAX, 1, FLT_MAX, 0, 16777216.f, 16777216.f};
    float sorted[6];
    int order[6];
    sortWithPermutation(values, sorted, order, nullptr, 6);
    // A sort that marks used entries with a value above the maximum would pick the same entry
    // again here. Each index must still appear once, with ties in source order: 4 before 5, then 0
    // before 2.
    EXPECT_EQ(Ints(order, order + 6), (Ints{3, 1, 4, 5, 0, 2}));
    EXPECT_EQ(sorted[5], FLT_MAX);
}

TEST(NumberHelpers, SortIntsWithPermutation) {
    int values[] = {3, 1, 2, 1}, sorted[4], order[4], position[4];
    sortIntsWithPermutation(values, sorted, order, position, 4);
    EXPECT_EQ(Ints(sorted, sorted + 4), (Ints{1, 1, 2, 3}));
    EXPECT_EQ(Ints(order, order + 4), (Ints{1, 3, 2, 0}));
    EXPECT_EQ(Ints(position, position + 4), (Ints{3, 0, 2, 1}));

    // Values a float cannot hold exactly come back unchanged and in order.
    int large[] = {INT_MAX, 16777217, 16777216, INT_MIN};
    sortIntsWithPermutation(large, sorted, order, nullptr, 4);
    EXPECT_EQ(Ints(sorted, sorted + 4), (Ints{INT_MIN, 16777216, 16777217, INT_MAX}));
    // As a float, 16777217 rounds to 16777216. The two would then tie, and index 1 would come
    // before index 2.
    EXPECT_EQ(Ints(order, order + 4), (Ints{3, 2, 1, 0}));
}
