// The programs' wiring for one test: install_subsystems on construction. On
// destruction the shell, audio, multiplayer, statistics and model hooks it
// replaced come back, the hooks and entry variant the single-player program
// installs over the multiplayer ones come back, and every other seam table
// returns to its "not built" defaults, so that the hooks chained onto shared seams start from the
// defaults again in the next test. Every test that installs the wiring goes
// through this.
#pragma once
#include "ai/on_foot/on_foot_seams.h"
#include "ai/seams.h"
#include "audio/seams.h"
#include "builds/install_subsystems.h"
#include "computers/seams.h"
#include "display/seams.h"
#include "scene/view_state.h"
#include "engine/gfx/seams.h"
#include "engine/model/seams.h"
#include "enginemp/lobby/lobby_advertise.h"
#include "enginemp/mp_stats.h"
#include "enginemp/seams.h"
#include "frontend/event_loop.h"
#include "frontend/pilot_choices.h"
#include "frontend/pilot_screen.h"
#include "frontend/start_screen.h"
#include "frontend/seams.h"
#include "menus/ingame/ingame_seams.h"
#include "menus/orders/orders_seams.h"
#include "menus/seams.h"
#include "mission/seams.h"
#include "motion/controls/controls_seams.h"
#include "motion/flight/flight_seams.h"
#include "motion/persons/persons_seams.h"
#include "motion/seams.h"
#include "motion/surfaces/surfaces_seams.h"
#include "motion/tactics/tactics_seams.h"
#include "motion/transit/transit_moves_seams.h"
#include "motion/transit/transit_seams.h"
#include "player/seams.h"
#include "player/texts/texts_seams.h"
#include "shell/debug_log.h"
#include "shell/program_entry.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "behaviours/assets/assets_seams.h"
#include "behaviours/gunnery/gunnery_seams.h"
#include "behaviours/orders/orders_seams.h"
#include "behaviours/travel/travel_seams.h"
#include "world/combat/combat_seams.h"
#include "world/seams.h"
#include "world/tables/tables_seams.h"

namespace test_support {

// The state is saved in the fields, replaced by the constructor and put back by the destructor, so
// an object must live as long as the test needs the wiring. Objects should not be nested: when the
// inner one ends, the tables that are reset rather than saved go to their defaults, and the outer
// one's wiring in them is lost.
class installed_wiring {
public:
    // The fields below take their copies before this body runs, so they hold the hooks as they
    // were before the installation. Saving them after the call would make the destructor restore
    // the wiring itself.
    installed_wiring() { install_subsystems(); }
    ~installed_wiring() {
        // Whole tables are assigned back, so a replacement the test made in one of them after
        // construction is undone as well.
        shell_seams = shell_;
        audio_seams = audio_;
        mp_seams = mp_;
        mp_stats = stats_;
        advertise_publish_values = publish_values_;
        advertise_publish_players = publish_players_;
        program_variant = variant_;
        debug_log_base_name = log_base_name_;
        main_menu_multiplayer = main_menu_multiplayer_;
        fe_pass_tick_step = pass_tick_step_;
        pilot_preview_gear_page = gear_page_;
        model_seams() = model_;
        // These two loader hooks are variables of their own beside the model table, so restoring
        // the table alone would leave them installed.
        g_gfx_model_load = model_load_;
        g_gfx_model_free = model_free_;
        display_seams() = DisplaySeams{};
        seams_reset();
        tables_seams_reset();
        player_seams_reset();
        combat_seams_reset();
        motion_seams_reset();
        flight_seams_reset();
        persons_seams_reset();
        tactics_seams_reset();
        surfaces_seams_reset();
        controls_seams_reset();
        texts_seams_reset();
        transit_seams_reset();
        transit_moves_seams_reset();
        travel_seams_reset();
        gunnery_seams_reset();
        assets_seams_reset();
        orders_seams_reset();
        ai_seams_reset();
        on_foot_seams_reset();
        mission_seams_reset();
        menu_orders_seams_reset();
        ingame_menus_seams_reset();
        menus_seams_reset();
        frontend_seams_reset();
        pilot_choices_reset();
        computers_seams_reset();
        run_mode_reset();
        // Set once more after all the resets, so that nothing they may have written to the display
        // table stays in it.
        display_seams() = DisplaySeams{};
        // A fresh view state keeps the views this test set up out of the next one.
        views() = view_state{};
    }
    // A copy would have a destructor of its own and undo the wiring while the first object is
    // still in use.
    installed_wiring(const installed_wiring&) = delete;
    installed_wiring& operator=(const installed_wiring&) = delete;

private:
    // Each field needs its initialiser here: the constructor names none of them, and a pointer
    // left without one would be restored as an indeterminate value.
    shell_seams_t shell_ = shell_seams;
    audio_seams_t audio_ = audio_seams;
    mp_seams_t mp_ = mp_seams;
    mp_stats_interface stats_ = mp_stats;
    void (*publish_values_)() = advertise_publish_values;
    void (*publish_players_)() = advertise_publish_players;
    program_entry_variant variant_ = program_variant;
    // Only the pointer is kept, not the text, so the name it points to must outlive this object.
    const char* log_base_name_ = debug_log_base_name;
    int (*main_menu_multiplayer_)(int) = main_menu_multiplayer;
    void (*pass_tick_step_)(int32_t) = fe_pass_tick_step;
    void (*gear_page_)() = pilot_preview_gear_page;
    ModelSeams model_ = model_seams();
    GfxModelLoadFn model_load_ = g_gfx_model_load;
    GfxModelFreeFn model_free_ = g_gfx_model_free;
};

}  // namespace test_support
