// The console's key wait, as batch files call it.
#pragma once

namespace taupier::platform {

// Waits for one key when standard input is a terminal read in the foreground; else returns at once.
void waitForKey();

} // namespace taupier::platform
