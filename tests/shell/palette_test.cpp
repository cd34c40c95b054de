#include <gtest/gtest.h>

#include <vector>

#include "shell/palette.h"
#include "shell/seams.h"

namespace {

// One pulsing region and the tactical map, as the world and the map would report them.
struct FakeWorld {
    uint32_t minutes = 0;
    int craft_region = 1;  // 0: no player craft
    int map_region = 0;    // 0: the map holds none
    bool map_view = false;
    int32_t kinds[3] = {0, 2, 2 | 8};
    int32_t periods[3] = {0, 10, 1000};
    bool linked = true;
};
FakeWorld world;

const int kRegions[3] = {0, 1, 2};
int region_index(const void* r) { return static_cast<const int*>(r) - kRegions; }

const palette_pulse_seam kSeam = {
    [] { return world.minutes; },
    []() -> const void* { return world.craft_region ? &kRegions[world.craft_region] : nullptr; },
    []() -> const void* { return world.map_region ? &kRegions[world.map_region] : nullptr; },
    [] { return world.map_view; },
    [](const void* r) { return world.kinds[region_index(r)]; },
    [](const void* r, int32_t* period) {
        *period = world.periods[region_index(r)];
        return world.linked;
    },
};

class Palette : public testing::Test {
protected:
    void SetUp() override {
        world = FakeWorld{};
        set_palette_pulse_seam(&kSeam);
        palette_load(false);
        palette_pulse_level = 0;
    }
    void TearDown() override { set_palette_pulse_seam(nullptr); }
};

}  // namespace

TEST_F(Palette, LoadCopiesTheBaseAndKeepsWhiteOnTop) {
    EXPECT_EQ(palette_live[1], (palette_rgb{0, 0, 42}));
    EXPECT_EQ(palette_live[6], (palette_rgb{42, 21, 0}));
    EXPECT_EQ(palette_live[15], (palette_rgb{63, 63, 63}));
    EXPECT_EQ(palette_live[128], (palette_rgb{7, 12, 13}));
    EXPECT_EQ(palette_live[200], (palette_rgb{0, 0, 0}));
    EXPECT_EQ(palette_live[255], (palette_rgb{63, 63, 63}));
    // Below 192 the entries no fixed colour names are not black: the maps
    // and markers that draw by index show.
    for (int i = 16; i < 192; ++i)
        EXPECT_NE(palette_live[i], (palette_rgb{0, 0, 0})) << i;
    EXPECT_EQ(palette_live[32], (palette_rgb{16, 16, 16}));
    EXPECT_EQ(palette_live[64], (palette_rgb{10, 0, 0}));

    palette_live[7] = {1, 2, 3};
    palette_live[255] = {0, 0, 0};
    palette_load(true);
    EXPECT_EQ(palette_live[7], (palette_rgb{1, 2, 3}));
    EXPECT_EQ(palette_live[255], (palette_rgb{63, 63, 63}));
    palette_load(false);
    EXPECT_EQ(palette_live[7], (palette_rgb{42, 42, 42}));
}

// The colours the HUD and the pages name by index, as they draw them (6-bit
// levels scaled by 4), and the ramps some drawings step through.
TEST_F(Palette, TheColoursTheHudNamesDrawAsNamed) {
    struct Named {
        int index;
        int r, g, b;
        const char* word;
    } named[] = {
        {2, 0, 168, 0, "green"},        {4, 168, 0, 0, "dark red"},      {8, 84, 84, 84, "dark grey"},
        {14, 252, 252, 84, "yellow"},   {40, 96, 96, 96, "dark grey"},   {68, 96, 0, 0, "dark red"},
        {74, 180, 0, 0, "dark red"},    {79, 252, 0, 0, "red"},          {92, 252, 228, 0, "amber"},
        {95, 252, 252, 0, "yellow"},    {96, 0, 84, 0, "dark green"},    {99, 4, 124, 4, "green"},
        {101, 16, 152, 16, "green"},    {105, 24, 40, 56, "navy"},       {111, 64, 88, 144, "steel blue"},
        {127, 252, 208, 180, "pale orange"},
    };
    for (const Named& n : named) {
        const palette_rgb& c = palette_base[n.index];
        EXPECT_EQ((std::vector<int>{c.r * 4, c.g * 4, c.b * 4}), (std::vector<int>{n.r, n.g, n.b}))
            << n.index << " " << n.word;
    }
    // Near black and amber, which no level is given for, are what they say.
    EXPECT_LT(palette_base[20].r + palette_base[20].g + palette_base[20].b, 16);
    EXPECT_EQ(palette_base[90].r, 63);
    EXPECT_GT(palette_base[90].g, 32);
    EXPECT_EQ(palette_base[90].b, 0);
    // The growing box steps 71-94 from red to yellow: green only rises, red stays full.
    for (int i = 80; i <= 94; ++i) {
        EXPECT_EQ(palette_base[i].r, 63) << i;
        EXPECT_GE(palette_base[i].g, palette_base[i - 1].g) << i;
    }
}

TEST_F(Palette, PulseRisesAndFallsOncePerPeriod) {
    std::vector<int> levels;
    for (world.minutes = 0; world.minutes < 20; ++world.minutes) {
        palette_pulse();
        levels.push_back(palette_live[kPulseFirst].b);
    }
    EXPECT_EQ(levels, (std::vector<int>{10, 10, 10, 60, 60, 60, 60, 60, 10, 10,
                                        10, 10, 10, 60, 60, 60, 60, 60, 10, 10}));

    // The ramp runs from (d, d, level) toward (c, level, level).
    world.minutes = 5;
    palette_pulse();
    EXPECT_EQ(palette_live[240], (palette_rgb{45, 45, 60}));
    EXPECT_EQ(palette_live[247], (palette_rgb{54, 52, 60}));
    EXPECT_EQ(palette_live[254], (palette_rgb{63, 60, 60}));
    world.minutes = 0;
    palette_pulse();
    EXPECT_EQ(palette_live[240], (palette_rgb{7, 7, 10}));
    EXPECT_EQ(palette_live[254], (palette_rgb{12, 10, 10}));

    // Nothing is redrawn while the level stays the same.
    palette_live[240] = {1, 1, 1};
    world.minutes = 1;
    palette_pulse();
    EXPECT_EQ(palette_live[240], (palette_rgb{1, 1, 1}));
    palette_pulse_level = 0;  // forces a recomputation
    palette_pulse();
    EXPECT_EQ(palette_live[240], (palette_rgb{7, 7, 10}));
}

TEST_F(Palette, PulseFollowsTheRegionThePlayerSees) {
    struct Case {
        const char* what;
        void (*set)();
        int level;  // 0: the ramp is left alone
    } cases[] = {
        {"craft region", [] {}, 49},
        {"no player craft", [] { world.craft_region = 0; }, 0},
        {"map region, view mode off", [] { world.map_region = 1; }, 0},
        {"map region, view mode on", [] { world.map_region = 1, world.map_view = true; }, 10},
        {"region that does not pulse", [] { world.kinds[2] = 8; }, 0},
        {"no linking entry", [] { world.linked = false; }, 0},
        {"period of 0", [] { world.periods[2] = 0; }, 0},
        {"negative period", [] { world.periods[2] = -5; }, 0},
    };
    for (const Case& c : cases) {
        world = FakeWorld{};
        world.craft_region = 2;  // period 1000
        world.minutes = 721;     // phase 721: level 49
        c.set();
        palette_load(false);
        palette_pulse_level = 0;
        palette_pulse();
        EXPECT_EQ(palette_pulse_level, c.level) << c.what;
        if (c.level == 0) {
            EXPECT_EQ(palette_live[kPulseFirst], palette_base[kPulseFirst]) << c.what;
        }
    }

    set_palette_pulse_seam(nullptr);
    palette_pulse_level = 0;
    palette_pulse();
    EXPECT_EQ(palette_pulse_level, 0);
}
