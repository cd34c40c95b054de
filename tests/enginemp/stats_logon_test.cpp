// The logon and the player records on the programs' own statistics store:
// an SQLite database behind "ZIZuvov", up and down.
#include <gtest/gtest.h>

#include <optional>

#include "enginemp/messages/mp_player_messages.h"
#include "enginemp/stats_store.h"
#include "motion/seams.h"
#include "shell/seams.h"
#include "tests/enginemp/mp_test_fixture.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/writers/stats_database.h"

namespace {

using test_support::stats_backend;

// Runs a server whose logon goes through the installed statistics store, with an SQLite database
// the test can read directly. SetUp only prepares the database; each test calls stats_open itself,
// since one needs it to succeed and the other to fail.
class StoredStatistics : public mp_test::ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        wiring_.emplace();
        // Set after the wiring is in place, so that chat lines end in the test's own list.
        mp_seams.chat_send = [](int32_t to, const char* text) { mp_test::chat_lines().push_back({to, text}); };
        ASSERT_TRUE(db.ready()) << db.why_not();
    }
    void TearDown() override {
        // The store is closed while the wiring still stands; the database, a member, outlives
        // both.
        stats_close();
        wiring_.reset();
        ServerFixture::TearDown();
    }
    // The server speaks first: wait for its logon message, answer with the login, then wait for
    // the second message, which carries the statistics.
    const mpm_logon_ok& log_on(mp_test::RawClient& c, int32_t login) {
        EXPECT_TRUE(run_until([&] { return c.last_logon() != nullptr; }));
        c.send(mpm_logon_ok(4, 1, "Ana", "Skiff", "face.tga", 0, 0, 0, 0, login));
        EXPECT_TRUE(run_until([&] { return c.count_of(kMpmLogonOk) == 2; }));
        return *c.last_logon();
    }
    void report_rank(mp_test::RawClient& c, int16_t value) {
        // Built for slot 1, so it suits only a test with a single client. The value is set
        // afterwards because the statistics passed in are empty.
        mpm_client_stat rank(kMpmClientRank, client_table[1], mp_player_stats{});
        rank.w.value = value;
        c.send(rank);
    }

    test_support::StatsDatabase db{stats_backend::sqlite};
    std::optional<test_support::installed_wiring> wiring_;
};

TEST_F(StoredStatistics, TheLogonReadsAndTheRecordsWriteTheDatabase) {
    ASSERT_TRUE(stats_open());
    // These rows must exist before the client logs on, because the reply is filled from them.
    ASSERT_TRUE(variables_write_int(77, "Experience", 5000));
    ASSERT_TRUE(variables_write_int(77, "Rank", 3));
    mp_test::RawClient& c = add_client();
    const mpm_logon_ok& reply = log_on(c, 77);
    EXPECT_EQ(reply.w.statistics_present, 1);
    EXPECT_EQ(int32_t{reply.w.experience}, 5000);
    EXPECT_EQ(int32_t{reply.w.rank}, 3);
    report_rank(c, 4);
    // Exactly one row with "4" is expected, so the report must have replaced the 3 written above.
    EXPECT_TRUE(run_until([&] { return db.values(77, "Rank") == std::vector<std::string>{"4"}; }));
}

TEST_F(StoredStatistics, WithTheDatabaseDownThereAreNoStatisticsAndNothingIsWritten) {
    // The server's data source cannot be reached; the test still sees the real table.
    EXPECT_FALSE(stats_open("Driver=SQLite3;Database=/nonexistent/stats/dir/stats.db"));
    mp_test::RawClient& c = add_client();
    const mpm_logon_ok& reply = log_on(c, 77);
    EXPECT_EQ(reply.w.statistics_present, 0);
    EXPECT_EQ(int32_t{reply.w.experience}, 0);
    report_rank(c, 4);
    // A write that must not happen cannot be waited for, so the server gets time to handle the
    // report before the table is read.
    run_for(300);
    EXPECT_TRUE(db.values(77, "Rank").empty());
}

}  // namespace
