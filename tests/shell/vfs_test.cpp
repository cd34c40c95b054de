/*
 * Checks the file layer that finds names in any case across a directory tree and the zip archives
 * in it. The MountedTree tests write a tree, start the layer with fs_init and read back through
 * vfs_file or the wildcard search. The ArchiveIndex tests build regular and odd archives and take
 * PhysicsFS, mounting the same archive whole, as the judge of what the layer's own index should
 * give. The mount is process-wide state: a tree has to be written before fs_init, and fs_shutdown
 * has to come before the next tree.
 */
#include "shell/files/vfs.h"

#include <gtest/gtest.h>
#include <physfs.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/paths.h"
#include "tests/support/writers/data_tree.h"
#include "tests/support/scratch_dir.h"

namespace {

using test_support::tree_file;
using test_support::tree_zip;
using test_support::zip_member;

// A data tree in a scratch working directory, mounted for one test.
class MountedTree : public ::testing::Test {
protected:
    // The files are written first, so that fs_init finds them when it scans the tree.
    void mount(const std::vector<tree_file>& files, const std::vector<tree_zip>& zips = {}) {
        test_support::write_tree(dir_.path(), files, zips);
        fs_init();
    }
    // Also runs after a test that was skipped before fs_init or that shut the layer down itself,
    // so fs_shutdown has to accept being called with nothing mounted.
    void TearDown() override { fs_shutdown(); }

    // The whole content of a name, or "<missing>".
    static std::string content(const char* name) {
        // The two markers tell a name that does not open from one that opens but cannot be read.
        // An empty file gives an empty string, since ReadAll returns null just for a failure. The
        // bytes are copied out before the handle goes.
        vfs_file f(name);
        if (!f.IsOpen()) return "<missing>";
        const uint8_t* data = f.ReadAll();
        if (!data) return "<unreadable>";
        return std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(f.Length()));
    }

    // fs_find_next takes no handle and goes on with the latest fs_find_first, so two searches
    // cannot be interleaved. Names are copied into strings before the next call.
    static std::vector<std::string> find_all(const char* pattern) {
        std::vector<std::string> names;
        for (const char* n = fs_find_first(pattern); n; n = fs_find_next()) names.push_back(n);
        return names;
    }

    test_support::ScratchDir dir_;
};

TEST_F(MountedTree, NameInAnyCaseOpensFromDirectoriesAndArchives) {
    mount({{"ReadMe.txt", "from the base"}, {"Data/Textures/Wall.Tga", "wall"}},
          {{"Pak0.Zip",
            {{"Sound/", ""},
             {"Sound/Explode.wav", std::string(5000, 'x'), true},
             {"maps/Level1.MAP", "level one", false},
             {"ships.DAT", "ships", true}}}});
    // Every directory of the tree acts as a root of its own, which is why both "wall.tga" and
    // "TEXTURES/WALL.TGA" are found. An archive offers just its top level as a root, so a member
    // below "maps/" needs its path.
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"readme.txt", "from the base"},
        {"README.TXT", "from the base"},
        {"rEaDmE.TxT", "from the base"},
        {"wall.tga", "wall"},                       // bare name: its directory is a root
        {"TEXTURES/WALL.TGA", "wall"},              // below the Data root
        {"data\\textures\\wall.tga", "wall"},       // below the base, Windows separators
        {"SHIPS.DAT", "ships"},                     // archive top level, deflated
        {"Maps/level1.map", "level one"},           // inside the archive, stored
        {"LEVEL1.MAP", "<missing>"},                // not at the archive's top level
        {"nothing.txt", "<missing>"},
    };
    for (const auto& c : cases) EXPECT_EQ(content(c.name), c.expected) << c.name;
    EXPECT_EQ(content("sound/explode.wav"), std::string(5000, 'x'));
    EXPECT_EQ(fs_exists("sound/EXPLODE.WAV"), 1);
    // fs_exists answers for directories as well as files, while vfs_file opens files only.
    EXPECT_EQ(fs_exists("SOUND"), 1);
    EXPECT_EQ(fs_exists("explode.wav"), 0);
    EXPECT_FALSE(vfs_file("SOUND").IsOpen());  // a directory is not a file
}

TEST_F(MountedTree, SearchOrderPicksOneCopyOfEachName) {
    // The content of each file tells where it lies, so a wrong pick shows which root was searched
    // too early. For "same.txt" the roots come in the order B, A/Deep, A, base.
    mount({{"same.txt", "base"},
           {"A/same.txt", "A"},
           {"A/Deep/same.txt", "A/Deep"},
           {"B/same.txt", "B"},
           {"A/onlya.txt", "A"},
           {"onlya.txt", "base"},
           {"arch.txt", "base dir"},
           {"Sub/sub.txt", "Sub dir"}},
          {{"base.zip", {{"arch.txt", "base zip"}, {"zonly.txt", "base zip"}, {"sub.txt", "base zip"}}},
           {"Sub/sub.ZIP", {{"zonly.txt", "sub zip"}, {"subzip.txt", "sub zip"}}}});
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"SAME.TXT", "B"},          // later sibling before earlier sibling's tree before the base
        {"ONLYA.TXT", "A"},         // subdirectory before its parent
        {"ARCH.TXT", "base dir"},   // directories before archives
        {"SUB.TXT", "Sub dir"},
        {"ZONLY.TXT", "sub zip"},   // a subdirectory's archive before the base's archive
        {"SUBZIP.TXT", "sub zip"},
        {"A/SAME.TXT", "A"},        // a path below the base root
        {"DEEP/SAME.TXT", "A/Deep"},
    };
    // "DEEP/SAME.TXT" has no Deep directory at the base; it is found from the root A, as
    // A/Deep/same.txt.
    for (const auto& c : cases) EXPECT_EQ(content(c.name), c.expected) << c.name;
}

TEST_F(MountedTree, LooseFilesAndEarlierArchivesWinOverMembersOfLargeArchives) {
    // Enough members that the names below lie far into each archive.
    auto large = [](const std::string& tag, std::vector<zip_member> last) {
        // The special names are appended behind 2500 fillers, half of them deflated, so a lookup
        // that covers just the start of an archive would miss them.
        std::vector<zip_member> members;
        for (int i = 0; i < 2500; ++i) members.push_back({tag + std::to_string(i) + ".dat", tag, i % 2 == 0});
        members.insert(members.end(), last.begin(), last.end());
        return members;
    };
    // "loose.txt" and "Loose.TXT" are one name to the layer, so the copy in the tree has to hide
    // the archive's. "shared.txt" is in both archives but not in the tree, which leaves the choice
    // to the order of the archives.
    mount({{"loose.txt", "loose"}},
          {{"big.zip", large("base", {{"shared.txt", "base zip"}, {"Loose.TXT", "base zip"}, {"baseonly.txt", "base"}})},
           {"Sub/sub.zip", large("sub", {{"SHARED.txt", "sub zip"}})}});
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"LOOSE.TXT", "loose"},       // a directory before any archive
        {"shared.txt", "sub zip"},    // a subdirectory's archive before the base's
        {"BASEONLY.TXT", "base"},
        {"BASE2499.DAT", "base"},
        {"sub0.dat", "sub"},
    };
    for (const auto& c : cases) EXPECT_EQ(content(c.name), c.expected) << c.name;
}

TEST_F(MountedTree, ALargeArchivesRunsAreReadByTheLibraryOnlyWhenAMemberOfOneOpens) {
    // The library parses every record of what it mounts: at the start the
    // program pays only for its own index of the archive.
    std::vector<zip_member> members;
    // Each member holds its own number, so opening the wrong one shows in the content.
    for (int i = 0; i < 3000; ++i) members.push_back({"m" + std::to_string(i) + ".dat", std::to_string(i)});
    mount({{"loose.txt", "loose"}}, {{"big.zip", members}});
    // Counts the entries of the library's search path, which grows by one when a run of members is
    // mounted. The list belongs to the library and has to go back through PHYSFS_freeList.
    auto mounted = [] {
        char** list = PHYSFS_getSearchPath();
        int n = 0;
        for (char** p = list; p && *p; ++p) ++n;
        PHYSFS_freeList(list);
        return n;
    };
    // The existence check is answered from the layer's own index, so the count after it is still
    // 1.
    EXPECT_EQ(fs_exists("M2999.DAT"), 1);
    EXPECT_EQ(mounted(), 1) << "the tree alone";
    EXPECT_EQ(content("M2999.DAT"), "2999");
    // m2998 lies in the run that m2999 has just mounted, so the count stays at 2. M0 is at the
    // other end of the archive, in a run not yet mounted, and takes it to 3.
    EXPECT_EQ(content("m2998.dat"), "2998");
    EXPECT_EQ(mounted(), 2) << "the run of members that holds the last";
    EXPECT_EQ(content("M0.DAT"), "0");
    EXPECT_EQ(mounted(), 3);
}

TEST_F(MountedTree, DotDirectoriesAndFalseArchivesAreNotMounted) {
    // Archives are told by the ending ".zip" in any case: "Upper.ZIP" counts, while "NOTAZIP" has
    // no dot and "archive.zip.bak" ends otherwise. A directory whose name starts with a dot is
    // left out with everything below it, archives included.
    mount({{".hidden/secret.txt", "hidden"}, {".hidden/inner/deeper.txt", "hidden"}, {"visible.txt", "v"}},
          {{".hidden/hidden.zip", {{"inhidden.txt", "x"}}},
           {"NOTAZIP", {{"innotazip.txt", "x"}}},
           {"archive.zip.bak", {{"inbak.txt", "x"}}},
           {"Upper.ZIP", {{"inupper.txt", "y"}}}});
    for (const char* name : {"SECRET.TXT", "DEEPER.TXT", "INNER/DEEPER.TXT", "INHIDDEN.TXT", "INNOTAZIP.TXT", "INBAK.TXT"})
        EXPECT_EQ(fs_exists(name), 0) << name;
    EXPECT_EQ(content("inupper.txt"), "y");
    EXPECT_EQ(content("VISIBLE.TXT"), "v");
}

TEST_F(MountedTree, WildcardSearchReturnsUpperCasedNamesOnceThenNone) {
    mount({{"b.txt", "1"}, {"Sub/B.TXT", "2"}, {"a.Txt", "3"}, {"notes.doc", "4"}},
          {{"p.zip", {{"c.txt", "5"}, {"A.TXT", "6"}, {"dir/d.txt", "7"}}}});
    // Sorted, with each name once: A.TXT is in the tree and in the archive, B.TXT in two
    // directories. "dir/d.txt" is missing from the list because it is not at the archive's top
    // level.
    const std::vector<std::string> expected = {"A.TXT", "B.TXT", "C.TXT"};
    EXPECT_EQ(find_all("*.txt"), expected);
    // The search ignores the case of the pattern, although fs_match by itself tells "abc" from
    // "ABC".
    EXPECT_EQ(find_all("*.TXT"), expected);
    EXPECT_EQ(find_all("?.t*"), expected);
    EXPECT_EQ(find_all("*.wav"), std::vector<std::string>{});
    EXPECT_EQ(find_all("notes.doc"), std::vector<std::string>{"NOTES.DOC"});
    EXPECT_EQ(fs_find_next(), nullptr);  // stays exhausted
    EXPECT_EQ(fs_find_next(), nullptr);
    // Directories are listed as well as files.
    EXPECT_STREQ(fs_find_first("s*"), "SUB");
}

TEST(FsMatch, WildcardsMatchTheWholeText) {
    // In "axbxb" the first b is not the end of the text, so the star has to give up that match and
    // take more: it covers "xbx". A star may also stand for nothing, while a question mark takes
    // exactly one character.
    const struct {
        const char* pattern;
        const char* text;
        bool match;
    } cases[] = {
        {"a*b", "ab", true},       {"a*b", "axyzb", true},  {"a*b", "abx", false},  {"a*b", "axbxb", true},
        {"a?b", "axb", true},      {"a?b", "ab", false},    {"a?b", "axxb", false}, {"ab?", "ab", false},
        {"ab*", "ab", true},       {"a**b", "axb", true},   {"a**b", "ab", true},   {"*", "", true},
        {"", "", true},            {"", "a", false},        {"abc", "ABC", false},  {"*.mis", "m01.mis", true},
        {"*.mis", "m01.misx", false},
    };
    // fs_match returns 0 for a match, in the manner of strcmp.
    for (const auto& c : cases)
        EXPECT_EQ(fs_match(c.pattern, c.text) == 0, c.match) << c.pattern << " / " << c.text;
}

TEST_F(MountedTree, FileReadsAndClosesSafely) {
    mount({{"empty.dat", ""}, {"ten.dat", "0123456789"}});
    vfs_file empty("EMPTY.DAT");
    ASSERT_TRUE(empty.IsOpen());
    EXPECT_EQ(empty.Length(), 0);
    // An empty file still gives a pointer, which keeps null free to mean a failed read.
    EXPECT_NE(empty.ReadAll(), nullptr);

    vfs_file ten("ten.dat");
    EXPECT_EQ(ten.Name(), "TEN.DAT");
    // The filler shows how far a read writes: three bytes from offset 6 give "678" and must leave
    // the fourth character alone.
    char piece[4] = {'-', '-', '-', '-'};
    ten.ReadAt(piece, 3, 6);
    EXPECT_EQ(std::string(piece, 4), "678-");
    ten.ReadAt(piece, 4, 8);  // short read at the end: only what is there
    EXPECT_EQ(std::string(piece, 2), "89");
    // Closing twice is allowed; after it the handle is not open and has no name.
    ten.Close();
    ten.Close();
    EXPECT_FALSE(ten.IsOpen());
    EXPECT_EQ(ten.Name(), "");

    // An unknown, an empty and a null name all give a handle that is not open. Its reads must do
    // nothing, so the byte passed to ReadAt keeps its value.
    for (const char* name : {"missing.dat", "", static_cast<const char*>(nullptr)}) {
        vfs_file missing(name);
        EXPECT_FALSE(missing.IsOpen());
        EXPECT_EQ(missing.ReadAll(), nullptr);
        char untouched = 'u';
        missing.ReadAt(&untouched, 1, 0);
        EXPECT_EQ(untouched, 'u');
    }
    // An overlong name also has to end as a handle that is not open.
    EXPECT_FALSE(vfs_file(std::string(300, 'A').c_str()).IsOpen());
}

// Bytes that differ at every position, so that a block read from the wrong
// place or pieces out of order show.
std::string patterned(size_t size) {
    // The product alone would repeat every 256 bytes; the quotient shifts it. Position 0 holds 0,
    // and position 256 holds 1, because 256 * 131 is 0 modulo 256 and 256 / 251 adds 1.
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = char((i * 131 + i / 251) & 0xff);
    return bytes;
}

TEST_F(MountedTree, WholeAndPiecewiseReadsGiveTheStoredBytes) {
    const std::string bytes = patterned(70001);
    // The same bytes three ways: loose in the tree, stored and deflated, so that each way of
    // reading meets the same offsets.
    mount({{"loose.bin", bytes}}, {{"pak.zip", {{"stored.bin", bytes, false}, {"deflated.bin", bytes, true}}}});
    for (const char* name : {"LOOSE.BIN", "STORED.BIN", "DEFLATED.BIN"}) {
        EXPECT_EQ(content(name), bytes) << name;
        vfs_file f(name);
        ASSERT_TRUE(f.IsOpen()) << name;
        // Short reads fill the handle's buffer; a long read that starts inside
        // that buffer, and one far from it, must each start at their own offset.
        const struct {
            size_t count;
            int64_t offset;
        } pieces[] = {{5, 0}, {3000, 10}, {7, 3010}, {40000, 20000}, {1, 69999}, {128, 500}, {129, 69872}};
        // One handle serves all pieces, so their order matters: going from offset 69999 back to
        // 500 makes a deflated member start over. The last piece ends exactly at the end of the
        // file, since 69872 + 129 is 70001.
        for (const auto& p : pieces) {
            std::string piece(p.count, '-');
            f.ReadAt(piece.data(), p.count, p.offset);
            EXPECT_EQ(piece, bytes.substr(size_t(p.offset), p.count)) << name << " at " << p.offset;
        }
        // ReadAll has to give the file from its first byte, wherever the pieces left the handle.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.ReadAll()), bytes.size()), bytes) << name;
    }
}

TEST_F(MountedTree, DamagedArchivesAreRefusedAndTheRestStillMounts) {
    std::string truncated = test_support::zip_archive({{"lost.txt", std::string(2000, 'l')}});
    // A zip is read from the end record at its tail. Half the file has lost that record, so the
    // archive is refused and its member does not exist.
    truncated.resize(truncated.size() / 2);
    // Central directory intact, compressed data overwritten.
    std::string corrupt = test_support::zip_archive({{"corrupt.txt", std::string(4000, 'c'), true}});
    // A local header has 30 bytes and the name 11 more, so this range starts at the last byte of
    // the name and runs on into what follows it. The directory at the end still lists the member.
    for (size_t i = 40; i < 60; ++i) corrupt[i] = char(0xff);
    // Central directory claims a far larger member than the data holds.
    std::string liar = test_support::zip_archive({{"liar.txt", std::string(1000, 'l'), true}});
    const size_t central = liar.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    // Offset 24 of a central directory record is the uncompressed size, low byte first: these
    // bytes claim 0xf0000000, nearly 4 GB, for a member of 1000. The length is passed because the
    // text contains zero bytes.
    liar.replace(central + 24, 4, "\x00\x00\x00\xf0", 4);
    // The damaged archives go in as ordinary files, so that their bytes are written as they are.
    mount({{"good.txt", "good"},
           {"garbage.zip", "this is not an archive at all"},
           {"liar.zip", liar},
           {"empty.zip", ""},
           {"half.zip", truncated},
           {"corrupt.zip", corrupt}});
    EXPECT_EQ(content("GOOD.TXT"), "good");
    EXPECT_EQ(fs_exists("LOST.TXT"), 0);
    const std::string c = content("CORRUPT.TXT");
    // The member is listed and opens, but reading it has to fail instead of giving wrong bytes.
    EXPECT_EQ(c, "<unreadable>") << c.substr(0, 20);
    const std::string l = content("LIAR.TXT");
    // Refusing the member at the start or at the read are both accepted, as long as no content
    // comes out.
    EXPECT_TRUE(l == "<unreadable>" || l == "<missing>") << l.size();
}

TEST_F(MountedTree, UnreadableDirectoryIsSkipped) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every directory";
    // mount() is not used here because the permissions have to change between writing the tree and
    // fs_init.
    test_support::write_tree(dir_.path(), {{"locked/inside.txt", "x"}, {"open.txt", "o"}});
    std::filesystem::permissions(dir_.path() / "locked", std::filesystem::perms::none);
    fs_init();
    EXPECT_EQ(fs_exists("INSIDE.TXT"), 0);
    EXPECT_EQ(content("OPEN.TXT"), "o");
    // Given back so that the scratch directory can be removed. The checks above are EXPECTs, which
    // do not leave the function, so this line is reached even when they fail.
    std::filesystem::permissions(dir_.path() / "locked", std::filesystem::perms::owner_all);
}

TEST_F(MountedTree, NothingOpensBeforeStartOrAfterShutdown) {
    test_support::write_tree(dir_.path(), {{"file.txt", "f"}});
    // The file is already on disk: what keeps it from being found is that the layer has not been
    // started.
    EXPECT_EQ(fs_exists("FILE.TXT"), 0);
    EXPECT_FALSE(vfs_file("FILE.TXT").IsOpen());
    fs_init();
    EXPECT_EQ(fs_exists("FILE.TXT"), 1);
    fs_shutdown();
    EXPECT_EQ(fs_exists("FILE.TXT"), 0);
    EXPECT_FALSE(vfs_file("FILE.TXT").IsOpen());
    EXPECT_EQ(fs_find_first("*"), nullptr);
}

TEST_F(MountedTree, FilesAreReadOnSeveralThreadsAtOnce) {
    std::vector<tree_file> files;
    std::vector<zip_member> members;
    // File i has a length and a letter of its own, and its archive twin the capital letter, so
    // bytes mixed up between threads show in the comparison.
    for (int i = 0; i < 8; ++i) {
        files.push_back({"dir" + std::to_string(i) + "/f" + std::to_string(i) + ".dat", std::string(3000 + i, char('a' + i))});
        members.push_back({"z" + std::to_string(i) + ".dat", std::string(3000 + i, char('A' + i)), true});
    }
    mount(files, {{"all.zip", members}});
    // Each thread counts in its own element, so no lock is needed. The counts are read after all
    // threads are joined.
    std::vector<int> bad(8, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, &bad] {
            for (int round = 0; round < 50; ++round) {
                // Thread t starts at file t and moves on by one each round, so the threads spread
                // over different files and each of them reads all eight several times.
                const int i = (t + round) % 8;
                if (content(("F" + std::to_string(i) + ".DAT").c_str()) != std::string(3000 + i, char('a' + i)) ||
                    content(("Z" + std::to_string(i) + ".DAT").c_str()) != std::string(3000 + i, char('A' + i)))
                    ++bad[t];
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(bad, std::vector<int>(8, 0));
}

// What the archive library makes of an archive when it reads it whole: every
// upper-cased name with its bytes (or "<dir>"), the name that a sorted listing
// meets first kept among names that differ in case. Empty when refused.
std::map<std::string, std::string> whole_archive_listing(const std::filesystem::path& archive) {
    // The library must already be initialised, so callers run fs_init first. That order also keeps
    // the copy made below out of the layer's view of the tree.
    std::map<std::string, std::string> listing;
    // Under a name of its own: the library mounts one file name once.
    const std::filesystem::path copy = archive.parent_path() / ".whole-copy.zip";
    test_support::write_file(copy, test_support::read_file(archive));
    if (!PHYSFS_mount(copy.c_str(), "/whole", 1)) return listing;
    // A stack of directories still to be read, starting with the root as an empty name.
    std::vector<std::string> pending = {""};
    while (!pending.empty()) {
        const std::string dir = pending.back();
        pending.pop_back();
        char** names = PHYSFS_enumerateFiles(("/whole/" + dir).c_str());
        std::vector<std::string> subdirs;
        for (char** n = names; n && *n; ++n) {
            // Names the library refuses to look up are left out, with all below them.
            if (std::string_view(*n).find_first_of(":\\") != std::string_view::npos) continue;
            // No leading slash for entries of the root, so that the keys look like the names the
            // layer is asked for.
            const std::string rel = dir.empty() ? *n : dir + "/" + *n;
            const std::string path = "/whole/" + rel;
            PHYSFS_Stat st;
            std::string bytes = "<dir>";
            if (!PHYSFS_stat(path.c_str(), &st)) {
                bytes = "<unreadable>";  // listed, but not a name the library opens
            } else if (st.filetype == PHYSFS_FILETYPE_DIRECTORY) {
                subdirs.push_back(rel);
            } else if (PHYSFS_File* f = PHYSFS_openRead(path.c_str())) {
                // The length is -1 when the library cannot tell it, which counts as 0 here. A read
                // that gives fewer bytes than the length is taken as unreadable.
                bytes.assign(size_t(std::max<PHYSFS_sint64>(PHYSFS_fileLength(f), 0)), '\0');
                if (PHYSFS_readBytes(f, bytes.data(), bytes.size()) != PHYSFS_sint64(bytes.size())) bytes = "<unreadable>";
                PHYSFS_close(f);
            } else {
                bytes = "<unreadable>";
            }
            // try_emplace keeps the entry already there. "DUP" sorts before "Dup", so of
            // "DUP/x.txt" and "Dup/x.txt" the bytes of the former stay under the shared key.
            listing.try_emplace(platform::to_upper(rel), bytes);
        }
        PHYSFS_freeList(names);
        // Depth first in listing order, as the listing is sorted.
        pending.insert(pending.end(), subdirs.rbegin(), subdirs.rend());
    }
    // Unmounted before the copy is deleted, so the search path is again what the layer set up.
    PHYSFS_unmount(copy.c_str());
    std::filesystem::remove(copy);
    return listing;
}

// Every name a mounted archive could give, with its directories, upper-cased.
std::set<std::string> candidate_names(const std::vector<zip_member>& members) {
    // "a/b/c.txt" gives A, A/B and A/B/C.TXT. Names that the library turns down are included on
    // purpose, since the layer has to turn them down too.
    std::set<std::string> names;
    for (const zip_member& m : members) {
        std::string name = platform::to_upper(m.name);
        for (char& c : name)
            if (c == '\\') c = '/';
        while (!name.empty() && name.back() == '/') name.pop_back();
        // Adds each parent directory: the part before every slash in turn.
        for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
            names.insert(name.substr(0, slash));
        names.insert(name);
    }
    return names;
}

// Mounts a tree holding only the archive and checks every name the archive
// could give against the library's own reading of the whole archive.
void expect_index_as_whole_archive(const std::string& label, const std::string& archive,
                                   const std::vector<zip_member>& members) {
    // Works both ways: a name in the library's listing must exist with the same bytes, and a
    // candidate absent from it must not exist. An archive refused whole gives an empty listing, so
    // none of its names may be found.
    SCOPED_TRACE(label);
    test_support::ScratchDir dir;
    test_support::write_file(dir.path() / "case.zip", archive);
    // Comes before the listing, which needs the library running and puts its copy of the archive
    // beside the original.
    fs_init();
    const std::map<std::string, std::string> whole = whole_archive_listing(dir.path() / "case.zip");
    for (const std::string& name : candidate_names(members)) {
        const auto it = whole.find(name);
        if (it == whole.end()) {
            EXPECT_EQ(fs_exists(name.c_str()), 0) << name;
            continue;
        }
        EXPECT_EQ(fs_exists(name.c_str()), 1) << name;
        vfs_file f(name.c_str());
        if (it->second == "<dir>") {
            EXPECT_FALSE(f.IsOpen()) << name;
            continue;
        }
        // A handle that did not open also gives null here, so it compares as unreadable, the same
        // mark that the listing uses.
        const uint8_t* data = f.ReadAll();
        const std::string got =
            data ? std::string(reinterpret_cast<const char*>(data), size_t(f.Length())) : "<unreadable>";
        EXPECT_EQ(got, it->second) << name;
    }
    std::vector<std::string> top;
    // A wildcard search covers the top level only, so names with a slash are left out. The archive
    // itself is a file in the tree and is found too. Sorted, because the search returns its names
    // in order.
    for (const auto& [name, bytes] : whole)
        if (name.find('/') == std::string::npos) top.push_back(name);
    top.push_back("CASE.ZIP");
    std::sort(top.begin(), top.end());
    std::vector<std::string> found;
    for (const char* n = fs_find_first("*"); n; n = fs_find_next()) found.push_back(n);
    EXPECT_EQ(found, top);
    // Shut down before the scratch directory goes and before the next case mounts its own.
    fs_shutdown();
}

// A large archive in which names meet across the runs of entries that the
// layer reads together: case variants, directories named before and after
// their members, names the library cannot open.
std::vector<zip_member> large_archive_members() {
    std::vector<zip_member> members;
    for (int i = 0; i < 2600; ++i) {
        const std::string n = std::to_string(i);
        // Odd numbers go below Maps and even ones below three directories in Tex, so the members
        // of one directory are scattered over the whole archive.
        members.push_back({i % 2 ? "Maps/Level_" + n + ".Map" : "Tex/Sub" + std::to_string(i % 3) + "/T" + n + ".dds",
                           "bytes of " + n, i % 4 == 0});
        // Position decides what is tried. "same.txt" comes in three spellings at 5, 1500 and 2500;
        // "SAME.TXT" sorts first, so the copy in the middle has to win over the earlier one.
        // "Tex/" gets its own entry long after its first members, and "Empty/" has none at all.
        switch (i) {
            case 3: members.push_back({"Empty/", ""}); break;
            case 5: members.push_back({"Same.txt", "first case"}); break;
            case 10: members.push_back({"Dup/x.txt", "Dup"}); break;
            case 700: members.push_back({"odd:name.txt", "colon"}); break;
            case 701: members.push_back({"ok/we:ird/x.txt", "colon below"}); break;
            case 1500: members.push_back({"SAME.TXT", "second case"}); break;
            case 2000: members.push_back({"DUP/x.txt", "DUP"}); break;
            case 2001: members.push_back({"dup/Y.txt", "dup"}); break;
            case 2500: members.push_back({"same.txt", "third case"}); break;
            case 2550: members.push_back({"Tex/", ""}); break;
        }
    }
    return members;
}

TEST(ArchiveIndex, LargeArchiveGivesTheNamesOfTheWholeArchive) {
    // One list both builds the archive and supplies the names to ask for.
    const std::vector<zip_member> members = large_archive_members();
    expect_index_as_whole_archive("large", test_support::zip_archive(members), members);
}

// Patches the central directory record of member `index` at a field offset.
void patch_record(std::string& archive, int index, size_t field, const std::string& bytes) {
    // Records are found by their signature, each search starting one byte after the last hit, so
    // index must name an existing record. The replacement is as long as what it covers, which
    // keeps all offsets in the archive valid.
    size_t at = 0;
    for (int i = 0; i <= index; ++i) at = archive.find("PK\x01\x02", at + (i ? 1 : 0));
    ASSERT_NE(at, std::string::npos);
    archive.replace(at + field, bytes.size(), bytes);
}

TEST(ArchiveIndex, OddArchivesAreTakenOrRefusedAsTheLibraryTakesThemWhole) {
    const std::vector<zip_member> plain = {{"a.txt", "a"}, {"Dir/b.txt", "b", false}, {"Dir/", ""}};
    std::vector<zip_member> spread;  // a name twice, far apart
    for (int i = 0; i < 1500; ++i) spread.push_back({"f" + std::to_string(i) + ".txt", std::to_string(i), false});
    spread.push_back({"f3.txt", "again"});
    // The same members with the repeated name changed, so that a failure from the number of
    // members can be told from one caused by the duplicate.
    std::vector<zip_member> spread_once = spread;
    spread_once.back().name = "g3.txt";
    // The name "a" is both a file and the parent of "a/b.txt". Both orders are tried, since the
    // outcome may depend on which entry comes first.
    const std::vector<zip_member> file_then_dir = {{"a", "file"}, {"a/b.txt", "b"}, {"c.txt", "c"}};
    const std::vector<zip_member> dir_then_file = {{"a/b.txt", "b"}, {"a", "file"}, {"c.txt", "c"}};
    const std::vector<zip_member> backslashes = {{"Dir\\Inner.txt", "inner"}, {"top.txt", "top"}};
    const std::vector<zip_member> dots = {{"x/../y.txt", "y"}, {"./z.txt", "z"}, {"w.txt", "w"}};
    const std::vector<zip_member> link = {{"target.txt", "target"}, {"link.txt", "target.txt"}};

    std::string with_comment = test_support::zip_archive(plain);
    // The last two bytes of the end record give the length of the comment, low byte first: 7 for
    // "comment". The comment follows the record.
    with_comment.replace(with_comment.size() - 2, 2, std::string("\x07\x00", 2));
    with_comment += "comment";
    std::string linked = test_support::zip_archive(link);
    patch_record(linked, 1, 4, std::string("\x14\x03", 2));          // made on a Unix host
    // Offset 38 holds the external attributes. Read low byte first, the upper half is 0xa1ff, the
    // Unix mode of a symbolic link; the content of that member, "target.txt", is where it points.
    patch_record(linked, 1, 38, std::string("\x00\x00\xff\xa1", 4));  // a symbolic link
    std::string on_other_disk = test_support::zip_archive(plain);
    // Offset 34 is the disk on which the member starts: 1 here, in an archive that consists of
    // disk 0 alone.
    patch_record(on_other_disk, 1, 34, std::string("\x01\x00", 2));

    // The table states no expected outcome. Whether an archive is taken, refused or taken in part
    // is read from the library's own listing, case by case.
    const struct {
        const char* label;
        std::string archive;
        const std::vector<zip_member>& members;
    } cases[] = {
        {"zip64 end records", test_support::zip64_archive(plain), plain},
        {"zip64 end records, many members", test_support::zip64_archive(spread_once), spread_once},
        {"zip64 end records, a name twice", test_support::zip64_archive(spread), spread},
        {"bytes before the archive", std::string(3000, 'x') + test_support::zip_archive(plain), plain},
        {"archive comment", with_comment, plain},
        {"a name twice", test_support::zip_archive(spread), spread},
        {"a file where a directory is needed", test_support::zip_archive(file_then_dir), file_then_dir},
        {"a directory where a file comes later", test_support::zip_archive(dir_then_file), dir_then_file},
        {"DOS separators", test_support::zip_archive(backslashes), backslashes},
        {"dot parts", test_support::zip_archive(dots), dots},
        {"symbolic link", linked, link},
        {"member on another disk", on_other_disk, plain},
        {"no members", test_support::zip_archive({}), {}},
    };
    for (const auto& c : cases) expect_index_as_whole_archive(c.label, c.archive, c.members);
}

}  // namespace
