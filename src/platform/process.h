// Process creation of the desktop system on POSIX. A batch file (".bat" or ".cmd") is run by the
// project's own batch interpreter, taupier-batch; any other program is started itself.
#pragma once
#include <string>

// Starts the command line's program in the working folder with the caller's environment and
// standard streams, and returns without waiting; the ended process is reaped in the background.
// The program is looked for in the current directory, then in the working folder, then on the
// search path. False, with nothing started, when the program or the folder cannot be found.
bool createProcess(const std::string& commandLine, const std::string& workingFolder);
