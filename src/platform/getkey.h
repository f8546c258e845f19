// The console's key wait, as batch files call it.
#pragma once

// Waits for one key press when standard input is a terminal; returns at once when it is not.
void waitForKey();
