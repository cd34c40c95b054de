/*
 * Connects the tactical operations screen to the shell that draws it, to the code that aims, zooms
 * or closes it, and to the hooks for objects that are lost. Those three hooks are chained: the
 * earlier holder runs first, then tacops_forget_object drops the object from the screen. Region
 * changes go through follow, which moves the screen only when it is showing the region being left.
 */
#include "builds/wiring/screens/tacops_wiring.h"

#include "builds/hook_chain.h"
#include "scene/view_state.h"
#include "scene/effects/fast_effects.h"
#include "scene/visuals/weather.h"
#include "scene/terrain/pte_state.h"
#include "menus/ingame/ingame_seams.h"
#include "menus/orders/orders_seams.h"
#include "mission/seams.h"
#include "mission/tacops/tacops_draw.h"
#include "mission/tacops/tacops_input.h"
#include "mission/tacops/tacops_panels.h"
#include "mission/tacops/tacops_state.h"
#include "motion/tactics/tactics_seams.h"
#include "motion/transit/transit_moves_seams.h"
#include "shell/input/key_queue.h"
#include "keys/text_entry.h"
#include "shell/seams.h"
#include "world/combat/combat_seams.h"
#include "world/player_ship.h"
#include "world/seams.h"

namespace {

// One saved pointer for each chained hook; they are called untested, so add_to must fill them
// first.
void (*deactivate_before)(dynamic*) = nullptr;
void (*lose_contact_before)(dynamic*) = nullptr;
void (*drop_before)(dynamic*) = nullptr;

void deactivate_in_tacops(dynamic* d) {
    deactivate_before(d);
    tacops_forget_object(d);
}

void lose_contact_in_tacops(dynamic* d) {
    lose_contact_before(d);
    tacops_forget_object(d);
}

void drop_in_tacops(dynamic* d) {
    drop_before(d);
    tacops_forget_object(d);
}

// An object that changed region takes the screen along when the screen
// follows it: the player craft while nothing else is tracked, or the tracked object.
void follow(dynamic* d, region* old_region, region* new_region) {
    // Nothing happens unless the tactical view is up and shows the region that d has left.
    if (views().view_slot != kViewTactical || !tacops_region || tacops_region != old_region) return;
    const bool tracked = tacops.tracked == d;
    // With nothing tracked, the player craft going from region A to B passes this test, and
    // tacops_reset gets true. A tracked object passes too, but gives false; other objects leave
    // the screen where it is.
    if (!tracked && !(d == player_craft && !tacops.tracked)) return;
    tacops_region = new_region;
    tacops_reset(!tracked);
}

// A windowed server's next key through the screen; true once it asks to end.
bool server_key_step() {
    // Both queues are read on every step, before either value is used. Text entry has first claim,
    // and a key it takes never reaches tacops_key.
    const int code = key_get();
    const int ch = char_get();
    if (!route_text_key(code, ch)) tacops_key(code, ch);
    return tacops_close_requested;
}

}  // namespace

void install_tacops() {
    tacops_start_typing = set_text_entry_mode;
    shell_seams.tacops_draw = tacops_draw;
    shell_seams.tacops_watching = [] { return tacops_region != nullptr && views().watched_object == nullptr; };
    shell_seams.tacops_key_step = server_key_step;
    seam_tac_callsign = [](int slot) -> const char* {
        // The buffer outlives the call but is shared, so the next call overwrites the text a
        // caller still points to. It is emptied first, and tacops_callsign gets no size, so a
        // callsign must fit in 15 characters and the terminator.
        static char text[16];
        text[0] = 0;
        tacops_callsign(slot, text);
        return text;
    };
    seam_tacops_view_back = tacops_view_back;
    seam_tacops_zoom_to_mzone = [](int id) {
        planet_def* p = pte_state.current_planet;
        if (!p) return;
        // Iterates by reference so that the address passed on is that of the planet's own record,
        // not of a loop copy. An id that matches no zone changes nothing.
        for (mzone_record& z : p->mzones)
            if (z.id == id) return tacops_zoom_to_mzone(&z, false);
    };
    seam_tacops_zoom_to_scene = [](const vec3d& centre, double) { tacops_zoom_to_scene(centre); };
    seam_tacops_close = tacops_close;
    seam_tac_tactical_watch = [](region* r) {
        tacops_region = r;
        tacops_reset(true);
    };
    seam_tac_tactical_camera = [](const vec3d& at) { tacops.camera = at; };
    seam_transit_tacops_follow = follow;
    seam_tacops_reset = [](int full) { tacops_reset(full != 0); };
    seam_tacops_set_zoom = [](double range) { tacops_set_zoom(static_cast<float>(range)); };
    seam_hide_weather = [] {
        if (kvFastEffects* rain = weather().effect) rain->Hide();
    };
    add_to(seam_deactivate_forget, deactivate_before, deactivate_in_tacops);
    add_to(seam_lose_contact_forget, lose_contact_before, lose_contact_in_tacops);
    add_to(seam_drop_as_target, drop_before, drop_in_tacops);
}
