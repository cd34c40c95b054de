#include "builds/player_seams.h"

#include <cstdio>
#include <cstring>

#include "player/base_dir.h"
#include "player/bay_records.h"
#include "player/career_lookups.h"
#include "player/compartments.h"
#include "player/player_state.h"
#include "player/session/craft_steps.h"
#include "player/session/game_tick.h"
#include "player/session/launch_stores.h"
#include "player/texts/info_texts.h"
#include "player/save/save_commit.h"
#include "player/save/save_slot.h"
#include "player/save/world_file.h"
#include "frontend/game_side.h"
#include "frontend/seams.h"
#include "world/session/restart.h"
#include "world/combat/combat_seams.h"
#include "shell/clock_text.h"
#include "shell/seams.h"
#include "world/seams.h"
#include "world/tables/tables_seams.h"

namespace {

int32_t current_game_minute() { return g_player_state ? static_cast<int32_t>(g_player_state->game_minute) : 0; }

// The start a restart and a launch read: the player record's own texts.
void set_launch_site(const char* mzone, const char* scene) {
    player_state* p = g_player_state;
    if (!p) return;
    std::snprintf(p->PrimaryLaunchZone, sizeof p->PrimaryLaunchZone, "%s", mzone);
    std::snprintf(p->PrimaryLaunchScene, sizeof p->PrimaryLaunchScene, "%s", scene);
}

player_start_view player_start() {
    player_start_view v;
    player_state* p = g_player_state;
    if (!p) return v;
    v.exists = true;
    v.asset_class_name = p->AssetClass;
    v.model_name = p->AssetModel;
    v.start_region = p->StartRegion;
    v.current_region = p->Currentloc;
    v.mzone_name = p->PrimaryLaunchZone;
    v.scene_name = p->PrimaryLaunchScene;
    v.base_name = p->PrimaryLaunchBase;
    v.launch_station = p->DockLocation;
    v.race_code = p->race;
    v.caste_code = caste_code_of_index(p->caste);  // the world's code, not the profile's index
    v.set_launch_site = set_launch_site;
    return v;
}

}  // namespace

void install_player_seams() {
    shell_seams_t& s = shell_seams;
    // Once the save directory is known, the copies of a save killed
    // part-way go.
    s.base_dir_init = [] {
        base_dir_init();
        save_discard_stale_copies();
    };
    s.player_state_reset = [] {
        player_state_delete();
        g_player_state = player_state_create();
    };
    s.player_object_exists = [] { return g_player_state != nullptr; };
    s.player_object_delete = player_state_delete;
    s.player_status = [] { return g_player_state ? int{g_player_state->status} : -1; };
    s.game_tick = game_tick;
    s.local_step_begin = player_step_begin;
    s.local_step_end = [](int step_ms) { player_step_end(step_ms); };
    s.player_status_set = [](int status) {
        if (g_player_state) g_player_state->status = static_cast<int16_t>(status);
    };
    seam_player_game_minute = current_game_minute;
    // A craft that cloaks is no longer anyone's target on the player's side.
    seam_drop_as_target = [](dynamic* d) { drop_as_target(d); };
    // An object that cloaked leaves the weapons' records; the tactical map's
    // history joins when the tactical screen is built.
    seam_lose_contact_forget = [](dynamic* d) { weapon_records_forget(d); };
    // The exclusion lists of "assets.ini" name compartments and systems.
    tables_seams::location_name_index = location_name_index;
    tables_seams::system_name_index = system_name_index;
    seam_player_start = player_start;
    seam_world_load = world_load;
    // The save games of the outer loop and the front end.
    s.savegame_load_current = savegame_load_current;
    s.world_save_and_profile = [] {
        world_save();
        profile_save(false);
    };
    seam_world_save = [] { world_save(); };
    seam_savegame_save_current = [] { savegame_save_current(); };
    seam_save_slot = [] { return int{save_slot_current}; };
    seam_save_slot_clear = [] { save_slot_current = -1; };
    seam_launch_stores = [](dynamic* craft, int kind) { launch_stores(craft, kind); };
    // The game's own minute: the player's where one keeps it, else the
    // world's, which a dedicated server's automatic wings re-arm by.
    tables_seams::game_minutes = ::game_minutes;
    tables_seams::game_date_to_minutes = game_date_to_minutes;
    tables_seams::location_id = location_id_of;
}
