/*
 * Fills a region with objects, builds the radar contact table from it and checks which objects
 * enter, in what order and in what colour. The table and an object point at each other: an entry
 * holds the object, and the object's radar_contact holds the entry's index, or -1 when it has
 * none. The table persists between calls, so a test that changes filters or objects after a build
 * sets radar_contact_count to -1 before building again. The carrier's filter bits, page and radar
 * mode steer what is let in.
 */
#include <gtest/gtest.h>

#include "display/targeting/radar_contacts.h"
#include "motion/collision.h"
#include "tests/display/targeting_fixture.h"

namespace {

using namespace targeting_test;

class RadarContacts : public TargetingFixture {};

// With 251 objects, indexes 0 to 249 get entries and the last one keeps -1. The false result here
// means the table filled up, although its 250 entries are valid; a call that finds the table
// current also returns false, so the result alone does not tell the two apart.
TEST_F(RadarContacts, AFullTableKeepsTheFirst250InRegionOrder) {
    for (int i = 0; i < 251; ++i) add(kCraft, vec3d(100.0 + i, 0, 0));
    EXPECT_FALSE(radar_build_contacts(&region_)) << "a table that filled up reports it";
    ASSERT_EQ(radar_contact_count, kRadarCapacity);
    EXPECT_EQ(radar_contacts[0].object, objects_[0].get());
    EXPECT_EQ(radar_contacts[249].object, objects_[249].get());
    EXPECT_EQ(objects_[249]->radar_contact, 249);
    EXPECT_EQ(objects_[250]->radar_contact, -1);
    // A single add is refused as well once the count stands at the capacity.
    EXPECT_FALSE(radar_add_contact_checked(objects_[250].get(), false));
}

TEST_F(RadarContacts, TheTableIsRebuiltOnlyWhenMarkedStaleOrTheRegionChanges) {
    dynamic& a = add(kCraft, vec3d(500, 0, 0));
    EXPECT_TRUE(radar_build_contacts(&region_));
    EXPECT_EQ(radar_contacts[0].position.x, 500.0) << "the position is read when added";
    add(kCraft, vec3d(600, 0, 0));
    // The second object is already in the region, yet the count stays 1 until the table is marked
    // stale.
    EXPECT_FALSE(radar_build_contacts(&region_)) << "current: nothing rebuilt";
    EXPECT_EQ(radar_contact_count, 1);
    radar_contact_count = -1;
    EXPECT_TRUE(radar_build_contacts(&region_));
    EXPECT_EQ(radar_contact_count, 2);

    // A moved object's entry follows it on the next refresh only.
    a.position = vec3d(700, 0, 0);
    // The anchor reads the position stored in the entry, so it still gives 500 although the object
    // now stands at 700.
    EXPECT_EQ(view_anchor_position(0).x, 500.0);
    radar_mark_moved(a.radar_contact);
    EXPECT_EQ(view_anchor_position(0).x, 700.0);

    // Another region: the old target, out of it, is dropped.
    carrier().target = &a;
    // The count is 2 here, not -1, so the change of region alone forces this rebuild. The new
    // region has no objects, which leaves an empty table and takes the index back from the old
    // contact.
    region other;
    EXPECT_TRUE(radar_build_contacts(&other));
    EXPECT_EQ(radar_contact_count, 0);
    EXPECT_EQ(carrier().target, nullptr);
    EXPECT_EQ(a.radar_contact, -1);
}

TEST_F(RadarContacts, TheFiltersDecideWhichObjectsEnter) {
    struct Case {
        const char* what;
        int16_t cls;
        uint8_t caste;
        uint32_t filter;
        int8_t status;
        bool shown;
    };
    // The environment bit is kept apart from the rest so that cases can swap it for 0x400, the bit
    // the surface test uses. The other cases clear one bit each: 0x4000 for friendlies, 0x2000 for
    // hostiles, 0x20 for craft, 0x200 for missiles.
    constexpr uint32_t kAll = 0x63fd | kSpace;
    const Case cases[] = {
        {"a craft in space", kCraft, 0, kAll, kStatusActive, true},
        {"no environment bit for it", kCraft, 0, 0x63fd | 0x400, kStatusActive, false},
        {"friendlies filtered out", kCraft, 0, kAll & ~0x4000u, kStatusActive, false},
        {"hostiles filtered out", kCraft, kHostileCaste, kAll & ~0x2000u, kStatusActive, false},
        {"a hostile shown", kCraft, kHostileCaste, kAll, kStatusActive, true},
        {"craft category filtered out", kCraft, 0, kAll & ~0x20u, kStatusActive, false},
        {"a missile without the radar bit still shows by its own", kMissile, 0, (kAll & ~0x100u), kStatusActive, true},
        {"missiles filtered out", kMissile, 0, kAll & ~0x200u, kStatusActive, false},
        {"a navigation object in any environment", kNavigation, 0, (0x63fd | 0x400), kStatusActive, true},
        {"a wreck awaiting removal", kCraft, 0, kAll, kStatusGone, true},
        {"a hidden object", kCraft, 0, kAll, kStatusHidden, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dynamic& d = add(c.cls, vec3d(1000, 0, 0), c.caste);
        d.status = c.status;
        carrier().view_mode_bits = static_cast<int32_t>(c.filter);
        // The region is the same in each case, so without this mark the build would keep the
        // previous case's table.
        radar_contact_count = -1;
        radar_build_contacts(&region_);
        EXPECT_EQ(d.radar_contact >= 0, c.shown);
        // The result is checked before this, since clearing destroys the object d refers to. The
        // region's list head is then reset so that it does not lead to freed objects.
        objects_.clear();
        region_.objects = nullptr;
    }
}

TEST_F(RadarContacts, ACloakedObjectShowsOnlyWhenTheCarriersDeviceSeesIt) {
    dynamic& d = add(kCraft, vec3d(1000, 0, 0));
    d.cloak_state = 2;
    radar_build_contacts(&region_);
    EXPECT_EQ(d.radar_contact, -1);
    // The device's answer is read during a build, so the table must also be marked stale before
    // the object can appear.
    seam_carrier_device_437_ready = [](const dynamic*) { return true; };
    radar_contact_count = -1;
    radar_build_contacts(&region_);
    EXPECT_EQ(d.radar_contact, 0);
}

// Progress 98 counts as unscanned and 100 as scanned. The colour update rewrites the existing
// entry, so no rebuild is needed after the scan or after the answer on orders changes.
TEST_F(RadarContacts, AnUnscannedContactTakesThePlainColourWhateverItsSide) {
    dynamic& hostile = add(kCraft, vec3d(1000, 0, 0), kHostileCaste);
    dynamic& friendly = add(kCraft, vec3d(2000, 0, 0));
    hostile.scan_progress = friendly.scan_progress = 98;
    radar_build_contacts(&region_);
    ASSERT_EQ(radar_contact_count, 2);
    EXPECT_EQ(radar_contacts[0].colour, kColourUnknown);
    EXPECT_EQ(radar_contacts[1].colour, kColourUnknown);

    // Once scanned: foe red, a friend the player cannot command dark green.
    hostile.scan_progress = friendly.scan_progress = 100;
    radar_update_contact_colour(&hostile);
    radar_update_contact_colour(&friendly);
    EXPECT_EQ(radar_contacts[0].colour, kColourHostile);
    EXPECT_EQ(radar_contacts[1].colour, kColourFriendlyNoOrders);
    display_seams().accepts_orders = [](const dynamic*) { return true; };
    radar_update_contact_colour(&friendly);
    EXPECT_EQ(radar_contacts[1].colour, kColourFriendly);
}

// All four objects are hostile, so each would be red if no later rule applied. The towed craft is
// disabled too, which shows that the tow colour wins over the disabled one.
TEST_F(RadarContacts, LaterColourRulesOverrideEarlierOnes) {
    dynamic& missile = add(kMissile, vec3d(1000, 0, 0), kHostileCaste);
    dynamic& disabled = add(kCraft, vec3d(2000, 0, 0), kHostileCaste);
    disabled.disabled = 1;
    dynamic& designated = add(kCraft, vec3d(3000, 0, 0), kHostileCaste);
    // The records are addressed by byte offset, so this designates the target through the record
    // at index 2.
    launch_record_set_target(carrier().launch_records + 2 * kLaunchRecordSize, &designated);
    dynamic& towed = add(kCraft, vec3d(4000, 0, 0), kHostileCaste);
    towed.disabled = 1;
    refer(&carrier(), carrier().tow_partner, &towed);
    carrier().is_carrier = 1;
    radar_build_contacts(&region_);
    EXPECT_EQ(radar_contacts[missile.radar_contact].colour, kColourMissile);
    EXPECT_EQ(radar_contacts[disabled.radar_contact].colour, kColourDisabled);
    EXPECT_EQ(radar_contacts[designated.radar_contact].colour, kColourCarrierTarget);
    EXPECT_EQ(radar_contacts[towed.radar_contact].colour, kColourTowPartner);
    // The link is undone while both objects still exist.
    refer(&carrier(), carrier().tow_partner, nullptr);
}

// The carrier comes first, then the fighter from player_ships, then the region's objects. The
// crewman qualifies through its crew_index, and the navigation object enters although it is not
// the player's, giving four entries from five candidates.
TEST_F(RadarContacts, TheOwnCraftPageListsThePlayersCraftInTheirListColours) {
    player_ship& fighter = player_ships[3];
    fighter.flight_state = 1;
    fighter.region = &region_;
    fighter.flags = kDynHeadSet | kDynFull;
    dynamic& crewman = add(kCraft, vec3d(10, 0, 0));
    crewman.crew_index = 4;
    add(kCraft, vec3d(20, 0, 0));  // not the player's: left off this page
    dynamic& beacon = add(kNavigation, vec3d(30, 0, 0));
    carrier().trs_page = kPageOwnCraft;
    carrier().view_mode_bits =
        static_cast<int32_t>(0x63fd | kSpace | kFilterOwnCarrier | kFilterOwnFighters | kFilterOwnPersonnel);
    radar_build_contacts(&region_);
    ASSERT_EQ(radar_contact_count, 4);
    EXPECT_EQ(radar_contacts[0].object, &carrier());
    EXPECT_EQ(radar_contacts[0].colour, 9);
    EXPECT_EQ(radar_contacts[1].object, &fighter);
    EXPECT_EQ(radar_contacts[1].colour, 11);
    EXPECT_EQ(radar_contacts[2].object, &crewman);
    EXPECT_EQ(radar_contacts[2].colour, 79);
    EXPECT_EQ(radar_contacts[3].object, &beacon);
    // The ships are global, so the fighter is put back out of the region for later tests.
    fighter.flight_state = 0;
    fighter.region = nullptr;
}

TEST_F(RadarContacts, ASurfaceRadarLosesObjectsBeyondItsRange) {
    region_.surface = 1;
    carrier().view_mode_bits = static_cast<int32_t>(0x63fd | 0x400);
    dynamic& near = add(kGroundCraft, vec3d(4000, 0, 0));
    dynamic& far = add(kGroundCraft, vec3d(6000, 0, 0));
    // The limit falls between the two craft: 4000 is kept and 6000 is dropped.
    carrier().radar_mode = 1;  // 5000 m
    radar_build_contacts(&region_);
    radar_contact_count = -1;
    radar_build_contacts(&region_);
    EXPECT_GE(near.radar_contact, 0);
    EXPECT_EQ(far.radar_contact, -1);

    // The sweep marks the table stale as it passes 1850 ms on a surface.
    radar_sweep_ms = 2000;
    // The sweep counts down: 2000 to 1900 leaves the table alone, and 1900 to 1800 crosses 1850
    // and marks it.
    radar_sweep(100);
    EXPECT_EQ(radar_contact_count, 1);
    radar_sweep(100);
    EXPECT_EQ(radar_contact_count, -1);
    // Taking 1900 from 1800 runs below zero, and the sweep restarts at the full 2000 without
    // carrying the overshoot of 100.
    radar_sweep(1900);
    EXPECT_EQ(radar_sweep_ms, 2000);
}

}  // namespace
