#include <cstdlib>

#include "files.h"
#include "vecmath.h"

namespace taupier {

namespace {
// Each level takes its halves from the heap; running out of memory is not survivable here.
template <typename T> T* takeBuffer(int count) {
    T* buffer = static_cast<T*>(std::malloc(sizeof(T) * static_cast<size_t>(count)));
    if (!buffer) fatalError("Error sorting: out of memory");
    return buffer;
}

// The two sorts differ only in what they compare: values themselves, or positions by key.
// above(x, y) is true when x sorts strictly after y; on a tie the later run's entry goes first.
template <typename T, typename Above>
void mergeRuns(const T* a, int na, const T* b, int nb, T* out, Above above) {
    int i = 0, j = 0;
    while (i < na || j < nb) {
        if (i >= na)
            *out++ = b[j++];
        else if (j >= nb)
            *out++ = a[i++];
        else if (above(b[j], a[i]))
            *out++ = a[i++];
        else
            *out++ = b[j++];
    }
}

template <typename T, typename Above> void sortRuns(const T* input, int n, T* output, Above above) {
    if (n <= 0) return;
    if (n == 1) {
        output[0] = input[0];
        return;
    }
    if (n == 2) {
        bool ordered = above(input[1], input[0]);
        output[0] = ordered ? input[0] : input[1];
        output[1] = ordered ? input[1] : input[0];
        return;
    }
    int h = n / 2;
    T* low = takeBuffer<T>(h);
    T* high = takeBuffer<T>(n - h);
    sortRuns(input, h, low, above);
    sortRuns(input + h, n - h, high, above);
    mergeRuns(low, h, high, n - h, output, above);
    std::free(low);
    std::free(high);
}

bool valueAbove(float x, float y) {
    return x > y;
}
} // namespace

void mergeFloats(const float* a, int na, const float* b, int nb, float* out) {
    mergeRuns(a, na, b, nb, out, valueAbove);
}

void mergeSortFloats(const float* input, int n, float* output) {
    sortRuns(input, n, output, valueAbove);
}

void mergeIndices(float* const& keys, const int* a, int na, const int* b, int nb, int* out) {
    mergeRuns(a, na, b, nb, out, [&](int x, int y) { return keys[x] > keys[y]; });
}

void mergeSortIndices(float* const& keys, const int* input, int n, int* output) {
    sortRuns(input, n, output, [&](int x, int y) { return keys[x] > keys[y]; });
}

} // namespace taupier
