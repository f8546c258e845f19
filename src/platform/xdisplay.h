// The platform layer's one connection to the X server, shared by the screen metrics, the refresh
// rate and the keyboard. Internal to the platform layer: it brings Xlib's names with it.
#pragma once
#include <X11/Xlib.h>

// Internal to the framework: kept out of the shared libraries' exported names.
#pragma GCC visibility push(hidden)
namespace taupier::platform {

// The connection, opened on first use and kept for the life of the process; null without a display.
Display* platformDisplay();

} // namespace taupier::platform
#pragma GCC visibility pop
