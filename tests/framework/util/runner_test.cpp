/*
 * Checks how command lines become a batch file, how that batch or a single program is started in a
 * folder, and what it prints. Also covered are command line splitting, folder normalisation and
 * the conversion of text to code page 850. RunnerTest swaps this process's standard input and
 * output around a start, so that the started process inherits /dev/null and console.txt. The start
 * can return before that process ends, so tests poll with eventually() or finished() before they
 * read its results. The ConsoleText tests mostly convert a file and compare bytes, without
 * starting anything.
 */
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "process.h"
#include "support.h"
#include "util.h"

using namespace taupier;
using namespace taupier::platform;

using Texts = std::vector<std::string>;

namespace {
// What a batch gains at its end when a wait is asked for; the leading "@" keeps the commands
// themselves off the console.
const std::string closingLines =
    "@echo ------------------------- Press Any Key ------------------------------\r\n"
    "@GetKey\r\n";

// The states ("R", "S", "Z"...) of the processes whose parent is this one.
std::vector<char> childStates() {
    std::vector<char> states;
    DIR* proc = opendir("/proc");
    while (dirent* entry = proc ? readdir(proc) : nullptr) {
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        // Many entries of /proc are no processes, and a process can end between the listing and
        // the opening; both give no line here and are passed over.
        if (!std::getline(stat, line)) continue;
        // The program name stands in parentheses and may itself hold blanks or a ")", so the last
        // ")" is the one that closes it. In "12 (a) b) S 7" the search from the end leaves " S 7":
        // state S, parent 7.
        size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2 &&
            parent == getpid())
            states.push_back(state);
    }
    if (proc) closedir(proc);
    return states;
}

bool fileHolds(const std::string& path, const std::string& bytes) {
    return readFileBytes(path) == bytes;
}

// Every run starts with standard input off any terminal and standard output in console.txt,
// and ends only once the started processes are gone.
class RunnerTest : public ScratchDir {
  protected:
    void run(const std::string& folder, const Texts& lines, bool wait) {
        withConsole([&] { runShellCommands(folder, lines, wait); });
    }
    void runOne(const std::string& folder, const std::string& line) {
        withConsole([&] { runShellCommand(folder, line, false); });
    }
    void launch(std::string folder, const std::string& commandLine) {
        withConsole([&] { launchProcess(folder, commandLine); });
    }
    bool finished() {
        // An ended child that nobody has waited for is still listed, as state Z, so an empty list
        // means the children have ended and been collected too.
        return eventually([] { return childStates().empty(); });
    }
    std::string console() { return readFileBytes("console.txt"); }
    void TearDown() override {
        // This wait comes before the base class tears down, because a started process may still be
        // writing in the test's folder.
        EXPECT_TRUE(finished());
        ScratchDir::TearDown();
    }

  private:
    void withConsole(const std::function<void()>& start) {
        // Text still buffered by stdio would otherwise be written out after the swap and land in
        // console.txt.
        std::fflush(stdout);
        int input = dup(0), output = dup(1);
        int devNull = open("/dev/null", O_RDONLY);
        // O_APPEND lets several starts in one test add to the same console.txt instead of writing
        // over each other.
        int file = open("console.txt", O_WRONLY | O_CREAT | O_APPEND, 0600);
        dup2(devNull, 0);
        dup2(file, 1);
        close(devNull);
        close(file);
        // A process started here keeps its own copies of descriptors 0 and 1, so it goes on
        // writing to console.txt after the lines below have given this process its own back.
        start();
        dup2(input, 0);
        dup2(output, 1);
        close(input);
        close(output);
    }
};

using ConsoleText = ScratchDir;
} // namespace

TEST_F(RunnerTest, BatchFileBytes) {
    struct Case {
        const char* what;
        Texts lines;
        bool wait;
        std::string bytes;
    } cases[] = {
        {"empty with wait", {}, true, closingLines},
        {"empty without wait", {}, false, ""},
        {"percent doubled", {"echo 50%"}, false, "echo 50%%\r\n"},
        {"accents", {"echo d\xE9j\xE0 \xC9"}, false, "echo d\x82j\x85 \xC9\r\n"},
        {"lines then wait",
         {"echo a", "", "echo b"},
         true,
         "echo a\r\n\r\necho b\r\n" + closingLines},
    };
    for (const Case& c : cases) {
        run(".", c.lines, c.wait);
        EXPECT_EQ(readFileBytes("LastCommand.bat"), c.bytes) << c.what;
        // The next case rewrites LastCommand.bat, so the interpreter reading it must have ended
        // first; on failure the test stops rather than mix two runs.
        ASSERT_TRUE(finished()) << c.what;
    }
}

TEST_F(RunnerTest, OneLineFormRunsInTheWorkingFolder) {
    ASSERT_TRUE(createFolder("work"));
    std::string folder = "work";
    runOne(folder, "echo one > one.txt");
    EXPECT_EQ(folder, "work"); // the caller's text stays as it was
    EXPECT_EQ(readFileBytes("LastCommand.bat"), "echo one > one.txt\r\n");
    EXPECT_TRUE(eventually([] { return fileHolds("work/one.txt", "one\n"); }));
    EXPECT_TRUE(finished());
    EXPECT_TRUE(fileHolds("LastCommand.bat", "echo one > one.txt\r\n")); // left in place
}

TEST_F(RunnerTest, PrintsPercentSignsAndAccentsAsTheTerminalShowsThem) {
    // The accents make a round trip: 0xE9 is written to the batch as 0x82 and comes out as the
    // UTF-8 pair C3 A9. The percent sign is doubled in the batch and single again when printed.
    // The literal is split after \xE7 because the "a" would otherwise be read as one more hex
    // digit.
    run(".",
        {"@echo 50%", "@echo d\xE9j\xE0 \xE7"
                      "a \xFC \xC9"},
        false);
    ASSERT_TRUE(finished());
    // Code page 850 read back as UTF-8; the capital 0xC9 is a box corner there.
    EXPECT_EQ(console(), "50%\nd\xC3\xA9j\xC3\xA0 \xC3\xA7"
                         "a \xC3\xBC \xE2\x95\x94\n");
}

TEST_F(RunnerTest, Utf8NamesReachTheFileSystemUnchanged) {
    // In UTF-8: a folder "dossier ete" and a file "deja-ESo.txt" with their accents, the word "ca"
    // with its cedilla.
    const std::string folder = "dossier \xC3\xA9t\xC3\xA9";
    const std::string name = "d\xC3\xA9j\xC3\xA0-\xC3\x89\xC3\x9F\xC3\xB8.txt";
    const std::string word = std::string("\xC3\xA7") + "a";
    ASSERT_TRUE(createFolder(folder));
    // The batch file holds page 850 bytes, so the names must be turned back into UTF-8 before they
    // reach the file system: C3 A9 becomes 0x82 in the batch and C3 A9 again in the file name.
    runOne(folder, "echo " + word + " > " + name);
    EXPECT_TRUE(eventually([&] { return fileHolds(folder + "/" + name, word + "\n"); }));
}

TEST_F(RunnerTest, ShowsPlainLinesAndHidesAtLines) {
    run("", {"echo shown", "@echo hidden", "", "echo 5%"}, false);
    ASSERT_TRUE(finished());
    // Before a line without "@" come a line break, the folder and ">". The empty batch line adds
    // nothing to the console, not even a prompt, and "echo 5%" is shown with its single percent
    // sign.
    std::string prompt = "\n" + currentFolder() + ">";
    EXPECT_EQ(console(), prompt + "echo shown\nshown\nhidden\n" + prompt + "echo 5%\n5%\n");
}

TEST_F(RunnerTest, WaitWithoutTerminalReturnsAtOnce) {
    // Standard input is /dev/null here, so @GetKey has no terminal to wait on; it prints nothing
    // and the batch ends.
    run(".", {"@echo before"}, true);
    ASSERT_TRUE(finished());
    EXPECT_EQ(console(),
              "before\n------------------------- Press Any Key ------------------------------\n");
}

TEST_F(RunnerTest, EmptyBatchIsStillStarted) {
    run(".", {}, false);
    EXPECT_TRUE(finished());
    EXPECT_EQ(console(), "");
}

TEST_F(RunnerTest, NoZombieIsLeft) {
    run(".", {"@echo done > done.txt"}, false);
    ASSERT_TRUE(eventually([] { return fileHolds("done.txt", "done\n"); }));
    ASSERT_TRUE(finished());
    errno = 0;
    // With WNOHANG, 0 would mean a child still running and a positive result one left uncollected.
    // Only -1 with ECHILD says that no child remains, and errno is cleared first so that an older
    // value cannot pass for it.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(RunnerTest, MissingWorkingFolderIsFatal) {
    EXPECT_EXIT(run("absent", {"echo x > x.txt"}, false), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"), "Pb execution LastCommand.bat");
    // The batch is written to the current folder before the start is tried, so it is there even
    // though the start failed.
    EXPECT_EQ(readFileBytes("LastCommand.bat"), "echo x > x.txt\r\n");
    EXPECT_FALSE(fileHolds("absent/x.txt", "x\n"));
}

TEST_F(RunnerTest, ProgramLookUpOrder) {
    ASSERT_TRUE(createFolder("work"));
    writeFileBytes("both.bat", "@echo current > found.txt\r\n");
    writeFileBytes("work/both.bat", "@echo working > found.txt\r\n");
    writeFileBytes("work/only.bat", "@echo only > only.txt\r\n");
    // The current folder is searched before the working folder, yet the program runs in the
    // working folder: the text is "current" but found.txt appears under work. only.bat exists just
    // in work and is found there next, and touch, which is in neither, comes from the path.
    launch("work", "both.bat");
    EXPECT_TRUE(eventually([] { return fileHolds("work/found.txt", "current\n"); }));
    launch("work", "only.bat");
    EXPECT_TRUE(eventually([] { return fileHolds("work/only.txt", "only\n"); }));
    launch("work", "touch \"on path\"");
    EXPECT_TRUE(eventually([] { return fileHolds("work/on path", ""); }));
}

TEST_F(RunnerTest, MissingProgramIsFatal) {
    EXPECT_EXIT(launch("", "nowhere.bat"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"), "Pb execution nowhere.bat");
}

// Each line runs through the POSIX shell, yet what it says reaches the command as written, as
// in a batch file: no variable, command or tilde is expanded and only double quotes quote,
// while pipes, redirections, "&&", "||", "&" and the "^" escape work as the interpreter's do.
struct ShellLine {
    // Used as the test's name, so it must be unique and hold only letters, digits and underscores,
    // as GoogleTest requires.
    const char* what;
    const char* line;
    const char* printed;
};

class ShellLineTest : public RunnerTest, public ::testing::WithParamInterface<ShellLine> {};

TEST_P(ShellLineTest, PrintsWhatTheBatchLineSays) {
    run(".", {GetParam().line}, false);
    ASSERT_TRUE(finished());
    EXPECT_EQ(console(), GetParam().printed) << GetParam().line;
}

// In "a^>& echo b" the caret makes ">" plain text, so "&" is left to part two commands, giving
// "a>" and then "b". In the "ls" case the error text counts as one line only if 2>&1 sends it into
// the pipe. The backslash of "%s\n" must reach printf untouched, since printf itself turns it into
// the line break.
INSTANTIATE_TEST_SUITE_P(
    Lines, ShellLineTest,
    ::testing::Values(
        ShellLine{"variables", "@echo $HOME ${HOME} $0 %HOME%", "$HOME ${HOME} $0 %HOME%\n"},
        ShellLine{"commands", "@echo $(echo no) `echo no`", "$(echo no) `echo no`\n"},
        ShellLine{"tilde_and_hash", "@echo ~ #no comment", "~ #no comment\n"},
        ShellLine{"single_quote_and_semicolon", "@echo it's a;b {c} (d) !e",
                  "it's a;b {c} (d) !e\n"},
        ShellLine{"backslashes", "@printf %s\\n a\\b\\\\c", "a\\b\\\\c\n"},
        ShellLine{"inside_double_quotes", "@echo \"$HOME `x` a|b & c\\d\"",
                  "$HOME `x` a|b & c\\d\n"},
        ShellLine{"pipe_and_and", "@echo abc | tr b x && echo done", "axc\ndone\n"},
        ShellLine{"or", "@false || echo rescued", "rescued\n"},
        ShellLine{"ampersand_runs_the_next", "@echo one & echo two", "one\ntwo\n"},
        ShellLine{"caret_escape", "@echo a ^& b ^| c", "a & b | c\n"},
        ShellLine{"escaped_redirection_then_ampersand", "@echo a^>& echo b", "a>\nb\n"},
        ShellLine{"error_stream_redirected", "@ls absent-entry 2>&1 | wc -l", "1\n"},
        ShellLine{"redirections", "@echo kept > out.txt && cat < out.txt", "kept\n"}),
    [](const ::testing::TestParamInfo<ShellLine>& info) { return std::string(info.param.what); });

// The batch interpreter reads only a regular file: given a FIFO that nothing writes to, it ends
// at once, saying why, instead of waiting for a writer.
TEST_F(RunnerTest, TheInterpreterRefusesWhatIsNoRegularFile) {
    ASSERT_EQ(mkfifo("fifo.bat", 0600), 0);
    pid_t child = fork();
    if (child == 0) {
        int errors = open("errors.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(errors, 2);
        execl(TAUPIER_BATCH_INTERPRETER, TAUPIER_BATCH_INTERPRETER, "fifo.bat",
              static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit leaves without running the clean-up of the test
        // program this child is a copy of, and 127 cannot be taken for the expected 1.
        _exit(127);
    }
    int status = -1;
    // A true result means the child has been collected by this very call, so it must not be waited
    // for again; status then holds how it ended.
    bool ended = eventually([&] { return waitpid(child, &status, WNOHANG) == child; });
    if (!ended) {
        // A child still stuck on the FIFO is killed and collected before the assertion can leave
        // the test, or finished() would keep finding it at tear-down.
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_EQ(readFileBytes("errors.txt"), "taupier-batch: fifo.bat: not a regular file\n");
}

// Command lines split as the desktop system splits them, so that an argument can hold a double
// quote and end in a backslash.
struct CommandLineCase {
    const char* what;
    const char* line;
    Texts words;
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, SplitsIntoTheWords) {
    EXPECT_EQ(splitCommandLine(GetParam().line), GetParam().words) << GetParam().line;
}

// Backslashes count only before a quote. An even number is halved and the quote opens or closes a
// group, so "a\\" in quotes gives a\; an odd number is halved and the quote is text, so a\\\"b
// gives a\"b. Elsewhere they stay as they are. Two quotes inside a group give one, and the group
// goes on. The program's own word follows a simpler rule: its backslashes do not escape, so a
// quoted folder path can end in one.
INSTANTIATE_TEST_SUITE_P(
    Rules, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"blanks_and_tabs", " prog  a\tb ", {"prog", "a", "b"}},
        CommandLineCase{"nothing", "  ", {}},
        CommandLineCase{"quotes_group_blanks", "prog \"a b\" c", {"prog", "a b", "c"}},
        CommandLineCase{"quotes_inside_a_word", "prog a\"b c\"d", {"prog", "ab cd"}},
        CommandLineCase{"empty_argument", "prog \"\" x", {"prog", "", "x"}},
        CommandLineCase{"escaped_quotes", "prog \"say \\\"hi\\\"\"", {"prog", "say \"hi\""}},
        CommandLineCase{"backslash_before_closing_quote", "prog \"a\\\\\"", {"prog", "a\\"}},
        CommandLineCase{"three_backslashes_and_a_quote", "prog a\\\\\\\"b", {"prog", "a\\\"b"}},
        CommandLineCase{"backslashes_not_before_a_quote",
                        "prog a\\\\b c\\d e\\",
                        {"prog", "a\\\\b", "c\\d", "e\\"}},
        CommandLineCase{"doubled_quote_inside_quotes", "prog \"a\"\"b\" c", {"prog", "a\"b", "c"}},
        CommandLineCase{"program_with_backslashes", "dir\\prog.bat \"x\"", {"dir\\prog.bat", "x"}},
        CommandLineCase{"quoted_program", "\"my dir\\prog\\\" a", {"my dir\\prog\\", "a"}}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) {
        return std::string(info.param.what);
    });

// The quote reaches the program: a file whose name holds quotes is copied by its name.
TEST_F(RunnerTest, AnArgumentCanHoldADoubleQuote) {
    writeFileBytes("say \"hi\"", "quoted");
    // Without the C++ escapes this is cp "say \"hi\"" copied: three words, the middle one being
    // the existing name with its quotes.
    launch(".", "cp \"say \\\"hi\\\"\" copied");
    EXPECT_TRUE(eventually([] { return fileHolds("copied", "quoted"); }));
}

TEST(WorkingFolder, Normalised) {
    // A "/" is added unless the text already ends in "/" or "\", and the separators inside are
    // left alone, so "C:\tmp" ends up mixed. Empty text becomes "./", the current folder, and not
    // "/", the root.
    struct Case {
        const char* given;
        const char* used;
    } cases[] = {
        {"", "./"},
        {"C:\\tmp", "C:\\tmp/"},
        {"C:/tmp/", "C:/tmp/"},
        {"C:\\tmp\\", "C:\\tmp\\"},
        {"/tmp", "/tmp/"},
        {".", "./"},
    };
    for (const Case& c : cases) {
        std::string folder = c.given;
        normaliseWorkingFolder(folder);
        EXPECT_EQ(folder, c.used) << c.given;
    }
}

TEST_F(ConsoleText, EveryByteAndPercentSign) {
    std::string source, expected;
    // In rising order no UTF-8 lead byte is followed by a continuation byte (0x80 to 0xBF), so
    // nothing here is taken for a UTF-8 character and each byte is converted by itself.
    for (int b = 0; b < 256; ++b)
        source += static_cast<char>(b);
    source += "100% %%";
    const unsigned char from[] = {0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE7, 0xEA, 0xEB,
                                  0xE8, 0xEF, 0xEE, 0xF4, 0xF6, 0xFB, 0xF9};
    const unsigned char to[] = {0x81, 0x82, 0x83, 0x84, 0x85, 0x87, 0x88, 0x89,
                                0x8A, 0x8B, 0x8C, 0x93, 0x94, 0x96, 0x97};
    for (char c : source) {
        unsigned char byte = static_cast<unsigned char>(c);
        // The replaced byte goes on being compared, which is harmless because the values in "to"
        // end at 0x97 and those in "from" start at 0xE0: none is replaced twice.
        for (size_t i = 0; i < sizeof from; ++i)
            if (byte == from[i]) byte = to[i];
        expected += static_cast<char>(byte);
        if (byte == '%') expected += '%';
    }
    writeFileBytes("source.txt", source);
    convertToConsoleText("source.txt", "console.txt");
    EXPECT_EQ(readFileBytes("console.txt"), expected);
    // The source has 256 + 7 = 263 bytes and four percent signs, one from the byte run and three
    // from the tail, which gives 267.
    EXPECT_EQ(expected.size(), source.size() + 4); // N bytes with P percent signs give N + P
    EXPECT_EQ(readFileBytes("source.txt"), source);
}

TEST_F(ConsoleText, Utf8CharactersTakeTheirConsoleBytes) {
    struct Case {
        const char* name;
        std::string source, console;
    };
    // A capital depends on how it is written: C3 89 becomes 0x90, but the single byte C9 stays C9.
    // A character without a place in the page gives one "?" whatever its length, here three, four
    // and two bytes. The last case shows that one UTF-8 character does not switch the whole file:
    // the single E9 after it is still converted.
    const Case cases[] = {
        {"small accented letters", "d\xC3\xA9j\xC3\xA0 \xC3\xBC", "d\x82j\x85 \x81"},
        {"capitals and signs the Windows rewrite leaves", "\xC3\x89\xC3\x9F\xC2\xB0\xC3\xBF",
         "\x90\xE1\xF8\x98"},
        {"a percent sign between letters", "\xC3\xA9%\xC3\xA0", "\x82%%\x85"},
        {"characters code page 850 lacks", "\xE2\x82\xAC \xF0\x9F\x98\x80 \xC2\x85", "? ? ?"},
        {"Latin-1 bytes beside them", "\xC3\xA9 \xE9\xC9", "\x82 \x82\xC9"},
    };
    for (const Case& c : cases) {
        writeFileBytes("source.txt", c.source);
        convertToConsoleText("source.txt", "console.txt");
        EXPECT_EQ(readFileBytes("console.txt"), c.console) << c.name;
    }
}

// Each of the 128 characters code page 850 lays on the bytes 80 to FF, written in UTF-8, becomes
// its byte: the accented letters, the box drawing, the blocks, f with hook, dotless i, the double
// low line and the black square.
TEST_F(ConsoleText, EveryCharacterOfCodePage850TakesItsByte) {
    // The characters stand in the order of their page 850 bytes, so the expected result is simply
    // 0x80 to 0xFF in sequence; moving one here breaks the comparison.
    const std::string page850 =
        "\xC3\x87\xC3\xBC\xC3\xA9\xC3\xA2\xC3\xA4\xC3\xA0\xC3\xA5\xC3\xA7\xC3\xAA\xC3\xAB\xC3\xA8"
        "\xC3\xAF\xC3\xAE\xC3\xAC\xC3\x84\xC3\x85\xC3\x89\xC3\xA6\xC3\x86\xC3\xB4\xC3\xB6\xC3\xB2"
        "\xC3\xBB\xC3\xB9\xC3\xBF\xC3\x96\xC3\x9C\xC3\xB8\xC2\xA3\xC3\x98\xC3\x97\xC6\x92\xC3\xA1"
        "\xC3\xAD\xC3\xB3\xC3\xBA\xC3\xB1\xC3\x91\xC2\xAA\xC2\xBA\xC2\xBF\xC2\xAE\xC2\xAC\xC2\xBD"
        "\xC2\xBC\xC2\xA1\xC2\xAB\xC2\xBB\xE2\x96\x91\xE2\x96\x92\xE2\x96\x93\xE2\x94\x82\xE2\x94"
        "\xA4\xC3\x81\xC3\x82\xC3\x80\xC2\xA9\xE2\x95\xA3\xE2\x95\x91\xE2\x95\x97\xE2\x95\x9D\xC2"
        "\xA2\xC2\xA5\xE2\x94\x90\xE2\x94\x94\xE2\x94\xB4\xE2\x94\xAC\xE2\x94\x9C\xE2\x94\x80\xE2"
        "\x94\xBC\xC3\xA3\xC3\x83\xE2\x95\x9A\xE2\x95\x94\xE2\x95\xA9\xE2\x95\xA6\xE2\x95\xA0\xE2"
        "\x95\x90\xE2\x95\xAC\xC2\xA4\xC3\xB0\xC3\x90\xC3\x8A\xC3\x8B\xC3\x88\xC4\xB1\xC3\x8D\xC3"
        "\x8E\xC3\x8F\xE2\x94\x98\xE2\x94\x8C\xE2\x96\x88\xE2\x96\x84\xC2\xA6\xC3\x8C\xE2\x96\x80"
        "\xC3\x93\xC3\x9F\xC3\x94\xC3\x92\xC3\xB5\xC3\x95\xC2\xB5\xC3\xBE\xC3\x9E\xC3\x9A\xC3\x9B"
        "\xC3\x99\xC3\xBD\xC3\x9D\xC2\xAF\xC2\xB4\xC2\xAD\xC2\xB1\xE2\x80\x97\xC2\xBE\xC2\xB6\xC2"
        "\xA7\xC3\xB7\xC2\xB8\xC2\xB0\xC2\xA8\xC2\xB7\xC2\xB9\xC2\xB3\xC2\xB2\xE2\x96\xA0\xC2\xA0";
    std::string bytes;
    // The counter is an int because an unsigned char could not pass 0xFF and the loop would not
    // end.
    for (int b = 0x80; b <= 0xFF; ++b)
        bytes += static_cast<char>(b);
    writeFileBytes("source.txt", page850);
    convertToConsoleText("source.txt", "console.txt");
    EXPECT_EQ(readFileBytes("console.txt"), bytes);
}

TEST_F(ConsoleText, OntoItselfAndPastTenThousandPercentSigns) {
    std::string source = "a" + std::string(25000, '%') + "\xE9";
    writeFileBytes("same.txt", source);
    // Source and target are one file, so it must be read in full before it is opened for writing,
    // which empties it. The 25000 signs double to 50000.
    convertToConsoleText("same.txt", "same.txt");
    EXPECT_EQ(readFileBytes("same.txt"), "a" + std::string(50000, '%') + "\x82");
}

TEST_F(ConsoleText, UnreadableSourceCountsAsEmpty) {
    // The older text must go: a source that cannot be read still leads to the target being
    // rewritten, as an empty file.
    writeFileBytes("out.txt", "older");
    convertToConsoleText("absent.txt", "out.txt");
    EXPECT_TRUE(fileHolds("out.txt", ""));
    EXPECT_EQ(fileSize("out.txt"), 0);
}

// The key wait, on a terminal of its own: the batch goes on only after a key.
TEST_F(ConsoleText, KeyWaitOnATerminal) {
    writeFileBytes("wait.bat", "@GetKey\r\n@echo after > after.txt\r\n");
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    // The other end of the terminal can be opened only after grantpt and unlockpt. O_NOCTTY keeps
    // it from becoming the controlling terminal of the test program.
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    std::string terminal = ptsname(master);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The interpreter gets the terminal as standard input only; its output goes to /dev/null, so
    // nothing it prints can fill the terminal unread.
    posix_spawn_file_actions_addopen(&actions, 0, terminal.c_str(), O_RDWR | O_NOCTTY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char program[] = TAUPIER_BATCH_INTERPRETER, batch[] = "wait.bat";
    char* argv[] = {program, batch, nullptr};
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, program, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // The wait has begun once the terminal stops echoing; the batch has not gone on.
    int slave = open(terminal.c_str(), O_RDWR | O_NOCTTY);
    termios mode;
    // The test holds the terminal open itself, so it can watch the mode change now and read it
    // again after the interpreter has ended.
    EXPECT_TRUE(eventually([&] { return tcgetattr(slave, &mode) == 0 && !(mode.c_lflag & ECHO); }));
    // Gives a batch that did not wait enough time to write after.txt, so the check below would
    // catch it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fileHolds("after.txt", "after\n"));
    // The key comes without a line end, so a terminal still gathering whole lines would not hand
    // it over.
    ASSERT_EQ(write(master, "k", 1), 1);
    EXPECT_TRUE(eventually([] { return fileHolds("after.txt", "after\n"); }));
    int status = -1;
    // The mode is read only after the interpreter has ended, when it has had its chance to restore
    // echo and line input.
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(tcgetattr(slave, &mode), 0); // the terminal's mode is given back
    EXPECT_TRUE(mode.c_lflag & ECHO);
    EXPECT_TRUE(mode.c_lflag & ICANON);
    close(slave);
    close(master);
}
