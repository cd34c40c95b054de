// World state the mission scripts set: the weather the weather drawing
// applies, the time of day's offset the terrain adds to the game clock, and
// a dedicated server's time of day for its clients.
#pragma once
#include <cstdint>

inline constexpr int kWeatherKinds = 7;
extern int32_t script_weather;         // 0-6
extern int32_t script_weather_change;  // -1: the new weather is to be applied
// Game minutes added to the game clock when a planet's time of day is set.
extern int32_t script_day_offset;
// Minutes of the day a dedicated server sends its clients (-1 none).
extern int32_t server_time_of_day;

// Back to no offset, no change and no server time (each mission load).
void script_world_state_reset();
