#include "shell/vfs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/data_tree.h"
#include "tests/support/scratch_dir.h"

namespace {

using test_support::tree_file;
using test_support::tree_zip;
using test_support::zip_member;

// A data tree in a scratch working directory, mounted for one test.
class MountedTree : public ::testing::Test {
protected:
    void mount(const std::vector<tree_file>& files, const std::vector<tree_zip>& zips = {}) {
        test_support::write_tree(dir_.path(), files, zips);
        fs_init();
    }
    void TearDown() override { fs_shutdown(); }

    // The whole content of a name, or "<missing>".
    static std::string content(const char* name) {
        vfs_file f(name);
        if (!f.IsOpen()) return "<missing>";
        const uint8_t* data = f.ReadAll();
        if (!data) return "<unreadable>";
        return std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(f.Length()));
    }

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
    EXPECT_EQ(fs_exists("SOUND"), 1);
    EXPECT_EQ(fs_exists("explode.wav"), 0);
    EXPECT_FALSE(vfs_file("SOUND").IsOpen());  // a directory is not a file
}

TEST_F(MountedTree, SearchOrderPicksOneCopyOfEachName) {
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
    for (const auto& c : cases) EXPECT_EQ(content(c.name), c.expected) << c.name;
}

TEST_F(MountedTree, DotDirectoriesAndFalseArchivesAreNotMounted) {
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
    const std::vector<std::string> expected = {"A.TXT", "B.TXT", "C.TXT"};
    EXPECT_EQ(find_all("*.txt"), expected);
    EXPECT_EQ(find_all("*.TXT"), expected);
    EXPECT_EQ(find_all("?.t*"), expected);
    EXPECT_EQ(find_all("*.wav"), std::vector<std::string>{});
    EXPECT_EQ(find_all("notes.doc"), std::vector<std::string>{"NOTES.DOC"});
    EXPECT_EQ(fs_find_next(), nullptr);  // stays exhausted
    EXPECT_EQ(fs_find_next(), nullptr);
    EXPECT_STREQ(fs_find_first("s*"), "SUB");
}

TEST(FsMatch, WildcardsMatchTheWholeText) {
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
    for (const auto& c : cases)
        EXPECT_EQ(fs_match(c.pattern, c.text) == 0, c.match) << c.pattern << " / " << c.text;
}

TEST_F(MountedTree, FileReadsAndClosesSafely) {
    mount({{"empty.dat", ""}, {"ten.dat", "0123456789"}});
    vfs_file empty("EMPTY.DAT");
    ASSERT_TRUE(empty.IsOpen());
    EXPECT_EQ(empty.Length(), 0);
    EXPECT_NE(empty.ReadAll(), nullptr);

    vfs_file ten("ten.dat");
    EXPECT_EQ(ten.Name(), "TEN.DAT");
    char piece[4] = {'-', '-', '-', '-'};
    ten.ReadAt(piece, 3, 6);
    EXPECT_EQ(std::string(piece, 4), "678-");
    ten.ReadAt(piece, 4, 8);  // short read at the end: only what is there
    EXPECT_EQ(std::string(piece, 2), "89");
    ten.Close();
    ten.Close();
    EXPECT_FALSE(ten.IsOpen());
    EXPECT_EQ(ten.Name(), "");

    for (const char* name : {"missing.dat", "", static_cast<const char*>(nullptr)}) {
        vfs_file missing(name);
        EXPECT_FALSE(missing.IsOpen());
        EXPECT_EQ(missing.ReadAll(), nullptr);
        char untouched = 'u';
        missing.ReadAt(&untouched, 1, 0);
        EXPECT_EQ(untouched, 'u');
    }
    EXPECT_FALSE(vfs_file(std::string(300, 'A').c_str()).IsOpen());
}

// Bytes that differ at every position, so that a block read from the wrong
// place or pieces out of order show.
std::string patterned(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = char((i * 131 + i / 251) & 0xff);
    return bytes;
}

TEST_F(MountedTree, WholeAndPiecewiseReadsGiveTheStoredBytes) {
    const std::string bytes = patterned(70001);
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
        for (const auto& p : pieces) {
            std::string piece(p.count, '-');
            f.ReadAt(piece.data(), p.count, p.offset);
            EXPECT_EQ(piece, bytes.substr(size_t(p.offset), p.count)) << name << " at " << p.offset;
        }
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.ReadAll()), bytes.size()), bytes) << name;
    }
}

TEST_F(MountedTree, DamagedArchivesAreRefusedAndTheRestStillMounts) {
    std::string truncated = test_support::zip_archive({{"lost.txt", std::string(2000, 'l')}});
    truncated.resize(truncated.size() / 2);
    // Central directory intact, compressed data overwritten.
    std::string corrupt = test_support::zip_archive({{"corrupt.txt", std::string(4000, 'c'), true}});
    for (size_t i = 40; i < 60; ++i) corrupt[i] = char(0xff);
    // Central directory claims a far larger member than the data holds.
    std::string liar = test_support::zip_archive({{"liar.txt", std::string(1000, 'l'), true}});
    const size_t central = liar.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    liar.replace(central + 24, 4, "\x00\x00\x00\xf0", 4);
    mount({{"good.txt", "good"},
           {"garbage.zip", "this is not an archive at all"},
           {"liar.zip", liar},
           {"empty.zip", ""},
           {"half.zip", truncated},
           {"corrupt.zip", corrupt}});
    EXPECT_EQ(content("GOOD.TXT"), "good");
    EXPECT_EQ(fs_exists("LOST.TXT"), 0);
    const std::string c = content("CORRUPT.TXT");
    EXPECT_EQ(c, "<unreadable>") << c.substr(0, 20);
    const std::string l = content("LIAR.TXT");
    EXPECT_TRUE(l == "<unreadable>" || l == "<missing>") << l.size();
}

TEST_F(MountedTree, UnreadableDirectoryIsSkipped) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every directory";
    test_support::write_tree(dir_.path(), {{"locked/inside.txt", "x"}, {"open.txt", "o"}});
    std::filesystem::permissions(dir_.path() / "locked", std::filesystem::perms::none);
    fs_init();
    EXPECT_EQ(fs_exists("INSIDE.TXT"), 0);
    EXPECT_EQ(content("OPEN.TXT"), "o");
    std::filesystem::permissions(dir_.path() / "locked", std::filesystem::perms::owner_all);
}

TEST_F(MountedTree, NothingOpensBeforeStartOrAfterShutdown) {
    test_support::write_tree(dir_.path(), {{"file.txt", "f"}});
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
    for (int i = 0; i < 8; ++i) {
        files.push_back({"dir" + std::to_string(i) + "/f" + std::to_string(i) + ".dat", std::string(3000 + i, char('a' + i))});
        members.push_back({"z" + std::to_string(i) + ".dat", std::string(3000 + i, char('A' + i)), true});
    }
    mount(files, {{"all.zip", members}});
    std::vector<int> bad(8, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, &bad] {
            for (int round = 0; round < 50; ++round) {
                const int i = (t + round) % 8;
                if (content(("F" + std::to_string(i) + ".DAT").c_str()) != std::string(3000 + i, char('a' + i)) ||
                    content(("Z" + std::to_string(i) + ".DAT").c_str()) != std::string(3000 + i, char('A' + i)))
                    ++bad[t];
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(bad, std::vector<int>(8, 0));
}

}  // namespace
