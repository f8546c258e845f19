/*
 * Checks how integers and floats become decimal text and how ASCII case is changed in place,
 * comparing each result with literal text.
 */
#include "text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>

using namespace taupier;

TEST(IntToText, WritesPlainDecimal) {
    EXPECT_EQ(intToText(0), "0");
    EXPECT_EQ(intToText(200), "200");
    EXPECT_EQ(intToText(INT_MIN), "-2147483648");
}

TEST(FloatToText, SixAndTwoDecimals) {
    struct Case {
        float value;
        const char* six;
        const char* two;
    } cases[] = {
        {1.5f, "1.500000", "1.50"},   {-0.25f, "-0.250000", "-0.25"},
        {2.0f, "2.000000", "2.00"},   {3.14159f, "3.141590", "3.14"},
        {0.005f, "0.005000", "0.00"}, {-0.001f, "-0.001000", "-0.00"},
        {INFINITY, "inf", "inf"},     {-INFINITY, "-inf", "-inf"},
    };
    // 0.005f is stored slightly below 0.005, so two decimals round it down to 0.00, and -0.001f
    // keeps its sign as -0.00.
    for (const Case& c : cases) {
        EXPECT_EQ(floatToText(c.value), c.six) << c.value;
        EXPECT_EQ(floatToTextFixed2(c.value), c.two) << c.value;
    }
}

TEST(FloatToText, LargestFloatHas39DigitsBeforeTheSixDecimals) {
    std::string text = floatToText(3.4e38f);
    // 39 digits, the point and six decimals make 46 characters; the minus sign of -FLT_MAX makes
    // 47.
    ASSERT_EQ(text.size(), 39u + 1 + 6);
    EXPECT_EQ(text.substr(0, 3), "339");
    EXPECT_EQ(floatToText(-FLT_MAX).size(), 47u);
}

TEST(FloatToText, NotANumberAsTheCLibraryWritesIt) {
    EXPECT_NE(floatToText(NAN).find("nan"), std::string::npos);
}

TEST(CaseConversion, OnlyAsciiLettersChange) {
    std::string lower = "BMP";
    makeLowerCase(lower);
    EXPECT_EQ(lower, "bmp");
    // The literal is split because C is a hex digit and would otherwise join the \xC9 escape.
    std::string ecole = "\xC9"
                        "COLE";
    makeLowerCase(ecole);
    EXPECT_EQ(ecole, "\xC9"
                     "cole");
    std::string mixed = "a\xE9z-Q1";
    makeUpperCase(mixed);
    EXPECT_EQ(mixed, "A\xE9Z-Q1");
}
