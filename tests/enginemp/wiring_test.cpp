// The multiplayer core as the programs install it: networked objects take
// their ids from this machine's range, and a logon on a real session runs
// through the installed seams.
#include <gtest/gtest.h>

#include <optional>

#include "enginemp/lobby/launcher_link.h"
#include "enginemp/mp_object_guard.h"
#include "enginemp/mp_player_flags.h"
#include "motion/seams.h"
#include "player/player_state.h"
#include "shell/seams.h"
#include "tests/enginemp/mp_test_fixture.h"
#include "tests/support/installed_wiring.h"

namespace {

// Exercises the core behind its installed seams. The fixture starts the server, installs the
// wiring on top and puts a recorder in place of the chat sender, so the tests can read the lines
// sent. One test takes object ids through the seam, one drives a logon over a session, and one
// switches to the client role and hands a built reply straight to receive. The docking test at the
// end needs no server, so it installs the wiring itself.
class InstalledCore : public mp_test::ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        wiring_.emplace();
        // The recorders stand in for the chat and crew lines that are not built.
        mp_seams.chat_send = [](int32_t to, const char* text) { mp_test::chat_lines().push_back({to, text}); };
    }
    void TearDown() override {
        wiring_.reset();
        ServerFixture::TearDown();
    }
    // Optional, so that the wiring lives only between SetUp and TearDown; a plain member would
    // exist before the server starts and outlast its shutdown.
    std::optional<test_support::installed_wiring> wiring_;
};

TEST_F(InstalledCore, NetworkedObjectsTakeIdsFromTheServersRange) {
    // The object table keeps the addresses, so the objects are static and outlive the test body.
    static dynamic a, b;
    EXPECT_EQ(seam_mp_id_assign(&a), 1);
    EXPECT_EQ(seam_mp_id_assign(&b), 2);
    EXPECT_EQ(mp_object_table[2], &b);
}

TEST_F(InstalledCore, AClientLogsOnThroughTheInstalledStore) {
    mp_test::RawClient& c = add_client();
    ASSERT_TRUE(run_until([&] { return c.last_logon() != nullptr; }));
    c.send(mpm_logon_ok(1, 2, "Ana", "Skiff", "", 0, 0, 0, 0, 0));
    // A second wait for a non-null logon would pass at once on the first message, so this waits
    // for a count of two.
    ASSERT_TRUE(run_until([&] { return c.count_of(kMpmLogonOk) == 2; }));
    EXPECT_EQ(c.last_logon()->w.statistics_present, 0) << "no store opened: no statistics";
    EXPECT_STREQ(client_table[1].player_name, "Ana");
    EXPECT_EQ(mp_test::chat_lines().back().text, "Ana (Skiff) connected as player no 1");
}

TEST_F(InstalledCore, AClientTakesItsStatisticsIntoThePlayerRecord) {
    local_player = true;
    server_mode = false;
    client_table[0].session_id = 0;
    auto record = std::make_unique<player_state>();
    record->rank = 6;
    std::strcpy(record->AssetClass, "Old");
    g_player_state = record.get();
    lobby_login_id = 77;
    mpm_logon_ok reply(2, 5, "Ana", "Skiff", "", 9, 40, 0, 3, 77);
    reply.w.statistics_present = 1;
    reply.w.experience = 5000;
    reply.w.violations = 2;
    reply.w.medals[3] = 4;
    reply.w.combat_kills = 11;
    reply.w.rank = -1;  // none stored: the record keeps its own
    reply.w.career = 3;
    // The 18 characters are copied without a terminator, which is why the check below builds its
    // string with an explicit length.
    std::memcpy(reply.w.asset_class, "CRUISERCLASSNAMEXY", 18);
    auto block = SessionChannel::Message::Create(0, kChannelGame, reply.payload_length(), reply.payload());
    receive(*block, client_table[0]);
    EXPECT_EQ(own_slot, 9);
    EXPECT_EQ(client_table[9].experience, 5000);
    EXPECT_EQ(record->career_points, 5000);
    EXPECT_EQ(record->violations, 2);
    EXPECT_EQ(record->awards[3], 4);
    EXPECT_EQ(record->combat_kills, 11);
    EXPECT_EQ(record->rank, 6);
    EXPECT_EQ(record->career, 3);
    EXPECT_EQ(std::string(record->AssetClass, 18), "CRUISERCLASSNAMEXY");
    EXPECT_EQ(record->race, 2);
    EXPECT_EQ(record->caste, 5);
    EXPECT_EQ(mp_client_state.speed_limit, 3);

    // Statistics meant for another login are left alone.
    reply.w.login_id = 78;
    reply.w.experience = 1;
    block = SessionChannel::Message::Create(0, kChannelGame, reply.payload_length(), reply.payload());
    receive(*block, client_table[0]);
    EXPECT_EQ(record->career_points, 5000);
    // The record is freed when the body ends, so the global pointer has to let go of it first.
    g_player_state = nullptr;
    lobby_login_id = 0;
}

}  // namespace

TEST(InstalledFlags, AnObjectReportsFlagsReachTheClientTable) {
    test_support::installed_wiring wiring;
    client_table_reset();
    static dynamic craft;
    craft.flags = kDynFull | kDynRemote;
    craft.status = kStatusActive;
    client_table[2].session_id = 7;
    mp_announce_docking(kPlayerFlagOwnCraft | kPlayerFlagVessel, &craft, &client_table[2]);
    EXPECT_EQ(client_table[2].controlled, &craft);
    EXPECT_EQ(client_table[2].vessel, &craft);
    // Entry 2 still holds a session id and pointers to the craft, which later tests must not find.
    client_table_reset();
}
