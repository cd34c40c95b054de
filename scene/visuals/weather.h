// Weather on a planet surface: the terrain engine's weather intensity picks
// a row of the weather table; rain or snow fall round the camera as a fast
// particle effect, the rain and wind loops follow the row, and gaseous
// planets and storm rows thunder with lightning bolts.
#pragma once
#include <cstdint>

class kvFastEffects;

struct weather_table_row {
    const char* name;
    uint8_t threshold;
    float temperature_shift, wind_volume, rain_volume;
    int32_t thunder_min_s, thunder_max_s;
};
inline constexpr int kWeatherRows = 7;
extern const weather_table_row kWeatherTable[kWeatherRows];

// The last row whose threshold is at or below the intensity.
int weather_row_for(int intensity);
// The rain and snow counts for a "WeatherQuality" value.
void precipitation_counts(const char* quality, int* rain, int* snow);

struct weather_state {
    int row = -1, row_wanted = -1;
    int precipitation = 0;  // 0 none, 1 rain, 2 snow: the kind whose effect exists
    kvFastEffects* effect = nullptr;
    uint32_t next_planet_thunder = 0, next_storm_thunder = 0;
    bool clocks_started = false;
};
weather_state& weather();

// Kind (1 rain, 2 snow) and level (0-2.6) of precipitation for a row and the
// terrain's rain and snow levels.
struct precipitation_choice {
    int kind;
    float level;
};
precipitation_choice choose_precipitation(int row, int rain, int snow);

// The effect's kind this frame: the chosen kind, or 0 when its level is below 0.01.
inline int wanted_precipitation(const precipitation_choice& c) { return c.level < 0.01f ? 0 : c.kind; }

// The weather step of a frame on a planet surface.
void draw_weather();
// Space: the effect switched off or on, and the loops stopped.
void precipitation_show(bool on);
void weather_loops_stop();
// A scenario reset: row -1, no effect.
void weather_reset();
// A lightning bolt over the player (a thunder clap's).
void weather_lightning_bolt();
