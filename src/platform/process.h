// Process creation of the desktop system on POSIX. A batch file (".bat" or ".cmd") is run by the
// project's own batch interpreter, taupier-batch; any other program is started itself.
#pragma once
#include <string>
#include <vector>

namespace taupier::platform {

// The words of a command line by the desktop system's rules: blanks and tabs separate words
// outside double quotes; before a quote, each pair of backslashes is one backslash and an odd
// one makes the quote literal; elsewhere backslashes are kept; a doubled quote inside quotes is
// one quote. The program's name, the first word, ends at its closing quote or a blank.
std::vector<std::string> splitCommandLine(const std::string& line);
// Starts the command line in the working folder without waiting; false when nothing could start.
bool createProcess(const std::string& commandLine, const std::string& workingFolder);

} // namespace taupier::platform
