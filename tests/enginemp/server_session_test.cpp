// The dedicated server's settings file, its lobby description and running
// time, and its session as the programs install it: hosted by the first
// update, joined by a client, closed by the shut-down.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "enginemp/lobby/lobby_advertise.h"
#include "enginemp/lobby/lobby_browser.h"
#include "enginemp/lobby/mp_lobby_publish.h"
#include "enginemp/lobby/my_advertise.h"
#include "enginemp/messages/mp_chat_messages.h"
#include "enginemp/messages/mp_combat_messages.h"
#include "enginemp/messages/mp_object_messages.h"
#include "enginemp/messages/mp_update_messages.h"
#include "enginemp/mp_remote_admin.h"
#include "enginemp/screen/mp_front_end.h"
#include "enginemp/session/mp_object_schedule.h"
#include "enginemp/session/mp_send_budget.h"
#include "enginemp/session/mp_server_session.h"
#include "enginemp/session/mp_server_setup.h"
#include "enginemp/session/mp_update.h"
#include "motion/seams.h"
#include "platform/clock.h"
#include "platform/net/lobby_socket.h"
#include "shell/console.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "shell/seams.h"
#include "shell/startup.h"
#include "tests/enginemp/mp_test_fixture.h"
#include "tests/support/writers/ini_writer.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/scratch_dir.h"
#include "world/class_db.h"
#include "world/combat/combat_seams.h"
#include "world/combat/fire_common.h"
#include "world/regions/region.h"

namespace {

using test_support::IniWriter;

class ServerSettings : public mp_test::TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        game_directory_reset_for_tests();
        mp_setup = {};
        scenario_name[0] = '\0';
        unsetenv(kServerPasswordVariable);
        unsetenv(kRemotePasswordVariable);
    }
    void TearDown() override {
        unsetenv(kServerPasswordVariable);
        unsetenv(kRemotePasswordVariable);
        game_directory_reset_for_tests();
        TableFixture::TearDown();
    }
    void write(const IniWriter& ini) const { ini.write(dir_.path() / "game_setupmp.ini"); }
    test_support::ScratchDir dir_;
};

TEST_F(ServerSettings, AMissingFileGivesEveryDefault) {
    mp_read_server_settings();
    EXPECT_EQ(client_limit, 32);
    EXPECT_EQ(mp_setup.name, "Game Server");
    EXPECT_EQ(mp_setup.port, 2302);
    EXPECT_EQ(mp_setup.dedicated, 1);
    EXPECT_EQ(mp_setup.spawn_time, 20);
    EXPECT_EQ(mp_setup.game_type, "DM");
    EXPECT_EQ(mp_server_settings.spawn_time, 20);
    EXPECT_TRUE(mp_server_settings.password.empty());
    EXPECT_EQ(mp_scenario_from_settings(), "MP0000");
    EXPECT_EQ(mp_master_server_ip(), "");
}

// The multiplayer screen's server list asks the master the player's setup
// names, not always the one on this machine.
TEST_F(ServerSettings, TheServerListAsksTheMasterTheSetupNames) {
    write(IniWriter().section("Server").key("master_serverIP", "127.0.0.1"));
    const lobby_settings_t saved = lobby_settings;
    lobby_settings.master_host.clear();
    const int32_t saved_type = mp_play_type;
    mp_play_type = 1;  // the internet's list
    mp_browser_refresh();
    EXPECT_EQ(lobby_settings.master_host, "127.0.0.1");
    browser_reset_status();
    mp_play_type = saved_type;
    lobby_settings = saved;
}

TEST_F(ServerSettings, TheClientLimitIsAtMost32WhileTheLobbyShowsTheFilesValue) {
    const struct {
        const char* value;
        int32_t limit;
        const char* shown;
    } cases[] = {{"40", 32, "PLYR=0/40/0;"}, {"12", 12, "PLYR=0/12/0;"}, {"0", 0, "PLYR=0/0/0;"},
                 {"-3", 0, "PLYR=0/-3/0;"}, {"many", 0, "PLYR=0/0/0;"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        write(IniWriter().section("Server").key("SERVER_CLIENT_LIMIT", c.value));
        mp_read_server_settings();
        EXPECT_EQ(client_limit, c.limit);
        EXPECT_NE(mp_lobby_description().find(c.shown), std::string::npos) << mp_lobby_description();
    }
}

TEST_F(ServerSettings, TheBandwidthLimitIsGivenInBitsAndSetInBytes) {
    write(IniWriter().section("server").key("server_bandwidth_limit", "64000"));
    mp_read_server_settings();
    EXPECT_EQ(mp_setup.bandwidth_limit, 64000);
    EXPECT_EQ(mp_bandwidth_bytes(mp_setup.bandwidth_limit), 8000u);
    EXPECT_EQ(mp_bandwidth_bytes(0), 0u);
    EXPECT_EQ(mp_bandwidth_bytes(7), 0u);
}

TEST_F(ServerSettings, TheScenarioIsTheFirstNonEmptyKeyAndAMissingKeyEndsTheSearch) {
    const struct {
        const char* what;
        IniWriter ini;
        const char* scenario;
    } cases[] = {
        {"no section", IniWriter().section("server").key("server_port", "1"), "MP0000"},
        {"empty first key skipped", IniWriter().section("game.scenarios").key("scenario0000", "").key("scenario0001", "DUEL"),
         "DUEL"},
        {"missing first key", IniWriter().section("game.scenarios").key("scenario0001", "DUEL"), "MP0000"},
        {"cut to 8 characters", IniWriter().section("GAME.SCENARIOS").key("Scenario0000", "LONGNAME99"), "LONGNAME"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.ini);
        EXPECT_EQ(mp_scenario_from_settings(), c.scenario);
    }
}

TEST_F(ServerSettings, TheLobbyDescriptionCountsPlayersWithRaceAndCasteAndEscapesTheWelcome) {
    write(IniWriter()
              .section("server")
              .key("server_client_limit", "40")
              .key("server_welcome_message", "Hi;DEDICATED=0}")
              .key("server_dedicated", "0"));
    mp_read_server_settings();
    client_table[1].session_id = 5;
    client_table[1].race = 2;
    client_table[1].caste = 3;
    client_table[2].session_id = 6;  // logged on without race and caste: not counted
    client_table[2].race = 2;
    EXPECT_EQ(mp_lobby_description(),
              "{ZIZUVOV;PLYR=1/40/0;DESC=Hi%3BDEDICATED%3D0%7D;ROOM=0;RPASS=0;JOINGAME=1;DEDICATED=0}");
}

TEST_F(ServerSettings, PasswordsComeFromTheEnvironmentBeforeTheFile) {
    write(IniWriter().section("server").key("server_password", "in-file").key("remote_password", "admin-file"));
    chmod((dir_.path() / "game_setupmp.ini").c_str(), 0600);
    console_clear();
    mp_read_server_settings();
    EXPECT_EQ(mp_server_settings.password, "in-file");
    EXPECT_TRUE(mp_setup.password_set);
    EXPECT_EQ(mp_remote_password(), "admin-file");
    EXPECT_EQ(console_line_count(), 0) << "an owner-only file is not warned about";

    setenv(kServerPasswordVariable, "from-env", 1);
    setenv(kRemotePasswordVariable, "admin-env", 1);
    mp_read_server_settings();
    EXPECT_EQ(mp_server_settings.password, "from-env");
    EXPECT_EQ(mp_remote_password(), "admin-env");
}

TEST_F(ServerSettings, APasswordInAFileOthersCanReadIsWarnedAboutWithoutShowingIt) {
    bool saved_console = console_device;
    console_device = true;
    write(IniWriter().section("server").key("server_password", "s3cret"));
    chmod((dir_.path() / "game_setupmp.ini").c_str(), 0644);
    console_clear();
    mp_read_server_settings();
    EXPECT_EQ(mp_server_settings.password, "s3cret");
    ASSERT_EQ(console_line_count(), 1);
    const std::string line = console_line(0);
    EXPECT_NE(line.find("server_password"), std::string::npos) << line;
    EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    console_device = saved_console;
}

TEST(ServerRunningTime, DaysHoursMinutesAndSecondsAsTheLogShowsThem) {
    const struct {
        int64_t seconds;
        const char* line;
    } cases[] = {
        {90061, "Server active for 1 Days 1 Hours,1 Minutes,1 Seconds\n"},
        {0, "Server active for 0 Days 0 Hours,0 Minutes,0 Seconds\n"},
        {86399, "Server active for 0 Days 23 Hours,59 Minutes,59 Seconds\n"},
        {40 * 86400 + 61, "Server active for 40 Days 0 Hours,1 Minutes,1 Seconds\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(mp_active_time_line(c.seconds), c.line);
    const std::string stamp = mp_timestamp();
    EXPECT_EQ(stamp.size(), 24u) << stamp;
    EXPECT_EQ(stamp.find('\n'), std::string::npos);
}

// The server session as the programs install it.
class InstalledServer : public mp_test::TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        game_directory_reset_for_tests();
        debug_log_reset_for_tests();
        wiring_.emplace();
        mp_seams.chat_send = [](int32_t to, const char* text) { mp_test::chat_lines().push_back({to, text}); };
        server_mode = true;
        local_player = false;
        no_lobby_advertising = true;
        mp_setup = {};
        IniWriter()
            .section("server")
            .key("server_port", "0")
            .key("server_bandwidth_limit", "64000")
            .key("server_client_limit", "2")
            .write(dir_.path() / "game_setupmp.ini");
    }
    void TearDown() override {
        mp_shutdown();
        advertise_shutdown();
        platform::NetSession::set_bandwidth_limits(0, 0);
        mp_server_start_time = 0;
        debug_log_reset_for_tests();
        game_directory_reset_for_tests();
        wiring_.reset();
        TableFixture::TearDown();
    }
    // Runs the server's update and the client until the condition holds (false after 10 s).
    bool run_until(mp_test::RawClient& c, const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            shell_seams.mp_update(10);
            c.pump();
            if (done()) return true;
        }
        return false;
    }
    // Ana logs on through the client (false when the logon never completes).
    bool ana_logs_on(mp_test::RawClient& c) {
        if (!run_until(c, [&] { return c.last_logon() != nullptr; })) return false;
        c.send(mpm_logon_ok(1, 2, "Ana", "Skiff", "", 0, 0, 0, 0, 0));
        return run_until(c, [&] { return std::string(client_table[1].player_name) == "Ana"; });
    }
    // One 100 ms server step on the game clock, the client pumped for as long
    // on the wall clock: the transport measures its limit in real seconds.
    static void step_in_real_time(mp_test::RawClient& c, platform::ManualClock& clock) {
        const auto step_end = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        clock.advance(100);
        shell_seams.mp_update(100);
        do {
            c.pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } while (std::chrono::steady_clock::now() < step_end);
    }
    test_support::ScratchDir dir_;
    std::optional<test_support::installed_wiring> wiring_;
};

TEST_F(InstalledServer, TheFirstUpdateHostsTheSessionAClientLogsOnAndTheShutDownLogsTheRunningTime) {
    ASSERT_NE(shell_seams.mp_update, nullptr);
    shell_seams.mp_update(10);
    ASSERT_NE(mp_channel, nullptr);
    ASSERT_NE(mp_channel->Session(), nullptr);
    EXPECT_TRUE(client_table[0].in_use());
    EXPECT_EQ(client_table[0].player_number, 0);
    EXPECT_EQ(client_limit, 2);
    uint32_t out = 0, in = 0;
    platform::NetSession::bandwidth_limits(&out, &in);
    EXPECT_EQ(out, 8000u);
    EXPECT_EQ(in, 8000u);
    EXPECT_NE(mp_server_start_time, 0);

    mp_test::RawClient c(mp_channel->Session()->port());
    ASSERT_TRUE(ana_logs_on(c));

    shell_seams.mp_shutdown();
    EXPECT_EQ(mp_channel, nullptr);
    const std::string log = test_support::read_file(dir_.path() / "server_debug.log");
    EXPECT_NE(log.find("Init Succeeded\n"), std::string::npos) << log;
    EXPECT_NE(log.find(": Server closing connections\nServer active for 0 Days 0 Hours,0 Minutes,"), std::string::npos)
        << log;
}

TEST_F(InstalledServer, ObjectReportsReachTheClientsThatObserveTheirRegionButNeverTheirOwner) {
    shell_seams.mp_update(10);
    ASSERT_NE(mp_channel, nullptr);
    mp_test::RawClient c(mp_channel->Session()->port());
    ASSERT_TRUE(ana_logs_on(c));

    static dynamic_class moving;
    moving.flags = 0x01;
    static region area;
    area.index = 2;
    static dynamic servers, players;
    for (dynamic* d : std::initializer_list<dynamic*>{&servers, &players}) {
        d->flags = kDynFull;
        d->class_record = &moving;
        d->region = &area;
        d->status = kStatusActive;
    }
    servers.mp_id = 5;
    players.mp_id = static_cast<int16_t>(client_table[1].range_start);  // the client's own craft
    players.flags |= kDynRemote;
    mp_object_table[servers.mp_id] = &servers;
    mp_object_table[players.mp_id] = &players;
    client_table[1].current_region = 2;

    const auto reports_of = [&](int type, int id) {
        int n = 0;
        for (const auto& [channel, b] : c.inbox)
            if (b.size() >= 6 && b[0] == type && (b[4] | b[5] << 8) == id) ++n;
        return n;
    };
    ASSERT_TRUE(run_until(c, [&] { return reports_of(kMpmPosUpdate, 5) >= 3; }));
    EXPECT_EQ(reports_of(kMpmStatusUpdate, 5), 1) << "its status has not changed";
    EXPECT_EQ(reports_of(kMpmPosUpdate, players.mp_id), 0);
    EXPECT_EQ(reports_of(kMpmStatusUpdate, players.mp_id), 0);

    ASSERT_NE(seam_mp_broadcast_destroy, nullptr);
    seam_mp_broadcast_destroy(&servers, nullptr, 0);
    EXPECT_EQ(mp_object_table[5], nullptr);
    ASSERT_TRUE(run_until(c, [&] { return c.count_of(kMpmDestroyObject) == 1; }));
    mp_object_table[players.mp_id] = nullptr;
    for (dynamic* d : std::initializer_list<dynamic*>{&servers, &players}) {
        delete[] d->last_sent_state;
        d->last_sent_state = nullptr;
    }
}

// Advertised on a loopback network of the test's own, as a LAN browser sees it.
TEST_F(InstalledServer, TheLobbyListsTheServersValuesRulesAndPlayers) {
    const lobby_settings_t saved = lobby_settings;
    platform::lobby_socket probe;
    ASSERT_TRUE(probe.open(0x7f000001, 0, false, false));
    lobby_settings.lan_port = probe.local_port();
    probe.close();
    lobby_settings.lan_broadcast = "127.255.255.255";
    lobby_settings.lan_query_ms = 800;
    no_lobby_advertising = false;
    IniWriter()
        .section("server")
        .key("server_port", "0")
        .key("server_name", "Alpha Base")
        .key("server_password", "pw")
        .key("server_fleet", "1")
        .key("server_client_limit", "40")
        .key("server_bandwidth_limit", "64000")
        .section("game")
        .key("game_type", "CTF")
        .write(dir_.path() / "game_setupmp.ini");
    std::snprintf(scenario_name, sizeof scenario_name, "%s", "SCEN01");
    client_table[5].session_id = 99;  // a player with race and caste known
    std::snprintf(client_table[5].player_name, kNameChars, "Kane");
    std::snprintf(client_table[5].ship_name, kNameChars, "Resolute");
    client_table[5].race = 20;  // outside the race codes
    client_table[5].caste = 1;
    client_table[5].experience = 1500;
    shell_seams.mp_update(10);
    ASSERT_TRUE(mp_advertising);

    ASSERT_TRUE(browser_query_lan());
    const auto eventually = [](const std::function<bool()>& done) {
        for (int i = 0; i < 500 && !done(); ++i) {
            shell_seams.mp_update(10);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    };
    ASSERT_TRUE(eventually([] { return browser_server_count.load() == 1; }));
    ASSERT_TRUE(eventually([] { return browser_server_value(0, "hostname") == "Alpha Base"; }));
    EXPECT_EQ(browser_server_value(0, "game"), "CTF");
    EXPECT_EQ(browser_server_value(0, "map"), "SCEN01");
    EXPECT_EQ(browser_server_value(0, "maxclients"), "32");
    EXPECT_EQ(browser_server_value(0, "private"), "1");
    EXPECT_EQ(browser_server_value(0, "fleet"), "1");
    EXPECT_EQ(browser_server_value(0, "serverbandwidthlimit"), "64000");
    ASSERT_TRUE(eventually([] { return browser_first_player(0); }));
    EXPECT_EQ(browser_player_value("name"), "Kane (Resolute)");
    EXPECT_EQ(browser_player_value("team"), "---/EXP");  // a race without a code, caste 1
    EXPECT_EQ(browser_player_value("skin"), "1500");

    client_table[5] = client_slot();
    scenario_name[0] = '\0';
    shell_seams.mp_shutdown();
    EXPECT_FALSE(mp_advertising);
    advertise_shutdown();
    browser_reset_status();
    lobby_settings = saved;
}

TEST_F(InstalledServer, ThePublishedValuesComeFromTheSettingsOnlyWhileAdvertising) {
    shell_seams.mp_update(10);
    ASSERT_NE(advertise_publish_values, nullptr);
    ASSERT_NE(advertise_publish_players, nullptr);
    EXPECT_FALSE(mp_advertising) << "-nms: no advertising";
    advertise_publish_values();  // nothing to publish to, and nothing breaks
    advertise_publish_players();
}

TEST_F(InstalledServer, AFullServerIsAdministeredOnItsOwnChannelThroughTheUpdate) {
    IniWriter()
        .section("server")
        .key("server_port", "0")
        .key("server_client_limit", "1")
        .key("remote_password", "adm1n")
        .write(dir_.path() / "game_setupmp.ini");
    chmod((dir_.path() / "game_setupmp.ini").c_str(), 0600);
    // The server's main enables administration from the settings before its first update.
    ASSERT_TRUE(remote_admin.Enable(mp_remote_password().c_str()));
    shell_seams.mp_update(10);
    ASSERT_NE(mp_channel, nullptr);
    const uint16_t port = mp_channel->Session()->port();
    mp_test::RawClient player(port);
    ASSERT_TRUE(run_until(player, [&] { return player.last_logon() != nullptr; }));
    player.send(mpm_logon_ok(1, 2, "Ana", "Skiff", "", 0, 0, 0, 0, 0));
    ASSERT_TRUE(run_until(player, [&] { return player.count_of(kMpmTime) >= 1; })) << "the clock beat";

    mp_test::RawClient tool(port);
    auto say = [&](std::initializer_list<int32_t> ints, const std::string& tail = "") {
        std::vector<uint8_t> b;
        for (int32_t v : ints) b.insert(b.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4);
        b.insert(b.end(), tail.begin(), tail.end());
        tool.channel.SendBlock(platform::kNetHostSessionId, kChannelAdmin, b.data(), static_cast<int>(b.size()), true,
                               false);
        tool.channel.Session()->flush();
    };
    auto replies = [&] {
        std::vector<std::vector<uint8_t>> r;
        for (const auto& [ch, b] : tool.inbox)
            if (ch == kChannelAdmin) r.push_back(b);
        return r;
    };
    auto both = [&](const std::function<bool()>& done) {
        return run_until(tool, [&] {
            player.pump();
            return done();
        });
    };
    ASSERT_TRUE(both([&] { return tool.got_notice("Too many clients, Please try later"); }));
    say({kRsaHello, kRsaProtocol});
    ASSERT_TRUE(both([&] { return replies().size() == 1; }));
    say({kRsaPassword, 5}, "adm1n");
    ASSERT_TRUE(both([&] { return replies().size() == 2; }));
    EXPECT_EQ(replies()[1], std::vector<uint8_t>({kRsaPasswordRight, 0, 0, 0}));
    say({kRsaPlayerList});
    ASSERT_TRUE(both([&] { return replies().size() == 5; }));
    // One copy: both ends of the row must come from the same list.
    const std::vector<std::vector<uint8_t>> got = replies();
    const auto text_of = [](const std::vector<uint8_t>& reply) { return std::string(reply.begin() + 4, reply.end()); };
    EXPECT_EQ(text_of(got[2]), std::string("ROAM  : players 1/1", 20));
    EXPECT_EQ(text_of(got[3]), std::string("Ana (Skiff) : 127.0.0.1", 24));
    EXPECT_EQ(got[4], std::vector<uint8_t>({kRsaListEnd, 0, 0, 0}));
    EXPECT_EQ(clients_connected, 1);
    EXPECT_FALSE(player.lost());
}

// Released as the program releases an object: out of the id table, with
// what the server built for it (the copy of its last status).
struct served_object_release {
    void operator()(dynamic* d) const {
        if (mp_object_table[d->mp_id] == d) mp_object_table[d->mp_id] = nullptr;
        d->free_members(false);
        delete d;
    }
};
using served_object = std::unique_ptr<dynamic, served_object_release>;

// A networked object of region 2 that moves, known to the server by its id.
served_object moving_object(int mp_id, const vec3d& position) {
    static dynamic_class moving;
    moving.flags = 0x01;
    static region area;
    area.index = 2;
    served_object d(new dynamic);
    d->flags = kDynFull;
    d->class_record = &moving;
    d->region = &area;
    d->status = kStatusActive;
    d->hull = d->hull_max = 100;
    d->position = position;
    d->mp_id = static_cast<int16_t>(mp_id);
    mp_object_table[d->mp_id] = d.get();
    mp_schedule_reset(*d);
    return d;
}

// 64000 bits a second in the fixture's settings: each client's stream holds
// 8000 bytes a second of the session clock, however much the region offers.
TEST_F(InstalledServer, AClientsStreamStaysWithinItsBandwidthAndEveryObjectTakesItsTurn) {
    platform::ManualClock clock(1000);
    game_clocks_reset();
    shell_seams.mp_update(10);
    ASSERT_NE(mp_channel, nullptr);
    mp_test::RawClient c(mp_channel->Session()->port());
    ASSERT_TRUE(ana_logs_on(c));

    // Far more than the stream holds: 300 moving objects report 3-5 times a
    // second. What goes is counted where the server hands it to the session;
    // the detailed log names each message's type.
    constexpr int kObjects = 300, kFirstId = 100, kLimit = 8000, kSeconds = 10;
    std::vector<served_object> objects;
    for (int i = 0; i < kObjects; ++i) objects.push_back(moving_object(kFirstId + i, vec3d()));
    client_table[1].current_region = 2;
    const client_slot& slot = client_table[1];
    const auto blocks_sent = [&] { return int64_t{slot.total_bytes_sent} + slot.total_sent; };

    debug_level = 5;
    const int32_t start = game_time_ms();
    std::vector<int64_t> per_second;
    for (int second = 0; second < kSeconds; ++second) {
        const int64_t before = blocks_sent();
        for (int step = 0; step < 10; ++step) {
            clock.advance(100);
            shell_seams.mp_update(100);
            c.pump();
        }
        per_second.push_back(blocks_sent() - before);
    }
    const int64_t burst = kLimit * kSendBudgetBurstMs / 1000;
    int64_t total = 0;
    for (int64_t bytes : per_second) {
        EXPECT_LE(bytes, kLimit + burst);
        total += bytes;
    }
    EXPECT_LE(total, int64_t{kLimit} * kSeconds + burst);
    EXPECT_GE(total, int64_t{kLimit} * (kSeconds - 1)) << "the stream is used";
    EXPECT_EQ(mp_send_budget_reports_since(slot, start), kObjects) << "every object in its turn";
    // The first statuses do not all fit at once: those left out are owed and go later.
    const std::string log = test_support::read_file(dir_.path() / "server_debug.log");
    int statuses = 0;
    for (size_t at = log.find("sending 14 to player 1 "); at != std::string::npos;
         at = log.find("sending 14 to player 1 ", at + 1))
        ++statuses;
    EXPECT_GE(statuses, kObjects);
    EXPECT_FALSE(c.lost());
}

// The client's own craft in region 2, at the origin, flown through the slot.
served_object flown_by(client_slot& slot) {
    served_object craft = moving_object(slot.range_start, vec3d());
    craft->flags |= kDynRemote;
    slot.controlled = slot.vessel = craft.get();
    slot.current_region = 2;
    return craft;
}

// The stream holds far less than the region offers, yet the objects near the
// client's craft and the one it has targeted (far away) reach it at their own
// rate, every 200-349 ms. The steps keep to the wall clock, as the transport
// measures the client's incoming limit in real seconds.
TEST_F(InstalledServer, UnderLoadWhatThePilotSeesReachesTheClientAtItsOwnRate) {
    platform::ManualClock clock(1000);
    game_clocks_reset();
    shell_seams.mp_update(10);
    ASSERT_NE(mp_channel, nullptr);
    mp_test::RawClient c(mp_channel->Session()->port());
    ASSERT_TRUE(ana_logs_on(c));

    client_slot& slot = client_table[1];
    served_object craft = flown_by(slot);
    // Listed last, so that taking turns alone would reach them last.
    std::vector<served_object> objects;
    for (int i = 0; i < 300; ++i) objects.push_back(moving_object(100 + i, vec3d(20000.0 + i, 0, 0)));
    const int near_id = 400, target_id = 401;
    objects.push_back(moving_object(near_id, vec3d(1000, 0, 0)));
    objects.push_back(moving_object(target_id, vec3d(-30000, 0, 0)));
    refer(craft.get(), craft->target, objects.back().get());

    constexpr int kSteps = 30;  // 3 s: 8-15 reports of an object at its own rate
    for (int step = 0; step < kSteps; ++step) {
        step_in_real_time(c, clock);
    }
    const auto reports_of = [&](int id) {
        int n = 0;
        for (const auto& [channel, b] : c.inbox)
            if (b.size() >= 6 && b[0] == kMpmPosUpdate && (b[4] | b[5] << 8) == id) ++n;
        return n;
    };
    EXPECT_GE(reports_of(near_id), 6);
    EXPECT_GE(reports_of(target_id), 6);
    EXPECT_FALSE(c.lost());
    slot.controlled = slot.vessel = nullptr;
}

// In a battle the region's new shots each step are more than the stream
// holds, yet the craft near the client's craft reaches it at its own rate:
// the shots take what is left after it, and still fill the stream.
TEST_F(InstalledServer, InABattleTheShotsGoAfterTheCraftNearThePilot) {
    platform::ManualClock clock(1000);
    game_clocks_reset();
    shell_seams.mp_update(10);
    ASSERT_NE(mp_channel, nullptr);
    mp_test::RawClient c(mp_channel->Session()->port());
    ASSERT_TRUE(ana_logs_on(c));

    client_slot& slot = client_table[1];
    served_object craft = flown_by(slot);
    const int near_id = 400;
    served_object near = moving_object(near_id, vec3d(1000, 0, 0));
    region battle;
    battle.index = 2;
    loaded_regions = &battle;

    // 12 new shots a step, 1,284 bytes with their headers, against the 800
    // bytes the stream gains in a step.
    constexpr int kSteps = 30, kShotsPerStep = 12;
    std::vector<std::unique_ptr<projectile>> shots;
    for (int step = 0; step < kSteps; ++step) {
        battle.projectiles = nullptr;
        for (int i = 0; i < kShotsPerStep; ++i) {
            auto shot = std::make_unique<projectile>();
            shot->region = &battle;
            shot->flags = kShotLocal;  // fired here, not sent yet
            shot->next = battle.projectiles;
            battle.projectiles = shot.get();
            shots.push_back(std::move(shot));
        }
        step_in_real_time(c, clock);
    }
    loaded_regions = nullptr;
    int near_reports = 0;
    for (const auto& [channel, b] : c.inbox)
        if (b.size() >= 6 && b[0] == kMpmPosUpdate && (b[4] | b[5] << 8) == near_id) ++near_reports;
    EXPECT_GE(near_reports, 6) << "3 s at its own rate: 7-10 reports";
    EXPECT_GE(c.count_of(kMpmCreateLaser), kSteps * 5) << "the shots fill the rest of the stream";
    EXPECT_FALSE(c.lost());
    slot.controlled = slot.vessel = nullptr;
}

// A quiet server (no client sends anything) still reports each object in its
// period: between frames it rests only until the next report falls due, not
// until its next step, which would hold a report back by up to a step. The
// loop below is the server's own, on the session clock: each rest lasts as
// long as the server asks, the step clock following the frames as the
// session loop moves it.
TEST_F(InstalledServer, AQuietServerWakesForEachReportInItsPeriodNotOnlyForItsStep) {
    platform::ManualClock clock(1000);
    game_clocks_reset();
    mp_step_ms = 100;
    sim_clock = sim_target = 0;
    shell_seams.mp_update(10);
    ASSERT_NE(mp_channel, nullptr);
    mp_test::RawClient c(mp_channel->Session()->port());
    ASSERT_TRUE(ana_logs_on(c));
    client_table[1].current_region = 2;
    const client_slot& slot = client_table[1];
    served_object d = moving_object(100, vec3d());

    std::vector<int32_t> sent_at;
    for (int32_t start = game_time_ms(); game_time_ms() - start < 6000;) {
        const int32_t now = game_time_ms();
        shell_seams.mp_update(10);
        if (mp_send_budget_reports_since(slot, now) > 0) sent_at.push_back(now);
        const int32_t rest = mp_server_rest_ms();
        ASSERT_GT(rest, 0);
        clock.advance(static_cast<uint32_t>(rest));
        sim_target += rest;
        while (sim_clock + mp_step_ms < sim_target) sim_clock += mp_step_ms;
    }
    ASSERT_GE(sent_at.size(), 17u) << "6 s at 200-349 ms a report";
    for (size_t i = 1; i < sent_at.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(sent_at[i] - sent_at[i - 1], kUpdatePeriodMs);
        EXPECT_LE(sent_at[i] - sent_at[i - 1], kUpdatePeriodMs + kUpdateSpreadMs + kServerRestMinMs);
    }
    EXPECT_FALSE(c.lost());
    sim_clock = sim_target = 0;
}

// With nobody connected the server builds no report at all; the client that
// joins then hears the objects at once.
TEST_F(InstalledServer, WithNoClientNoReportIsBuiltAndAClientThatJoinsHearsTheObjects) {
    platform::ManualClock clock(1000);
    game_clocks_reset();
    shell_seams.mp_update(10);
    ASSERT_NE(mp_channel, nullptr);
    served_object d = moving_object(5, vec3d());
    for (int step = 0; step < 20; ++step) {
        clock.advance(100);
        shell_seams.mp_update(100);
    }
    EXPECT_EQ(d->last_sent_state, nullptr) << "a status was built for nobody";

    mp_test::RawClient c(mp_channel->Session()->port());
    ASSERT_TRUE(ana_logs_on(c));
    client_table[1].current_region = 2;
    ASSERT_TRUE(run_until(c, [&] {
        clock.advance(10);  // the stream's budget fills with the game clock
        return c.count_of(kMpmPosUpdate) >= 1;
    }));
    EXPECT_NE(d->last_sent_state, nullptr) << "its status is built again";
}

// The server's ids end at 8191: an object past them stays on the server, and
// the log says so once, not once per object, until an id is free again.
TEST_F(InstalledServer, AServerOutOfIdsKeepsNewObjectsLocalAndLogsItOnce) {
    shell_seams.mp_update(10);
    ASSERT_NE(mp_channel, nullptr);
    static dynamic held, extra, later;
    for (int id = 1; id < kServerIdEnd; ++id) ASSERT_EQ(seam_mp_id_assign(&held), id);
    EXPECT_EQ(seam_mp_id_assign(&extra), 0);
    EXPECT_EQ(seam_mp_id_assign(&later), 0);
    const auto refusals = [&] {
        const std::string log = test_support::read_file(dir_.path() / "server_debug.log");
        int n = 0;
        for (size_t at = log.find("mp_id range 1-8191 is full"); at != std::string::npos;
             at = log.find("mp_id range 1-8191 is full", at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(refusals(), 1);

    mp_object_table[700] = nullptr;  // an object destroyed frees its id
    EXPECT_EQ(seam_mp_id_assign(&later), 700);
    EXPECT_EQ(seam_mp_id_assign(&extra), 0);
    EXPECT_EQ(refusals(), 2) << "the range filled again";
    for (int id = 1; id < kServerIdEnd; ++id) mp_object_table[id] = nullptr;
}

}  // namespace
