#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enginemp/mp_stats.h"
#include "enginemp/stats_store.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/writers/stats_database.h"

using test_support::stats_backend;
using test_support::StatsDatabase;

namespace {

// The same tests run on SQLite, the default, and on PostgreSQL, which
// operators share between servers.
class StatsStore : public testing::TestWithParam<stats_backend> {
protected:
    void SetUp() override {
        // SQLite is the default and always there; PostgreSQL may not be installed.
        if (GetParam() == stats_backend::sqlite) {
            ASSERT_TRUE(db.ready()) << db.why_not();
        }
        if (!db.ready()) GTEST_SKIP() << "PostgreSQL not available: " << db.why_not();
        ASSERT_TRUE(stats_open(db.connection().c_str()));
    }
    void TearDown() override { stats_close(); }

    StatsDatabase db{GetParam()};
};

TEST_P(StatsStore, AWriteReplacesTheRowAndReadsBack) {
    EXPECT_TRUE(variables_write_int(7, "Rank", 3));
    EXPECT_TRUE(variables_write_int(7, "Rank", 4));
    EXPECT_EQ(db.values(7, "Rank"), std::vector<std::string>{"4"});
    EXPECT_EQ(variables_read_int(7, "Rank", -1), 4);
    // Another login's row is its own.
    EXPECT_EQ(variables_read_int(8, "Rank", -1), -1);
    EXPECT_TRUE(variables_write_text(7, "AssetClass", "Marauder"));
    EXPECT_EQ(variables_read_text(7, "AssetClass", ""), "Marauder");
}

TEST_P(StatsStore, TextsAreStoredCleanedButNeverEscaped) {
    struct Case {
        const char* written;
        const char* stored;
    };
    const Case cases[] = {
        {"O'Brien's", "O'Brien's"},
        {"'; DROP TABLE Variables; --", "'; DROP TABLE Variables; --"},
        {"a\"b%c\td", "abcd"},
        {"(x) [y] {z} !$^&*:;@/.,\\-=`#~_", "(x) [y] {z} !$^&*:;@/.,\\-=`#~_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        ASSERT_TRUE(variables_write_text(11, "AssetClass", c.written));
        EXPECT_EQ(db.values(11, "AssetClass"), std::vector<std::string>{c.stored});
    }
    ASSERT_TRUE(variables_write_text(11, "It's", "1"));
    EXPECT_EQ(variables_read_int(11, "It's", 0), 1);
}

TEST_P(StatsStore, MissingRowsAndNonNumbersReadAsTheLogonExpects) {
    EXPECT_EQ(variables_read_int(5, "Rank", -1), -1);
    ASSERT_TRUE(variables_write_text(5, "Experience", "12abc"));
    ASSERT_TRUE(variables_write_text(5, "Violations", "none"));
    EXPECT_EQ(variables_read_int(5, "Experience", 0), 12);
    EXPECT_EQ(variables_read_int(5, "Violations", 9), 0);

    const auto fresh = stats_read_player(6, 2, 3);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->rank, -1);
    EXPECT_EQ(fresh->career, -1);
    EXPECT_EQ(fresh->experience, 0);
    EXPECT_EQ(fresh->race, 2);
    EXPECT_EQ(fresh->caste, 3);
    EXPECT_EQ(fresh->asset_class, "");
}

TEST_P(StatsStore, EveryStatisticOfALogonComesBack) {
    // The career is written as "career" and read as "Career".
    const std::pair<const char*, const char*> rows[] = {
        {"Experience", "1500"}, {"Violations", "2"}, {"CombatKills", "31"}, {"Rank", "4"},  {"career", "6"},
        {"AssetClass", "Raider"}, {"MedalType0", "1"}, {"MedalType7", "8"},  {"Race", "5"}, {"Caste", "9"}};
    for (const auto& [name, value] : rows) ASSERT_TRUE(variables_write_text(42, name, value)) << name;
    const auto s = stats_read_player(42, 0, 0);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->experience, 1500);
    EXPECT_EQ(s->violations, 2);
    EXPECT_EQ(s->combat_kills, 31);
    EXPECT_EQ(s->rank, 4);
    EXPECT_EQ(s->career, 6);
    EXPECT_EQ(s->asset_class, "Raider");
    EXPECT_EQ(s->medals[0], 1);
    EXPECT_EQ(s->medals[1], 0);
    EXPECT_EQ(s->medals[7], 8);
    EXPECT_EQ(s->race, 5);
    EXPECT_EQ(s->caste, 9);
    // Written again under the other spelling, the career still has one row.
    ASSERT_TRUE(variables_write_int(42, "Career", 7));
    EXPECT_EQ(variables_read_int(42, "career", -1), 7);
    EXPECT_EQ(db.values(42, "career").size() + db.values(42, "Career").size(), 1u);
}

TEST_P(StatsStore, LoginZeroRunsNoStatement) {
    // Without the table every statement fails, so a statement run would show.
    ASSERT_TRUE(db.run("DROP TABLE Variables"));
    std::string value;
    EXPECT_EQ(variables_read(0, "Rank", value), stats_read_result::absent);
    EXPECT_EQ(variables_read_int(0, "Rank", -1), -1);
    EXPECT_FALSE(stats_read_player(0, 1, 1));
    EXPECT_FALSE(variables_write_int(0, "Rank", 2));
    // The same read with a login does reach the database, and fails.
    EXPECT_EQ(variables_read(3, "Rank", value), stats_read_result::failed);
}

TEST_P(StatsStore, AReadErrorNeverResetsAPlayersStatistics) {
    ASSERT_TRUE(variables_write_int(9, "Rank", 5));
    ASSERT_TRUE(db.run("ALTER TABLE Variables RENAME TO Hidden"));
    EXPECT_FALSE(stats_read_player(9, 1, 1));
    ASSERT_TRUE(db.run("ALTER TABLE Hidden RENAME TO Variables"));
    // The logon fell back to the defaults; writing them back is refused.
    EXPECT_FALSE(variables_write_int(9, "Rank", -1));
    EXPECT_EQ(db.values(9, "Rank"), std::vector<std::string>{"5"});
    // Other logins are not held back, and a good read lifts the hold.
    EXPECT_TRUE(variables_write_int(10, "Rank", 1));
    ASSERT_TRUE(stats_read_player(9, 1, 1));
    EXPECT_TRUE(variables_write_int(9, "Rank", 6));
    EXPECT_EQ(db.values(9, "Rank"), std::vector<std::string>{"6"});
}

TEST_P(StatsStore, AFailedInsertRollsTheDeleteBack) {
    ASSERT_TRUE(db.run("DROP TABLE Variables"));
    ASSERT_TRUE(db.run("CREATE TABLE Variables (LoginID INTEGER, TitleID INTEGER, Section INTEGER, Access INTEGER, "
                       "Name VARCHAR(255), Value VARCHAR(255) CHECK (Value <> 'refused'))"));
    ASSERT_TRUE(variables_write_text(4, "AssetClass", "kept"));
    EXPECT_FALSE(variables_write_text(4, "AssetClass", "refused"));
    EXPECT_EQ(db.values(4, "AssetClass"), std::vector<std::string>{"kept"});
    // The connection is usable afterwards, in autocommit again.
    EXPECT_TRUE(variables_write_text(4, "AssetClass", "next"));
    EXPECT_EQ(variables_read_text(4, "AssetClass", ""), "next");
}

INSTANTIATE_TEST_SUITE_P(Backends, StatsStore, testing::Values(stats_backend::sqlite, stats_backend::postgresql),
                         [](const auto& info) { return std::string(stats_backend_name(info.param)); });

// With the database down the server runs without statistics and writes nothing.
TEST(StatsStoreDown, NoStatisticsAndNothingWritten) {
    StatsDatabase db(stats_backend::sqlite);
    ASSERT_TRUE(db.ready()) << db.why_not();
    db.take_down();
    EXPECT_FALSE(stats_open(db.connection().c_str()));
    EXPECT_FALSE(stats_available());
    EXPECT_FALSE(stats_read_player(12, 1, 1));
    EXPECT_FALSE(variables_write_int(12, "Rank", 2));
    EXPECT_EQ(variables_read_int(12, "Rank", -1), -1);
}

// The programs hand the logon the ODBC store.
TEST(StatsStoreWiring, TheLogonReadsThroughTheInstalledStore) {
    test_support::installed_wiring wiring;
    ASSERT_TRUE(mp_stats.read_player && mp_stats.write_int && mp_stats.write_text);
    StatsDatabase db(stats_backend::sqlite);
    ASSERT_TRUE(db.ready()) << db.why_not();
    ASSERT_TRUE(stats_open());
    mp_stats.write_int(21, "CombatKills", 17);
    mp_stats.write_text(21, "AssetClass", "Lancer");
    const auto s = mp_stats.read_player(21, 1, 2);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->combat_kills, 17);
    EXPECT_EQ(s->asset_class, "Lancer");
    EXPECT_FALSE(mp_stats.read_player(0, 1, 2));
    stats_close();
}

}  // namespace
