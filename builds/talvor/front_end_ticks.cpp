/*
 * Counts game time down across front-end passes and runs the page callback and a game tick when it
 * runs out, at most once per pass.
 */
#include "builds/talvor/front_end_ticks.h"

#include "frontend/event_loop.h"
#include "frontend/screen_kit.h"
#include "frontend/seams.h"
#include "player/player_state.h"
#include "shell/game_clocks.h"
#include "shell/seams.h"
#include "shell/session_loop.h"

namespace {

constexpr int32_t kFrontEndTickMs = 12000;

}  // namespace

void talvor_front_end_tick(int32_t pass_start_ms) {
    tick_left_ms -= game_time_ms() - pass_start_ms;
    if (tick_left_ms >= 0) return;
    // Adding keeps the overshoot: from -500 the next wait is 11500 ms.
    tick_left_ms += kFrontEndTickMs;
    if (!g_player_state) return;
    if (fe_page_callback) fe_page_callback();
    if (shell_seams.game_tick) shell_seams.game_tick();
    if (screen_id == 18 || screen_id == 9 || screen_id == 19) {
        fe_select_font(nullptr);
        seam_logistix_draw_condition(700, 790);
    }
}
