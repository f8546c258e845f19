/*
 * Turns the arguments into flags, builds the help text and seeds rand for runs that deal their own
 * boards. Reading the arguments only fills the returned structure; main does the printing, exiting
 * and seeding, and tests refused before help and help before version. The seed is state shared by
 * the whole process, so it has to be set before the first board is dealt, which main does ahead of
 * making the window.
 */
#include "game.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <ctime>

// Options match as whole words, so -hV is refused rather than split. Reading goes on after an
// unknown argument: "--help foo bar" gives help and refused both true and unknown "foo", and main
// then reports foo instead of showing the plain help.
CommandLine readCommandLine(int argc, char** argv) {
    CommandLine line;
    for (int k = 1; k < argc; ++k) {
        std::string option = argv[k];
        if (option == "--help" || option == "-h")
            line.help = true;
        else if (option == "--version" || option == "-V")
            line.version = true;
        else if (option == "--fresh-boards")
            line.freshBoards = true;
        else if (!line.refused) {
            // The flag is kept apart from the text because an empty argument is refused too and
            // leaves unknown empty.
            line.refused = true;
            line.unknown = option;
        }
    }
    return line;
}

// getcwd returns null when the path does not fit the buffer or the folder has been removed; the
// help then shows "./Images", which is still relative to where the game runs.
std::string workingFolder() {
    char here[PATH_MAX];
    return getcwd(here, sizeof here) ? here : ".";
}

// The limits are typed into the text by hand: 15, 13 and 990 have to follow maxColumns, maxRows
// and longestTimeLimit in game.h when those change. The folder is looked up at each call, so the
// text names the one current at that moment.
std::string usageText() {
    return "Usage: taupier [--fresh-boards] [-h|--help] [-V|--version]\n"
           "\n"
           "Taupier is a mole catcher's mine-clearing game in a garden, in French: set up the\n"
           "board, then dig up its cells and mark the hidden mines with shovels before the time\n"
           "runs out.\n"
           "\n"
           "Options:\n"
           "  --fresh-boards  deal other boards in every run (the taupier command sets it)\n"
           "  -h, --help      show this help and exit\n"
           "  -V, --version   show the version and exit\n"
           "\n"
           "Mouse: the left button digs up a cell (hold it and drag to dig on), the right button\n"
           "puts a shovel on a cell or takes it off; the - and + buttons set up the board.\n"
           "Keys:\n"
           "  arrow keys  move the cell cursor on the board\n"
           "              (held, they repeat as the desktop repeats keys)\n"
           "  Space       dig up the cursor's cell\n"
           "  P           put a shovel on the cursor's cell or take it off\n"
           "  Tab         frame the panel's next button, Shift+Tab the one before:\n"
           "              the - and + buttons, GO or STOP, VALIDER, QUITTER\n"
           "  Enter       press GO on the set-up screen\n"
           "              or the framed button, as a click would (held, as a held click)\n"
           "  F1          show the rules and the keys over the game, and hide them\n"
           "  Pause       pause a running game: the board and the countdown wait; any key or\n"
           "              click goes on (minimising the window pauses too)\n"
           "  F11         switch full screen on and off\n"
           "  Escape      leave full screen; in a window, end the program\n"
           "\n"
           "Limits: 3 to 15 columns, 3 to 13 rows, 1 to 5 lives, 10 to 990 seconds; the window\n"
           "is at least 768 x 576.\n"
           "\n"
           "Files:\n"
           "  Images     the pictures and fonts, read from the folder the game is started in\n"
           "             (now " +
           workingFolder() +
           "/Images)\n"
           "  ERROR.txt  why the game stopped, written in that folder\n"
           "  settings   the last set-up, in $XDG_CONFIG_HOME/taupier/settings.ini\n"
           "             (~/.config/taupier/settings.ini when XDG_CONFIG_HOME is not set)\n"
           "The taupier command starts the game in ~/.local/state/taupier, where Images links to\n"
           "the installed pictures.\n";
}

// The multiplication wraps as unsigned arithmetic, which is well defined, and spreads a step of
// one second over many bits of the seed before the nanoseconds are mixed in. The process number
// separates two games that read the same clock value.
void seedFreshBoards() {
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    // Nanoseconds as well: two games started in the same second deal different boards too.
    std::srand(static_cast<unsigned>(now.tv_sec) * 1000003u ^ static_cast<unsigned>(now.tv_nsec) ^
               static_cast<unsigned>(getpid()));
}
