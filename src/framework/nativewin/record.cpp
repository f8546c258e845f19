#include "nativewin.h"

// Kept apart from the window code: the shell's start-up writes savedWidth in every program,
// including those that never open a native window.
NativeWindow nativeWindow;
PIXELFORMATDESCRIPTOR nativePixelFormat;
