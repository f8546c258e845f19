// How taupier-batch reads one line of a batch file, apart from running it.
#pragma once
#include <string>

namespace taupier::platform {

// A batch line ready to run.
struct BatchLine {
    std::string command; // in UTF-8, each doubled percent sign made one
    bool shown = true;   // false for a line that began with "@"
};

// The line (without its "\n") less a final carriage return and a leading "@", converted from
// code page 850.
BatchLine readBatchLine(std::string line);
// The command as /bin/sh -c text that does what the batch line does: every byte reaches the
// command as written, no variable, command or tilde expanded and no quote but the double one
// taken as quoting, while pipes, redirections, "&&" and "||" work as in a batch file; "&"
// runs the next command after this one, and "^" takes the next byte as it is.
std::string shellCommand(const std::string& command);

} // namespace taupier::platform
