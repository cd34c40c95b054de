// The debug keys of a player in a craft: damage, flight and side changes,
// spawned wings, weather, cargo and the clean-up of a planet surface. They
// act only while the debug log is open or the debug-keys flag is set; a few
// ask for one of the two.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ai/ai.h"
#include "ai/on_foot/gear_setup.h"
#include "display/targeting/radar_contacts.h"
#include "display/targeting/target_selection.h"
#include "scene/view_state.h"
#include "scene/visuals/weather.h"
#include "motion/cargo_pods.h"
#include "motion/transit/gate_jump.h"
#include "player/craft_ops/personnel_scanner.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "keys/craft_systems.h"
#include "keys/flight_keys.h"
#include "keys/key_codes.h"
#include "keys/keys_common.h"
#include "shell/run_mode.h"
#include "world/class_db.h"
#include "world/combat/hits.h"
#include "world/player_ship.h"
#include "world/regions/object_placement.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/session/spawning.h"

namespace {

using namespace keys;

// Objects of a class in this category go with Alt+Shift+D whoever launched them; weapons are
// spared when the player's craft launched them.
constexpr int kCategoryDebugDestroyed = 20;
constexpr uint32_t kClassWeapon = 0x4000;
constexpr int kRaceRogue = 10;

// Null counts as not active, so a caller may pass an unchecked pointer.
bool active(const dynamic* d) { return d && d->status == kStatusActive; }

// The chain is copied into a vector before anything is done to its members, so callers can vanish
// or destroy objects without following a link that changes under them. A null region gives an
// empty vector.
std::vector<dynamic*> region_objects(region* r) {
    std::vector<dynamic*> out;
    if (r)
        for (dynamic* d = r->objects; d; d = d->next_dynamic()) out.push_back(d);
    return out;
}

// 1 to 3 fighters (or the one given) of the race, round the watched object
// (else the craft), facing the craft.
dynamic* spawn_wing(player_ship* c, int race, int count) {
    const dynamic* centre = views().watched_object ? views().watched_object : c;
    const float radius = centre->radius;
    // The distances scale with the size of the centre object: a radius of 20 gives limits of 1000
    // and 10000. The point is relative to the origin until the centre's position is added below.
    vec3d at = random_point_in_shell(50.0f * radius, 500.0f * radius, 100);
    at.add(centre->position);
    // The wing joins the craft's region even when the watched object is the centre, and the
    // craft's position is passed as the point to face.
    return region_spawn_wing(c->region, race, 0, count, at, c->position,
                             static_cast<int16_t>(object_def_pick_random_fighter()), nullptr, nullptr, false, false);
}

// Everything of a planet surface that is not the player's goes, and its
// placed-object list with it, each entry written to the debug log.
void clear_surface(player_ship* c) {
    region* r = c->region;
    int objects = 0;
    // A craft_slot of 0 or more marks a player's craft, which stays. Only full objects go in this
    // pass; the second loop below also reaches those still tied to a placed-object entry.
    for (dynamic* d : region_objects(r))
        if (is_full(d) && d->craft_slot < 0) {
            d->vanish();
            ++objects;
        }
    // The entries are gathered first because the list is walked through their own links, and those
    // must stay readable until the last entry has been logged.
    std::vector<placed_object*> entries;
    for (placed_object* p = r->placed_objects; p; p = p->link) {
        entries.push_back(p);
        debug_log_printf("PIO: flags %02X ", static_cast<unsigned>(p->flags & 0xFF));
        if (dynamic* o = p->object) {
            // The label hook is optional and may itself return null; both cases are logged as
            // '<NULL>' with the object's flags still shown.
            const char* label = seam_object_label ? seam_object_label(o) : nullptr;
            if (label) debug_log_printf("%08X '%s' ", static_cast<unsigned>(o->flags), label);
            else debug_log_printf("%08X '<NULL>' ", static_cast<unsigned>(o->flags));
        } else {
            debug_log_printf("'<NULL>' ");
        }
        debug_log_printf("key: %d,%d\n", p->id[0], p->id[1]);
    }
    // The tie is cut on both sides, entry to object and object to entry, before any entry is
    // freed. Entries without an object need nothing more than the deletion below.
    for (placed_object* p : entries) {
        dynamic* o = p->object;
        p->object = nullptr;
        if (!o) continue;
        // The object outlives its entry until the purge: it must not point at it.
        o->group_entry = nullptr;
        if (is_full(o)) {
            o->lifetime = 0;
            o->vanish();
        }
    }
    // Freed only now, when no object's group_entry leads to them any more.
    for (placed_object* p : entries) delete p;
    char text[64];
    // DTI_TAGS is the number of list entries removed, DYNS the number of objects vanished in the
    // first pass; those handled through their entries are not added to it.
    std::snprintf(text, sizeof text, "DTI_TAGS: %d, DYNS:%d", static_cast<int>(entries.size()), objects);
    say(0, text, nullptr, 500, 15, 4);
    // The list head still points at deleted entries here, so it must be cleared before the purge
    // gets the region.
    r->placed_objects = nullptr;
    region_purge(r, 0);
}

}  // namespace

// Hits the watched object if there is one, else the craft's target, else the craft itself. Both
// the damage and the cause text come from the caller; Alt+W passes 5.
void debug_hit(int damage, const char* cause) {
    player_ship* c = player_craft;
    if (!c) return;
    dynamic* victim = views().watched_object ? views().watched_object : c->target;
    if (victim) {
        dyn_hit(victim, damage, c, cause, false, false);
        return;
    }
    // The override is off just for this one hit and then put back, so whatever setting was in
    // force outlives the key.
    const bool saved = combat_override;
    combat_override = false;
    c->take_hit(damage, c, cause, false, false);
    combat_override = saved;
}

// Works in three stages: the two keys that need no craft, a filter of all other debug codes, then
// the actions. True means the code is taken, even when the debug keys are disabled and nothing
// happened; false lets key_loop offer it to the next handler. A new key has to be added to the
// filter as well as to the action switch, or it never gets to its action.
bool debug_key(int code, bool* end) {
    (void)end;
    const bool debug = debug_keys_enabled();
    player_ship* c = player_craft;
    // Ctrl+F4 and Ctrl+Alt+F4 need no craft of the player's.
    switch (code) {
        case ctrl(kF4):
            if (debug) crash_jettison_cargo();
            return true;
        case ctrl(alt(kF4)):
            if (debug) crash_remove_cargo_pods();
            return true;
        default: break;
    }
    switch (code) {
        case alt(kW): case alt(kE): case ctrl(alt(kF)): case alt(kSlash): case alt(shift(kS)): case alt(shift(kD)):
        case alt(shift(kG)): case alt(shift(kH)): case alt(shift(kJ)): case ctrl(kK): case ctrl(kL):
        case ctrl(shift(kP)): case alt(kP): case kY: case alt(kX):
            break;
        default: return false;
    }
    if (!debug || !c) return true;
    dynamic* target = c->target;
    switch (code) {
        case alt(kW): debug_hit(5, "ALT-W"); break;
        case alt(kE):
            if (on_surface(c)) fp_exit_craft(c->region, false);
            break;
        case ctrl(alt(kF)):
            // Only full objects that are not a player's craft are made to flee.
            if (is_full(target) && target->craft_slot < 0) dynamic_flee(target);
            break;
        // Turns the target against the player: it changes race, loses its old order target and the
        // object it defended, and gets the player's craft as its target. The links are changed
        // through refer, not by plain assignment.
        case alt(kSlash):
            if (!is_full(target)) break;
            target->race = kRaceRogue;
            refer(target, target->order_target, nullptr);
            refer(target, target->defended, nullptr);
            refer(target, target->leader, nullptr);
            refer(target, target->leader, c);
            target->set_target(c);
            radar_contact_count = -1;
            break;
        case alt(shift(kS)): game_paused = !game_paused; break;
        case alt(shift(kD)):
            if (!debug_log || !c->region) break;
            // Works on the copied list, because destroy is called while it is being walked.
            for (dynamic* d : region_objects(c->region)) {
                if (!active(d) || !d->class_record) continue;
                const bool category = d->class_record->category == kCategoryDebugDestroyed;
                const bool weapon = (d->class_record->flags & kClassWeapon) && d->launcher != c;
                if (category || weapon) d->destroy(c, 1, "debug command");
            }
            radar_contact_count = -1;
            break;
        case alt(shift(kG)):
            // The remainder is 0 to 2, so the wing has 1 to 3 fighters.
            if (c->region) spawn_wing(c, 1, 1 + std::rand() % 3);
            break;
        case alt(shift(kH)):
            if (!c->region) break;
            // The player's own selection, not the craft's steering target.
            if (dynamic* wing = spawn_wing(c, 17, 1)) c->target = wing;
            break;
        case alt(shift(kJ)):
            if (debug_keys) transit_use_jumpgate();
            break;
        case ctrl(kK):
            // Steps down through weather types 6 to 0 and wraps: 3 becomes 2, while 0 or a
            // negative value becomes 6.
            key_state.weather_type = key_state.weather_type <= 0 ? 6 : key_state.weather_type - 1;
            weather().row_wanted = key_state.weather_type;
            break;
        case ctrl(kL):
            // The opposite direction over the same seven types: 5 becomes 6, and 6 becomes 0.
            key_state.weather_type = (key_state.weather_type + 1) % 7;
            weather().row_wanted = key_state.weather_type;
            break;
        case ctrl(shift(kP)):
            if (debug_log && on_surface(c)) clear_surface(c);
            break;
        case alt(kP):
            if (!debug_log) break;
            // While this flag is set, key_loop swallows the next key that is not a modifier and
            // clears the flag. The scanner is opened here unless the flag has just been set and
            // the scanner is open already.
            key_state.debug_key_skip = !key_state.debug_key_skip;
            if (!(key_state.debug_key_skip && personnel_scanner.open)) personnel_scanner_open();
            break;
        case kY:
            // Needs the debug log and the flag together, whereas either one is enough for most of
            // the keys above.
            if (debug_log && debug_keys) radar_select_nearest(0x8);
            break;
        case alt(kX):
            if (debug_keys) debug_kill_or_restore();
            break;
        default: break;
    }
    return true;
}
