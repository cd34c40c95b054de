#include <algorithm>
#include <string>

#include "scene/terrain/clock_weather.h"
#include "scene/terrain/site_load.h"
#include "tests/scene/terrain/terrain_fixture.h"

namespace {

class ClockWeather : public TerrainTest {
protected:
    void SetUp() override {
        TerrainTest::SetUp();
        load();
        pte2LoadSite("TERRA", 1);  // a 1000-unit day; the viewer at the planet's x middle
    }
    // A light update that does its full work.
    void full_light_update() {
        pte_state.rebuild_request = 1;
        pte2UpdateLight();
    }
};

TEST_F(ClockWeather, TheClockScalesToThePlanetsDay) {
    pte2SetTimeOfDayMinutes(720);
    EXPECT_EQ(pte2GetTimeOfDay(), 500);
    pte2SetTimeOfDayMinutes(0);
    EXPECT_EQ(pte2GetTimeOfDay(), 0);
    pte2SetTimeOfDay(1000);  // the wrap is strict: the day's length stays
    EXPECT_EQ(pte2GetTimeOfDay(), 1000);
    full_light_update();
    EXPECT_EQ(pte2GetTimeOfDay(), 0);
    pte2SetTimeOfDay(-100);
    EXPECT_EQ(pte2GetTimeOfDay(), 900);
}

TEST_F(ClockWeather, DarknessFollowsTheDayCurveAtTheLocalTime) {
    full_light_update();
    EXPECT_EQ(pte_state.local_time, 0);
    EXPECT_EQ(pte_state.darkness, 255);
    pte2SetTimeOfDay(500);
    pte2UpdateLight();  // a changed clock makes the next update a full one
    EXPECT_EQ(pte_state.darkness, 40);
    // A quarter of the planet further east is a quarter day later.
    pte_state.origin_x += pte_state.planet_width / 4.0;
    full_light_update();
    EXPECT_EQ(pte_state.local_time, 750);
    EXPECT_EQ(pte_state.darkness, 80);
}

TEST_F(ClockWeather, WeatherInterpolatesBetweenItsRows) {
    EXPECT_EQ(pte_state.weather, 128);
    EXPECT_EQ(pte_state.rain, 100);
    pte2SetWeather(64);  // rows at 0 and 128: their average
    EXPECT_EQ(pte_state.weather, 64);
    EXPECT_EQ(pte_state.rain, 50);
    EXPECT_EQ(pte_state.weather_cloud, 20);
    EXPECT_EQ(pte_state.weather_tint[0], 10);
    pte2SetWeather(400);
    EXPECT_EQ(pte_state.weather, 255);
    EXPECT_EQ(pte_state.snow, 50);
}

TEST_F(ClockWeather, WeatherBelowTheFirstRowTakesThatRow) {
    test_support::terrain_files files = test_support::basic_terrain_files();
    for (std::string& line : files.types)
        if (line.rfind("clear ", 0) == 0) line = "haze 100 0 30 40 41 42 20 10 0 0 0";
    load(files);
    pte2LoadSite("TERRA", 1);
    for (const int w : {0, 20, 99, 100}) {
        SCOPED_TRACE(w);
        pte2SetWeather(w);
        EXPECT_EQ(pte_state.rain, 20);
        EXPECT_EQ(pte_state.snow, 10);
        EXPECT_EQ(pte_state.weather_cloud, 30);
        EXPECT_EQ(pte_state.weather_tint[0], 40);
        EXPECT_EQ(pte_state.weather_tint[2], 42);
    }
}

TEST_F(ClockWeather, OddTablesAndADayOfNoLengthDoNotBreakTheUpdate) {
    pte_state.day_length = 0;
    pte2SetTimeOfDay(5);
    full_light_update();
    EXPECT_GE(pte_state.local_time, 0);
    EXPECT_LT(pte_state.local_time, 1440);

    pte_state.weather_rows.resize(1);
    pte2SetWeather(200);
    EXPECT_EQ(pte_state.rain, 0);
    pte_state.weather_rows.clear();
    pte2SetWeather(10);
    EXPECT_EQ(pte_state.weather, 10);
}

TEST_F(ClockWeather, TheClimateAtTheViewerTintsTheLight) {
    full_light_update();
    EXPECT_EQ(pte_state.climate_tint[1], 110);
    EXPECT_EQ(pte_state.climate_weather_low, 100);
    EXPECT_EQ(pte_state.climate_weather_high, 140);
    EXPECT_EQ(pte_state.latitude_band, 255);
    // Noon: (tint + climate tint) / 2 - darkness + weather colour - 200 per channel.
    pte_state.drift_enabled = false;
    pte_state.rebuild_request = 0;
    pte_state.tint[0] = pte_state.tint[1] = pte_state.tint[2] = 255;
    pte_state.climate_tint[0] = 255;
    pte_state.climate_tint[1] = 235;
    pte_state.climate_tint[2] = 215;
    pte2SetTimeOfDay(500);
    pte2SetWeather(255);  // weather colour 60
    pte2UpdateLight();
    EXPECT_EQ(pte_state.light_colour, 0xFF000000u | 75u << 16 | 65u << 8 | 55u);
}

// Two climates with ground between them and beyond them: between, the two
// blend by distance; outside both, the nearer one holds (a blend carried past
// either end gave weather values outside 0 to 255).
TEST_F(ClockWeather, OutsideEveryClimateTheNearerOneHolds) {
    test_support::terrain_files f = test_support::basic_terrain_files();
    *std::find(f.types.begin(), f.types.end(), std::string("range 0 255")) = "range 40 80";
    const auto end = std::find(f.types.begin(), f.types.end(), std::string("[endclimate]"));
    f.types.insert(end + 1, {"[climate]", "name cold", "range 120 160", "tint 200 10 60", "weather 0 40", "[endclimate]"});
    load(f);
    pte2LoadSite("TERRA", 1);
    const struct {
        int band;
        int weather_low, weather_high, green;
    } rows[] = {{10, 100, 140, 110}, {60, 100, 140, 110}, {100, 50, 90, 60}, {140, 0, 40, 10}, {200, 0, 40, 10}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.band);
        pte_state.latitude_band = row.band;
        pte2BlendClimate();
        EXPECT_EQ(pte_state.climate_weather_low, row.weather_low);
        EXPECT_EQ(pte_state.climate_weather_high, row.weather_high);
        EXPECT_EQ(pte_state.climate_tint[1], row.green);
    }
}

}  // namespace
