// World state: destroying a planet, the weather, the time of day and sounds.
#include <cctype>
#include <string>
#include <vector>

#include "audio/game_sound.h"
#include "display/seams.h"
#include "mission/actions/action_common.h"
#include "mission/actions/world_state.h"
#include "mission/mission_file.h"
#include "motion/seams.h"
#include "player/seams.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "world/combat/combat_seams.h"
#include "world/player_ship.h"
#include "world/regions/region_lists.h"
#include "world/timed_events.h"

using namespace script_actions;

int32_t script_weather = 0;
int32_t script_weather_change = 0;
int32_t script_day_offset = 0;
int32_t server_time_of_day = -1;

void script_world_state_reset() {
    script_weather_change = 0;
    script_day_offset = 0;
    server_time_of_day = -1;
}

namespace {

constexpr int16_t kRegionDestroyed = 0x20;
constexpr uint32_t kPlacedDoNotCreate = 0x01;
constexpr uint32_t kPlacedFlag80 = 0x80;
constexpr float kPlanetBlastVolume = 0.9f;
constexpr float kCraterRadius = 10000.0f;
constexpr int kMinutesPerDay = 1440;

// The surface objects go for good: their entries say not to make them again.
void clear_surface_objects(region* r) {
    std::vector<placed_object*> entries;
    for (placed_object* e = r->placed_objects; e; e = e->link) entries.push_back(e);
    for (placed_object* e : entries) {
        dynamic* d = e->object;
        if (!is_live(d)) continue;
        if (placed_object* own = d->group_entry) {
            own->flags = (own->flags | kPlacedDoNotCreate) & ~kPlacedFlag80;
        }
        d->group_entry = nullptr;
        d->vanish();
    }
    // No object of a loaded region may keep a freed entry.
    for (region* lr = loaded_regions; lr; lr = lr->next_loaded)
        for (dynamic* q = lr->objects; q; q = q->next_dynamic())
            for (placed_object* e : entries)
                if (q->group_entry == e) q->group_entry = nullptr;
    for (placed_object* e : entries) delete e;
    r->placed_objects = nullptr;
}

void destroy_planet(dynamic* self, const uint8_t* p) {
    region* r = region_at(s16(p + 1));
    if (!r || !r->surface) return;
    r->flags = static_cast<int16_t>(r->flags | kRegionDestroyed);
    std::string name = region_name(r);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    seam_destroy_planet(name.c_str());
    seam_screen_flash(1);
    sound_play("explode_planet2.wav", nullptr, nullptr, 0.0f, kPlanetBlastVolume, 0.0f);
    std::vector<dynamic*> victims;
    for (dynamic* q = r->objects; q; q = q->next_dynamic()) {
        if (q == self) continue;
        if (q == player_craft && combat_override) continue;
        victims.push_back(q);
    }
    for (dynamic* q : victims) {
        if (q->craft_slot < 0 && q->crew_index < 0) q->vanish();
        else q->destroy(nullptr, 0, "RANDOM Weapon");
    }
    clear_surface_objects(r);
    // The dead go with the region pass's own purge: the script may run in
    // the middle of a walk over this region's objects.
    if (self) seam_add_crater(r, vec3d(self->position.x, self->position.y, 0.0), kCraterRadius);
}

void set_time_of_day(const uint8_t* p) {
    const int hhmm = static_cast<uint16_t>(s16(p + 1));
    const int minutes = hhmm / 100 * 60 + hhmm % 100;
    if (!local_player) {
        server_time_of_day = minutes;
        return;
    }
    if (mp_client || !player_craft) return;
    const region_entry* planet = seam_planet_record(player_craft);
    int local = 0;
    if (!planet || !seam_pte_local_time(player_craft->region, player_craft->position.x, player_craft->position.y,
                                        &local))
        return;
    if (local == minutes) return;
    int delta = minutes - local;
    if (delta < 0) delta += kMinutesPerDay;
    // The local time already runs the offset of an earlier change: the
    // difference moves the clock on from there, within one planet day.
    const uint64_t day = planet->body_value;
    if (day == 0) {
        script_day_offset = 0;
        return;
    }
    const uint64_t ahead = day * uint32_t(delta) / kMinutesPerDay;
    const uint64_t before = uint64_t(uint32_t(script_day_offset)) % day;
    script_day_offset = static_cast<int32_t>((before + ahead) % day);
    // The planet's clock takes the new offset now, not at the next frame: a
    // second change in the same run of the script reads the time this one set.
    if (display_seams().planet_time_of_day) display_seams().planet_time_of_day(static_cast<int>(game_minute_count));
}

void set_sound(const uint8_t* p) {
    const char* name = mission_text(s16(p + 1));
    const int repeats = p[3];
    const int32_t period = s32(p + 4);
    const int volume = p[8];
    bool queued = false;
    if (repeats != 1) {
        const int r = repeats == 0 ? 0 : repeats - 1;
        queued = event_set_sound(name, static_cast<int32_t>(int64_t(sound_queue_clock) + period), &sound_event_queue, static_cast<int16_t>(r),
                                 period, static_cast<int16_t>(volume), s16(p + 9));
    }
    if (!queued) sound_play(name, nullptr, nullptr, 0.0f, static_cast<float>(volume), 0.0f);
}

}  // namespace

bool script_world_action(dynamic* self, const uint8_t* p) {
    switch (p[0]) {
        case 144: destroy_planet(self, p); return true;
        case 138:
            script_weather = p[1] % kWeatherKinds;
            script_weather_change = -1;
            return true;
        case 139: set_time_of_day(p); return true;
        case 140: set_sound(p); return true;
        default: return false;
    }
}
