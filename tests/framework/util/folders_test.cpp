/*
 * Runs the folder, file and text-field helpers against real entries on disk and compares what is
 * left there with what each call reported. The fixtures are aliases of one scratch-folder class,
 * and the relative paths used throughout rely on that folder being the working directory. Calls
 * that end the process or need a file-size limit run in a child, and the parent then inspects the
 * folder both share. The listing helpers append to the vector they are given, so a test either
 * starts with a fresh one or checks that earlier names survive.
 */
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "folders.h"
#include "support.h"
#include "util.h"

using namespace taupier;
using namespace taupier::platform;

using Texts = std::vector<std::string>;
using FolderTest = ScratchDir;
using FileTest = ScratchDir;
using FieldTest = ScratchDir;

namespace {
// Folder entries come back in no fixed order, so listings are sorted before they are compared.
// Taking the vector by value leaves the caller's order alone.
Texts sorted(Texts names) {
    std::sort(names.begin(), names.end());
    return names;
}

// mkdir makes one level only, so a parent must stand before its children in the list. A failed
// ASSERT leaves this helper but not the calling test, which goes on.
void makeFolders(std::initializer_list<const char*> paths) {
    for (const char* path : paths)
        ASSERT_EQ(mkdir(path, 0700), 0) << path;
}

// Each file holds its own path as its content; its folder must exist already.
void makeFiles(std::initializer_list<const char*> paths) {
    for (const char* path : paths)
        writeFileBytes(path, path);
}

// stat follows links, so a link leading nowhere counts as absent here. Tests about the link itself
// call lstat instead.
bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Built by count because a string made from a plain literal would end at its first zero byte.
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

// Goes down folder by folder with short relative names, since one path holding them all could run
// into the length limits of a system call.
TEST_F(FolderTest, CurrentFolderOfAnyLength) {
    EXPECT_EQ(currentFolder(), dir);
    std::string deep = dir;
    for (int i = 0; i < 12; ++i) {
        std::string name(60, static_cast<char>('a' + i));
        ASSERT_EQ(mkdir(name.c_str(), 0700), 0);
        ASSERT_EQ(chdir(name.c_str()), 0);
        deep += "/" + name;
    }
    // Twelve names of 60 bytes, each with its slash, add 732 bytes to the scratch path, so this
    // holds however short that path is.
    ASSERT_GT(deep.size(), 556u);
    EXPECT_EQ(currentFolder(), deep);
}

TEST_F(FolderTest, ListFoldersTakesNamesWithoutExtension) {
    makeFolders({"sub", ".cache"});
    makeFiles({"notes.txt", "README"});
    Texts names;
    // The choice goes by name and not by type: README is a file and is listed, while notes.txt is
    // left out in both calls. The flag adds the names that begin with a dot.
    listFolders(".", names, false);
    EXPECT_EQ(sorted(names), (Texts{"README", "sub"}));
    names = {"kept"};
    listFolders(".", names, true);
    EXPECT_EQ(sorted(names), (Texts{".", "..", ".cache", "README", "kept", "sub"}));
    // An absent folder adds nothing and is no error: the six names of the call before stay.
    listFolders("absent", names, true);
    EXPECT_EQ(names.size(), 6u);
}

TEST_F(FolderTest, ListFilesByExtension) {
    makeFolders({"pics", "pics/sub"});
    makeFiles({"pics/a.png", "pics/b.PNG", "pics/c.jpg", "pics/README"});
    // The extension is compared with its case. An empty one takes the names that have an
    // extension, and with anyEntry also README, the folder and the two dot entries; with jpg the
    // flag adds nothing.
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
        // The trailing backslash is taken as the folder separator.
        listFiles("pics\\", names, c.extension, c.anyEntry);
        EXPECT_EQ(sorted(names), c.names) << c.extension << " " << c.anyEntry;
    }
    Texts names{"kept"};
    listFiles("absent", names, "", true);
    EXPECT_EQ(names, Texts{"kept"});
}

TEST_F(FolderTest, FindFilesByWildcard) {
    makeFolders({"data", "data/sub.txt"});
    makeFiles({"data/a.txt", "data/b.txt", "data/c.png", "data/README", "data/ab.TXT", "top.txt"});
    // The folder data/sub.txt turns up only when folders are wanted. With the folder part kept,
    // data\*.txt yields data/a.txt, so the backslash comes back as a slash. A pattern that ends at
    // the separator finds nothing.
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
    // A pattern without wildcards finds the file of just that name, and the result is added after
    // the names already there.
    Texts names{"kept"};
    findFiles("top.txt", names, false, false);
    EXPECT_EQ(names, (Texts{"kept", "top.txt"}));
}

TEST(WildcardMatch, Table) {
    // The pattern must cover the whole name, so a*b refuses axxbc. *.* also takes names without a
    // dot, such as README, and brackets are plain bytes. For *ab on aaab the star has to take aa:
    // a matcher that settled on the first a would fail at the next byte.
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
        // Stars in the name are bytes like any other.
        {"a*c", "a*bc", true},
        {"a*bc", "a*bc", true},
        {"a?bc", "a*bc", true},
        {"*b*", "a*bc", true},
        {"a*x", "a*bc", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST_F(FolderTest, AFileWhoseNameHoldsAStarIsFoundByEveryPatternMatchingIt) {
    makeFiles({"a*bc"});
    for (const char* pattern : {"a*c", "a*bc", "*c", "a*", "*"}) {
        // A fresh vector for each pattern, because findFiles appends and an earlier hit would hide
        // a miss.
        Texts names;
        findFiles(pattern, names, false, false);
        EXPECT_EQ(names, Texts{"a*bc"}) << pattern;
    }
}

TEST_F(FileTest, ReadWholeFile) {
    // The length is given so that the zero byte and the 0xff after it are part of the content.
    writeFileBytes("data.bin", std::string("ab\0\xff", 4));
    InputFile in;
    int count = -1;
    ASSERT_TRUE(readWholeFile(in, "data.bin", &count));
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::string(in.data, 4), std::string("ab\0\xff", 4));
    // The file is closed by the time the call returns; what the caller owns is the buffer, to be
    // given back with std::free.
    EXPECT_EQ(in.stream, nullptr);
    std::free(in.data);

    writeFileBytes("empty", "");
    InputFile empty;
    // An empty file is a success with a count of 0, which tells it from a missing one, where the
    // call returns false.
    ASSERT_TRUE(readWholeFile(empty, "empty", &count));
    EXPECT_EQ(count, 0);
    std::free(empty.data);

    InputFile missing;
    EXPECT_FALSE(readWholeFile(missing, "absent", &count));
    EXPECT_EQ(missing.stream, nullptr);
}

TEST_F(FileTest, CopyFile) {
    // A zero byte and a CR LF pair show any copy that stops at a terminator or translates line
    // ends.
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

    EXPECT_FALSE(copyFile("absent", "never"));
    // The source has to be opened before the destination is created, or a failed copy would leave
    // an empty file behind.
    EXPECT_FALSE(exists("never"));
    EXPECT_FALSE(copyFile("source", "absent/copy")); // destination cannot be opened

    EXPECT_TRUE(copyFile("source", "source")); // onto itself: the bytes stay
    EXPECT_EQ(readFileBytes("source"), bytes);
}

TEST_F(FileTest, RenameAndDelete) {
    makeFolders({"dir"});
    writeFileBytes("dir/old.txt", "moved");
    // No entry here has a backslash in its name, so it separates folders. Where such a name does
    // exist, OddNameTest expects the name itself to win.
    renameFile("dir\\old.txt", "dir/new.txt");
    EXPECT_FALSE(exists("dir/old.txt"));
    EXPECT_EQ(readFileBytes("dir/new.txt"), "moved");
    deleteFile("dir\\new.txt");
    EXPECT_FALSE(exists("dir/new.txt"));
}

TEST_F(FileTest, RenamingAMissingFileIsFatal) {
    // The call ends the process, so it runs in a child. The child shares the working directory,
    // which is why ERROR.txt can be read here; it quotes the path as it was given, backslash
    // included.
    EXPECT_EXIT(renameFile("dir\\gone.txt", "new.txt"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"), "Error renaming dir\\gone.txt");
}

TEST_F(FileTest, DeletingAMissingFileIsFatal) {
    EXPECT_EXIT(deleteFile("gone.txt"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readFileBytes("ERROR.txt"), "Error deleting gone.txt");
}

TEST_F(FileTest, DeleteMatchingFiles) {
    makeFolders({"empty", "full", "full/dir.tmp"});
    // keep.txt has another extension, c.TMP differs in case, dir.tmp is a folder and outside.tmp
    // lies one level up: all four must survive a deletion of *.tmp in full.
    makeFiles({"full/a.tmp", "full/b.tmp", "full/keep.txt", "full/c.TMP", "outside.tmp"});
    deleteMatchingFiles("empty", "*.tmp");
    Texts names;
    listFiles("empty", names, "", true);
    EXPECT_EQ(sorted(names), (Texts{".", ".."}));

    deleteMatchingFiles("full", "*.tmp");
    // Cleared because listFiles appends and the dot entries of the first listing would still be
    // there.
    names.clear();
    listFiles("full", names, "", false);
    EXPECT_EQ(sorted(names), (Texts{"c.TMP", "dir.tmp", "keep.txt"}));
    EXPECT_TRUE(exists("outside.tmp"));
}

// A FIFO that nothing writes to (which would block a reader for ever), a folder and a link to
// a device without end are refused at once as sources; a FIFO without a reader and a folder are
// refused as destinations.
TEST_F(FileTest, WhatIsNoRegularFileIsNeitherReadNorCopied) {
    ASSERT_EQ(mkfifo("fifo", 0600), 0);
    makeFolders({"folder"});
    ASSERT_EQ(symlink("/dev/zero", "zero"), 0);
    writeFileBytes("source", "bytes");
    for (const char* path : {"fifo", "folder", "zero"}) {
        InputFile in;
        int count = -1;
        EXPECT_FALSE(readWholeFile(in, path, &count)) << path;
        // A refusal leaves neither a stream nor a buffer, so there is nothing to close or free in
        // this loop.
        EXPECT_EQ(in.stream, nullptr) << path;
        EXPECT_EQ(in.data, nullptr) << path;
        EXPECT_FALSE(copyFile(path, "copy")) << path;
        // The source is judged before the destination is made; an empty file left by one round
        // would also fail the next.
        EXPECT_FALSE(exists("copy")) << path;
    }
    EXPECT_FALSE(copyFile("source", "fifo"));
    EXPECT_FALSE(copyFile("source", "folder"));
    EXPECT_EQ(readFileBytes("source"), "bytes");
}

// Sizes and offsets past 2 and 4 GiB survive a copy. The sources are sparse, with bytes at
// their start, across each boundary and at their end, so the copy (sparse too) takes no room.
TEST_F(FileTest, CopiesFilesPastTwoAndFourGibibytes) {
    const long long gib = 1LL << 30;
    // The sizes are 2.5 and 4.5 GiB: the first passes the range of a signed 32-bit offset, the
    // second that of an unsigned one.
    for (long long size : {5 * gib / 2, 9 * gib / 2}) {
        // The four bytes at 2 GiB - 3 lie three before the boundary and one past it; those at 4
        // GiB - 2 lie two on each side. The mark at size - 5 ends one byte short of the end, so
        // the last byte stays a zero.
        std::vector<long long> marks = {0, 2 * gib - 3, size - 5};
        if (size > 4 * gib) marks.push_back(4 * gib - 2);
        writeFileBytes("big", "");
        // Extending an empty file by truncate makes it one hole, which reads as zeros.
        ASSERT_EQ(truncate("big", size), 0);
        // Opened with r+ because w would cut the file back to nothing.
        FILE* big = std::fopen("big", "r+b");
        ASSERT_NE(big, nullptr);
        for (long long at : marks) {
            ASSERT_EQ(fseeko(big, at, SEEK_SET), 0);
            std::fwrite("mark", 1, 4, big);
        }
        std::fclose(big);
        ASSERT_TRUE(copyFile("big", "copy")) << size;
        struct stat info;
        ASSERT_EQ(stat("copy", &info), 0);
        EXPECT_EQ(info.st_size, size);
        FILE* copy = std::fopen("copy", "rb");
        ASSERT_NE(copy, nullptr);
        for (long long at : marks) {
            char read[6] = {};
            // Past offset 0 the read starts one byte early, so that the zero before the mark is
            // checked too and a mark shifted by one byte shows. At 0 there is no byte before it,
            // and the zero after the mark is read instead.
            ASSERT_EQ(fseeko(copy, at - (at > 0), SEEK_SET), 0);
            size_t got = std::fread(read, 1, 5, copy);
            EXPECT_EQ(std::string(read, got), std::string(at > 0 ? "\0mark" : "mark\0", 5))
                << size << " at " << at;
        }
        std::fclose(copy);
        unlink("copy");
        unlink("big");
    }
}

// In a child: copies the source under a limit of 1 MiB per file; exits with 7 when the copy
// failed and left nothing behind.
[[noreturn]] void copyUnderAFileSizeLimit() {
    // By default this signal kills the process at the limit. Ignored, it lets the write fail with
    // an error that copyFile can report.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit;
    limit.rlim_cur = limit.rlim_max = 1 << 20;
    setrlimit(RLIMIT_FSIZE, &limit);
    bool copied = copyFile("source", "copy");
    // 7 and 8 tell the two outcomes apart from the 1 with which the fatal errors exit.
    std::exit(!copied && !exists("copy") ? 7 : 8);
}

// A write cut short (here by a limit on file sizes) is reported, and the partial copy removed.
TEST_F(FileTest, AShortWriteFailsTheCopyAndRemovesIt) {
    // Written by the parent, which has no limit: 3 MiB against the 1 MiB the child may write.
    writeFileBytes("source", std::string(3 << 20, 'x'));
    EXPECT_EXIT(copyUnderAFileSizeLimit(), ::testing::ExitedWithCode(7), "");
}

// An existing destination makes the rename fail and keeps both files; the same holds for a
// folder renamed onto an existing name.
TEST_F(FileTest, RenameNeverReplacesTheDestination) {
    writeFileBytes("old", "old bytes");
    writeFileBytes("taken", "taken bytes");
    // Unlike a missing source, a taken destination is not fatal: the call returns and the test
    // goes on in the same process.
    renameFile("old", "taken");
    EXPECT_EQ(readFileBytes("old"), "old bytes");
    EXPECT_EQ(readFileBytes("taken"), "taken bytes");
    makeFolders({"empty", "other"});
    // A plain POSIX rename would replace an empty folder by another, so this pair shows that the
    // destination is checked for folders too.
    renameFile("empty", "other");
    EXPECT_TRUE(exists("empty"));
    renameFile("empty", "moved");
    EXPECT_FALSE(exists("empty"));
    EXPECT_TRUE(exists("moved"));
}

// deleteFile deletes files only: an empty folder stays, and a path that is not there is still
// fatal.
TEST_F(FileTest, DeleteLeavesFoldersAlone) {
    makeFolders({"empty"});
    deleteFile("empty");
    EXPECT_TRUE(exists("empty"));
    ASSERT_EQ(symlink("empty", "link"), 0);
    // The link leads to a folder but is no folder itself, so the link goes and its target stays.
    deleteFile("link");
    struct stat info;
    // lstat looks at the link itself, where stat would follow it.
    EXPECT_NE(lstat("link", &info), 0);
    EXPECT_TRUE(exists("empty"));
}

// As rm does: a link that leads nowhere and a file nobody may read (in a folder the user may
// write) are deleted, and so is such an entry matched by a pattern.
TEST_F(FileTest, DeleteRemovesDanglingLinksAndUnreadableFiles) {
    // Each case makes the same kind of entry twice, once for deleteFile and once for the pattern.
    // A failed ASSERT inside a lambda leaves only that lambda.
    struct Case {
        const char* name;
        void (*make)(const char* path);
    } cases[] = {
        {"a link leading nowhere",
         [](const char* path) { ASSERT_EQ(symlink("nowhere", path), 0); }},
        {"a file of mode 000",
         [](const char* path) {
             writeFileBytes(path, "secret");
             ASSERT_EQ(chmod(path, 0), 0);
         }},
    };
    for (const Case& c : cases) {
        struct stat info;
        c.make("entry.tmp");
        deleteFile("entry.tmp");
        EXPECT_NE(lstat("entry.tmp", &info), 0) << c.name;
        makeFolders({"matched"});
        c.make("matched/entry.tmp");
        deleteMatchingFiles("matched", "*.tmp");
        EXPECT_NE(lstat("matched/entry.tmp", &info), 0) << c.name << ", matched by a pattern";
        // rmdir succeeds only on an empty folder, and it clears the way for the next round's
        // makeFolders.
        ASSERT_EQ(rmdir("matched"), 0) << c.name;
    }
}

namespace {
// A fresh folder on another file system than the scratch folder (a tmpfs at /dev/shm), removed
// when it goes out of scope; empty when the machine has none.
struct FolderElsewhere {
    std::string path;
    explicit FolderElsewhere(const std::string& here) {
        // mkdtemp writes the name it chose over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/dev/shm/taupier-elsewhere-XXXXXX";
        struct stat there, mine;
        if (!mkdtemp(pattern)) return;
        path = pattern;
        // With equal device numbers a move would stay within one file system and not test the
        // crossing, so the folder is dropped and path left empty, which makes the tests skip.
        if (stat(path.c_str(), &there) != 0 || stat(here.c_str(), &mine) != 0 ||
            there.st_dev == mine.st_dev)
            clear();
    }
    ~FolderElsewhere() { clear(); }
    // Can run twice, from the constructor and the destructor, since path is emptied afterwards.
    // The error_code form keeps a failed removal from throwing out of the destructor.
    void clear() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
        path.clear();
    }
};
} // namespace

// To another file system a file is moved as mv does, bytes, mode and link alike; an existing
// destination is kept there as on one file system.
TEST_F(FileTest, RenameMovesToAnotherFileSystem) {
    FolderElsewhere elsewhere(dir);
    if (elsewhere.path.empty()) GTEST_SKIP() << "no second file system at /dev/shm";
    writeFileBytes("moved", "the moved bytes");
    ASSERT_EQ(chmod("moved", 0640), 0);
    renameFile("moved", elsewhere.path + "/moved");
    EXPECT_FALSE(exists("moved"));
    EXPECT_EQ(readFileBytes(elsewhere.path + "/moved"), "the moved bytes");
    struct stat info;
    ASSERT_EQ(stat((elsewhere.path + "/moved").c_str(), &info), 0);
    // The mask drops the file type that st_mode also holds and leaves the permission bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    writeFileBytes("target", "x");
    ASSERT_EQ(symlink("target", "link"), 0);
    renameFile("link", elsewhere.path + "/link");
    EXPECT_NE(lstat("link", &info), 0);
    // The link's relative target does not exist in the other folder, so stat would fail there;
    // lstat shows that the link arrived as a link and not as a copy of the target's byte.
    ASSERT_EQ(lstat((elsewhere.path + "/link").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));

    writeFileBytes("kept", "kept here");
    writeFileBytes(elsewhere.path + "/kept", "kept there");
    renameFile("kept", elsewhere.path + "/kept");
    EXPECT_EQ(readFileBytes("kept"), "kept here");
    EXPECT_EQ(readFileBytes(elsewhere.path + "/kept"), "kept there");
}

// A move to another file system that cannot be made stops, as a missing file does.
TEST_F(FileTest, RenameToAnotherFileSystemThatCannotBeMadeIsFatal) {
    FolderElsewhere elsewhere(dir);
    if (elsewhere.path.empty()) GTEST_SKIP() << "no second file system at /dev/shm";
    makeFolders({"folder"});
    // The third argument is matched against what the child writes to its error stream, so the
    // message is expected there too.
    EXPECT_EXIT(renameFile("folder", elsewhere.path + "/folder"), ::testing::ExitedWithCode(1),
                "Error renaming folder");
    EXPECT_TRUE(exists("folder"));
    EXPECT_FALSE(exists(elsewhere.path + "/folder"));
    // A disk too full for the copy: the file stays, no part of it is left there.
    writeFileBytes("large", std::string(1 << 20, 'x'));
    ChildRun run = withFileSizeLimit(1000, [&] {
        renameFile("large", elsewhere.path + "/large");
        // Reached only if renameFile returns; the status of 1 below therefore shows that it ended
        // the process itself.
        return 0;
    });
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_NE(run.errors.find("Error renaming large"), std::string::npos) << run.errors;
    // The source may be removed only once the copy is complete, so after a failed move it still
    // has its full size.
    EXPECT_EQ(readFileBytes("large").size(), size_t{1} << 20);
    EXPECT_FALSE(exists(elsewhere.path + "/large"));
}

// Names as the file system holds them, backslashes, wildcards, blanks and accents included:
// each listed name can be read, copied, renamed and deleted again, and a pattern deletes only
// what it matches, never a file elsewhere that a backslash would turn the name into (the
// folders back and a stand ready for that).
struct OddName {
    // Becomes the end of the test's name, where GoogleTest takes only letters, digits and
    // underscores.
    const char* what;
    const char* name;
};

// Takes the parameter interface alone because ScratchDir already brings the test base class;
// TestWithParam would add a second one.
class OddNameTest : public ScratchDir, public ::testing::WithParamInterface<OddName> {};

TEST_P(OddNameTest, ListedNamesCanBeUsedAgain) {
    std::string name = GetParam().name;
    makeFolders({"dir", "dir/back", "dir/a"});
    // These two are what back\slash and a\b would name if the backslash were read as a separator.
    // Their content differs from that of the file under test, so a mix-up shows.
    writeFileBytes("dir/back/slash", "elsewhere");
    writeFileBytes("dir/a/b", "elsewhere");
    writeFileBytes("dir/" + name, "mine");
    Texts found;
    findFiles("dir/*", found, false, true);
    // Folders are not asked for, so the one file is the only result, spelled exactly as it was
    // written.
    ASSERT_EQ(found, Texts{"dir/" + name});
    const std::string& path = found[0];
    EXPECT_TRUE(fileExists(systemPath(path)));
    InputFile in;
    int count = 0;
    ASSERT_TRUE(readWholeFile(in, path, &count));
    EXPECT_EQ(std::string(in.data, static_cast<size_t>(count)), "mine");
    std::free(in.data);
    EXPECT_TRUE(copyFile(path, "dir/copy"));
    EXPECT_EQ(readFileBytes("dir/copy"), "mine");
    renameFile(path, "dir/renamed");
    EXPECT_FALSE(exists("dir/" + name));
    EXPECT_EQ(readFileBytes("dir/renamed"), "mine");
    // The rename took the file away, so it is put back for the deletion, and once more below for
    // the pattern.
    writeFileBytes("dir/" + name, "mine");
    deleteFile(path);
    EXPECT_FALSE(exists("dir/" + name));
    writeFileBytes("dir/" + name, "mine");
    // The pattern is the name itself, its wildcards matching themselves among others.
    deleteMatchingFiles("dir", name);
    EXPECT_FALSE(exists("dir/" + name));
    // Both files a converted backslash could reach must have outlived the rename and both
    // deletions.
    EXPECT_EQ(readFileBytes("dir/back/slash"), "elsewhere");
    EXPECT_EQ(readFileBytes("dir/a/b"), "elsewhere");
}

INSTANTIATE_TEST_SUITE_P(
    Names, OddNameTest,
    ::testing::Values(OddName{"backslash", "back\\slash"}, OddName{"two_backslashes", "a\\b\\"},
                      OddName{"star", "star*name"}, OddName{"question_mark", "what?"},
                      OddName{"blanks", "with  blanks "},
                      OddName{"accents", "\xC3\xA9t\xC3\xA9 \xE9"}),
    [](const ::testing::TestParamInfo<OddName>& info) { return std::string(info.param.what); });

TEST_F(FieldTest, FixedTextFields) {
    // A field is 100 bytes: up to 99 of text, then zeros, so there is room for at least one
    // terminator. Text of 100 bytes loses its last one, and an inner zero ends it early: ab, zero,
    // cd is stored as ab and 98 zeros.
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
    // A file that was never opened gives true here, where writeIntText on a closed one gives
    // false.
    OutputFile closed;
    EXPECT_TRUE(writeFixedText(closed, "abc"));
}

TEST_F(FieldTest, ReadFixedText) {
    // Bytes after the first zero are ignored, and a field without a zero gives all 100. A field
    // cut short leaves the text as it was.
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
        // The extra bytes show a read that runs past the field: after 100 times w, an n would
        // follow. The short field stays short with them, at 49 + 4 = 53 bytes.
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

TEST_F(FieldTest, ReadSizedText) {
    // The length is four bytes, lowest first: e7 03 is 0x3e7 = 999, the longest accepted, and e8
    // 03 is 1000, refused although its bytes are there. Four ff bytes are -1. An inner zero ends
    // the text, so a, zero, b, c reads as a.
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
    // Nothing is left to read, and the failed call leaves c at the third text, which the
    // comparison below relies on.
    EXPECT_FALSE(readSizedText(in, c));
    closeInput(in);
    EXPECT_EQ(a + "|" + b + "|" + c, "first||third");
}

TEST_F(FieldTest, NumbersAsText) {
    const float values[] = {1.5f, -2.25f, 0.125f};
    OutputFile out;
    ASSERT_TRUE(openOutput(out, "numbers.txt"));
    EXPECT_TRUE(writeFloatsText(out, values, 3, true, true));
    EXPECT_TRUE(writeFloatsText(out, values, 2, false, false));
    // A count of 0 writes no number but still the line end if one is asked for: the second row
    // asked for none, and the CR LF after it comes from one of these two calls.
    EXPECT_TRUE(writeFloatsText(out, values, 0, false, true));
    EXPECT_TRUE(writeFloatsText(out, values, 0, true, false));
    EXPECT_TRUE(writeIntText(out, -42, true));
    EXPECT_TRUE(writeIntText(out, 7, false));
    closeOutput(out);
    EXPECT_EQ(readFileBytes("numbers.txt"),
              "1.500000 -2.250000 0.125000\r\n1.50 -2.25\r\n-42\r\n7");
    EXPECT_FALSE(writeIntText(out, 1, true)); // closed now
    // True here does not mean that bytes were written: the file is closed, and writeIntText has
    // just returned false for it.
    EXPECT_TRUE(writeFloatsText(out, values, 1, true, true));
}

// On a full disk (no file may grow) the field and number writers say they failed once their
// bytes pass the stream's buffer, as the writers of the files module do.
TEST_F(FieldTest, AFullDiskIsAFailedWrite) {
    struct Case {
        const char* name;
        bool (*write)(OutputFile&);
    } cases[] = {
        {"fixed text fields",
         [](OutputFile& o) {
             bool written = true;
             // The write stands before the && so that every field is still attempted after a
             // failure, while one false result stays. 1000 fields make 100,000 bytes, more than
             // the stream holds back.
             for (int k = 0; k < 1000; ++k)
                 written = writeFixedText(o, "field") && written;
             return written;
         }},
        {"floats as text",
         [](OutputFile& o) {
             // Each value takes eight characters and a separator, about 180,000 bytes in all, so
             // the buffer must be flushed during the call.
             std::vector<float> values(20000, 1.5f);
             return writeFloatsText(o, values.data(), 20000, true, true);
         }},
    };
    for (const Case& c : cases) {
        ChildRun run = withFileSizeLimit(0, [&] {
            OutputFile out;
            // Creating an empty file is still possible under a limit of 0; 10 keeps a failed open
            // apart from a write that wrongly reports success, which gives 1.
            if (!openOutput(out, "full.bin")) return 10;
            bool written = c.write(out);
            // The result is taken before the close, so the failure has to show in the write calls
            // themselves.
            closeOutput(out);
            return written ? 1 : 0;
        });
        EXPECT_EQ(run.status, 0) << c.name;
    }
}
