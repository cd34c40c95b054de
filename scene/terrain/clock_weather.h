// The planet clock, the light of the surface (local time, darkness, the
// climate at the viewer's latitude) and the weather with its slow drift.
#pragma once
#include <cstdint>

void pte2SetTimeOfDay(int t);
// Minute of a 1440-minute day, scaled to the planet's day.
void pte2SetTimeOfDayMinutes(int minute);
int pte2GetTimeOfDay();
// Weather intensity 0-255: rain, snow, weather colour and cloud from the
// weather rows on either side of it.
void pte2SetWeather(int intensity);
// Once per frame; the full update runs every 60th frame or after a rebuild.
void pte2UpdateLight();
void pte2UpdateWeatherDrift();
// Scale, water and texture heights for every latitude band (at site load).
void pte2BuildClimateTables();
// Tint, weather range and texture height count at `latitude_band`.
void pte2BlendClimate();
void pte2PackColour(int red, int green, int blue, int alpha);
