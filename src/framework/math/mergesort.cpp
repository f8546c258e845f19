#include <cstdlib>

#include "files.h"
#include "vecmath.h"

namespace {
// Each level takes its halves from the heap; running out of memory is not survivable here.
template <typename T> T* takeBuffer(int count) {
    T* buffer = static_cast<T*>(std::malloc(sizeof(T) * static_cast<size_t>(count)));
    if (!buffer) fatalError("Error sorting: out of memory");
    return buffer;
}
} // namespace

void mergeFloats(const float* a, int na, const float* b, int nb, float* out) {
    int i = 0, j = 0;
    while (i < na || j < nb) {
        if (i >= na)
            *out++ = b[j++];
        else if (j >= nb)
            *out++ = a[i++];
        else if (b[j] > a[i])
            *out++ = a[i++];
        else
            *out++ = b[j++];
    }
}

void mergeSortFloats(const float* input, int n, float* output) {
    if (n <= 0) return;
    if (n == 1) {
        output[0] = input[0];
        return;
    }
    if (n == 2) {
        bool ordered = input[1] > input[0];
        output[0] = ordered ? input[0] : input[1];
        output[1] = ordered ? input[1] : input[0];
        return;
    }
    int h = n / 2;
    float* low = takeBuffer<float>(h);
    float* high = takeBuffer<float>(n - h);
    mergeSortFloats(input, h, low);
    mergeSortFloats(input + h, n - h, high);
    mergeFloats(low, h, high, n - h, output);
    std::free(low);
    std::free(high);
}

void mergeIndices(float* const& keys, const int* a, int na, const int* b, int nb, int* out) {
    int i = 0, j = 0;
    while (i < na || j < nb) {
        if (i >= na)
            *out++ = b[j++];
        else if (j >= nb)
            *out++ = a[i++];
        else if (keys[b[j]] > keys[a[i]])
            *out++ = a[i++];
        else
            *out++ = b[j++];
    }
}

void mergeSortIndices(float* const& keys, const int* input, int n, int* output) {
    if (n <= 0) return;
    if (n == 1) {
        output[0] = input[0];
        return;
    }
    if (n == 2) {
        bool ordered = keys[input[1]] > keys[input[0]];
        output[0] = ordered ? input[0] : input[1];
        output[1] = ordered ? input[1] : input[0];
        return;
    }
    int h = n / 2;
    int* low = takeBuffer<int>(h);
    int* high = takeBuffer<int>(n - h);
    mergeSortIndices(keys, input, h, low);
    mergeSortIndices(keys, input + h, n - h, high);
    mergeIndices(keys, low, h, high, n - h, output);
    std::free(low);
    std::free(high);
}
