// The explosion step: a destroyed object's break-up runs frame by frame, its
// explosion effect and debris come at the end of the break-up, a wreck site
// waits to respawn with a damage texture, and a dead person plays its death.
#include <cstdio>

#include "audio/game_sound.h"
#include "world/combat/combat_common.h"
#include "world/combat/combat_seams.h"
#include "world/random.h"
#include "world/regions/region_lists.h"

using namespace combat;

namespace {
constexpr int kDecalCount = 4;
bool decal_loaded[kDecalCount] = {};

void person_dying(dynamic& o) {
    if (o.status > 0 || !o.item_mgr) return;
    if (seam_gear_anim_locked(o.item_mgr)) {
        o.status = 0;
        o.burn_out_effect();
    } else if (!seam_gear_is_dying(o.item_mgr)) {
        seam_gear_start_death(o.item_mgr);
        char sound[32];
        std::snprintf(sound, sizeof sound, "player_death%d.wav", game::rand() % 3 + 1);
        sound_play(sound, nullptr, &o, 0.0f, 1.0f, 0.0f);
    }
}

void end_of_break_up(dynamic& o) {
    const dynamic_class& c = *o.class_record;
    if (c.category == 29) {
        o.smoke_grenade_cloud();
    } else if (c.category == 39) {
        seam_explosion_flash(6000.0f);
    } else {
        if (const char* file = c.explosion_file()) seam_explosion_effect(&o, file, on_surface(&o));
        o.create_blast();
    }
    if (c.is_wreck_site()) {
        // The wreck waits as long as the region's purge would make it wait.
        o.respawn_timer = wreck_time_ms(c.respawn_time);
        o.damage_decal();
    }
}
}  // namespace

void dynamic::explosion_step(int32_t frame_ms) {
    if (status == kStatusActive || status == kStatusGone || status == kStatusHidden) return;
    if (class_record->is_person()) {
        person_dying(*this);
        if (status == kStatusActive) status = -127;
        return;
    }
    const int32_t advance = 10 * frame_ms;
    const int32_t t0 = seam_break_up_clock(this).time;
    seam_break_up_advance(this, advance, !class_record->is_wreck_site());
    const break_up_clock clock = seam_break_up_clock(this);
    int32_t t1 = clock.time;
    const bool ended = t1 >= clock.end && t0 < clock.end;
    if (ended || t1 == t0) {
        if (t1 == t0) {
            t1 = t0 + advance;
            seam_break_up_set_time(this, t1);
        }
        end_of_break_up(*this);
    }
    // Negative while the break-up runs, then counting up to gone; a long
    // frame must not carry the count past gone (the byte would wrap round).
    int32_t s = (t1 - clock.start) / 1000;
    if (s >= kStatusGone) s = kStatusGone;
    if (s <= -128) s = -127;
    status = static_cast<int8_t>(s);
}

void dynamic::damage_decal() {
    if (model && !class_record->is_wreck_site() && seam_break_up_clock(this).time != 0) seam_model_reset_motion(this);
    const int32_t index = decal_index();
    if (index >= 0 && index < kDecalCount && decal_loaded[index]) return;
    const int k = index >= 0 && index < kDecalCount ? index : game::rand() % kDecalCount;
    if (!decal_loaded[k]) decal_loaded[k] = seam_load_damage_decal(k);
    decal_index() = k;
    if (mp_id == 0) mp_id = seam_mp_id_assign(this);
}
