/*
 * Checks how a program attaches to a running launcher at start-up, takes over the player's login
 * and name, and withdraws at exit. The tests point the global launcher_lookup at a fake object and
 * drive the link through shell_seams or launcher_attach directly. What the link did is read from
 * the fake's counters, lobby_login_id and the MPName entry of g_config. These are process-wide, so
 * the fixture sets them afresh before each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "enginemp/lobby/launcher_link.h"
#include "shell/config/customized_config.h"
#include "shell/seams.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/scratch_dir.h"

namespace {

// A launcher that runs and answers with the test's login and name.
struct FakeLauncher : launcher_object {
    // Zero means that nobody is logged in: the link then offers no name, although the fake would
    // still hand one out.
    int32_t id = 0;
    std::string player = "Lobby Ace";
    int registrations = 0;
    int withdrawals = 0;
    bool login_id(int32_t* out) override {
        *out = id;
        return true;
    }
    bool name(char* out, int size) override {
        std::strncpy(out, player.c_str(), static_cast<size_t>(size));
        return true;
    }
    // Cookies start at 41 and grow with each registration, so a second registration would show
    // both in the count and in the cookie.
    bool register_client(int32_t* cookie) override {
        *cookie = 40 + ++registrations;
        return true;
    }
    bool unregister_client(int32_t cookie) override {
        // Only the latest cookie counts as a withdrawal: after one registration that is 41, and
        // another value leaves the counter as it was.
        withdrawals += cookie == 40 + registrations;
        return true;
    }
};

// launcher_lookup is a plain function pointer, so the lambda assigned to it cannot capture the
// fake and reaches it through this global.
FakeLauncher* running_launcher = nullptr;

// The programs' own start-up and exit steps of the link, with or without a launcher.
class LauncherLink : public testing::Test {
protected:
    void SetUp() override {
        // Saved before the wiring is installed, so TearDown puts back the lookup that was there
        // before the fixture touched anything.
        saved_lookup_ = launcher_lookup;
        wiring_.emplace();
        ASSERT_TRUE(g_config.BuildDefaults("game_configMP.ini"));
        g_config.SetMPName("Configured");
        lobby_login_id = 0;
    }
    void TearDown() override {
        shell_seams.launcher_detach();
        wiring_.reset();
        launcher_lookup = saved_lookup_;
        running_launcher = nullptr;
    }
    void run_launcher(FakeLauncher& l) {
        running_launcher = &l;
        launcher_lookup = [] { return static_cast<launcher_object*>(running_launcher); };
    }

    test_support::ScratchDir dir_;  // the configuration's defaults are written here
    std::optional<test_support::installed_wiring> wiring_;
    launcher_object* (*saved_lookup_)() = nullptr;
};

TEST_F(LauncherLink, WithoutALauncherNothingChanges) {
    EXPECT_FALSE(shell_seams.launcher_attach());
    EXPECT_EQ(lobby_login_id, 0);
    EXPECT_EQ(launcher_get_name(), nullptr);
    EXPECT_STREQ(g_config.GetString("MPName"), "Configured");
}

TEST_F(LauncherLink, ALoggedInPlayerBringsLoginAndName) {
    FakeLauncher launcher;
    launcher.id = 4711;
    run_launcher(launcher);
    EXPECT_TRUE(shell_seams.launcher_attach());
    EXPECT_TRUE(launcher_attach());  // already attached: no second registration
    EXPECT_EQ(launcher.registrations, 1);
    EXPECT_EQ(lobby_login_id, 4711);
    EXPECT_STREQ(g_config.GetString("MPName"), "Lobby Ace");
    shell_seams.launcher_detach();
    EXPECT_EQ(launcher.withdrawals, 1);
    EXPECT_EQ(launcher_login_id(), 0);
}

TEST_F(LauncherLink, NoPlayerLoggedInKeepsTheConfiguredName) {
    FakeLauncher launcher;
    run_launcher(launcher);
    EXPECT_TRUE(shell_seams.launcher_attach());
    EXPECT_EQ(lobby_login_id, 0);
    EXPECT_EQ(launcher_get_name(), nullptr);
    EXPECT_STREQ(g_config.GetString("MPName"), "Configured");
}

TEST_F(LauncherLink, ALongNameIsCutToTheBuffer) {
    FakeLauncher launcher;
    launcher.id = 1;
    // At 400 characters strncpy fills the whole buffer and writes no terminating null, so the
    // length of 255 holds only if the link ends the text itself.
    launcher.player = std::string(400, 'n');
    run_launcher(launcher);
    ASSERT_TRUE(launcher_attach());
    ASSERT_NE(launcher_get_name(), nullptr);
    EXPECT_EQ(std::strlen(launcher_get_name()), 255u);
}

}  // namespace
