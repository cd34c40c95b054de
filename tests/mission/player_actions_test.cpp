/*
 * Runs script actions that change the player's own record, such as status, medals, caste, ship
 * systems, career and start point, and compares that record before and after. Each test assembles
 * a record and passes it to act(), which runs it on one scripted object. The local_player switch
 * matters: the fixture turns it on, and the dedicated-server test turns it off to show which
 * actions then leave the player alone. Start points, message queues and mission texts are globals,
 * so they are reset by the tests or the fixture.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "mission/actions/player_scripts.h"
#include "mission/mission_file.h"
#include "player/officers.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/texts/crew_speech.h"
#include "shell/run_mode.h"
#include "tests/mission/action_fixture.h"
#include "world/player_ship.h"
#include "world/session/launch_placement.h"

using test_support::ScriptAsm;

// Gives each test a fresh player state, a local player and one object, self, to run actions on.
class PlayerActions : public ActionFixture {
protected:
    void SetUp() override {
        // The base comes first, because object() below belongs to it.
        ActionFixture::SetUp();
        g_player_state = player_state_create();
        local_player = true;
        self = object(0, 2100);
    }
    void TearDown() override {
        player_state_delete();
        // The pointer is cleared after the delete so that nothing later reaches the freed record.
        g_player_state = nullptr;
        local_player = false;
        // The queues are global: messages left in them would carry over into the next test.
        for (auto& q : message_queues) q.clear();
        ActionFixture::TearDown();
    }
    void act(const std::vector<uint8_t>& record) { script_action(self, record.data(), nullptr); }
    player_state& ps() { return *g_player_state; }

    dynamic* self = nullptr;
};

namespace {

// Sums all the queues, so a test can count new messages without knowing which queue they went to.
size_t queued_messages() {
    size_t n = 0;
    for (const auto& q : message_queues) n += q.size();
    return n;
}

}  // namespace

// On turns status 0 into 1 and off turns 1 back into 0. The other statuses tried, 5 with on and 2
// with off, stay as they are.
TEST_F(PlayerActions, CourtMartialOnlyMovesBetweenNoneAndPending) {
    const struct {
        int16_t status;
        int8_t on;
        int16_t expected;
    } cases[] = {{0, 1, 1}, {1, 0, 0}, {1, 1, 1}, {5, 1, 5}, {2, 0, 2}};
    for (const auto& c : cases) {
        ps().status = c.status;
        act(ScriptAsm().u8(70).u8(static_cast<uint8_t>(c.on)).bytes());
        EXPECT_EQ(ps().status, c.expected) << c.status << "," << int(c.on);
    }
}

// Award 2 is refused to career 1 but given to career 0, while award 3 is given to career 1. A
// status of 1 or 5 refuses award 3 even to career 0.
TEST_F(PlayerActions, MedalsKeepToTheCommandersAwardsAndAClearRecord) {
    const struct {
        int16_t career, status;
        uint8_t award;
        int16_t gained;
    } cases[] = {{1, 0, 2, 0}, {0, 0, 2, 1}, {1, 0, 3, 1}, {0, 1, 3, 0}, {0, 5, 3, 0}};
    for (const auto& c : cases) {
        ps().career = c.career;
        ps().status = c.status;
        // The rows share one player state, so awards and messages pile up; differences are
        // compared, not totals.
        const int16_t before = ps().awards[c.award];
        const size_t messages = queued_messages();
        act(ScriptAsm().u8(111).u8(c.award).u8(1).bytes());
        EXPECT_EQ(ps().awards[c.award] - before, c.gained) << c.career << "," << c.status << "," << int(c.award);
        // A medal given queues exactly one message and a refused one queues none.
        EXPECT_EQ(queued_messages() - messages, size_t(c.gained));
    }
}

// The caste is kept as its place in the code list; a caste not in the list
// leaves the stored one (and one outside the relation table is refused).
TEST_F(PlayerActions, SetCasteStoresThePlaceInTheCodeList) {
    // The rows depend on their order: code 23 is not in the list, so the 19 it expects is the one
    // stored by the row before it. Code 7, by contrast, is stored as its place, 1.
    const struct {
        uint8_t code;
        int16_t stored;
    } cases[] = {{4, 0}, {7, 1}, {0, 2}, {19, 19}, {23, 19}};
    for (const auto& c : cases) {
        act(ScriptAsm().u8(134).u8(c.code).bytes());
        // player_caste takes the code itself, not its place: code 7 gives 7 here and 1 in the
        // stored caste.
        EXPECT_EQ(ps().caste, c.stored) << int(c.code);
        // A caste outside the relation table is refused.
        EXPECT_EQ(player_caste, c.code < 20 ? c.code : 19);
    }
}

TEST_F(PlayerActions, DamageSystemTakesAtMostTheIntegrity) {
    ps().systems[5].integrity = 30;
    // The first byte picks the craft, the second the system and the third the damage. Craft 0
    // means the systems of the player state itself, and 30 - 50 stops at 0.
    act(ScriptAsm().u8(123).u8(0).u8(5).u8(50).bytes());
    EXPECT_EQ(ps().systems[5].integrity, 0);
    ps().fc[2].systems[1].integrity = 80;
    // Craft numbers above 0 count from one, so 3 reaches fc[2]; 80 - 20 leaves 60.
    act(ScriptAsm().u8(123).u8(3).u8(1).u8(20).bytes());
    EXPECT_EQ(ps().fc[2].systems[1].integrity, 60);
    act(ScriptAsm().u8(123).u8(49).u8(1).u8(20).bytes());  // no such craft
    EXPECT_EQ(ps().fc[2].systems[1].integrity, 60);
}

TEST_F(PlayerActions, CareerChangeSetsTheCommandersBodyAndFace) {
    act(ScriptAsm().u8(110).u8(0).i16(-1).bytes());
    EXPECT_STREQ(ps().SelfModel, "officer_fcmdr.3d");
    EXPECT_EQ(ps().sex, 1);
    // rfind with position 0 matches only at the start, so this is a prefix test; the rest of the
    // name is left open.
    EXPECT_EQ(std::string(ps().face_texture).rfind("officer_fcmdr_", 0), 0u) << ps().face_texture;
    act(ScriptAsm().u8(109).u8(0).i16(-1).bytes());
    const std::string face = ps().face_texture;
    EXPECT_EQ(face.rfind("officer_mcmdr_", 0), 0u) << face;
    EXPECT_EQ(face.substr(face.size() - 4), ".tga");
    // The cast is needed because isupper is undefined for negative char values.
    for (char c : face) EXPECT_FALSE(std::isupper(static_cast<unsigned char>(c))) << face;
    EXPECT_EQ(ps().sex, 0);
    EXPECT_EQ(ps().career, 0);
    EXPECT_STREQ(ps().AssetModel, "NONE");
    // Opcode 109 with 3 instead of 0 switches both the body and the career.
    act(ScriptAsm().u8(109).u8(3).i16(-1).bytes());
    EXPECT_STREQ(ps().SelfModel, "marine_infantry.3d");
    EXPECT_EQ(ps().career, 3);
    EXPECT_EQ(ps().career_changed, 1);
}

// A visitor action that fails skips the record after it, and nothing else.
TEST_F(PlayerActions, AFailedVisitorActionSkipsTheNextRecord) {
    // The object is in region 0 and the carrier in region 1, which makes create_intruder fail.
    player_ships[kSlotCarrier].region = &regions[1];
    dynamic* outside = with_body(0, 2101, [](ScriptAsm& s) {
        s.u8(118).i16(5).i16(1);  // create_intruder outside the carrier's region
        s.flag(1, true, kIdSelf);
        s.flag(2, true, kIdSelf);
        s.u8(117).i16(77);  // clear_guest of no guest
        s.flag(3, true, kIdSelf);
        s.flag(4, true, kIdSelf);
    });
    run();
    // Flags 1 and 3 follow a failing action and stay clear; 2 and 4 come one record later and are
    // set. Flag n is kLatchFlag1 shifted left by n - 1.
    EXPECT_EQ(script_flag_test(kLatchFlag1, 2101), 0u);
    EXPECT_NE(script_flag_test(kLatchFlag1 << 1, 2101), 0u);
    EXPECT_EQ(script_flag_test(kLatchFlag1 << 2, 2101), 0u);
    EXPECT_NE(script_flag_test(kLatchFlag1 << 3, 2101), 0u);
    EXPECT_EQ(outside->region, &regions[0]);
    // player_ships is global, so the carrier must not keep pointing at this region.
    player_ships[kSlotCarrier].region = nullptr;
}

// A dedicated server has no player to change, but its scripts still speak
// and still fill the commander's kit.
TEST_F(PlayerActions, ADedicatedServerSpeaksAndFillsTheKitButKeepsNoCareer) {
    local_player = false;
    const std::string texts = test_support::mission_text_bytes({"", "Hello", ""});
    mission_text_from(reinterpret_cast<const uint8_t*>(texts.data()), texts.size());
    if (!ps().crew[0]) ps().crew[0] = new ALTER_EGO_CLASS;  // the record frees it
    ps().career_points = 10;
    act(ScriptAsm().u8(68).i32(5).bytes());
    EXPECT_EQ(ps().career_points, 10);
    // Text number 1 picks "Hello" from the table above; the log must show it both broadcast and
    // spoken.
    const std::string log = logged([&] { act(ScriptAsm().u8(58).u8(3).i16(1).i16(2).bytes()); });
    EXPECT_NE(log.find("broadcast 3,Hello,"), std::string::npos) << log;
    EXPECT_NE(log.find("crew message: Hello"), std::string::npos) << log;
    // An item outside the table is refused, the others written.
    act(ScriptAsm().u8(137).i16(2).i16(6).i16(100).i16(9).i16(462).bytes());
    // The record gives a count of 2 and then pairs of amount and item: 6 of item 100 is written,
    // although the pair after it is refused.
    EXPECT_EQ(ps().crew_member(0)->kit[100], 6);
    // The same record as before now adds its 5 points, so local_player alone made the difference.
    local_player = true;
    act(ScriptAsm().u8(68).i32(5).bytes());
    EXPECT_EQ(ps().career_points, 15);
    mission_text_free();
}

// The start point a later launch on the planet takes: the region, its grid
// cell and scene, and the point, height and heading in it.
TEST_F(PlayerActions, SetRegionNamesTheStartAndItsPoint) {
    const std::string texts = test_support::mission_text_bytes({"", "ALPHA", "PORT"});
    mission_text_from(reinterpret_cast<const uint8_t*>(texts.data()), texts.size());
    regions[2].name = "TAURUS";
    // An old base is put in so that the check below can see the action empty it.
    std::strcpy(ps().PrimaryLaunchBase, "OLD BASE");
    // Region 2 is an index, while 1 and 2 after it are text numbers for the cell and the scene.
    act(ScriptAsm().u8(136).i16(2).i16(1).i16(2).f32(150.0f).f32(250.0f).i32(800).i16(0x4000).bytes());
    EXPECT_STREQ(ps().StartRegion, "TAURUS");
    EXPECT_STREQ(ps().PrimaryLaunchZone, "ALPHA");
    EXPECT_STREQ(ps().PrimaryLaunchScene, "PORT");
    EXPECT_STREQ(ps().PrimaryLaunchBase, "");
    EXPECT_EQ(mzone_start_x, 150.0f);
    EXPECT_EQ(mzone_start_y, 250.0f);
    EXPECT_EQ(mzone_start_altitude, 800);
    EXPECT_EQ(mzone_start_heading, 0x4000);
    // These start values are globals, so they are put back for later tests.
    mzone_start_x = mzone_start_y = -1.0f;
    mzone_start_altitude = mzone_start_heading = 0;
    mission_text_free();
}
