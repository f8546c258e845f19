// Process creation of the desktop system on POSIX. A batch file (".bat" or ".cmd") is run by the
// project's own batch interpreter, taupier-batch; any other program is started itself.
#pragma once
#include <string>

// Starts the command line in the working folder without waiting; false when nothing could start.
bool createProcess(const std::string& commandLine, const std::string& workingFolder);
