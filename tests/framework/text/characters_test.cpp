// Texts from programs as the text entry points read them: UTF-8 where the bytes are UTF-8,
// Latin-1 byte by byte everywhere else.
#include "text.h"

#include <gtest/gtest.h>

using namespace taupier;

namespace {
struct Reading {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* name;
    std::string text;
    std::string codes; // latin1Text of the text
};

// A valid character above 0xFF becomes a single '?', however many bytes it took: E2 82 AC is
// U+20AC, so "5 ?" has three characters. Malformed sequences come back byte for byte. The
// NulInside row gives its length, 3, because a plain literal would end at the NUL and leave just
// "a".
const Reading readings[] = {
    {"Ascii", "Taupier 42", "Taupier 42"},
    {"Latin1Word", "d\xE9j\xE0", "d\xE9j\xE0"},
    {"Utf8Word", "d\xC3\xA9j\xC3\xA0", "d\xE9j\xE0"},
    {"Utf8LastLatin1Letter", "\xC3\xBF", "\xFF"},
    {"Utf8SignsOfTheUpperHalf", "\xC2\xB2\xC2\xA3\xC2\xA7\xC2\xB5", "\xB2\xA3\xA7\xB5"},
    {"Utf8AboveLatin1", "5 \xE2\x82\xAC", "5 ?"},
    {"Utf8FourByteCharacter", "a\xF0\x9F\x98\x80z", "a?z"},
    {"Latin1CapitalBeforeAscii", "\xC9t\xE9", "\xC9t\xE9"},
    {"Latin1LetterAtTheEnd", "caf\xC3", "caf\xC3"},
    {"Latin1AccentsSideBySide", "\xE9\xE8\xEE\xEA\xF4\xFB\xE2\xE0\xEF\xF9\xE7",
     "\xE9\xE8\xEE\xEA\xF4\xFB\xE2\xE0\xEF\xF9\xE7"},
    {"LoneContinuationBytes", "\x80\xBF", "\x80\xBF"},
    {"OverlongSlash", "\xC0\xAF", "\xC0\xAF"},
    {"OverlongThreeByteForm", "\xE0\x80\xAF", "\xE0\x80\xAF"},
    {"SurrogateHalf", "\xED\xA0\x80", "\xED\xA0\x80"},
    {"AboveTheLastCode", "\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},
    {"SequenceCutByAscii", "\xE2\x82x", "\xE2\x82x"},
    {"ThreeByteSequenceCutAtTheEnd", "\xE2\x82", "\xE2\x82"},
    {"NulInside", std::string("a\0b", 3), std::string("a\0b", 3)},
    {"Empty", "", ""},
};

class TextReading : public ::testing::TestWithParam<Reading> {};
} // namespace

TEST_P(TextReading, GivesOneCodePerCharacter) {
    EXPECT_EQ(latin1Text(GetParam().text), GetParam().codes);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextReading, ::testing::ValuesIn(readings),
                         [](const ::testing::TestParamInfo<Reading>& info) {
                             return std::string(info.param.name);
                         });

TEST(TextCharacter, TakesTheWholeSequenceOrTheOneByte) {
    const std::string text = "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xC3(";
    // The offsets are where each sequence starts: two bytes at 0, three at 2, four at 5, then the
    // lone byte at 9.
    TextCharacter e = characterAt(text, 0), euro = characterAt(text, 2),
                  smile = characterAt(text, 5), lone = characterAt(text, 9);
    EXPECT_EQ(e.code, 0xE9u);
    EXPECT_EQ(e.length, 2);
    EXPECT_EQ(euro.code, 0x20ACu);
    EXPECT_EQ(euro.length, 3);
    // F0 9F 98 80 carries the payload bits 0, 1F, 18 and 0, six per continuation byte: 0x1F000 +
    // 0x600.
    EXPECT_EQ(smile.code, 0x1F600u);
    EXPECT_EQ(smile.length, 4);
    // C3 opens a two-byte sequence, but '(' is no continuation byte, so C3 stands alone and '(' is
    // left for the next read.
    EXPECT_EQ(lone.code, 0xC3u);
    EXPECT_EQ(lone.length, 1);
}
