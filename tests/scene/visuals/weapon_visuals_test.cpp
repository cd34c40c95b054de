// The weapon visuals' and weather's rules: which impact-animation frame and
// file a mark shows (and that a kind outside the tables shows nothing), the
// muzzle streak's size, the laser bolts' batches and trails, the weather
// rows and counts, and that a storm keeps thundering while no rain falls.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "scene/visuals/weapon_visuals.h"
#include "scene/visuals/weather.h"
#include "scene/effects/effects_manager.h"
#include "scene/view_state.h"
#include "scene/terrain/pte_state.h"
#include "platform/clock.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

namespace {

TEST(FlashSprites, ImpactFramesRunFrom0To15AsTheMarkRunsOut) {
    struct row {
        int kind;
        int32_t left;
        int frame;
    };
    for (const row& r : {row{0, 1500, -1}, row{0, 1, 15}, row{1, 1499, 0}, row{3, 750, 7}, row{5, 1500, 0},
                         row{12, 60, 0}})
        EXPECT_EQ(flash_frame(r.kind, r.left), r.frame) << r.kind << " " << r.left;
    char name[32];
    EXPECT_STREQ(flash_texture(0, 15, name, sizeof name), "15.tga");
    EXPECT_STREQ(flash_texture(4, 0, name, sizeof name), "muzzle1.tga");
    EXPECT_STREQ(flash_texture(15, 0, name, sizeof name), "muzzle6b.tga");
    for (int kind : {-1, 16, 300}) EXPECT_STREQ(flash_texture(kind, 0, name, sizeof name), "") << kind;
}

TEST(FlashSprites, AMarkOfAKindOutsideTheTablesIsLeftOutWithoutADevice) {
    region r{};
    dynamic d{};
    muzzle_beam bad, good;
    bad.kind = 4000;  // a peer's armour-impact message may carry anything
    bad.life = 100;
    bad.next = &good;
    good.kind = 2;
    good.life = 1;
    d.muzzle_beams = &bad;
    r.objects = &d;
    draw_flash_sprites(&r, placement{});  // no device: the marks are collected, nothing drawn
    d.muzzle_beams = nullptr;
    r.objects = nullptr;
}

TEST(FlashSprites, AMuzzleStreakGrowsInItsFirstMillisecondsAndShrinksToItsEnd) {
    EXPECT_EQ(streak_half_length(10.0f, 125), 0.0f);
    EXPECT_NEAR(streak_half_length(10.0f, 117), 5.0f * 117.0f / 117.1875f, 1e-4f);
    EXPECT_NEAR(streak_half_length(10.0f, 1), 5.0f / 117.1875f, 1e-5f);
}

TEST(LaserFire, TwoHundredFiftyBoltsTakeThreeDraws) {
    std::vector<int> sizes;
    for_each_bolt_batch(250, [&](int, int n) { sizes.push_back(n); });
    EXPECT_EQ(sizes, (std::vector<int>{100, 100, 50}));
    EXPECT_FLOAT_EQ(bolt_trail_length(1000.0f, 3000, 2900), 100.0f);  // 0.1 s of flight
    EXPECT_FLOAT_EQ(bolt_trail_length(1000.0f, 3000, 2500), 200.0f);  // stays at 0.2 s
}

TEST(BeamWeapons, ThePlayersTurretBeamsAreLeftOutOfTheCarrierViewButNotItsGunBeams) {
    dynamic_class carrier_class{};
    carrier_class.turret_count = 1;
    carrier_class.gun_count = 1;
    auto carrier = std::make_unique<player_ship>();
    dynamic target{};
    carrier->class_record = &carrier_class;
    turret_mount turret;
    held_ref_backdoor::raw(turret.target) = &target;
    turret.beam_time = 100;
    gun_mount gun;
    gun.firing = 100;
    carrier->turret_slots = &turret;
    carrier->gun_slots = &gun;
    region r{};
    r.objects = carrier.get();
    kvEffectsManager& fx = kvEffectsManager::Instance();
    const int saved_slot = views().view_slot;
    for (bool own : {false, true})
        for (int slot : {0, 1}) {
            player_craft = own ? carrier.get() : nullptr;  // else the carrier is another craft
            views().view_slot = slot;
            fx.ClearBeams();
            draw_beam_weapons(&r, placement{});
            EXPECT_EQ(fx.beams.size(), own && slot == 0 ? 1u : 2u) << "view " << slot << (own ? ", own" : ", other");
        }
    fx.ClearBeams();
    views().view_slot = saved_slot;
    player_craft = nullptr;
    held_ref_backdoor::raw(turret.target) = nullptr;
    carrier->turret_slots = nullptr;
    carrier->gun_slots = nullptr;
    r.objects = nullptr;
}

TEST(Weather, TheIntensityPicksTheLastRowAtOrBelowIt) {
    struct row {
        int intensity;
        const char* name;
    };
    for (const row& r : {row{0, "boiling"}, row{159, "overcast"}, row{160, "rain"}, row{255, "storm"}})
        EXPECT_STREQ(kWeatherTable[weather_row_for(r.intensity)].name, r.name) << r.intensity;
    int rain = 0, snow = 0;
    precipitation_counts("ULTRA", &rain, &snow);
    EXPECT_EQ(snow, 8000);
    precipitation_counts("odd", &rain, &snow);
    EXPECT_EQ(rain, 6000);
    EXPECT_EQ(snow, 4000);
    const precipitation_choice rainy = choose_precipitation(4, 0, 0);
    EXPECT_EQ(rainy.kind, 1);
    EXPECT_NEAR(rainy.level, 0.011f, 1e-6f);
    EXPECT_EQ(wanted_precipitation(choose_precipitation(3, 0, 0)), 0);
}

TEST(Weather, AStormWithoutRainStillThundersFrameAfterFrame) {
    platform::ManualClock clock(50000);
    // The player flies a fighter, out in the weather.
    dynamic_class fighter{};
    fighter.category = 22;
    auto ship = std::make_unique<player_ship>();
    ship->class_record = &fighter;
    player_craft = ship.get();
    weather_reset();
    pte_state.weather = 255;
    pte_state.rain = pte_state.snow = 0;
    draw_weather();  // the first thunder clap is due at once
    weather_state& w = weather();
    EXPECT_EQ(w.precipitation, 0);
    const uint32_t next = w.next_storm_thunder;
    EXPECT_GE(next, 50000u + 15000u);
    clock.advance(31000);
    draw_weather();
    draw_weather();
    EXPECT_GT(w.next_storm_thunder, next);  // the level below 0.01 no longer ends the step
    EXPECT_EQ(w.precipitation, 0);
    pte_state.weather = -1;
    weather_reset();
    player_craft = nullptr;
}

}  // namespace
