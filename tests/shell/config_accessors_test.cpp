#include <gtest/gtest.h>

#include "shell/config/customized_config.h"
#include "tests/support/scratch_dir.h"

namespace {

// The one-line setting accessors read their rows' defaults, later settings,
// and 0 or null where the row is missing.
TEST(ConfigAccessors, ControllerAndWeatherQualityFollowTheirRows) {
    test_support::ScratchDir dir;
    ASSERT_TRUE(g_config.BuildDefaults("game_config.ini"));
    EXPECT_EQ(g_config.GetController(), 2);
    EXPECT_STREQ(weather_quality(), "HIGH");
    g_config.SetInt("Controller", 1);
    g_config.SetString("WeatherQuality", "LOW");
    EXPECT_EQ(g_config.GetController(), 1);
    EXPECT_STREQ(weather_quality(), "LOW");
    g_config.SetInt("Controller", 2);  // the process's configuration goes back to its defaults
    g_config.SetString("WeatherQuality", "HIGH");

    const CustomizedConfig without_rows;
    EXPECT_EQ(without_rows.GetController(), 0);
    EXPECT_EQ(without_rows.GetString("WeatherQuality"), nullptr);
}

}  // namespace
