// The real client program, windowed on a display of the test's own, joins a
// dedicated console server on 127.0.0.1 through its command line: the
// address and port, the server's password, the pilot its configuration names
// on the new pilot's page; it logs on and, with the thrust key held, its craft's positions reach the
// server and change.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_display.h"

namespace {

constexpr const char* kPassword = "open sesame";
// The pilot as the profile copy leaves it in the client's configuration.
constexpr const char* kClientConfig =
    "[player]\r\nName=Joiner\r\nRace=TERRAN\r\nCaste=INSURGENT\r\nCareer=ELITE FORCE PILOT\r\n"
    "AssetModel=FIGHTER.3D\r\nStartRegion=EARTHZ\r\nCurrentloc=EARTHZ\r\n"
    "[multiplayer]\r\nMPName=Joiner\r\n";

// The distinct positions the object reported, from the server's console.
std::set<std::string> positions_of(const std::string& console, const std::string& id) {
    std::set<std::string> seen;
    const std::regex report("<object_position " + id + " at \\(([-0-9 ]+)\\) from xpid[0-9]+");
    for (std::sregex_iterator it(console.begin(), console.end(), report), end; it != end; ++it) seen.insert((*it)[1]);
    return seen;
}

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) { setenv(name, value, 1); }
    ~ScopedEnv() { unsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
};

}  // namespace

// The client's password comes from its command line, or from the environment.
struct password_way {
    const char* what;
    std::vector<std::string> extra_args;
    bool from_environment;
};

class ClientJoin : public testing::TestWithParam<password_way> {};

TEST_P(ClientJoin, TheWindowedClientJoinsAPasswordServerAndFliesItsCraftThere) {
    test_support::x_display display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start";
    test_support::ScratchDir dir;
    test_support::write_demo_data(dir.path());
    test_support::write_server_setup(dir.path(), 0);
    const std::filesystem::path client_dir = dir.path() / "client";
    test_support::write_demo_data(client_dir);
    test_support::write_file(client_dir / "game_config.ini", kClientConfig);

    std::optional<test_support::RunningProgram> server;
    {
        const ScopedEnv password("MP_SERVER_PASSWORD", kPassword);  // the server's only
        server.emplace(BRELLIS_PATH, std::vector<std::string>{"-console", "-nms", "-l5"}, dir.path(), "server_out.txt");
    }
    ASSERT_TRUE(server->wait_for_text("server_debug.log", "Init Succeeded")) << dir.read("server_out.txt");
    std::smatch started;
    const std::string log = dir.read("server_debug.log");
    ASSERT_TRUE(std::regex_search(log, started, std::regex("Server \\([0-9.]+ : ([0-9]+)\\)")));
    const std::string port = started[1];

    std::vector<std::string> args = {"-c", "+connect", "127.0.0.1:" + port};
    args.insert(args.end(), GetParam().extra_args.begin(), GetParam().extra_args.end());
    args.push_back("-w");
    std::optional<ScopedEnv> client_password;
    if (GetParam().from_environment) client_password.emplace("MP_SERVER_PASSWORD", kPassword);
    test_support::RunningProgram client(BRELLIS_PATH, args, client_dir, "client_out.txt");
    const std::string window = display.wait_for_window("brellis");
    ASSERT_FALSE(window.empty()) << "the client opens its window";
    display.focus(window);
    // The new pilot's page opens with the configured name; YES joins (clicked
    // again should a busy machine miss it: the page stays until it takes one).
    const test_support::screen_rect area = display.window_rect(window);
    const auto page = [&](const test_support::screen_image& s) { return test_support::shows_new_pilot_page(s, area); };
    ASSERT_TRUE(page(display.grab_until(page, 60000))) << test_support::read_file(client_dir / "client_out.txt");
    const std::string joined = "Joiner (MIRREL) connected as player no 1";
    const auto [yes_x, yes_y] = test_support::new_pilot_page_yes(area);
    for (int i = 0; i < 3 && !server->wait_for_text("server_debug.log", joined, i == 0 ? 1 : 20000); ++i)
        display.short_click(yes_x, yes_y);
    ASSERT_TRUE(server->wait_for_text("server_debug.log", joined, 120000))
        << dir.read("server_out.txt").substr(0, 4000) << client_dir.string() << "\n"
        << test_support::read_file(client_dir / "client_out.txt");

    ASSERT_TRUE(server->wait_for_text("server_out.txt", "<create_object ", 60000));
    std::smatch created;
    std::string console = dir.read("server_out.txt");
    ASSERT_TRUE(std::regex_search(console, created, std::regex("<create_object ([0-9]+) from xpid[0-9]+")));
    const std::string craft = created[1];
    EXPECT_GE(std::stoi(craft), 8448) << "an id of the first client's range";
    EXPECT_LT(std::stoi(craft), 8704);

    // After the launch wait (at most 15 s) the craft reports where it is; held
    // thrust (a real key in the client's window) moves it.
    ASSERT_TRUE(server->wait_for_text("server_out.txt", "<object_position " + craft + " at ", 60000));
    display.focus(window);
    display.key_down("w");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (positions_of(console, craft).size() < 5 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        console = dir.read("server_out.txt");
    }
    display.key_up("w");
    EXPECT_GE(positions_of(console, craft).size(), 5u) << console.substr(console.size() > 4000 ? console.size() - 4000 : 0);

    EXPECT_EQ(client.stop(SIGTERM), 0) << test_support::read_file(client_dir / "client_out.txt");
    EXPECT_EQ(server->stop(SIGTERM), 0);
}

INSTANTIATE_TEST_SUITE_P(PasswordWays, ClientJoin,
                         testing::Values(password_way{"command line", {"+password", kPassword}, false},
                                         password_way{"environment", {}, true}),
                         [](const testing::TestParamInfo<password_way>& i) {
                             return std::string(i.param.from_environment ? "Environment" : "CommandLine");
                         });
