// A dedicated server that cannot start on the tree it is given says, beside
// the game's own fatal line, which file, setting or port is at fault and why.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"

using test_support::ScratchDir;

namespace {

// A process's exit status keeps only the low eight bits, so -1 reaches the parent as 255.
constexpr int kServerInitFailedExit = 255;  // exit(-1)
constexpr int kMissingMissionExit = 1;

bool contains(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// A UDP port held by this test for as long as it lives.
class TakenPort {
public:
    // Binds to port 0, which lets the system choose a free port, then asks the socket which number
    // it got. A failure at any step leaves port_ at 0, so callers must check port() before relying
    // on it.
    TakenPort() {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_ANY);
        socklen_t length = sizeof a;
        // The order matters: getsockname can report the chosen port only after bind has succeeded,
        // and it overwrites the zero port in the same structure.
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length) != 0)
            return;
        port_ = ntohs(a.sin_port);
    }
    // The descriptor may be open even when port_ is 0, because a failed bind returns early from
    // the constructor, so the test here is on fd_.
    ~TakenPort() {
        if (fd_ >= 0) close(fd_);
    }
    // A copy would close the same descriptor a second time and could release the port while the
    // original still counts on it.
    TakenPort(const TakenPort&) = delete;
    TakenPort& operator=(const TakenPort&) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

std::string settings_path(const ScratchDir& dir) { return (dir.path() / "game_setupmp.ini").string(); }

}  // namespace

TEST(ServerRefusals, APortInUseIsNamedWithItsAddressAndTheReason) {
    // Declared before the server runs and alive to the end of the test, so the port stays occupied
    // through the whole start attempt.
    TakenPort taken;
    ASSERT_NE(taken.port(), 0);
    ScratchDir dir;
    test_support::write_demo_data(dir.path());
    test_support::write_server_setup(dir.path(), taken.port());

    EXPECT_EQ(test_support::run_program(BRELLIS_PATH, {"-console", "-nms", "-l1"}, dir.path()), kServerInitFailedExit);
    const std::string out = dir.read("program_output.txt");
    const std::string why = "Cannot host on UDP port " + std::to_string(taken.port()) +
                            " of every local address (0.0.0.0), server_port in " + settings_path(dir) +
                            ": Address already in use";
    // The explanation has to follow the game's own line directly; the FATAL ERROR form of that
    // line is looked for separately.
    EXPECT_TRUE(contains(out, "Server Init Failed 1 (code 0, data 0)\n" + why + "\n")) << out;
    EXPECT_TRUE(contains(out, "FATAL ERROR: Server Init Failed 1 (code 0, data 0)")) << out;
    EXPECT_TRUE(contains(dir.read("server_debug.log"), why + "\n"));
    // Compared whole: this file holds the game's line alone, without the added explanation.
    EXPECT_EQ(dir.read("FatalError.log"), "Game terminated due to FATAL error:\nServer Init Failed 1 (code 0, data 0)\n\n");
}

TEST(ServerRefusals, DamagedSettingsNameTheFileTheSettingAndTheReason) {
    // The explanation is a function of the directory because its text contains the settings path,
    // and each case runs in a new scratch directory.
    struct damaged_tree {
        const char* what;
        std::function<void(const ScratchDir&)> damage;
        int exit_code;
        std::string game_line;
        std::function<std::string(const ScratchDir&)> explanation;
    };
    const damaged_tree cases[] = {
        {"settings file missing", [](const ScratchDir& d) { std::filesystem::remove(d.path() / "game_setupmp.ini"); },
         kMissingMissionExit, "FATAL ERROR: SCRIPT_BAD_ACM MP0000.MIS",
         [](const ScratchDir& d) {
             return "Scenario MP0000 (" + settings_path(d) +
                    " is missing, so the default scenario MP0000 is run) has no mission file MP0000.MIS";
         }},
        {"settings file a directory",
         [](const ScratchDir& d) {
             std::filesystem::remove(d.path() / "game_setupmp.ini");
             // The directory's name is in upper case, and the expected message repeats that
             // spelling rather than the lower-case one.
             std::filesystem::create_directory(d.path() / "GAME_SETUPMP.INI");
         },
         kMissingMissionExit, "FATAL ERROR: SCRIPT_BAD_ACM MP0000.MIS",
         [](const ScratchDir& d) {
             return "(" + (d.path() / "GAME_SETUPMP.INI").string() + " is not a file, so the default scenario MP0000";
         }},
        {"settings without scenarios", [](const ScratchDir& d) { d.write("game_setupmp.ini", "\x7f\x01garbage\n[server]\n"); },
         kMissingMissionExit, "FATAL ERROR: SCRIPT_BAD_ACM MP0000.MIS",
         [](const ScratchDir& d) {
             return "Scenario MP0000 ([game.scenarios] of " + settings_path(d) +
                    " names no scenario (scenario0000=NAME), so the default MP0000 is run) has no mission file MP0000.MIS";
         }},
        {"scenario without its mission",
         [](const ScratchDir& d) { d.write("game_setupmp.ini", "[game.scenarios]\nscenario0000=\nscenario0001=NOSUCH\n"); },
         kMissingMissionExit, "FATAL ERROR: SCRIPT_BAD_ACM NOSUCH.MIS",
         [](const ScratchDir& d) {
             // scenario0000 has an empty value, so the message is expected to name scenario0001,
             // the first entry with a mission name.
             return "Scenario NOSUCH (scenario0001 of [game.scenarios] in " + settings_path(d) +
                    ") has no mission file NOSUCH.MIS in the data tree";
         }},
        {"port out of range",
         [](const ScratchDir& d) {
             // 70000 is past 65535 and would become 4464 if cut to 16 bits; the message must show
             // the number as written.
             d.write("game_setupmp.ini", "[server]\nserver_port=70000\n[game.scenarios]\nscenario0000=MP0001\n");
         },
         kServerInitFailedExit, "FATAL ERROR: Server Init Failed 1 (code 0, data 0)",
         [](const ScratchDir& d) { return "server_port=70000 in " + settings_path(d) + " is not a UDP port (0-65535)"; }},
    };
    for (const damaged_tree& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        test_support::write_demo_data(dir.path());
        // The damage comes after the demo data, so that it is the last change to the tree before
        // the server starts.
        c.damage(dir);
        EXPECT_EQ(test_support::run_program(BRELLIS_PATH, {"-console", "-nms", "-l1"}, dir.path()), c.exit_code);
        const std::string out = dir.read("program_output.txt");
        EXPECT_TRUE(contains(out, c.game_line)) << out;
        EXPECT_TRUE(contains(out, c.explanation(dir))) << out;
        EXPECT_TRUE(contains(dir.read("server_debug.log"), c.explanation(dir)));
    }
}
