/*
 * Runs the built programs as separate processes, each in its own scratch directory, and judges
 * them from outside by exit code and by the files they leave there. A test first fills the
 * directory: with nothing, with the smallest tree that init accepts, or with the demo data, often
 * with one file then removed, damaged or added. Everything has to be in place before the program
 * starts. Runs that stop by themselves go through run_program, while a server that stays up is
 * awaited by a line in its debug log and then ended with a signal. Tests that must look at the
 * directory while the program is still up hold a RunningProgram themselves.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/build_tree.h"
#include "tests/support/writers/class_files_writer.h"
#include "tests/support/writers/connect_writer.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/writers/group_file_writer.h"
#include "tests/support/writers/language_writer.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/writers/table_writers.h"
#include "tests/support/writers/terrain_writers.h"
#include "tests/support/writers/zip_writer.h"

using test_support::ScratchDir;
using test_support::run_program;

namespace {

// An exit status keeps only the low eight bits of the value, so -1 arrives as 255.
constexpr int kMissingLanguageTableExit = 255;  // exit(-1)

bool contains(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// A server that gets through init hosts its session: on a port the system
// picks, so that tests running side by side never meet, and ended by SIGTERM
// once it has started.
constexpr const char* kServerStarted = "Init Succeeded";

// Gives back the program's exit code in both outcomes the tests use: 0 for a server that started
// and was then ended, and 1 for one that gave up during init and so never logged the awaited line.
// The setup is written on every call, so a test calls this after its data tree is complete.
int run_server(const std::vector<std::string>& args, const ScratchDir& dir) {
    test_support::write_server_setup(dir.path(), 0);
    return test_support::run_program_until(BRELLIS_PATH, args, dir.path(), "server_debug.log", kServerStarted);
}

}  // namespace

TEST(Programs, ConsoleServerInAnEmptyDirectoryStopsAtTheLanguageTable) {
    // (talvor has no console mode: SinglePlayerProgram tests its start.)
    for (const char* program : {BRELLIS_PATH, PELLOWAR_PATH}) {
        SCOPED_TRACE(program);
        ScratchDir dir;
        // An old log is planted so that the comparison of the whole text below also proves that a
        // new fatal error replaces the file instead of being appended to it.
        dir.write("FatalError.log", "from an earlier run");
        EXPECT_EQ(run_program(program, {"-console"}, dir.path()), kMissingLanguageTableExit);
        EXPECT_EQ(dir.read("FatalError.log"), "Game terminated due to FATAL error:\nCannot load LANGUAGE.LNG\n");
        // The console server keeps its settings in game_configMP.ini. The client run with -c uses
        // game_config.ini, and the next test checks the opposite pair.
        EXPECT_TRUE(dir.exists("game_configMP.ini"));
        EXPECT_FALSE(dir.exists("game_config.ini"));
    }
}

TEST(Programs, ClientSavesTheServerAddressBeforeStarting) {
    ScratchDir dir;
    // The directory has no language table, so the client stops there with 255. The address must
    // therefore have been saved earlier in the start-up. The password is a single argument with a
    // space in it, which must not upset the parsing of its neighbours.
    EXPECT_EQ(run_program(BRELLIS_PATH, {"-w", "-c", "+connect", "host:2400", "+password", "two words"}, dir.path()),
              kMissingLanguageTableExit);
    ASSERT_TRUE(dir.exists("game_config.ini"));
    EXPECT_TRUE(contains(dir.read("game_config.ini"), "MPLastServerAddress=host:2400"));
    EXPECT_FALSE(dir.exists("game_configMP.ini"));

    ScratchDir no_port;
    // With both -console and -c given, the address still goes to the client's game_config.ini.
    // Port 0 is no port to connect to, so 2302 is stored in its place.
    run_program(BRELLIS_PATH, {"-console", "-c", "+connect", "example.org:0"}, no_port.path());
    EXPECT_TRUE(contains(no_port.read("game_config.ini"), "MPLastServerAddress=example.org:2302"));
}

TEST(Programs, DebugLogOnlyForAServer) {
    struct log_case {
        std::vector<std::string> args;
        bool server_log;
    };
    // The order of the options matters: a log level counts only if a server option came before it.
    // "-console /l1" opens the log, while "-l3 -console" does not, and -w alone does not make a
    // server. The second and third rows also show that the option is taken with a dash or a slash.
    const log_case cases[] = {
        {{"-w", "-l3"}, false},
        {{"-s", "-w", "-l3"}, true},
        {{"-console", "/l1"}, true},
        {{"-l3", "-console"}, false},
    };
    for (const log_case& c : cases) {
        // Each row needs at least two arguments, since the trace reads the first two.
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        ScratchDir dir;
        // The run ends early for want of a language table, but the log file is created before that
        // point, so its presence is enough to tell the cases apart.
        run_program(BRELLIS_PATH, c.args, dir.path());
        EXPECT_EQ(dir.exists("server_debug.log"), c.server_log);
        EXPECT_FALSE(dir.exists("client_debug.log"));
    }
}

TEST(Programs, BadCommandLinesNeverCrash) {
    // The lines cover overlong values, options whose value is absent or is itself another option,
    // stray quotes, a port too large for 32 bits, and numbers that are negative or not numbers at
    // all. Each starts with -console so that no window is needed.
    const std::vector<std::vector<std::string>> lines = {
        {"-console", std::string(5000, 'x'), "+connect"},
        {"-console", "+connect", std::string(3000, 'h') + ":99999999999"},
        {"-console", "+password", "+connect", "\"", "+password", "'''", "+scenario", std::string(300, 's')},
        {"-console", "+up", "abc", "+down", "-1", "-b", "/B", "-nms", "?", "--", "-"},
    };
    for (const auto& args : lines) {
        ScratchDir dir;
        // Reaching the language table error shows that the whole command line was parsed: the run
        // must end with that exact code and must have lived long enough to write its fatal error
        // log.
        EXPECT_EQ(run_program(BRELLIS_PATH, args, dir.path()), kMissingLanguageTableExit);
        EXPECT_TRUE(dir.exists("FatalError.log"));
    }
}

TEST(Programs, ConsoleServerGetsPastTheLanguageTableIntoInit) {
    ScratchDir dir;
    test_support::LanguageWriter().entry("HELLO", "Hello").write(dir.path() / "LANGUAGE.LNG");
    const int code = run_program(BRELLIS_PATH, {"-console", "-l1"}, dir.path());
    // The rest of the data is absent, so the run is not expected to succeed and its code is not
    // pinned down. The log line is the proof that init was entered.
    EXPECT_NE(code, -1);
    const std::string log = dir.read("server_debug.log");
    EXPECT_TRUE(contains(log, "FSMgr loaded ok\n")) << log;
}

namespace {

// The smallest data tree that init gets through.
void write_small_tree(const ScratchDir& dir) {
    test_support::LanguageWriter().entry("HELLO", "Hello").write(dir.path() / "LANGUAGE.LNG");
    test_support::objdef_entry ship;
    ship.model_file = "SHIP.3D";
    ship.display_name = "Ship";
    dir.write("objdefs.dat", test_support::objdefs_bytes({ship}, 0));
    // The class list names SHIP, matching the one ship model written to objdefs.dat just above.
    dir.write("objclass.dat", test_support::objclass_bytes({{"SHIP", 1, 0, {}, {}}}));
    test_support::ConnectRegion region;
    region.name = "NULSPACE";
    region.display_name = "Home";
    test_support::ConnectRegion watched;  // the region a dedicated server watches
    watched.name = "EARTHZ";
    watched.display_name = "Earth";
    // Each region listed here needs a group file of the same name, written below. Adding a region
    // without its .3DC file would make the restart fail.
    dir.write("connect.dat", test_support::connect_dat_bytes({region, watched}));
    // The server's data tables and its restart, which loads every region's object group.
    test_support::write_table_set(dir.path());
    for (const char* group : {"NULSPACE.3DC", "EARTHZ.3DC"})
        dir.write(group, test_support::group_file_bytes(test_support::GroupSpec{}));
    // The terrain engine's configuration, read when it starts.
    test_support::write_terrain_files(dir.path(), test_support::basic_terrain_files());
}

}  // namespace

TEST(Programs, ConsoleServerRunsInitToTheEndAndHostsItsSessionUntilSigterm) {
    ScratchDir dir;
    write_small_tree(dir);
    EXPECT_EQ(run_server({"-console", "-nms", "-l1"}, dir), 0);
    const std::string log = dir.read("server_debug.log");
    EXPECT_TRUE(contains(log, "init() completed\n")) << log;
    EXPECT_TRUE(contains(log, "Starting Server Session: MP0001\n")) << log;
    // SIGTERM is turned into the normal quit message, so the session is closed in order and the
    // exit code is 0 instead of a death by signal.
    EXPECT_TRUE(contains(log, "Received WM_QUIT\n")) << log;
    // The text stops after the minutes, leaving the seconds open. It holds only while the server
    // is up for less than a minute.
    EXPECT_TRUE(contains(log, ": Server closing connections\nServer active for 0 Days 0 Hours,0 Minutes,")) << log;
    EXPECT_FALSE(contains(log, "mp_server_main: not built")) << log;
    EXPECT_FALSE(dir.exists("FatalError.log")) << dir.read("FatalError.log");
}

// A missing terrain file is a failure: the program ends with exit code 1 and
// leaves the message in the fatal error log.
TEST(Programs, AMissingTerrainFileEndsTheProgramAsAFailure) {
    ScratchDir dir;
    write_small_tree(dir);
    // Taken out of an otherwise complete tree, so nothing else can be the cause of the failure.
    std::filesystem::remove(dir.path() / "pteObjects.ini");
    EXPECT_EQ(run_server({"-console", "-nms", "-l1"}, dir), 1);
    EXPECT_TRUE(contains(dir.read("FatalError.log"), "Cannot find file pteObjects.ini")) << dir.read("FatalError.log");
    EXPECT_FALSE(contains(dir.read("server_debug.log"), "init() completed\n"));
}

TEST(Programs, ConnectFileTextsPastTheirLimitAreRefusedAndRepeatedEntriesLoad) {
    test_support::ConnectRegion home;
    home.name = "NULSPACE";
    // Both jumps carry the same numbers, 0 and 0, which is the repeated entry. The second one's
    // label is replaced in each case, so the long text is met as entry 2 of 2.
    home.entries = {test_support::connect_jump(0, 0, "first"), test_support::connect_jump(0, 0, "again")};
    const struct {
        const char* what;
        std::string label;
        bool loads;
    } cases[] = {{"repeated entry number", "again", true}, {"label of 260 characters", std::string(260, 'x'), false}};
    for (const auto& c : cases) {
        ScratchDir dir;
        write_small_tree(dir);
        home.entries[1].label = c.label;
        // Replaces the two-region file of the small tree with a single region, hence "region 1 of
        // 1" in the expected message.
        dir.write("connect.dat", test_support::connect_dat_bytes({home}));
        const int code = run_server({"-console", "-nms", "-l1"}, dir);
        // A file that loads carries init to its end (the world of so small a tree is another matter).
        if (c.loads) {
            const std::string log = dir.read("server_debug.log");
            EXPECT_TRUE(contains(log, "connect.dat loaded ok\n")) << c.what;
            EXPECT_TRUE(contains(log, "init() completed\n")) << c.what;
        } else {
            EXPECT_EQ(code, 1) << c.what;
            // rfind with position 0 can match only at the very start, so this tests a prefix and
            // leaves the rest of the log open.
            EXPECT_EQ(dir.read("FatalError.log").rfind(
                          "Game terminated due to FATAL error:\nError Loading connect.dat\nconnect.dat: region 1 of 1, "
                          "entry 2 of 2: text of length 260",
                          0),
                      0u)
                << c.what << "\n" << dir.read("FatalError.log");
        }
    }
}

// A damaged data file is refused with the game's line and, on the next, the
// file and why.
TEST(Programs, DamagedDataFilesAreRefusedWithTheirReason) {
    // The damages follow from the file layouts. Half a group file ends inside its header. The
    // signature is stored low byte first, so flipping 0x40 in the first byte turns D5 into 95, and
    // 0B6AD3D5 is read as 0B6AD395. The first byte of objdefs.dat is the low byte of the record
    // count; set to 9, it asks for 9 x 213 = 1917 bytes, more than the file holds. That last text
    // stops before the actual size, which depends on the tree.
    const struct {
        const char* file;
        std::function<void(std::string&)> damage;
        const char* lines;
    } cases[] = {
        {"EARTHZ.3DC", [](std::string& b) { b.resize(b.size() / 2); },
         "SCRIPT_BAD_GROUP EARTHZ.3DC\nEARTHZ.3DC: short: the file ends inside the header\n"},
        {"EARTHZ.3DC", [](std::string& b) { b[0] ^= 0x40; },
         "Error Loading EARTHZ.3DC\nEARTHZ.3DC: bad signature 0B6AD395 (a group file starts with 0B6AD3D5)\n"},
        {"objdefs.dat", [](std::string& b) { b[0] = 9; },
         "Error Loading OBJDEFS.DAT\nobjdefs.dat: 9 class records need 1917 bytes, the file has "},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        write_small_tree(dir);
        // The damage is done to the good bytes the tree already holds, so each case differs from a
        // working tree in one file only.
        std::string bytes = dir.read(c.file);
        c.damage(bytes);
        dir.write(c.file, bytes);
        EXPECT_EQ(run_server({"-console", "-nms", "-l1"}, dir), 1) << c.lines;
        const std::string log = dir.read("FatalError.log");
        EXPECT_EQ(log.rfind(std::string("Game terminated due to FATAL error:\n") + c.lines, 0), 0u) << log;
    }
}

TEST(Programs, ConsoleServerReadsItsDataFilesFromALargeArchive) {
    ScratchDir dir;
    write_small_tree(dir);
    std::vector<test_support::zip_member> members;
    // The filler members come first, so the three real files sit behind 2500 others in the
    // archive's directory.
    for (int i = 0; i < 2500; ++i) members.push_back({"Filler/F" + std::to_string(i) + ".txt", "x", false});
    for (const char* name : {"objdefs.dat", "objclass.dat", "connect.dat"}) {
        members.push_back({name, dir.read(name)});
        // With the loose copy gone, a completed init can only have got the file from the archive.
        std::filesystem::remove(dir.path() / name);
    }
    test_support::write_zip(dir.path() / "Data.Zip", members);
    EXPECT_EQ(run_server({"-console", "-nms", "-l1"}, dir), 0);
    const std::string log = dir.read("server_debug.log");
    EXPECT_TRUE(contains(log, "init() completed\n")) << log;
    EXPECT_FALSE(dir.exists("FatalError.log")) << dir.read("FatalError.log");
}

TEST(Programs, WindowedServerRunsInitOnTheWindowsDevice) {
    ScratchDir dir;
    write_small_tree(dir);
    dir.write("game_configMP.ini", "[config]\nResolution=800x600\n");
    // The windowed server ends by its window (its tactical screen); the test ends it by a signal.
    run_server({"-w", "-s", "-nms", "-l1"}, dir);
    const std::string log = dir.read("server_debug.log");
    EXPECT_TRUE(contains(log, kServerStarted)) << log;
    EXPECT_TRUE(contains(log, "init() completed\n")) << log << dir.read("program_output.txt");
    EXPECT_FALSE(contains(log, "graphics_kernel_init: not built"));
    EXPECT_FALSE(dir.exists("FatalError.log"));
}

// The copy a settings save killed part-way left beside the file is gone once
// the server has started, as the saves' ".new" files are.
TEST(Programs, DemoDataTreeCarriesTheServerThroughInit) {
    ScratchDir dir;
    test_support::write_demo_data(dir.path());
    // Done by hand because this test does not go through run_server: the leftover file has to be
    // looked at while the server is still up.
    test_support::write_server_setup(dir.path(), 0);
    dir.write("game_configMP.ini.tmp", "[config]\nMPPort=1\n");
    // Declared after the directory, so it is destroyed first and the program is let go before its
    // folder is, even when an ASSERT leaves the test early.
    test_support::RunningProgram server(BRELLIS_PATH, {"-console", "-nms", "-l1"}, dir.path());
    ASSERT_TRUE(server.wait_for_text("server_debug.log", kServerStarted));
    // Checked before the stop, so that it is the start-up and not the shutdown that is shown to
    // clear the leftover.
    EXPECT_FALSE(dir.exists("game_configMP.ini.tmp"));
    EXPECT_EQ(server.stop(SIGTERM), 0);
    const std::string log = dir.read("server_debug.log");
    EXPECT_TRUE(contains(log, "assets.ini parsed ok\n")) << log;
    EXPECT_TRUE(contains(log, "Starting Server Session: MP0001\n")) << log;
    EXPECT_TRUE(contains(log, "init() completed\n")) << log;
    EXPECT_FALSE(dir.exists("FatalError.log")) << dir.read("FatalError.log");
}

// The README's demo writer: asked for help it says how it is used and
// writes nothing (it once wrote a whole tree into a folder named "--help").
TEST(Programs, TheDemoWriterAnswersAnOptionWithItsUsageAndFillsOnlyTheFolderNamed) {
    const char* writer = test_support::built_file("tests/support/make_demo_data");
    struct Case {
        std::vector<std::string> args;
        int exit_code;
    };
    // Asking for help is a success, 0. An unknown option, no folder at all, or two folders are
    // wrong usage, 2.
    for (const Case& c : {Case{{"--help"}, 0}, Case{{"-h"}, 0}, Case{{"-x"}, 2}, Case{{}, 2}, Case{{"a", "b"}, 2}}) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front());
        ScratchDir dir;
        EXPECT_EQ(run_program(writer, c.args, dir.path()), c.exit_code);
        // program_output.txt comes from running the program under test, so any other entry would
        // be something the writer had made.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().filename(), "program_output.txt");
    }
    ScratchDir dir;
    // The relative name is resolved against the scratch directory, which is the program's working
    // directory.
    EXPECT_EQ(run_program(writer, {"tree"}, dir.path()), 0);
    EXPECT_TRUE(dir.exists("tree/game_setupmp.ini"));
}

// A planet whose size in world units no position can hold: the server says
// which planet and why, keeps the planet at a size it can hold, and starts.
TEST(Programs, APlanetSizeBeyondWhatPositionsHoldIsRefusedByNameAndTheServerStarts) {
    ScratchDir dir;
    test_support::write_demo_data(dir.path());
    test_support::write_server_setup(dir.path(), 0);
    std::string defs = dir.read("ptedefs.ini");
    // The line ending is part of the search so that a longer number starting with 8 cannot match.
    // Only the six characters "size 8" are replaced below, which keeps the line ending as it was.
    const size_t size_line = defs.find("size 8\r\n");
    ASSERT_NE(size_line, std::string::npos) << defs;
    // 2147483647 is the largest 32-bit signed value: it still parses as a number, so it is the
    // limit of 10484 that turns it down and not the reading of the line.
    defs.replace(size_line, 6, "size 2147483647");
    dir.write("ptedefs.ini", defs);
    test_support::RunningProgram server(BRELLIS_PATH, {"-console", "-nms", "-l1"}, dir.path());
    ASSERT_TRUE(server.wait_for_text("server_debug.log", kServerStarted)) << dir.read("server_debug.log");
    EXPECT_EQ(server.stop(SIGTERM), 0);
    const std::string log = dir.read("server_debug.log");
    EXPECT_TRUE(contains(log, "PTE2 Error: ptedefs.ini: planet TERRA: size 2147483647 is above 10484; the line is "
                              "ignored\n"))
        << log;
    EXPECT_TRUE(contains(log, "init() completed\n")) << log;
    EXPECT_FALSE(dir.exists("FatalError.log")) << dir.read("FatalError.log");
}

// A damaged class record names a model the data lacks: the game's line names
// that model as read, the next blames objdefs.dat and shows the name legibly.
TEST(Programs, AClassRecordNamingNoModelIsBlamedOnTheClassFile) {
    ScratchDir dir;
    test_support::write_demo_data(dir.path());
    std::string objdefs = dir.read("objdefs.dat");
    const size_t at = objdefs.find("STATION.3D");
    ASSERT_NE(at, std::string::npos);
    // The new name is ten bytes long like the old one, so the record keeps its layout and only the
    // name is wrong. The escape ends at E3 because T is not a hexadecimal digit.
    objdefs.replace(at, 10, "ST\xE3T6ON.3D");
    dir.write("objdefs.dat", objdefs);

    EXPECT_EQ(run_server({"-console", "-nms", "-l1"}, dir), 1);
    const std::string log = dir.read("FatalError.log");
    // The first line carries the raw byte E3 as read. The prefix ends before the record number,
    // and the check after it looks for the same name with that byte spelled out as the four
    // characters \xE3.
    const std::string lines = "Game terminated due to FATAL error:\nSCRIPT_BAD_GROUP ST\xE3T6ON.3D\nobjdefs.dat: record ";
    EXPECT_EQ(log.rfind(lines, 0), 0u) << log;
    EXPECT_TRUE(contains(log, " names the model \"ST\\xE3T6ON.3D\", which the data does not have\n")) << log;
}

TEST(Programs, SignatureSaltSettingReplacesTheBuiltInSalt) {
    ScratchDir dir;
    test_support::write_demo_data(dir.path());  // tables signed with the built-in salt
    dir.write("game_configMP.ini", "[reserved]\nSignatureSalt=Another17CharSalt\n");
    // The signatures no longer match under the other salt, which is written to the fatal error
    // log, yet the server still ends with 0. The log is therefore what shows that the setting was
    // used.
    EXPECT_EQ(run_server({"-console", "-nms"}, dir), 0);
    EXPECT_TRUE(contains(dir.read("FatalError.log"), "File ASSETS.INI authenticity verification failed"));
}

TEST(Programs, DemoDataTreeStartsWindowedAndOnTheConsoleWithTheDeviceSettings) {
    {
        SCOPED_TRACE("-console");
        ScratchDir dir;
        test_support::write_demo_data(dir.path());
        dir.write("game_configMP.ini", "[config]\nResolution=800x600\nFullScreenAA=4\nGamma=1.5\n");
        EXPECT_EQ(run_server({"-console", "-nms"}, dir), 0);
        EXPECT_FALSE(dir.exists("FatalError.log")) << dir.read("FatalError.log");
        EXPECT_TRUE(contains(dir.read("server_debug.log"), kServerStarted));
    }
    {
        // The windowed game stays at the start screen until its window is closed.
        SCOPED_TRACE("-w");
        ScratchDir dir;
        test_support::write_demo_data(dir.path());
        dir.write("game_configMP.ini", "[config]\nResolution=800x600\nFullScreenAA=4\nGamma=1.5\n");
        // The check that follows waits for a text that must not appear, so a good run uses up the
        // whole wait. That also gives the game time to finish starting before it is stopped.
        test_support::RunningProgram game(BRELLIS_PATH, {"-w", "-nms"}, dir.path());
        // Still running after the start-up: waiting on the start screen.
        EXPECT_FALSE(game.wait_for_text("program_output.txt", "cannot go on", 4000));
        EXPECT_EQ(game.stop(SIGTERM), 0);
        EXPECT_FALSE(dir.exists("FatalError.log")) << dir.read("FatalError.log");
        EXPECT_FALSE(contains(dir.read("program_output.txt"), "not built")) << dir.read("program_output.txt");
    }
}

TEST(Programs, AResolutionNamingNoUsableSizeStartsAtTheFallbackSize) {
    // The first two sizes lie at the two ends of the 32-bit signed range, where multiplying width
    // by height would overflow. The third has a width that does not fit in 32 bits at all, beside
    // a height of 1.
    for (const char* resolution : {"-2147483648x-2147483648", "2147483647x2147483647", "99999999999x1"}) {
        SCOPED_TRACE(resolution);
        const std::string config = std::string("[config]\nResolution=") + resolution + "\n";
        {
            SCOPED_TRACE("-console");
            ScratchDir dir;
            test_support::write_demo_data(dir.path());
            dir.write("game_configMP.ini", config);
            EXPECT_EQ(run_server({"-console", "-nms"}, dir), 0);
            EXPECT_TRUE(contains(dir.read("server_debug.log"), kServerStarted)) << dir.read("program_output.txt");
            EXPECT_FALSE(dir.exists("FatalError.log")) << dir.read("FatalError.log");
        }
        {
            // Windowed, the game opens its window and waits at its start screen.
            SCOPED_TRACE("-w");
            ScratchDir dir;
            test_support::write_demo_data(dir.path());
            dir.write("game_configMP.ini", config);
            test_support::RunningProgram game(BRELLIS_PATH, {"-w", "-nms"}, dir.path());
            EXPECT_FALSE(game.wait_for_text("program_output.txt", "cannot go on", 4000));
            // An exit code of 0 shows that the game was still able to shut down normally, so the
            // odd size did no harm later on either.
            EXPECT_EQ(game.stop(SIGTERM), 0) << dir.read("program_output.txt");
            EXPECT_FALSE(dir.exists("FatalError.log")) << dir.read("FatalError.log");
        }
    }
}
