/*
 * Folder, file and text-field helpers are run here against real entries on disk, and their results
 * compared with exact names and bytes. The tests use relative paths and rely on starting in an
 * empty current folder, which ScratchDir calls dir. Most build their entries through makeFolders
 * and makeFiles, call one helper, then look at the disk again through a listing, readFileBytes or
 * exists. The field tests write bytes through an OutputFile and close it before checking the file,
 * or hand-build the bytes and read them through an InputFile. Steps inside a test often depend on
 * what the earlier ones left behind.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "folders.h"
#include "support.h"
#include "util.h"

using Texts = std::vector<std::string>;
using FolderTest = ScratchDir;
using FileTest = ScratchDir;
using FieldTest = ScratchDir;

namespace {
// Directory order is not defined, so listings are sorted before they are compared. The order is by
// byte: dots come first, then capitals, then small letters, and the expected lists must be written
// that way.
Texts sorted(Texts names) {
    std::sort(names.begin(), names.end());
    return names;
}

// Each mkdir makes one level, so a parent has to be listed before its children.
void makeFolders(std::initializer_list<const char*> paths) {
    // A failed ASSERT returns from this helper only; the calling test goes on.
    for (const char* path : paths)
        ASSERT_EQ(mkdir(path, 0700), 0) << path;
}

// Each file holds its own path as its content, so none of them is empty.
void makeFiles(std::initializer_list<const char*> paths) {
    for (const char* path : paths)
        writeFileBytes(path, path);
}

// True for folders as well as files, since stat succeeds on both.
bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Built by count because a plain literal turned into a string would end at its first zero byte.
std::string zeros(size_t count) {
    return std::string(count, '\0');
}
} // namespace

TEST_F(FolderTest, CreateAndRemove) {
    EXPECT_TRUE(createFolder("made"));
    EXPECT_FALSE(createFolder("made"));
    EXPECT_FALSE(createFolder("absent/inner")); // only the last folder is created
    EXPECT_TRUE(createFolder("made\\inner"));   // a backslash separates folders too
    EXPECT_TRUE(exists("made/inner"));
    EXPECT_FALSE(removeFolder("made")); // not empty
    EXPECT_TRUE(removeFolder("made/inner"));
    EXPECT_TRUE(removeFolder("made"));
    EXPECT_FALSE(removeFolder("made"));
}

// Each level adds a slash and 60 letters, so twelve levels add 12 * 61 = 732 bytes and pass 556
// however short dir is.
TEST_F(FolderTest, CurrentFolderOfAnyLength) {
    EXPECT_EQ(currentFolder(), dir);
    std::string deep = dir;
    for (int i = 0; i < 12; ++i) {
        std::string name(60, static_cast<char>('a' + i));
        ASSERT_EQ(mkdir(name.c_str(), 0700), 0);
        // Moving down one level at a time keeps every path passed to mkdir and chdir at 60 bytes,
        // while the full path grows.
        ASSERT_EQ(chdir(name.c_str()), 0);
        deep += "/" + name;
    }
    ASSERT_GT(deep.size(), 556u);
    EXPECT_EQ(currentFolder(), deep);
}

// The choice goes by the name, not by the kind of entry: README is a file and is still listed,
// while notes.txt is left out under both flags. The last argument adds the names that begin with a
// dot.
TEST_F(FolderTest, ListFoldersTakesNamesWithoutExtension) {
    makeFolders({"sub", ".cache"});
    makeFiles({"notes.txt", "README"});
    Texts names;
    listFolders(".", names, false);
    EXPECT_EQ(sorted(names), (Texts{"README", "sub"}));
    // Found names are appended, so what the list held before must survive.
    names = {"kept"};
    listFolders(".", names, true);
    EXPECT_EQ(sorted(names), (Texts{".", "..", ".cache", "README", "kept", "sub"}));
    // A missing folder adds nothing: the six names of the previous call stay.
    listFolders("absent", names, true);
    EXPECT_EQ(names.size(), 6u);
}

// A wanted extension is compared with its case, so png and PNG each find one file. Only when it is
// empty does the flag matter: false takes the names that have an extension, true takes every
// entry, folders and the two dot entries included.
TEST_F(FolderTest, ListFilesByExtension) {
    makeFolders({"pics", "pics/sub"});
    makeFiles({"pics/a.png", "pics/b.PNG", "pics/c.jpg", "pics/README"});
    struct Case {
        const char* extension;
        bool anyEntry;
        Texts names;
    } cases[] = {
        {"png", false, {"a.png"}},
        {"PNG", false, {"b.PNG"}},
        {"", false, {"a.png", "b.PNG", "c.jpg"}},
        {"", true, {".", "..", "README", "a.png", "b.PNG", "c.jpg", "sub"}},
        {"jpg", true, {"c.jpg"}},
        {".png", false, {}}, // the wanted extension is given without its dot
    };
    for (const Case& c : cases) {
        Texts names;
        // The folder is given with a trailing backslash, which must work like a plain folder name.
        listFiles("pics\\", names, c.extension, c.anyEntry);
        EXPECT_EQ(sorted(names), c.names) << c.extension << " " << c.anyEntry;
    }
    Texts names{"kept"};
    listFiles("absent", names, "", true);
    EXPECT_EQ(names, Texts{"kept"});
}

// The first flag lets folders such as sub.txt into the result, the second puts the folder part
// before each name. That part comes back with a forward slash even when the pattern had a
// backslash. A pattern ending in a slash has an empty name part and finds nothing.
TEST_F(FolderTest, FindFilesByWildcard) {
    makeFolders({"data", "data/sub.txt"});
    makeFiles({"data/a.txt", "data/b.txt", "data/c.png", "data/README", "data/ab.TXT", "top.txt"});
    struct Case {
        const char* pattern;
        bool withFolders, withFolderPart;
        Texts names;
    } cases[] = {
        {"data\\*.txt", false, true, {"data/a.txt", "data/b.txt"}},
        {"data/*.txt", false, false, {"a.txt", "b.txt"}},
        {"data/*.txt", true, false, {"a.txt", "b.txt", "sub.txt"}},
        {"*.txt", false, true, {"top.txt"}},
        {"data/?.txt", false, false, {"a.txt", "b.txt"}},
        {"data/*.*", false, false, {"README", "a.txt", "ab.TXT", "b.txt", "c.png"}},
        {"data/*",
         true,
         false,
         {".", "..", "README", "a.txt", "ab.TXT", "b.txt", "c.png", "sub.txt"}},
        {"data/*.TXT", false, false, {"ab.TXT"}},
        {"data/*.jpg", false, true, {}},
        {"absent/*.txt", true, true, {}},
        {"data/", true, true, {}},
    };
    for (const Case& c : cases) {
        Texts names;
        findFiles(c.pattern, names, c.withFolders, c.withFolderPart);
        EXPECT_EQ(sorted(names), c.names) << c.pattern;
    }
    Texts names{"kept"};
    // A pattern without wildcards finds the file of exactly that name, and the result is appended.
    findFiles("top.txt", names, false, false);
    EXPECT_EQ(names, (Texts{"kept", "top.txt"}));
}

// The pattern must cover the whole name, with case counted and brackets taken as plain characters.
// A star may have to give way and try again: for *ab on aaab, stopping at the first a fails, and
// the match comes only when the star takes aa. The pattern *.* also accepts names without a dot,
// such as README.
TEST(WildcardMatch, Table) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*", "anything", true},
        {"*", "", true},
        {"*.*", "README", true},
        {"*.*", ".", true},
        {"?", "a", true},
        {"?", "", false},
        {"?", "ab", false},
        {"a*b", "ab", true},
        {"a*b", "axxb", true},
        {"a*b", "axxbc", false},
        {"*a*b", "aab", true},
        {"*ab", "aaab", true},
        {"*.txt", "a.txt", true},
        {"*.txt", "a.TXT", false},
        {"*.txt", "a.txt.bak", false},
        {"[ab].c", "a.c", false},
        {"[ab].c", "[ab].c", true},
        {"", "", true},
        {"", "a", false},
        {"a**", "a", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST_F(FileTest, ReadWholeFile) {
    writeFileBytes("data.bin", std::string("ab\0\xff", 4));
    InputFile in;
    // Starts at -1 so that a count left unset cannot pass for a real one.
    int count = -1;
    ASSERT_TRUE(readWholeFile(in, "data.bin", &count));
    EXPECT_EQ(count, 4);
    // The length is given because the data holds a zero byte.
    EXPECT_EQ(std::string(in.data, 4), std::string("ab\0\xff", 4));
    EXPECT_EQ(in.stream, nullptr);
    // The buffer belongs to the caller, who releases it with free; the stream has already been
    // closed by readWholeFile.
    std::free(in.data);

    writeFileBytes("empty", "");
    InputFile empty;
    ASSERT_TRUE(readWholeFile(empty, "empty", &count));
    EXPECT_EQ(count, 0);
    std::free(empty.data);

    InputFile missing;
    EXPECT_FALSE(readWholeFile(missing, "absent", &count));
    EXPECT_EQ(missing.stream, nullptr);
}

TEST_F(FileTest, CopyFile) {
    std::string bytes("x\0y\r\n", 5);
    writeFileBytes("source", bytes);
    EXPECT_TRUE(copyFile("source", "copy"));
    EXPECT_EQ(readFileBytes("copy"), bytes);

    writeFileBytes("copy", "an older and longer destination");
    EXPECT_TRUE(copyFile("source", "copy")); // truncated first
    EXPECT_EQ(readFileBytes("copy"), bytes);

    writeFileBytes("empty", "");
    EXPECT_TRUE(copyFile("empty", "empty copy"));
    EXPECT_TRUE(exists("empty copy"));
    EXPECT_EQ(readFileBytes("empty copy"), "");

    // A missing source must not leave an empty destination behind.
    EXPECT_FALSE(copyFile("absent", "never"));
    EXPECT_FALSE(exists("never"));
    EXPECT_FALSE(copyFile("source", "absent/copy")); // destination cannot be opened

    // Truncating the destination first, as for other copies, would empty the source before it was
    // read.
    EXPECT_TRUE(copyFile("source", "source")); // onto itself: the bytes stay
    EXPECT_EQ(readFileBytes("source"), bytes);
}

TEST_F(FileTest, RenameAndDelete) {
    makeFolders({"dir"});
    writeFileBytes("dir/old.txt", "moved");
    // One path has a backslash and the other a slash; both must reach the same folder.
    renameFile("dir\\old.txt", "dir/new.txt");
    EXPECT_FALSE(exists("dir/old.txt"));
    EXPECT_EQ(readFileBytes("dir/new.txt"), "moved");
    deleteFile("dir\\new.txt");
    EXPECT_FALSE(exists("dir/new.txt"));
}

// The call exits in a child process, but the log it writes lands in the shared folder, where the
// parent reads it. The message keeps the path as given, backslash included.
TEST_F(FileTest, RenamingAMissingFileIsFatal) {
    EXPECT_EXIT(renameFile("dir\\gone.txt", "new.txt"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"), "Error renaming dir\\gone.txt");
}

TEST_F(FileTest, DeletingAMissingFileIsFatal) {
    EXPECT_EXIT(deleteFile("gone.txt"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"), "Error deleting gone.txt");
}

// Only regular files directly in the given folder go: the folder dir.tmp, the capital c.TMP and
// outside.tmp all stay. A pattern that finds nothing is no error, unlike deleteFile on a missing
// name.
TEST_F(FileTest, DeleteMatchingFiles) {
    makeFolders({"empty", "full", "full/dir.tmp"});
    makeFiles({"full/a.tmp", "full/b.tmp", "full/keep.txt", "full/c.TMP", "outside.tmp"});
    deleteMatchingFiles("empty", "*.tmp");
    Texts names;
    listFiles("empty", names, "", true);
    EXPECT_EQ(sorted(names), (Texts{".", ".."}));

    deleteMatchingFiles("full", "*.tmp");
    // Needed because listFiles appends to what is already there.
    names.clear();
    listFiles("full", names, "", false);
    EXPECT_EQ(sorted(names), (Texts{"c.TMP", "dir.tmp", "keep.txt"}));
    EXPECT_TRUE(exists("outside.tmp"));
}

// A field takes 100 bytes on disk: at most 99 of text, then zeros to the end. A text of 100 bytes
// therefore loses its last one, and a text with a zero inside ends there, giving ab and 98 zeros.
TEST_F(FieldTest, FixedTextFields) {
    struct Case {
        const char* what;
        std::string text;
        std::string field;
    } cases[] = {
        {"abc", "abc", "abc" + zeros(97)},
        {"empty", "", zeros(100)},
        {"99 bytes", std::string(99, 'x'), std::string(99, 'x') + zeros(1)},
        {"100 bytes cut", std::string(100, 'y'), std::string(99, 'y') + zeros(1)},
        {"150 bytes cut", std::string(150, 'z'), std::string(99, 'z') + zeros(1)},
        {"inner zero", std::string("ab\0cd", 5), "ab" + zeros(98)},
    };
    for (const Case& c : cases) {
        OutputFile out;
        ASSERT_TRUE(openOutput(out, "field.bin"));
        EXPECT_TRUE(writeFixedText(out, c.text));
        closeOutput(out);
        EXPECT_EQ(readFileBytes("field.bin"), c.field) << c.what;
    }
    OutputFile closed;
    // Writing to a record that was never opened counts as success here.
    EXPECT_TRUE(writeFixedText(closed, "abc"));
}

// The text ends at the first zero, or takes all 100 bytes when there is none, so the reader
// accepts one byte more than writeFixedText ever stores. A short field fails and leaves the text
// as it was.
TEST_F(FieldTest, ReadFixedText) {
    struct Case {
        const char* what;
        std::string bytes;
        bool read;
        std::string text;
    } cases[] = {
        {"abc and stale bytes", "abc" + zeros(1) + std::string(96, 'q'), true, "abc"},
        {"no zero byte", std::string(100, 'w'), true, std::string(100, 'w')},
        {"empty", zeros(100), true, ""},
        {"short field", "abc" + zeros(46), false, "before"},
        {"nothing", "", false, "before"},
    };
    for (const Case& c : cases) {
        // The extra bytes must not leak into a full field, and are too few to complete a short
        // one: 49 + 4 = 53 bytes.
        writeFileBytes("field.bin", c.bytes + "next");
        InputFile in;
        ASSERT_TRUE(openInput(in, "field.bin"));
        std::string text = "before";
        EXPECT_EQ(readFixedText(in, text), c.read) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
        closeInput(in);
    }
    InputFile closed;
    std::string text = "before";
    EXPECT_FALSE(readFixedText(closed, text));
    EXPECT_EQ(text, "before");
}

// The length is four bytes, lowest first: e7 03 is 0x3e7, or 999, the longest accepted. A length
// of 1000 is refused even though all its bytes are present. Every refusal leaves the text
// untouched.
TEST_F(FieldTest, ReadSizedText) {
    struct Case {
        const char* what;
        std::string bytes;
        bool read;
        std::string text;
    } cases[] = {
        {"abc", std::string("\x03\0\0\0abc", 7), true, "abc"},
        {"empty", zeros(4), true, ""},
        {"inner zero", std::string("\x04\0\0\0a\0bc", 8), true, "a"},
        {"999 bytes", std::string("\xe7\x03\0\0", 4) + std::string(999, 'm'), true,
         std::string(999, 'm')},
        {"1000 bytes", std::string("\xe8\x03\0\0", 4) + std::string(1000, 'm'), false, "before"},
        {"negative", std::string("\xff\xff\xff\xff", 4) + "abc", false, "before"},
        {"huge", std::string("\0\0\0\x7f", 4) + "abc", false, "before"},
        {"short text", std::string("\x05\0\0\0ab", 6), false, "before"},
        {"short length", std::string("\x02\0", 2), false, "before"},
    };
    for (const Case& c : cases) {
        writeFileBytes("sized.bin", c.bytes);
        InputFile in;
        ASSERT_TRUE(openInput(in, "sized.bin"));
        std::string text = "before";
        EXPECT_EQ(readSizedText(in, text), c.read) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
        closeInput(in);
    }
    InputFile closed;
    std::string text = "before";
    EXPECT_FALSE(readSizedText(closed, text));
    EXPECT_EQ(text, "before");
}

TEST_F(FieldTest, SizedTextsReadBackInOrder) {
    OutputFile out;
    ASSERT_TRUE(openOutput(out, "sized.bin"));
    writeSized(out, "first");
    writeSized(out, "");
    writeSized(out, "third");
    closeOutput(out);
    InputFile in;
    ASSERT_TRUE(openInput(in, "sized.bin"));
    std::string a, b, c;
    EXPECT_TRUE(readSizedText(in, a));
    EXPECT_TRUE(readSizedText(in, b));
    EXPECT_TRUE(readSizedText(in, c));
    // Nothing is left to read, and c must still hold the third text for the comparison below.
    EXPECT_FALSE(readSizedText(in, c));
    closeInput(in);
    EXPECT_EQ(a + "|" + b + "|" + c, "first||third");
}

// For floats the first flag chooses six decimals or two, and the second ends the line. With a
// count of zero, only the line end can be written. The values are exact in binary, so no rounding
// enters the expected text.
TEST_F(FieldTest, NumbersAsText) {
    const float values[] = {1.5f, -2.25f, 0.125f};
    OutputFile out;
    ASSERT_TRUE(openOutput(out, "numbers.txt"));
    EXPECT_TRUE(writeFloatsText(out, values, 3, true, true));
    EXPECT_TRUE(writeFloatsText(out, values, 2, false, false));
    EXPECT_TRUE(writeFloatsText(out, values, 0, false, true));
    EXPECT_TRUE(writeFloatsText(out, values, 0, true, false));
    EXPECT_TRUE(writeIntText(out, -42, true));
    EXPECT_TRUE(writeIntText(out, 7, false));
    closeOutput(out);
    EXPECT_EQ(readFileBytes("numbers.txt"),
              "1.500000 -2.250000 0.125000\r\n1.50 -2.25\r\n-42\r\n7");
    EXPECT_FALSE(writeIntText(out, 1, true)); // closed now
    // On a closed record the float writer reports success, while the integer writer above reports
    // failure.
    EXPECT_TRUE(writeFloatsText(out, values, 1, true, true));
}
