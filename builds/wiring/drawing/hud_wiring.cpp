/*
 * Points the display's seams at readers of the player record, the carrier's slot, the chat log,
 * the menus and the ground height. install_hud only stores function pointers; the small readers
 * here look at the live globals when the HUD calls them, so a new player record needs no new
 * installation. Those that go through g_player_state test it first and fall back to zero, false or
 * a default record. Lambdas stand where a signature, a fixed argument or a bounds check has to be
 * adapted.
 */
#include "builds/wiring/drawing/hud_wiring.h"

#include <cstring>

#include "display/seams.h"
#include "engine/gfx/gfx.h"
#include "scene/terrain/bridge/surface_names.h"
#include "scene/terrain/ground_query.h"
#include "menus/menu_functions.h"
#include "menus/menu_panel.h"
#include "menus/orders/recent_lists.h"
#include "player/craft_ops/carrier_devices.h"
#include "player/craft_ops/craft_checks.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/texts/chat_log.h"
#include "player/texts/crew_identity.h"
#include "player/texts/crew_speech.h"
#include "player/texts/info_texts.h"
#include "player/texts/object_labels.h"
#include "world/player_ship.h"

namespace {

// Only the player's own craft has a mode text; for any other craft the HUD gets null and must
// allow for it.
const char* mode_text(const player_ship* craft) { return craft == player_craft ? craft_mode_text() : nullptr; }

hud_player_figures player_figures() {
    hud_player_figures f;
    const player_state* p = g_player_state;
    if (!p) return f;
    f.name = p->name;
    f.experience = p->career_points;
    f.career_points = p->career_points;
    // A count above 32767 sits in int16_t as a negative number. The cast adds it as unsigned, so a
    // stored -1 adds 65535 instead of taking one away.
    for (int16_t a : p->awards) f.awards += uint16_t(a);
    f.career_code = p->career;
    f.condition = p->ship_condition;
    f.violations = p->violations;
    f.caste = p->caste;
    return f;
}

// The row is range-checked before kit is indexed; a missing record or crew member 0 counts as not
// holding the item.
bool own_gear_holds(int item) {
    const PERSON_CLASS* me = g_player_state ? g_player_state->crew_member(0) : nullptr;
    return me && item >= 0 && item < kKitRows && me->kit[item] > 0;
}

// The seam passes no size, so the caller's buffer must have room for 32 characters.
void game_datetime(char* out) { format_game_datetime(out, 32); }

}  // namespace

void install_hud() {
    DisplaySeams& s = display_seams();
    s.short_label = [](dynamic* d) { return dyn_label(d); };
    s.full_label = [](dynamic* d) { return dyn_full_label(d); };
    s.mode_text = mode_text;
    s.rank_title = player_rank_short_title;
    s.game_datetime = game_datetime;
    s.local_time = [](region* r, double x, double y, int* minutes) { return pte_local_time(r, x, y, minutes); };
    s.player_figures = player_figures;
    s.gun_ready = [](const player_ship* craft) { return int(craft_gun_ready(const_cast<player_ship*>(craft))); };
    s.has_gun = craft_has_gun;
    s.can_fire = [](const player_ship* craft) { return craft_can_fire(craft); };
    s.carrier_pods_or_mines = [] { return carrier_has_pods_or_mines(&player_ships[kSlotCarrier]); };
    s.carrier_cloak = [] { return carrier_has_cloak(&player_ships[kSlotCarrier]); };
    s.carrier_device_ready = [](int item) {
        const player_ship* carrier = &player_ships[kSlotCarrier];
        // Only items 437 and 444 have a readiness check; another number, say 440, fails both
        // comparisons and gives false.
        return item == 437 ? carrier_device_437_ready(carrier) : item == 444 && carrier_device_444_ready(carrier);
    };
    s.carrier_item_count = [](int item) { return g_player_state ? int(g_player_state->item_count(item)) : 0; };
    s.carrier_system_level = [](int kind) { return g_player_state ? int(g_player_state->system_level(kind)) : 0; };
    s.carrier_system_integrity = [](int system) {
        return g_player_state && system >= 0 && system < kCarrierSystems ? int(g_player_state->systems[system].integrity)
                                                                         : 0;
    };
    s.reactor_output = [] { return g_player_state ? int(g_player_state->reactor_output()) : 0; };
    s.own_gear_holds = own_gear_holds;
    s.crew_portrait = [](int crew, int x, int y) { crew_portrait_draw(crew, 1, x, y, 64, 12, 0, 14); };
    s.crew_messages = [](int line_height) {
        // The right edge is the last pixel column: a width of 1024 gives 1023, and 639 stands in
        // while there is no graphics object.
        crew_messages_draw(0, g_gfx ? g_gfx->width - 1 : 639, 0, line_height);
    };
    s.chat_view_state = chat_log_view_state;
    s.chat_field = chat_log_scroll_to;
    s.priority_slot = [](int i) { return i >= 0 && i < kPriorityTargetsSize ? priority_targets[i] : nullptr; };
    s.menu_open = [] { return menu_root != nullptr; };
    s.menus_pump = menus_update;
    s.ground_height = pte_ground_height;
}
