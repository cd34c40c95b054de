// The player craft's step routines: the carrier's exposure and supplies,
// the pilots' reports and the klaxon.
#include <string>
#include <vector>

#include <memory>

#include "player/officers.h"
#include "tests/player/player_session_fixture.h"
#include "world/regions/region.h"

namespace {

using CraftSteps = PlayerSession;

// The log that record_message writes to. Being a free function it has no test object to write to,
// so the log is shared by the file and a test clears it before counting.
std::vector<std::string> messages;
// A null text is kept as an empty string, because a std::string must not be built from a null
// pointer.
void record_message(int, const char* text, const char*, int, int, int) { messages.push_back(text ? text : ""); }

TEST_F(CraftSteps, ExposureGrowsWhileCloakedAndStaysWithinItsLimits) {
    seam_system_level = [](int) { return int16_t{10}; };
    carrier().cloak_time_left = 1000000;
    carrier().cloak_state = 1;
    // One step of 100 from here has to end exactly on kExposureLimit, which checks the growth and
    // the cap together.
    carrier().exposure_ms = 479990;
    carrier_supplies_step(100);
    EXPECT_EQ(carrier().exposure_ms, kExposureLimit);

    carrier().cloak_state = 0;
    // This integrity is the 60 in the decay sum below: 18000 / 300 is 60, plus 1 makes 61, so 1000
    // falls to 939.
    record->systems[64].integrity = 60;
    carrier().exposure_ms = 1000;
    carrier_supplies_step(150);  // 150 x 2 x 60 / 300 + 1
    EXPECT_EQ(carrier().exposure_ms, 1000 - 61);
    // The same step would take 61 from 10; the result has to stop at 0 and not reach -51.
    carrier().exposure_ms = 10;
    carrier_supplies_step(150);
    EXPECT_EQ(carrier().exposure_ms, 0);
}

TEST_F(CraftSteps, CloakTimeRunsOutOnceWithoutCloakFuel) {
    seam_system_level = [](int) { return int16_t{10}; };
    messages.clear();
    seam_crew_message_post = record_message;
    // A static can be used by a lambda without captures. It is reset by hand because it keeps its
    // value if the test is repeated.
    static int decloaks;
    decloaks = 0;
    seam_cloak_off = [](dynamic* d) {
        ++decloaks;
        // With the state cleared, the second step after the run-out finds the carrier uncloaked,
        // so the count and the message both stay at one.
        d->cloak_state = 0;
    };
    record->inventory[58] = 1;
    carrier().cloak_state = 1;
    // The step of 100 outlasts the 50 left and takes the single item. The time is then set to a
    // flat 6000; the shortfall of 50 is not carried over.
    carrier().cloak_time_left = 50;
    carrier_supplies_step(100);
    EXPECT_EQ(carrier().cloak_time_left, 6000) << "one item of cloak fuel";
    EXPECT_EQ(record->inventory[58], 0);
    carrier().cloak_time_left = 50;
    carrier_supplies_step(100);
    carrier_supplies_step(100);
    EXPECT_EQ(decloaks, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "BCV97CCE");  // no language file: the key stands
}

TEST_F(CraftSteps, FuelRefillsFromTheStoresOrStopsTheCarrier) {
    static int stops;
    stops = 0;
    seam_engine_stop = [](dynamic*) { ++stops; };
    record->inventory[71] = 1;
    // Unlike the cloak time, fuel is added to what is there: -5 + 10000 = 9995. The second time no
    // item is left, so the fuel is held at 0 and the engine stopped.
    carrier().fuel = -5;
    carrier_supplies_step(100);
    EXPECT_EQ(carrier().fuel, 9995);
    carrier().fuel = -5;
    carrier_supplies_step(100);
    EXPECT_EQ(carrier().fuel, 0);
    EXPECT_EQ(stops, 1);
}

// The carrier's figures are 0 until the first game tick works them out: a
// term whose figure is 0 burns nothing, and the fuel never grows.
TEST_F(CraftSteps, ATermWhoseFigureIsZeroBurnsNothing) {
    seam_system_level = [](int) { return int16_t{10}; };
    struct case_row {
        int16_t engine_figure, reactor_figure;
        int32_t fuel_after;
    };
    // 20 x 100 / 280 = 7; 20 x 100 / 170 = 11.
    for (const case_row& row : {case_row{0, 0, 10000}, case_row{280, 0, 9993}, case_row{0, 170, 9989},
                                case_row{280, 170, 9982}}) {
        // Each row starts from the same fuel, so the rows do not add up. With both figures set, 7
        // and 11 are taken off and 9982 is left.
        carrier().fuel = 10000;
        carrier().engine_on = 1;
        carrier().engine_figure = row.engine_figure;
        carrier().reactor_figure = row.reactor_figure;
        carrier_supplies_step(100);
        EXPECT_EQ(carrier().fuel, row.fuel_after) << row.engine_figure << " " << row.reactor_figure;
    }
}

TEST_F(CraftSteps, APilotIsReportedOnlyWhenHisHealthFallsFivePoints) {
    player_ship& f = player_ships[1];
    f.flight_state = 1;
    f.craft_label = "FC-1";
    f.last_pilot_health = 52;
    std::unique_ptr<PILOT_CLASS> made(pilot_make(0));
    PILOT_CLASS& pilot = *made;
    record->crew[9] = &pilot;  // pilot slot 0
    // Pilot slot 0 is reported aboard this craft, which ties the craft to the crew entry set
    // above.
    seam_fc_pilot_aboard = [](int) { return 0; };
    messages.clear();
    seam_crew_message_post = record_message;
    struct case_row {
        int health;
        size_t messages;
        int16_t reference;
    };
    // The reference moves only with a report: 49 is three below 52 and silent, 47 is five below
    // and becomes the new reference, 44 is three below that, and 42 is five below 47 and gives the
    // second message.
    for (const case_row& c : {case_row{49, 0, 52}, case_row{47, 1, 47}, case_row{44, 1, 47}, case_row{42, 2, 42}}) {
        pilot.set_health(c.health);
        pilot_status_messages();
        EXPECT_EQ(messages.size(), c.messages) << c.health;
        EXPECT_EQ(f.last_pilot_health, c.reference) << c.health;
    }
    EXPECT_EQ(messages.back(), "FC-1:MAINLOOP_PILOT_LF 42%");
    // The entry is cleared before made destroys the pilot at the end of the test, so the record is
    // not left with a dangling pointer.
    record->crew[9] = nullptr;
}

// A hostile that stays in the region sounds the klaxon three times once;
// it sounds again only after a search found none.
TEST_F(CraftSteps, AHostileContactSoundsTheKlaxonThreeTimes) {
    static region area;
    static dynamic hostile;
    hostile.flags = kDynFull;
    hostile.region = &area;
    area.objects = &hostile;
    carrier().region = &area;
    // Sharing a region is not the whole contact: the carrier's alliance list also gets a node that
    // refers to the hostile and bears a grudge.
    alliance_node grudge;
    refer(&carrier(), grudge.other, &hostile);
    grudge.grudge = 1;
    carrier().alliances = &grudge;

    // Counts the steps at which klaxon_calls_left drops. A step that refills the counter raises it
    // and is not counted as a call.
    auto calls_over = [](int steps) {
        int calls = 0;
        for (int i = 0; i < steps; ++i) {
            const int before = klaxon_calls_left;
            alarm_klaxon(100);
            if (klaxon_calls_left < before) ++calls;
        }
        return calls;
    };
    EXPECT_EQ(calls_over(600), 3);
    hostile.disabled = 1;  // a disabled object is no threat
    // These steps give the search time to find no threat, which arms the klaxon again; the next
    // 600 steps then bring three more calls.
    calls_over(50);
    hostile.disabled = 0;
    EXPECT_EQ(calls_over(600), 3);
    area.objects = nullptr;
    carrier().region = nullptr;
}

}  // namespace
