/*
 * Checks a merge sort of floats and one of positions ordered by float keys, and the merge step of
 * each on its own. Two helpers wrap the pointer interfaces in vectors and prefill the output with
 * -99, so a slot that a sort left unwritten shows up as a mismatch. The position cases also fix
 * the order of equal keys, which a maintainer could otherwise change unnoticed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "vecmath.h"

using namespace taupier;

namespace {
std::vector<float> sortedFloats(const std::vector<float>& input) {
    std::vector<float> output(input.size(), -99);
    mergeSortFloats(input.data(), static_cast<int>(input.size()), output.data());
    return output;
}

// The keys come by value, which gives a mutable array to pass on while the caller's vector stays
// as it was. The output has one slot per position, not per key.
std::vector<int> sortedPositions(std::vector<float> keys, const std::vector<int>& positions) {
    float* keyArray = keys.data();
    std::vector<int> output(positions.size(), -99);
    mergeSortIndices(keyArray, positions.data(), static_cast<int>(positions.size()), output.data());
    return output;
}
} // namespace

TEST(MergeSorts, Floats) {
    EXPECT_EQ(sortedFloats({3, 1, 2}), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(sortedFloats({2, 2}), (std::vector<float>{2, 2}));
    EXPECT_EQ(sortedFloats({4}), (std::vector<float>{4}));
    EXPECT_EQ(sortedFloats({5, -1}), (std::vector<float>{-1, 5}));
}

TEST(MergeSorts, EmptyInputWritesNothing) {
    float output = -99;
    mergeSortFloats(nullptr, 0, &output);
    EXPECT_EQ(output, -99);
    int position = -99;
    float* keys = nullptr;
    mergeSortIndices(keys, nullptr, 0, &position);
    EXPECT_EQ(position, -99);
}

TEST(MergeSorts, LongInputMatchesStandardSortAndStaysUnchanged) {
    std::srand(7);
    std::vector<float> input(1001);
    // Values run from -100 to 99, so 1001 entries must contain duplicates.
    for (float& v : input)
        v = static_cast<float>(std::rand() % 200 - 100);
    std::vector<float> copy = input, expected = input;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sortedFloats(input), expected);
    EXPECT_EQ(input, copy);
}

TEST(MergeSorts, MergeOfOneAndNone) {
    float one = 3, out = 0;
    mergeFloats(&one, 1, nullptr, 0, &out);
    EXPECT_EQ(out, 3);
    mergeFloats(nullptr, 0, &one, 1, &out);
    EXPECT_EQ(out, 3);
}

// Ties come out reversed, unlike in a stable sort: for keys 5, 1, 5 the key 1 leads, then position
// 2 comes before position 0.
TEST(MergeSorts, EqualKeysPutTheSecondRunFirst) {
    EXPECT_EQ(sortedPositions({5, 1, 5}, {0, 1, 2}), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(sortedPositions({7, 7}, {0, 1}), (std::vector<int>{1, 0}));
    EXPECT_EQ(sortedPositions({1, 1, 1, 1}, {0, 1, 2, 3}), (std::vector<int>{3, 2, 1, 0}));

    std::vector<float> keys{2, 2, 2};
    float* keyArray = keys.data();
    int a = 0, b[2] = {1, 2}, out[3];
    mergeIndices(keyArray, &a, 1, b, 2, out);
    EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{1, 2, 0}));
}

TEST(MergeSorts, IndicesFollowTheirKeys) {
    std::vector<float> keys{0.5f, -3, 9, 2, 2, -7};
    std::vector<int> order = sortedPositions(keys, {0, 1, 2, 3, 4, 5});
    ASSERT_EQ(order.size(), 6u);
    EXPECT_EQ(order[0], 5);
    EXPECT_EQ(order[1], 1);
    EXPECT_EQ(order[2], 0);
    EXPECT_EQ(order[5], 2);
    // The index sort reads keys only: positions may name a subset of the keys.
    EXPECT_EQ(sortedPositions(keys, {2, 5}), (std::vector<int>{5, 2}));
}
