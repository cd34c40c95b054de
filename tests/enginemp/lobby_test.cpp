/*
 * Runs the lobby's server side, browser and master against each other over real sockets on the
 * loopback network, then the browser's callbacks on their own. In the Lobby tests a server is
 * started, CAdvertiseClient_check collects its values through the publish hooks, and a query fills
 * the browser's list, which is read back by index and key. Answers arrive in the background, so
 * the tests poll with eventually. The BrowserRows tests call the same callbacks directly and look
 * at the rows under the browser's lock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "enginemp/lobby/lobby_advertise.h"
#include "enginemp/lobby/lobby_browser.h"
#include "enginemp/lobby/lobby_master.h"
#include "enginemp/lobby/my_advertise.h"
#include "platform/clock.h"
#include "platform/net/lobby_socket.h"
#include "shell/debug_log.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr uint32_t kLoopback = 0x7f000001;
const char* const kUrl = "SESSION://UDP@127.0.0.1:2302/{ZIZUVOV;PLYR=1/32/0;DESC=Welcome;ROOM=0}";

// Opening on port 0 lets the system choose an unused port, so test runs side by side do not need a
// fixed one; 0 comes back if the socket cannot be opened.
uint16_t free_udp_port() {
    platform::lobby_socket s;
    return s.open(kLoopback, 0, false, false) ? s.local_port() : 0;
}

// Tries the condition every 10 ms and once more after the deadline, so that a condition met during
// the last sleep still counts.
bool eventually(const std::function<bool()>& done, int ms = 5000) {
    for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
         std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(std::chrono::milliseconds(10)))
        if (done()) return true;
    return done();
}

int values_published = 0;
const char* published_fleet = "1";

// Reads published_fleet at each collection: a test that changes it alters what is collected next,
// not what a server has already collected.
void publish_values() {
    ++values_published;
    advertise_server_info("Alpha Base", "Fleet", "SCEN01", "2.11.07", 0, 1, 32);
    advertise_rule("fleet", published_fleet);
    advertise_rule("private", "0");
}

// The last three values are null; the browser test reads the score back as empty text.
void publish_players() {
    advertise_player("Kane (Resolute)", "TER/MIL", "1500", nullptr, nullptr, nullptr);
    advertise_player("Vex (Shade)", "GAR/ENG", "20", nullptr, nullptr, nullptr);
}

// Lobby traffic on the loopback network only: the LAN port and the master's
// port are this test's own, and "broadcasts" go to 127.255.255.255.
class Lobby : public testing::Test {
protected:
    void SetUp() override {
        // The settings are global and copied whole, so TearDown can undo every change below at
        // once.
        saved_ = lobby_settings;
        lobby_settings.lan_port = free_udp_port();
        lobby_settings.lan_broadcast = "127.255.255.255";
        lobby_settings.master_host = "127.0.0.1";
        // The limits lie below the 5000 ms that eventually waits by default, so a query can run
        // into its own limit before the test gives up.
        lobby_settings.lan_query_ms = 800;
        lobby_settings.internet_query_ms = 3000;
        lobby_settings.ping_timeout_ms = 1000;
        advertise_publish_values = publish_values;
        advertise_publish_players = publish_players;
        values_published = 0;
        published_fleet = "1";
    }
    void TearDown() override {
        // Shut down first, while the hooks and this test's settings are still in place; only then
        // are they taken away.
        advertise_shutdown();
        browser_reset_status();
        advertise_publish_values = nullptr;
        advertise_publish_players = nullptr;
        lobby_settings = saved_;
    }
    // False as well while there is no advertiser, so waiting on it before a query has been started
    // cannot succeed by accident.
    static bool query_done() { return browser_advertiser && !browser_advertiser->busy(); }

    lobby_settings_t saved_;
};

TEST_F(Lobby, TheLanBrowserListsALoopbackServerWithItsValuesPlayersAndPing) {
    ASSERT_TRUE(advertise_server_start(2302, false, kUrl));
    ASSERT_TRUE(CAdvertiseClient_check());
    ASSERT_TRUE(browser_query_lan());
    EXPECT_STREQ(browser_status.load(), "Scanning...");
    ASSERT_TRUE(eventually(query_done));
    EXPECT_STREQ(browser_status.load(), "Idle");
    ASSERT_EQ(browser_server_count.load(), 1);
    EXPECT_TRUE(browser_refresh_flag.load());

    // The suffix of the address is stripped; ipaddress is the sender with the game port.
    EXPECT_EQ(browser_server_value(0, "address"), "SESSION://UDP@127.0.0.1:2302/");
    EXPECT_EQ(browser_server_value(0, "ipaddress"), "127.0.0.1:2302");
    EXPECT_EQ(browser_server_value(0, "hostport"), "2302");
    // The end of the query does not promise the server's values, so they are waited for
    // separately, as are the players below.
    ASSERT_TRUE(eventually([] { return browser_server_value(0, "hostname") == "Alpha Base"; }));
    EXPECT_EQ(browser_server_value(0, "maxclients"), "32");
    EXPECT_EQ(browser_server_value(0, "fleet"), "1");
    EXPECT_EQ(browser_server_value(0, "missing"), "");
    EXPECT_EQ(browser_server_value(1, "hostname"), "");  // index equal to the count
    const std::string ping = browser_server_value(0, "ping");
    EXPECT_NE(ping, "");
    EXPECT_NE(ping, "No ping");
    EXPECT_NE(ping.find('.'), std::string::npos);

    ASSERT_TRUE(eventually([] { return browser_first_player(0); }));
    EXPECT_EQ(browser_player_value("name"), "Kane (Resolute)");
    EXPECT_EQ(browser_player_value("team"), "TER/MIL");
    EXPECT_EQ(browser_player_value("skin"), "1500");
    EXPECT_EQ(browser_player_value("score"), "");
    ASSERT_TRUE(browser_next_player());
    EXPECT_EQ(browser_player_value("name"), "Vex (Shade)");
    EXPECT_FALSE(browser_next_player());
    // Stepping past the last player leaves none selected, and a value then reads as empty text
    // instead of the last player's.
    EXPECT_EQ(browser_player_value("name"), "");

    // Every value and rule in key order.
    std::vector<std::string> keys;
    // The loop ends with the step past the last rule, after which the key is empty too.
    for (bool more = browser_first_rule(0); more; more = browser_next_rule()) keys.push_back(browser_rule_key());
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_NE(std::find(keys.begin(), keys.end(), "private"), keys.end());
    EXPECT_EQ(browser_rule_key(), "");
}

TEST_F(Lobby, ServersWithAddressesOfAnotherFormAreNotListed) {
    ASSERT_TRUE(advertise_server_start(2302, false, "SESSION://UDP@example.net:2302/"));
    ASSERT_TRUE(CAdvertiseClient_check());
    ASSERT_TRUE(browser_query_lan());
    ASSERT_TRUE(eventually(query_done));
    EXPECT_EQ(browser_server_count.load(), 0);
    // An empty list alone could also mean that no answer came; the dropped count shows that one
    // arrived and was turned down.
    EXPECT_GE(browser_advertiser->dropped(), 1);
}

TEST_F(Lobby, TheMasterListsInternetServersThatMatchTheFilter) {
    lobby_master master;
    ASSERT_TRUE(master.start(kLoopback, 0));
    // The master was started on port 0, so its real port is known only now, and it must be set
    // before a server or a query uses it.
    lobby_settings.master_port = master.port();

    // Two servers: ours through the program's functions, another alongside.
    ASSERT_TRUE(advertise_server_start(2302, true, kUrl));
    ASSERT_TRUE(CAdvertiseClient_check());
    // Changed after the first server collected fleet 1, so the second one publishes 0 and the
    // filter below can tell them apart. Another check of the first server here could collect the 0
    // for it as well.
    published_fleet = "0";
    MyAdvertise other(true, true);
    ASSERT_TRUE(other.started());
    other.publish_session("SESSION://UDP@127.0.0.1:2400/", "2400");
    other.request_resend();
    // Both servers must be known to the master before the query, or a list of one would prove
    // nothing about the filter.
    ASSERT_TRUE(eventually([&] { return master.server_count() == 2; }));

    ASSERT_TRUE(browser_query_master("rule.fleet = 1\n"));
    EXPECT_TRUE(browser_internet);
    ASSERT_TRUE(eventually(query_done));
    ASSERT_EQ(browser_server_count.load(), 1);
    EXPECT_EQ(browser_server_value(0, "hostport"), "2302");

    ASSERT_TRUE(browser_query_master(""));
    ASSERT_TRUE(eventually(query_done));
    EXPECT_EQ(browser_server_count.load(), 2);

    // A server that stops is gone from the master at once.
    advertise_server_stop();
    ASSERT_TRUE(eventually([&] { return master.server_count() == 1; }));
}

TEST_F(Lobby, QueriesKeepTheAdvertiserOfTheirModeAndReplaceTheOther) {
    ASSERT_TRUE(browser_query_lan());
    MyAdvertise* lan = browser_advertiser;
    // Asked again without waiting for the first query to end; the same object must serve both.
    ASSERT_TRUE(browser_query_lan());
    EXPECT_EQ(browser_advertiser, lan);
    EXPECT_FALSE(browser_internet);
    ASSERT_TRUE(browser_query_master(""));
    EXPECT_TRUE(browser_internet);
    EXPECT_TRUE(browser_advertiser->internet());
}

TEST_F(Lobby, TheServerRecollectsItsValuesEverySecondOnTheLanAndEveryFiveOnTheInternet) {
    for (bool internet : {false, true}) {
        SCOPED_TRACE(internet ? "internet" : "LAN");
        platform::ManualClock clock(100000);
        values_published = 0;
        ASSERT_TRUE(advertise_server_start(2302, internet, kUrl));
        CAdvertiseClient_check();
        // The clock moves only when the test advances it, so the counts do not depend on the
        // machine's speed.
        EXPECT_EQ(values_published, 1);  // at once: the last re-send was at -10 s
        // A collection is due only when more than the period has passed: on the LAN nothing
        // happens at 101000, and the second collection comes at 101001. On the internet the same
        // holds for 105000 and 105001.
        const uint32_t period = internet ? 5000 : 1000;
        clock.advance(period);
        CAdvertiseClient_check();
        EXPECT_EQ(values_published, 1);
        clock.advance(1);
        CAdvertiseClient_check();
        EXPECT_EQ(values_published, 2);
        // Publishing outside the collection has no effect.
        advertise_rule("late", "1");
        advertise_server_stop();
    }
}

TEST_F(Lobby, AServerOnTheNatTransportSaysSoAndAdvertisesOverPlainUdp) {
    test_support::ScratchDir dir;
    debug_log_reset_for_tests();
    debug_log_open();
    lobby_master master;
    ASSERT_TRUE(master.start(kLoopback, 0));
    lobby_settings.master_port = master.port();
    ASSERT_TRUE(advertise_server_start(2302, true, kUrl));
    ASSERT_TRUE(CAdvertiseClient_check());
    EXPECT_TRUE(eventually([&] { return master.server_count() == 1; }));
    // Closed before reading, so that everything logged is in the file.
    debug_log_close();
    std::string log;
    // Reads whatever files the directory holds, so the test does not depend on the log's name.
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) log += test_support::read_file(e.path());
    EXPECT_NE(log.find("NAT-traversing transport not supported: the session runs on plain UDP"), std::string::npos);
}

// The browser's callbacks as the service thread runs them.
class BrowserRows : public testing::Test {
protected:
    void found(int32_t id, const char* port = "2302") {
        browser.ServerFound(id, "SESSION://UDP@127.0.0.1:" + std::string(port) + "/", port, kLoopback);
    }
    std::vector<int32_t> order() {
        // The tests hold this lock for their whole body and call the helpers meanwhile, which
        // works only because the mutex is recursive.
        std::lock_guard<std::recursive_mutex> hold(browser.lock());
        return browser.browser_order;
    }
    std::string value(int32_t id, const std::string& key) {
        std::lock_guard<std::recursive_mutex> hold(browser.lock());
        return browser.browser_rows.at(id).values[key];
    }
    MyAdvertise browser{false, false};
};

TEST_F(BrowserRows, PingsAreTextsAndSortAsTexts) {
    std::lock_guard<std::recursive_mutex> hold(browser.lock());
    browser.QueryStarted();
    found(1);
    found(2);
    found(3);
    // The time is given in seconds and kept as milliseconds with four decimals: 0.012 becomes
    // 12.0000. A last argument of 100 or a negative time gives No ping instead.
    browser.PingResult(1, 0.012f, 0);
    browser.PingResult(2, 0.110f, 0);
    browser.PingResult(3, 0.5f, 100);
    EXPECT_EQ(value(1, "ping"), "12.0000");
    EXPECT_EQ(value(2, "ping"), "110.0000");
    EXPECT_EQ(value(3, "ping"), "No ping");
    browser.PingResult(3, -1.0f, 0);
    EXPECT_EQ(value(3, "ping"), "No ping");
    browser.PingResult(99, 0.1f, 0);  // an unknown id changes nothing

    browser.SortServers("ping");
    // As text 110.0000 comes before 12.0000, since 1 sorts before 2 in the second place, and No
    // ping follows because letters come after digits. By number, row 1 would lead.
    EXPECT_EQ(order(), (std::vector<int32_t>{2, 1, 3}));
    browser.SortServers("nobody has this");
    // No row has the key, so none goes before another and the earlier order stays.
    EXPECT_EQ(order(), (std::vector<int32_t>{2, 1, 3}));
    // Rows found later take their place by the remembered key.
    browser.SortServers("hostport");
    found(4, "1000");
    EXPECT_EQ(order().front(), 4);
}

TEST_F(BrowserRows, PlayerDataTokensSkipEmptyRuns) {
    std::lock_guard<std::recursive_mutex> hold(browser.lock());
    browser.QueryStarted();
    found(1);
    browser.PlayersBegin(1);
    browser.PlayerRow(1, "a", "TER/MIL;1500;;;;");
    // Separators in a row count as one, so 77 becomes the second token and lands in skin, not in
    // score. An empty field in the middle therefore shifts the later ones forward.
    browser.PlayerRow(1, "b", "TER/MIL;;77;");
    browser.PlayerRow(1, "c", "1;2;3;4;5;6;");
    const auto& players = browser.browser_rows.at(1).players;
    ASSERT_EQ(players.size(), 3u);
    EXPECT_EQ(players[0].at("team"), "TER/MIL");
    EXPECT_EQ(players[0].at("skin"), "1500");
    EXPECT_EQ(players[0].at("score"), "");
    EXPECT_EQ(players[0].at("time"), "");
    EXPECT_EQ(players[1].at("skin"), "77");
    // The time is the fifth token; the sixth one does no harm.
    EXPECT_EQ(players[2].at("time"), "5");
}

TEST_F(BrowserRows, ValuesKeepTheirFirstTextAndTheRowsOwnEntries) {
    std::lock_guard<std::recursive_mutex> hold(browser.lock());
    browser.QueryStarted();
    found(1);
    // Measured before the server's values arrive: the 12.3000 from here must outlive the 0.0001
    // that the server claims for itself.
    browser.PingResult(1, 0.0123f, 0);
    browser.ServerValuesBegin(1);
    browser.ServerValue(1, "hostname", "First");
    browser.ServerValue(1, "hostname", "Second");
    browser.ServerValue(1, "ping", "0.0001");
    browser.ServerValue(1, "address", "SESSION://UDP@6.6.6.6:1/");
    browser.ServerValuesEnd(1);
    EXPECT_EQ(value(1, "hostname"), "First");
    EXPECT_EQ(value(1, "ping"), "12.3000");
    // A server cannot redirect players by sending its own address value; the row keeps what
    // ServerFound gave it.
    EXPECT_EQ(value(1, "address"), "SESSION://UDP@127.0.0.1:2302/");
    EXPECT_EQ(value(1, "ipaddress"), "127.0.0.1:2302");
}

}  // namespace
