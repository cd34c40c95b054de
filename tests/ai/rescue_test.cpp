/*
 * Builds small scenes around a station at the origin and checks which rescuer goes to which
 * crippled craft, and what happens when no tow is possible. The seams for towing, halting and
 * sending home are replaced by recorders that append to three global lists, and the tests compare
 * those lists with the expected orders. Each scene empties the lists when it is built and resets
 * the seams when it is destroyed, so a loop that builds a scene per row starts afresh each time.
 * The last test calls the full repair directly and reads the craft's fields.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "ai/launch_bays.h"
#include "ai/rescue.h"
#include "ai/seams.h"
#include "motion/seams.h"
#include "tests/ai/bays_fixture.h"
#include "world/seams.h"

using namespace bays_test;

namespace {

struct tow_order {
    dynamic *tower, *towed, *destination;
    int mode, follow_up;
    // The defaulted comparison lets whole vectors of orders be compared at once; the craft are
    // compared by address.
    bool operator==(const tow_order&) const = default;
};
std::vector<tow_order> tows;
std::vector<dynamic*> halted;
std::vector<dynamic*> sent_home;

struct rescue_scene : scene {
    dynamic* station;

    rescue_scene() {
        tows.clear();
        halted.clear();
        sent_home.clear();
        seam_bays_order_tow = [](dynamic* d, dynamic* other, int mode, dynamic* destination, int follow_up) {
            tows.push_back({d, other, destination, mode, follow_up});
            // The recorder also links the two craft, as a craft's tow_partner is what marks
            // another as already being towed.
            refer(d, d->tow_partner, other);
        };
        seam_halt = [](dynamic* d) { halted.push_back(d); };
        seam_send_home = [](dynamic* d) { sent_home.push_back(d); };
        station = spawn(kStation, true, {0, 0, 0});
    }
    ~rescue_scene() {
        seams_reset();
        motion_seams_reset();
        ai_seams_reset();
    }
    dynamic* out(int16_t cls) { return dynamic_launch_craft(station, nullptr, 0, cls, 1); }
    // Null as long as no shuttle has left the station's shuttle bay, which is how the tests see
    // that no rescue was launched.
    dynamic* shuttle() { return station->bays[bay_of(station, kShuttle)].craft; }
};

TEST(Rescue, ACrippledBayCraftIsTowedHomeAndAPersonPickedUp) {
    enum trouble { kFine, kDisabled, kDistressCall, kSystemsDown, kHeld, kDead };
    const std::tuple<int16_t, trouble, bool> rows[] = {
        {kCruiser, kFine, false},     {kCruiser, kDisabled, true}, {kCruiser, kDistressCall, true},
        {kCruiser, kSystemsDown, true}, {kCruiser, kHeld, false},  {kCruiser, kDead, false},
        {kMarine, kDistressCall, true},
    };
    for (auto [cls, t, rescued] : rows) {
        rescue_scene s;
        dynamic* c = s.out(cls);
        dynamic holder;
        switch (t) {
            case kFine: break;
            case kDisabled: c->disabled = 1; break;
            case kDistressCall: c->sos = 1; break;
            case kSystemsDown: c->system_condition[0] = 9; break;
            // Held and dead craft are disabled as well, so only the holder or the zero status can
            // be the reason that no shuttle comes.
            case kHeld: c->disabled = 1, refer(c, c->held_by, &holder); break;
            case kDead: c->disabled = 1, c->status = 0; break;
        }
        dynamic_launch_rescue(s.station);
        dynamic* shuttle = s.shuttle();
        EXPECT_EQ(shuttle != nullptr, rescued) << cls << " " << t;
        // The holder is declared after the scene and so is destroyed before it; the link must be
        // gone by then.
        refer(c, c->held_by, nullptr);
        if (!rescued) continue;
        EXPECT_EQ(halted, std::vector<dynamic*>{c});
        // A person is not towed: the shuttle gets a recover order with the marine as its target.
        // The halt is still expected, as for a ship.
        if (cls == kMarine) {
            EXPECT_TRUE(tows.empty());
            EXPECT_EQ(shuttle->ai_order, kOrderRecover);
            EXPECT_EQ(shuttle->order_target, c);
        } else {
            EXPECT_EQ(tows, (std::vector<tow_order>{{shuttle, c, s.station, 0, 0}}));
        }
    }
}

TEST(Rescue, ACraftInTowOfASoundBayCraftGetsNoSecondRescuer) {
    for (bool rescuer_sound : {true, false}) {
        rescue_scene s;
        dynamic* wreck = s.out(kFighter);
        dynamic* tug = s.out(kCruiser);
        wreck->disabled = 1;
        // The link is set directly, without the recorder, so tows stays empty until the station
        // sends a rescuer of its own.
        refer(tug, tug->tow_partner, wreck);
        if (!rescuer_sound) tug->system_condition[0] = 5;
        dynamic_launch_rescue(s.station);
        // A tower in trouble itself is no rescue: the wreck gets the shuttle.
        EXPECT_EQ(s.shuttle() != nullptr, !rescuer_sound);
        if (!rescuer_sound) {
            // Stops the test here if nothing was ordered, since the next line reads the first
            // element.
            ASSERT_FALSE(tows.empty());
            EXPECT_EQ(tows[0].towed, wreck);
        }
    }
}

TEST(TowToStation, TheLastFreeCrippledObjectGoesToTheLastFriendlyStation) {
    rescue_scene s;
    dynamic* tug = s.spawn(kShuttle, true, {500, 0, 0});
    dynamic* first = s.spawn(kCruiser, true, {900, 0, 0});
    dynamic* held = s.spawn(kCruiser, true, {900, 100, 0});
    dynamic* towed = s.spawn(kCruiser, true, {900, 200, 0});
    // A disabled fighter is passed over by this search, although the station's own rescue in the
    // test above does send a shuttle for one.
    dynamic* untowable = s.spawn(kFighter, true, {900, 300, 0});
    // Created after the friendly station, so a search that took the last station without looking
    // at its side would pick this one.
    dynamic* hostile_station = s.spawn(kStation, false, {-9000, 0, 0});
    dynamic* other = s.spawn(kShuttle, true, {900, 400, 0});
    dynamic holder;
    first->sos = 1;
    held->disabled = 1;
    refer(held, held->held_by, &holder);
    towed->disabled = 1;
    refer(other, other->tow_partner, towed);
    untowable->disabled = 1;
    dynamic_tow_disabled_to_station(tug);
    EXPECT_EQ(tows, (std::vector<tow_order>{{tug, first, s.station, 0, 0}}));
    EXPECT_EQ(halted, std::vector<dynamic*>{first});
    EXPECT_TRUE(sent_home.empty());
    (void)hostile_station;
    // The local holder goes out of scope before the scene does, so the link to it is removed
    // first.
    refer(held, held->held_by, nullptr);
}

TEST(TowToStation, WithNothingToTowOrNoFriendlyStationTheTugGoesHome) {
    {
        rescue_scene s;
        dynamic* tug = s.spawn(kShuttle, true, {500, 0, 0});
        dynamic_tow_disabled_to_station(tug);
        EXPECT_EQ(sent_home, std::vector<dynamic*>{tug});
        EXPECT_TRUE(tows.empty());
    }
    {
        rescue_scene s;
        s.station->race = 1;  // no friendly station anywhere
        s.station->caste = 0;
        dynamic* tug = s.spawn(kShuttle, true, {500, 0, 0});
        dynamic* wreck = s.spawn(kCruiser, true, {900, 0, 0});
        wreck->disabled = 1;
        dynamic_tow_disabled_to_station(tug);
        // The wreck is halted even though no station can take it and no tow order follows.
        EXPECT_EQ(halted, std::vector<dynamic*>{wreck});
        EXPECT_EQ(sent_home, std::vector<dynamic*>{tug});
        EXPECT_TRUE(tows.empty());
    }
}

TEST(FullRepair, RestoresEverythingAndClearsTheDistressCall) {
    rescue_scene s;
    dynamic* c = s.spawn(kCruiser, true, {900, 0, 0});
    c->disabled = 1;
    c->sos = 1;
    c->shields = 0;
    c->hull = 3;
    c->hull_max = 400;
    c->shields_max = 250;
    // Shields and hull are refilled to the craft's own maxima, 250 and 400, but integrity_max is
    // itself put back to 100, whatever it had sunk to.
    c->integrity_max = 12;
    for (uint8_t& b : c->system_condition) b = 4;
    dynamic_restore_full_strength(c);
    EXPECT_EQ(c->disabled, 0);
    EXPECT_EQ(c->sos, 0) << "a later distress needs a new call";
    EXPECT_EQ(c->shields, 250);
    EXPECT_EQ(c->hull, 400);
    EXPECT_EQ(c->integrity_max, 100);
    for (uint8_t b : c->system_condition) EXPECT_EQ(b, 100);
}

}  // namespace
