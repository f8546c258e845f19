// The console's key wait, as batch files call it.
#pragma once

// Waits for one key press when standard input is a terminal this process may read in the
// foreground; returns at once otherwise.
void waitForKey();
