// The console's key wait, as batch files call it.
#pragma once

// Waits for one key when standard input is a terminal read in the foreground; else returns at once.
void waitForKey();
