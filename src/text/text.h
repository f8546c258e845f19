// Text: number formatting and case conversion.
#pragma once
#include <string>

// The integer as "%d".
std::string intToText(int value);
// The float widened to double, as "%f" (six decimals).
std::string floatToText(float value);
// The float widened to double, as "%.2f".
std::string floatToTextFixed2(float value);
// Turns the bytes a to z into capitals, in place; other bytes stay.
void makeUpperCase(std::string& text);
// Turns the bytes A to Z into small letters, in place; other bytes stay.
void makeLowerCase(std::string& text);
