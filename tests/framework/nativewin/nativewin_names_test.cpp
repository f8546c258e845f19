// A program with names of its own that the desktop also uses: nativewin.h must leave them free.
#include <cstdint>

using HWND = int;
struct WPARAM {
    int value;
};
using LONG = long long;
int CreateWindowExA = 7;
struct DeviceContext {
    double ownField;
};

#include "nativewin.h"

#include <gtest/gtest.h>

TEST(NativeWindowHeader, LeavesTheDesktopsNamesToTheProgram) {
    HWND own = 3;
    WPARAM word = {4};
    LONG wide = 5;
    DeviceContext context = {1.5};
    EXPECT_EQ(own + word.value + wide + CreateWindowExA, 19);
    EXPECT_EQ(context.ownField, 1.5);
    taupier::NativeWindow window = taupier::NativeWindow();
    EXPECT_EQ(window.hwnd, 0u);
    EXPECT_EQ(window.deviceContext, nullptr);
}
