#include "builds/player_seams.h"

#include "player/base_dir.h"
#include "player/compartments.h"
#include "player/player_state.h"
#include "shell/clock_text.h"
#include "shell/seams.h"
#include "world/seams.h"
#include "world/tables/tables_seams.h"

namespace {

int32_t current_game_minute() { return g_player_state ? static_cast<int32_t>(g_player_state->game_minute) : 0; }

}  // namespace

void install_player_seams() {
    shell_seams_t& s = shell_seams;
    s.base_dir_init = base_dir_init;
    s.player_state_reset = [] {
        player_state_delete();
        g_player_state = player_state_create();
    };
    s.player_object_exists = [] { return g_player_state != nullptr; };
    s.player_object_delete = player_state_delete;
    s.player_status = [] { return g_player_state ? int{g_player_state->status} : -1; };
    s.player_status_set = [](int status) {
        if (g_player_state) g_player_state->status = static_cast<int16_t>(status);
    };
    seam_player_game_minute = current_game_minute;
    tables_seams::game_minutes = current_game_minute;
    tables_seams::game_date_to_minutes = game_date_to_minutes;
    tables_seams::location_id = location_id_of;
}
