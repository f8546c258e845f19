// The program the framework guide shows is the file the build compiles and the tests run.
#include "support.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// The first C++ block after the heading, without its fences; empty when there is none.
std::string listingAfter(const std::string& markdown, const std::string& heading) {
    const std::string open = "\n```cpp\n", close = "\n```\n";
    size_t at = markdown.find("\n" + heading + "\n");
    if (at == std::string::npos) return "";
    size_t begin = markdown.find(open, at);
    if (begin == std::string::npos) return "";
    begin += open.size();
    size_t end = markdown.find(close, begin - 1);
    if (end == std::string::npos) return "";
    return markdown.substr(begin, end + 1 - begin);
}
} // namespace

TEST(GuideListing, IsTheExampleFileByteForByte) {
    std::string listing =
        listingAfter(readFileBytes(sourcePath("docs/framework.md")), "## A complete program");
    ASSERT_FALSE(listing.empty()) << "docs/framework.md shows no program";
    EXPECT_EQ(listing, readFileBytes(sourcePath("examples/guide.cpp")));
}
