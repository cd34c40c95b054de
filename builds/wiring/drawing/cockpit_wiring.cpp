#include "builds/wiring/drawing/cockpit_wiring.h"

#include <algorithm>

#include "builds/hook_chain.h"
#include "display/cockpit/cockpit_model.h"
#include "display/cockpit/cockpit_view.h"
#include "display/cockpit/screen_flash.h"
#include "display/hud/instruments/hud_craft.h"
#include "display/pages/mfd_pages.h"
#include "display/seams.h"
#include "engine/gfx/seams.h"
#include "scene/terrain/bridge/surface_names.h"
#include "scene/terrain/pte_state.h"
#include "mission/mission_phases.h"
#include "motion/transit/transit_moves_seams.h"
#include "player/craft_ops/personnel_scanner.h"
#include "player/player_state.h"
#include "player/texts/info_texts.h"
#include "keys/foot_keys.h"
#include "keys/keys_common.h"
#include "shell/seams.h"
#include "world/combat/combat_seams.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"

namespace {

int fighter_system_integrity(int system) {
    const player_ship* craft = player_craft;
    const player_state* p = g_player_state;
    if (!p || !craft || !craft->is_fighter || system < 0 || system >= kFighterSystems) return 100;
    const int bay = craft->craft_slot - 1;
    if (bay < 0 || bay >= kBayCraft) return 100;
    return p->fc[bay].systems[system].integrity;
}

bool campaign(campaign_view* out) {
    if (acm.current < 0 || acm.current >= int(acm.records.size())) return false;
    const acm_record& r = acm.records[size_t(acm.current)];
    out->phase = acm.state;
    out->theatre = int(r.region_index) < region_count ? &region_table[r.region_index] : nullptr;
    for (int i = 0; i < 3; ++i) out->times[i] = int32_t(r.duration[i]);
    out->reference = acm.deadline;
    out->orders = &acm_phase_texts;
    return true;
}

void surface_place_names(region*, const vec3d& at, const char** region_name, const char** zone, const char** scene) {
    planet_def* planet = pte_state.current_planet;
    if (!planet) return;
    *region_name = pte_region_name_at(at, ' ', planet);
    *zone = pte_mzone_name_at(at, planet);
    *scene = pte_scene_name_at(at, planet);
}

// The fighter system row's icon: the cell coloured by the state of the
// flown fighter's system, as the systems page colours it.
void fc_system_icon(int system, int cell, int x, int y) {
    const player_ship* craft = player_craft;
    if (!craft || !craft->is_fighter || craft->craft_slot < 1 || craft->craft_slot > kBayCraft) return;
    mfd_icon_draw(x, y, 32, 32, mfd_icon_craft(0, craft->craft_slot - 1, system), cell, false);
}

// The person sees through the hand detector while it is out: its mode 1
// shows the three display panels (the mode the display keys act in), 2 and
// 3 the enhanced and infrared views.
bool person_vision(const player_ship* person, int* kind) {
    if (!person || !person->is_on_foot || !person->detector_out) return false;
    *kind = detector_mode;
    return true;
}

void (*frame_flags_before)() = nullptr;

// The alert counters light the cockpit's lamps for the frame they were raised in.
void clear_frame_flags() {
    if (frame_flags_before) frame_flags_before();
    if (player_craft) hud_alert_counts_clear(*player_craft);
}

}  // namespace

void install_cockpit() {
    DisplaySeams& d = display_seams();
    d.carrier_model_name = []() -> const char* { return g_player_state ? g_player_state->AssetModel : nullptr; };
    d.fighter_system_integrity = fighter_system_integrity;
    d.fc_system_icon = fc_system_icon;
    d.person_vision = person_vision;
    add_to(shell_seams.craft_frame_flags_clear, frame_flags_before, clear_frame_flags);
    d.personnel_scanner = [] {
        if (!personnel_scanner.open) return false;
        personnel_scanner_draw();
        return true;
    };
    d.campaign = campaign;
    d.surface_place_names = surface_place_names;
    d.caste_name = caste_name;

    shell_seams.cockpit_release = cockpit_release;
    g_gfx_d3d_seams.cockpit_release = cockpit_release;
    shell_seams.screen_flash_tick = screen_flash_tick;
    // The cockpit's countdowns: the zoom sound's guard and the orders panel.
    shell_seams.cockpit_timers = [](int frame_ms) {
        cockpit_zoom_tick(frame_ms);
        int32_t& panel = key_state.orders_panel_timer;
        if (panel > 0) panel = std::max(0, panel - frame_ms);
    };
    d.orders_panel_open = [] { return key_state.orders_panel_timer != 0; };
    seam_screen_flash = screen_flash;
    seam_transit_screen_flash = screen_flash;
    seam_impact_shake = cockpit_shake;
}
