/*
 * Turns the terrain's weather intensity into what the player sees and hears on a planet: a rain or
 * snow effect, the rain and wind loops, and thunder with lightning bolts. draw_weather works in a
 * fixed order: planet thunder, a requested row, the row read back from the terrain, the effect,
 * then the sounds. The state sits in the single object behind weather(), which owns the effect.
 * precipitation_show hides the effect but keeps it, while weather_reset deletes it and forgets the
 * row.
 */
#include "scene/visuals/weather.h"

#include <cstring>

#include "audio/game_sound.h"
#include "scene/effects/effects_manager.h"
#include "scene/effects/fast_effects.h"
#include "scene/effects/particle_bursts.h"
#include "scene/effects/particles/beam_kinds.h"
#include "scene/effects/particles/particle_manager.h"
#include "engine/gfx/gfx.h"
#include "scene/terrain/clock_weather.h"
#include "scene/terrain/pte_state.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "shell/config/customized_config.h"
#include "world/class_db.h"
#include "world/player_ship.h"
#include "world/random.h"

// Thresholds must rise from row to row, because weather_row_for keeps the last match, and the
// first must stay 0 so that an intensity of 0 has a row.
const weather_table_row kWeatherTable[kWeatherRows] = {
    {"boiling", 0, 0, 0, 0, 0, 0},       {"hot", 80, 0, 0, 0, 0, 0},        {"normal", 128, 0, 0.9f, 0, 0, 0},
    {"overcast", 150, 0, 1.0f, 0, 0, 0}, {"rain", 160, 60, 0.95f, 0.9f, 0, 0}, {"snow", 200, -100, 0.9f, 0, 0, 0},
    {"storm", 255, 100, 1.0f, 1.0f, 15, 30}};

int weather_row_for(int intensity) {
    int row = 0;
    // An intensity of 170 passes 0, 80, 128, 150 and 160 but not 200, so it gives row 4, rain.
    for (int i = 0; i < kWeatherRows; ++i)
        if (kWeatherTable[i].threshold <= intensity) row = i;
    return row;
}

void precipitation_counts(const char* q, int* rain, int* snow) {
    struct entry {
        const char* name;
        int rain, snow;
    };
    // A null or unknown quality keeps the defaults set below, 6000 rain and 4000 snow, a pair that
    // matches no row here.
    static const entry kTable[] = {{"ULTRA", 6000, 8000}, {"HIGH", 4500, 4000}, {"MEDIUM", 3000, 2000},
                                   {"LOW", 1500, 1000}};
    *rain = 6000, *snow = 4000;
    if (!q) return;
    for (const entry& e : kTable)
        if (platform::iequals(q, e.name)) *rain = e.rain, *snow = e.snow;
}

weather_state& weather() {
    static weather_state state;
    return state;
}

precipitation_choice choose_precipitation(int row, int rain, int snow) {
    // Equal levels count as snow, harmless at 0 and 0 because the level is then 0 too.
    precipitation_choice c{rain > snow ? 1 : 2, float(rain > snow ? rain : snow)};
    const char* name = row >= 0 && row < kWeatherRows ? kWeatherTable[row].name : "";
    // The added 1.1 keeps a rain or snow row above the 0.01 cut of wanted_precipitation: a terrain
    // level of 0 gives 0.011, so the effect still exists.
    if (platform::iequals(name, "rain")) c = {1, float(rain) + 1.1f};
    else if (platform::iequals(name, "snow")) c = {2, float(snow) + 1.1f};
    c.level *= 0.01f;
    return c;
}

namespace {

constexpr float kFirstChangeHold = 3600.0f;  // game seconds

bool player_exposed(float* factor) {
    *factor = 0.9f;
    if (!player_craft) return false;
    if (player_craft->is_on_foot) {
        *factor = 1.0f;
        return true;
    }
    const int16_t c = player_craft->class_record ? player_craft->class_record->category : 0;
    for (int exposed : {14, 17, 18, 19, 20, 22, 27, 28, 33})
        if (c == exposed) return true;
    return false;
}

void thunder(uint32_t* next, int min_s, int max_s, uint32_t now) {
    // The signed difference keeps the comparison right when the millisecond clock wraps.
    if (int32_t(now - *next) < 0) return;
    sound_play("thunder_heavy.wav", nullptr, nullptr, 0.0f, 1.0f, 1.0f);
    const int span = max_s - min_s;
    *next = now + uint32_t((span > 0 ? game::rand() % (span + 1) : 0) + min_s) * 1000u;
    // Three claps in four bring a bolt.
    if (game::rand() % 4 < 3) weather_lightning_bolt();
}

// The surface pass leaves the camera matrix as the view transform; the
// field takes it without its translation, so it falls round the eye.
void capture_camera_rotation(kvFastEffects* e) {
    e->CaptureWorldView();
    e->worldView.ClearTranslation();
}

void remove_effect(weather_state& w) {
    if (!w.effect) return;
    // The manager must let go of the effect before it is deleted.
    kvEffectsManager::Instance().RemoveFastEffect(w.effect);
    delete w.effect;
    w.effect = nullptr;
}

}  // namespace

void weather_lightning_bolt() {
    if (!player_craft || !player_craft->model) return;
    LightningParams p;
    p.halfWidth = 15.0f;
    p.lifeTime = 0.1f;
    p.segmentMin *= 10.0f;
    p.segmentMax *= 10.0f;
    const kvVector offset(rand_float(400.0f) - 200.0f, 1000.0f, rand_float(1500.0f) + 500.0f);
    auto* bolt = new kvLightning(offset, &p, kBlendAddAlpha, "lightning.tga", 19);
    bolt->anchor.AttachToModel(player_craft->model);
    kvParticleManager::Instance().Add(bolt);
}

void draw_weather() {
    weather_state& w = weather();
    const uint32_t now = platform::now_ms();
    if (!w.clocks_started) {
        // Both clocks start as due, so the first exposed frame that qualifies thunders at once.
        w.next_planet_thunder = w.next_storm_thunder = now;
        w.clocks_started = true;
    }
    float factor = 0.9f;
    const bool exposed = player_exposed(&factor);
    const planet_def* planet = pte_state.current_planet;
    if (planet && planet->gaseous && exposed) thunder(&w.next_planet_thunder, 10, 30, now);

    // A row set from outside becomes an intensity here; the row itself is then read back from the
    // terrain below, which keeps it a valid table index.
    if (w.row_wanted != w.row && w.row_wanted >= 0 && w.row_wanted < kWeatherRows) {
        pte2SetWeather(kWeatherTable[w.row_wanted].threshold);
        // The first change after a reset holds for an hour of game time
        // before the terrain's drift moves the weather on.
        if (w.row == -1) pte_state.drift_hold = kFirstChangeHold;
    }
    w.row = w.row_wanted = weather_row_for(pte_state.weather < 0 ? 0 : pte_state.weather);

    const precipitation_choice choice = choose_precipitation(w.row, pte_state.rain, pte_state.snow);
    // Only a change of the wanted kind replaces the effect: a level below 0.01
    // leaves no effect and no longer stops the sounds and thunder below.
    const int wanted = wanted_precipitation(choice);
    if (wanted != w.precipitation) {
        w.precipitation = wanted;
        remove_effect(w);
        if (wanted != 0 && g_gfx && g_gfx->Is3D()) {
            int rain = 0, snow = 0;
            // The quality is read only when an effect is made, so a new setting waits for the next
            // change of kind.
            precipitation_counts(weather_quality(), &rain, &snow);
            kvFastEffects* e = wanted == 1 ? static_cast<kvFastEffects*>(new kvFastWeatherFXRain(rain, 0))
                                           : static_cast<kvFastEffects*>(new kvFastWeatherFX(snow, 0));
            kvEffectsManager::Instance().AddFastEffect(e);
            e->Show();
            capture_camera_rotation(e);
            e->Update(0.0f);
            w.effect = e;
        }
    }
    if (w.effect) {
        // Repeated each frame, since precipitation_show may have hidden the effect and the camera
        // may have turned.
        w.effect->Show();
        capture_camera_rotation(w.effect);
    }
    const weather_table_row& row = kWeatherTable[w.row];
    sound_rain(exposed ? row.rain_volume * factor : 0.0f);
    sound_wind(exposed ? row.wind_volume * factor : 0.0f);
    if (row.thunder_min_s > 0 && exposed) thunder(&w.next_storm_thunder, row.thunder_min_s, row.thunder_max_s, now);
}

void precipitation_show(bool on) {
    if (kvFastEffects* e = weather().effect) {
        if (on) e->Show();
        else e->Hide();
    }
}

void weather_loops_stop() {
    sound_rain(0.0f);
    sound_wind(0.0f);
}

void weather_reset() {
    weather_state& w = weather();
    remove_effect(w);
    // A row of -1 earns the long hold only if row_wanted is set before the next draw_weather,
    // which replaces both values.
    w.row = w.row_wanted = -1;
    w.precipitation = 0;
}
