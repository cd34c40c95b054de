/*
 * Checks the yes-or-no questions and small lookups that classes and objects answer about
 * themselves. Class answers follow from category, flags, weapon kind and respawn time; object
 * answers combine the class record with the object's own slot, flags, status and timers. The tests
 * are mostly tables that name the categories on both sides of a decision. Nothing here needs a
 * region or the class table, since each class record is built on the spot.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "world/class_db.h"
#include "world/dynamic.h"

namespace {

// Builds a class record with just the fields the predicates read; the others keep their defaults,
// so a case shows the effect of its arguments alone.
dynamic_class with(int16_t category, uint32_t flags = 0, uint8_t weapon_kind = 0, int32_t respawn = 0) {
    dynamic_class c;
    c.category = category;
    c.flags = flags;
    c.weapon_kind = weapon_kind;
    c.respawn_time = respawn;
    return c;
}

TEST(ClassPredicates, ExplosionFileFollowsCategoryFlagAndWeaponKind) {
    // Category 0 has a file only with flag 0x4000, and then weapon kinds 4 and 10 switch it to the
    // random one. The other categories decide by their number, and a negative category answers
    // null.
    struct {
        dynamic_class c;
        const char* file;
    } cases[] = {
        {with(0), nullptr},
        {with(0, 0x4000), "missile.xpl"},
        {with(0, 0x4000, 4), "random.xpl"},
        {with(0, 0x4000, 10), "random.xpl"},
        {with(3), "milit.xpl"},
        {with(13), "milit.xpl"},
        {with(5), nullptr},
        {with(28), "ground3.xpl"},
        {with(31), nullptr},
        {with(38), "grenade_prox.xpl"},
        {with(40), "grenade_frag.xpl"},
        {with(41), nullptr},
        {with(-1), nullptr},
    };
    for (const auto& k : cases) {
        const char* file = k.c.explosion_file();
        if (!k.file) EXPECT_EQ(file, nullptr) << k.c.category;
        else EXPECT_STREQ(file, k.file) << k.c.category;
    }
}

TEST(ClassPredicates, CategoryTables) {
    // The category is the only input here, with all flags zero. The mask is a set of bits: 0x0D
    // for category 20 is bits 0, 2 and 3. The field home holds the expected target group.
    struct {
        int16_t category;
        int impact;
        bool bubble;
        uint8_t mask;
        int16_t home;
        bool transport;
        bool person;
    } cases[] = {
        {1, 0, false, 0x02, 43, false, false},  {2, 2, false, 0x10, 43, false, false},
        {5, 1, false, 0x00, 25, false, true},   {6, 3, false, 0x00, 43, false, false},
        {10, 2, false, 0x0A, 43, false, false}, {12, 2, false, 0x0C, 26, false, false},
        {13, 2, true, 0x08, 43, false, false},  {19, 2, true, 0x0E, 11, false, false},
        {20, 2, true, 0x0D, 43, true, false},   {22, 2, true, 0x0E, 43, false, false},
        {24, 3, true, 0x0F, 43, true, false},   {28, 0, true, 0x0E, 43, false, false},
        {36, 1, false, 0x00, 43, false, true},  {40, 0, false, 0x00, 43, false, false},
    };
    for (const auto& k : cases) {
        const dynamic_class c = with(k.category);
        EXPECT_EQ(c.impact_kind(), k.impact) << k.category;
        EXPECT_EQ(c.has_shield_bubble(), k.bubble) << k.category;
        EXPECT_EQ(c.system_mask(), k.mask) << k.category;
        EXPECT_EQ(c.target_group(), k.home) << k.category;
        EXPECT_EQ(c.is_transport_class(), k.transport) << k.category;
        EXPECT_EQ(c.is_person(), k.person) << k.category;
    }
}

TEST(ClassPredicates, WeaponsTrailsMinesAndWrecks) {
    EXPECT_TRUE(with(0, 0x4000, 1).is_trail_weapon());
    // These weapon kinds leave no trail although the flag is set; the line after shows that a
    // trail kind without the flag leaves none either.
    for (uint8_t kind : {5, 8, 10, 11}) EXPECT_FALSE(with(0, 0x4000, kind).is_trail_weapon()) << int(kind);
    EXPECT_FALSE(with(0, 0, 1).is_trail_weapon());
    EXPECT_TRUE(with(10).is_mine());
    // A wreck site needs both category 25 and a respawn time other than zero, so each of the two
    // is missing once below.
    EXPECT_TRUE(with(25, 0, 0, 5).is_wreck_site());
    EXPECT_FALSE(with(25).is_wreck_site());
    EXPECT_FALSE(with(26, 0, 0, 5).is_wreck_site());
}

TEST(ObjectPredicates, GuidedWeaponsNavalUnitsAndAvoidance) {
    dynamic d;
    dynamic_class c;
    d.class_record = &c;
    struct {
        int16_t category;
        uint32_t flags;
        bool guided, naval;
    } cases[] = {
        {0, 0x4000, true, false}, {10, 0x4000, false, false}, {30, 0x4000, false, false},
        {0, 0, false, false},     {17, 0, false, true},       {24, 0, false, true},
        {24, 0x8, false, false},  {33, 0, false, true},
    };
    for (const auto& k : cases) {
        // The object keeps pointing at c, so assigning a new record to c changes its class without
        // linking it again.
        c = with(k.category, k.flags);
        EXPECT_EQ(d.is_guided_weapon(), k.guided) << k.category;
        EXPECT_EQ(d.is_naval(), k.naval) << k.category;
    }
    // Only states 13, 14 and 15 count as avoiding; the loop also covers the neighbours, 12 below
    // them.
    for (uint8_t state = 0; state < 16; ++state) {
        d.movement_state = state;
        EXPECT_EQ(d.is_avoiding(), state >= 13 && state <= 15) << int(state);
    }
}

TEST(ObjectPredicates, ListingStartsOnceAndNeverRestartsTheTimer) {
    dynamic d;
    d.movement_state = 2;
    d.start_listing();
    EXPECT_EQ(d.movement_state, 9);
    EXPECT_EQ(d.sink_timer, 8000);
    // States 9 to 11 mean that the listing has already begun. The 123 plays a timer that has
    // partly run; setting it back to 8000 would delay the sinking each time the call is repeated.
    for (uint8_t state : {9, 10, 11}) {
        d.movement_state = state;
        d.sink_timer = 123;
        d.start_listing();
        EXPECT_EQ(d.movement_state, state);
        EXPECT_EQ(d.sink_timer, 123);
    }
}

}  // namespace

namespace {

TEST(ClassPredicates, SizeGradesAndGrenades) {
    // Grade and grenade are independent answers: categories 39 and 29 are grenades of grade 0.
    // Category 1 rises from 0 to 2 with flag 0x4000, unless weapon kind 4 puts it back to 0.
    struct {
        dynamic_class c;
        int grade;
        bool grenade;
    } cases[] = {
        {with(39), 0, true},         {with(40), 5, true},          {with(30), 5, true},
        {with(29), 0, true},         {with(38), 3, true},          {with(4), 1, false},
        {with(17), 2, false},        {with(21), 4, false},         {with(26), 5, false},
        {with(1), 0, false},         {with(1, 0x4000), 2, false},  {with(1, 0x4000, 4), 0, false},
        {with(0, 0x4000, 10), 0, false},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(k.c.size_grade(), k.grade) << k.c.category << " kind " << int(k.c.weapon_kind);
        EXPECT_EQ(k.c.is_grenade(), k.grenade) << k.c.category;
    }
}

TEST(ObjectPredicates, CarrierIdleMineAndReadySpecial) {
    dynamic_class mine = with(10);
    dynamic d;
    d.class_record = &mine;
    EXPECT_FALSE(d.is_carrier());  // slot -1: not the player's
    d.craft_slot = 0;
    EXPECT_TRUE(d.is_carrier());

    EXPECT_FALSE(d.is_idle_mine());  // no flag of the pair
    d.flags = 0x20000000u;
    EXPECT_TRUE(d.is_idle_mine());
    // A mine with a turret is not idle even while the object flag is set.
    mine.turret_count = 1;
    EXPECT_FALSE(d.is_idle_mine());

    dynamic_class special = with(22, 0x10000);
    d.class_record = &special;
    // All conditions hold first; then one at a time is broken. The timer goes back to 0 before the
    // status changes, so the last failure comes from the status alone.
    d.status = kStatusActive;
    EXPECT_TRUE(d.is_special_ready());
    d.respawn_timer = 5000;
    EXPECT_FALSE(d.is_special_ready());
    d.respawn_timer = 0;
    d.status = kStatusHidden;
    EXPECT_FALSE(d.is_special_ready());
}

}  // namespace
