/*
 * Turns the planet's time, the viewer's position and a drifting weather intensity into one packed
 * light colour. pte2UpdateLight drives it: it counts calls and on a full update runs the drift,
 * which passes a new intensity to pte2SetWeather, then derives latitude band, local time and
 * darkness, blends the climate if needed and packs the colour. The steps pass results to each
 * other through pte_state, so their order matters. pte2BuildClimateTables stands apart and
 * prepares per-band values for the whole planet type.
 */
#include "scene/terrain/clock_weather.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "scene/terrain/pte_state.h"
#include "world/random.h"

namespace {

// Darkness every 180 minutes of a 1440-minute day, midnight to midnight.
constexpr int kDayCurve[9] = {255, 200, 80, 60, 40, 60, 80, 200, 255};
// The counter compared with this counts up, despite its name; setting it to this value makes the
// next pte2UpdateLight a full update.
constexpr int kFullUpdateFrames = 60;

// The day's length as a divisor: a planet always has one, but the engine
// must not divide by zero before its first site.
int day_units() { return pte_state.day_length > 0 ? pte_state.day_length : 1440; }

bool gaseous_type() { return pte_state.current_type && pte_state.current_type->gaseous; }

// Shifts by at most one day, so callers must stay within a day of the valid range. A time equal to
// the day's length is left alone here and becomes 0 in pte2UpdateLight.
void wrap_time_once() {
    const int day = day_units();
    if (pte_state.time_of_day > day) pte_state.time_of_day -= day;
    if (pte_state.time_of_day < 0) pte_state.time_of_day += day;
}

// The first climate whose range holds the band, or none.
const climate_record* climate_holding(const planet_type& t, int band) {
    for (int j = 0; j < t.climate_count; ++j)
        if (t.climates[j].range_low <= band && band <= t.climates[j].range_high) return &t.climates[j];
    return nullptr;
}

}  // namespace

void pte2SetTimeOfDay(int t) {
    const int before = pte_state.time_of_day;
    pte_state.time_of_day = t;
    wrap_time_once();
    // An unchanged time leaves the counter alone, so repeated calls with the same value do not
    // force full updates.
    if (pte_state.time_of_day != before) pte_state.light_refresh_countdown = kFullUpdateFrames;
}

void pte2SetTimeOfDayMinutes(int minute) {
    // The product is taken in 64 bits because minute times day length can exceed an int. Minute
    // 720 of a 2000-unit day gives 1000.
    pte_state.time_of_day = static_cast<int>(static_cast<int64_t>(minute) * pte_state.day_length / 1440);
    wrap_time_once();
}

int pte2GetTimeOfDay() { return pte_state.time_of_day; }

void pte2SetWeather(int intensity) {
    pte_state_t& s = pte_state;
    if (intensity == s.weather) return;
    // The stored intensity stays as it was here; only rain and snow are cleared.
    if (gaseous_type()) {
        s.rain = 0;
        s.snow = 0;
        return;
    }
    const int w = std::clamp(intensity, 0, 255);
    s.weather = w;
    const std::vector<weather_row>& rows = s.weather_rows;
    if (rows.empty()) return;
    // With rows in ascending order this finds the last one strictly below w. When w equals a row's
    // level that row becomes the upper one and f is 0, so its values are taken exactly.
    size_t lower = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].level < w) lower = i;
    // Past the last row, or rows without distinct levels: the row stands alone.
    const size_t upper = std::min(lower + 1, rows.size() - 1);
    const weather_row& lo = rows[lower];
    const weather_row& up = rows[upper];
    // Below the first row (or between rows out of order) the blend stays
    // within the table: beyond it the values leave the byte range.
    const float f = up.level != lo.level
                        ? std::clamp(static_cast<float>(up.level - w) / static_cast<float>(up.level - lo.level), 0.0f, 1.0f)
                        : 1.0f;
    // f is the share of the lower row. Between levels 0 and 100, w = 25 gives f = 0.75, so rain of
    // 0 and 200 mixes to 50.
    auto mix = [f](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::trunc(a * f + b * (1.0f - f))); };
    s.rain = mix(lo.rain, up.rain);
    s.snow = mix(lo.snow, up.snow);
    s.weather_cloud = mix(lo.cloud, up.cloud);
    s.weather_tint[0] = mix(lo.red, up.red);
    s.weather_tint[1] = mix(lo.green, up.green);
    s.weather_tint[2] = mix(lo.blue, up.blue);
}

void pte2UpdateWeatherDrift() {
    pte_state_t& s = pte_state;
    if (!s.drift_enabled) return;
    const int clock = s.frame_time;
    // A new target is drawn only once the old one is reached. The test for unequal limits also
    // keeps the modulus below from being zero; limits 40 and 100 give targets from 40 to 99 for a
    // non-negative random number.
    if (static_cast<int>(s.drift_value) == s.drift_target && s.climate_weather_high != s.climate_weather_low) {
        const int low = s.climate_weather_low, high = s.climate_weather_high;
        s.drift_target = std::clamp(low + game::rand() % std::abs(high - low), std::min(low, high), std::max(low, high));
        s.drift_value = static_cast<float>(s.weather);
    }
    // The first call has no earlier clock to measure from, so it moves nothing.
    const float elapsed = s.last_clock_known ? static_cast<float>(clock - s.last_clock) / 1000.0f : 0.0f;
    float step = (s.drift_value < static_cast<float>(s.drift_target) ? s.drift_rate : -s.drift_rate) * elapsed;
    // While the hold lasts the value stands still. The hold loses 60 per 1000 clock units, the
    // same span in which the value otherwise moves by drift_rate.
    if (s.drift_hold > 0) {
        if (s.last_clock_known) s.drift_hold -= static_cast<float>(clock - s.last_clock) * 60.0f / 1000.0f;
        step = 0;
    } else {
        s.drift_hold = 0;
    }
    s.last_clock = clock;
    s.last_clock_known = true;
    s.drift_value += step;
    const float rate = s.drift_rate != 0 ? s.drift_rate : 1.0f;
    // Remaining hold plus remaining travel, both in spans of 1000 clock units: hold 120, value 50,
    // target 80 and rate 2 give 2 + 15 = 17. A zero rate is replaced by 1 to avoid dividing by
    // zero.
    s.forecast = static_cast<int>(std::trunc(std::trunc(s.drift_hold / 60.0f) +
                                             std::abs(std::trunc(s.drift_value - static_cast<float>(s.drift_target))) / rate));
    // A step past the target is pulled back onto it; otherwise the value could swing around the
    // target without the test above seeing it reached.
    if ((step < 0 && s.drift_value < static_cast<float>(s.drift_target)) ||
        (step > 0 && s.drift_value > static_cast<float>(s.drift_target)))
        s.drift_value = static_cast<float>(s.drift_target);
    pte2SetWeather(static_cast<int>(s.drift_value));
}

// Climates are tried in order without stopping, so where ranges overlap the later one's values
// stay in the row.
void pte2BuildClimateTables() {
    pte_state_t& s = pte_state;
    const planet_type* t = s.current_type;
    if (!t) return;
    for (int i = 0; i < 256; ++i) {
        climate_table_row& row = s.climate_tables[i];
        for (int j = 0; j < t->climate_count; ++j) {
            const climate_record& c = t->climates[j];
            const int count = std::min(c.texture_height_count, kMaxTextureHeights);
            if (c.range_low <= i && i <= c.range_high) {
                row.scale = c.scale;
                row.water = c.water;
                for (int k = 0; k < count; ++k) row.texture_heights[k] = c.texture_heights[k];
                s.texture_height_count = count;
            } else if (j + 1 < t->climate_count && c.range_high < i && i <= t->climates[j + 1].range_low) {
                // The branch condition puts range_high below i and i at or below the next
                // range_low, so the divisor is positive. With a gap from 100 to 120, band 105
                // gives f = 0.75, three quarters of the lower climate.
                const climate_record& n = t->climates[j + 1];
                const float f = static_cast<float>(n.range_low - i) / static_cast<float>(n.range_low - c.range_high);
                row.scale = c.scale * f + n.scale * (1 - f);
                row.water = c.water * f + n.water * (1 - f);
                for (int k = 0; k < count; ++k)
                    row.texture_heights[k] =
                        static_cast<int>(std::trunc(c.texture_heights[k] * f + n.texture_heights[k] * (1 - f)));
            }
        }
    }
}

// A climate that holds the band is used whole; a band between two climates gets a mix weighted by
// its distance to each.
void pte2BlendClimate() {
    pte_state_t& s = pte_state;
    const planet_type* t = s.current_type;
    if (!t || t->climate_count == 0) return;
    const int band = s.latitude_band;
    if (const climate_record* c = climate_holding(*t, band)) {
        for (int i = 0; i < 3; ++i) s.climate_tint[i] = c->tint[i];
        s.climate_weather_low = c->weather_low;
        s.climate_weather_high = c->weather_high;
        s.texture_height_count = std::min(c->texture_height_count, kMaxTextureHeights);
        // This points into the planet type's own record, so it must be reset before that type is
        // freed.
        s.climate_tree_sets = &c->tree_sets;
        return;
    }
    int lower = 0;
    for (int j = 0; j < t->climate_count; ++j)
        if (t->climates[j].range_high < band) lower = j;
    const climate_record& lo = t->climates[lower];
    // Past the last climate there is no pair: the last one stands alone.
    const climate_record& up = t->climates[std::min(lower + 1, t->climate_count - 1)];
    // A band outside the pair (before the first climate, or among climates
    // out of order) takes the nearer one: carried past either end the blend
    // left 0 to 255 and the weather's bytes.
    const float f = up.range_low != lo.range_high
                        ? std::clamp(static_cast<float>(up.range_low - band) / static_cast<float>(up.range_low - lo.range_high),
                                     0.0f, 1.0f)
                        : 1.0f;
    // Between range ends 100 and 140, band 110 gives f = 0.75, so tints 200 and 100 mix to 175.
    for (int i = 0; i < 3; ++i) s.climate_tint[i] = static_cast<int>(std::trunc(lo.tint[i] * f + up.tint[i] * (1 - f)));
    s.climate_weather_low = static_cast<uint8_t>(std::trunc(lo.weather_low * f + up.weather_low * (1 - f)));
    s.climate_weather_high = static_cast<uint8_t>(std::trunc(lo.weather_high * f + up.weather_high * (1 - f)));
    // Counts and tree sets cannot be mixed, so the lower climate supplies them.
    s.texture_height_count = std::min(lo.texture_height_count, kMaxTextureHeights);
    s.climate_tree_sets = &lo.tree_sets;
}

// Each channel must lie in 0 to 255, or its bits spill into the neighbouring channel;
// pte2UpdateLight clamps before calling.
void pte2PackColour(int red, int green, int blue, int alpha) {
    pte_state.light_colour = static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(red) << 16 |
                             static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue);
}

void pte2UpdateLight() {
    pte_state_t& s = pte_state;
    if (++s.light_refresh_countdown < kFullUpdateFrames && !s.rebuild_request && !s.rebuild_pending) return;
    s.light_refresh_countdown = 0;
    // Runs before the climate blend below, so a new drift target uses the weather range left by an
    // earlier blend, while the weather tint it sets already counts in this update's colour.
    pte2UpdateWeatherDrift();

    const double width = s.planet_width > 0 ? s.planet_width : double{kMzoneUnits};
    // The band rises from 0 at one edge to 255 in the middle and falls again: three quarters of
    // the way across gives 382, folded to 510 - 382 = 128.
    s.latitude_band = static_cast<int>(std::trunc(s.origin_z / width * 510.0));
    if (s.latitude_band >= 255) s.latitude_band = 510 - s.latitude_band;
    s.latitude_band = std::clamp(s.latitude_band, 0, 255);

    const int day = day_units();
    if (s.time_of_day >= day) s.time_of_day -= day;
    else if (s.time_of_day < 0) s.time_of_day += day;
    // The middle of the planet's width keeps time_of_day itself. Three quarters across, a
    // 1440-unit day is 360 ahead, so 1200 becomes 1560 and wraps to 120.
    s.local_time = static_cast<int>(std::trunc((s.origin_x - width / 2) / width * day)) + s.time_of_day;
    s.local_time %= day;
    // The remainder keeps the sign of a negative time, so one day is added to bring it into range.
    if (s.local_time < 0) s.local_time += day;

    const int minute = static_cast<int>(static_cast<int64_t>(s.local_time) * 1440 / day);
    // Index 7 is the highest allowed because the next line also reads entry i + 1. Minute 270
    // gives i = 1 and f = 0.5, halfway from 200 to 80: darkness 140.
    const int i = std::clamp(minute / 180, 0, 7);
    const float f = static_cast<float>(minute % 180) / 180.0f;
    s.darkness = static_cast<int>(std::trunc(kDayCurve[i] + (kDayCurve[i + 1] - kDayCurve[i]) * f));

    // This also defeats the early return below, so a change of local time alone is enough to
    // recompute the colour.
    if (s.local_time != s.last_local_time) s.rebuild_pending = 1;
    s.last_local_time = s.local_time;

    if (s.darkness == s.last_darkness && s.latitude_band == s.last_latitude_band && !s.rebuild_request &&
        !s.rebuild_pending)
        return;
    if (s.has_climates && (s.latitude_band != s.last_latitude_band || s.rebuild_request)) pte2BlendClimate();

    int light[3];
    const bool gas_lit = gaseous_type() || (s.current_planet && s.current_planet->gaseous);
    for (int c = 0; c < 3; ++c) {
        const int m = (s.tint[c] + s.climate_tint[c]) / 2;
        // A weather tint of 200 is neutral. Tints 200 and 100 average 150; darkness 40 and weather
        // tint 220 then give 130. Gas planets skip both darkness and weather.
        light[c] = std::clamp(gas_lit ? m : m - s.darkness + s.weather_tint[c] - 200, 0, 255);
    }
    pte2PackColour(light[0], light[1], light[2], 255);
    s.last_darkness = s.darkness;
    s.last_latitude_band = s.latitude_band;
}
