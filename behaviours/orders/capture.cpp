// Capture: the change of owner of a station, a disabled craft that called
// for help, or whatever a mission script hands over.
#include "behaviours/orders/capture.h"

#include <cstdio>

#include "ai/ai.h"
#include "shell/game_clocks.h"
#include "shell/msgtree.h"
#include "world/alliance.h"
#include "behaviours/orders/order_fields.h"
#include "behaviours/orders/orders_seams.h"
#include "world/class_db.h"
#include "world/combat/combat_seams.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/seams.h"

namespace {

// A launch entry whose craft was scattered by a hostile capture waits this
// long (game minutes) for a new one.
constexpr int16_t kBayScattered = 4;
constexpr int32_t kBayRestockMinutes = 1800;
constexpr int32_t kCaptureGraceMs = 600000;
constexpr uint8_t kStateBitsCleared = 0x04 | 0x08 | 0x10 | 0x20 | 0x80;
constexpr uint8_t kStateCaptured = 0x40;
constexpr int kCaptureDelayMs = 1500;
constexpr int kCaptureColour = 15;

template <typename T>
void clear_if(T*& field, const dynamic* x) {
    if (field == x) field = nullptr;
}

// A held_ref is changed through refer together with its holder, a plain pointer such as a tube's
// target by assignment; the two overloads keep these apart.
void clear_if(dynamic* holder, held_ref& field, const dynamic* x) {
    if (field == x) refer(holder, field, nullptr);
}

const char* text_or_empty(const char* t) { return t ? t : ""; }

// Carried craft lose their home and scatter; escorts stay where they are.
void release_carried_craft(dynamic* x) {
    for (int b = 0; x->bays && b < x->bay_count; ++b) {
        launch_bay& bay = x->bays[b];
        dynamic* craft = bay.craft;
        if (!craft) continue;
        refer(craft, craft->launcher, nullptr);
        bay.state = kBayScattered;
        bay.ready_minute = game_minute_count + kBayRestockMinutes;
        // Escorts lose their launcher and bay like the rest; they are only spared the flight.
        if (craft->ai_order != kOrderEscort) dynamic_flee(craft);
        refer(x, bay.craft, nullptr);
    }
}

// link is the address of the pointer leading to the node, so the head needs no case of its own. It
// advances only when nothing was removed, which catches several nodes naming x, even in a row.
void unlink_alliances_naming(dynamic* o, const dynamic* x) {
    for (alliance_node** link = &o->alliances; *link;) {
        if ((*link)->other == x) {
            alliance_node* dead = *link;
            *link = dead->next;
            refer(o, dead->other, nullptr);
            delete dead;
        } else {
            link = &(*link)->next;
        }
    }
}

void clear_weapon_targets(dynamic* o, const dynamic* x) {
    const dynamic_class* k = o->class_record;
    if (!k) return;
    for (int i = 0; o->turret_slots && i < k->turret_count; ++i) clear_if(o, o->turret_slots[i].target, x);
    for (int i = 0; o->tubes && i < k->tube_count; ++i) clear_if(o->tubes[i].target, x);
}

// What one object of the world drops of x; hostility as it stood before the capture.
void refit_references(dynamic* o, dynamic* x, dynamic* captor) {
    // Alliances, tracked contacts, the current target and weapon targets on x go whatever the
    // sides are; only the order target and the ties below depend on hostility.
    unlink_alliances_naming(o, x);
    for (int i = 0; o->tracked && i < o->max_tracked; ++i) clear_if(o, o->tracked[i], x);
    const bool hostile_to_x = o->is_hostile_to(x, false);
    const bool hostile_to_captor = o->is_hostile_to(captor, false);
    // An object hostile to x but not to the captor has turned, and drops x as its order target.
    // One not hostile to x but hostile to the captor is abandoning x and cuts its ties. If both
    // answers agree, neither case applies.
    const bool turned = hostile_to_x && !hostile_to_captor;
    const bool abandoning = !hostile_to_x && hostile_to_captor;
    if (turned) clear_if(o, o->order_target, x);
    if (o->target == x) o->set_target(nullptr);
    if (abandoning) {
        clear_if(o, o->launcher, x);
        clear_if(o, o->defended, x);
        // This field is the dock target, so a plain docking reference to x goes as well.
        clear_if(o, capture_target(o), x);
        if (o->leader == x) {
            refer(o, o->leader, nullptr);
            o->ai_order = kOrderSad;
        }
        clear_if(o, o->tow_partner, x);
        clear_if(o, o->held_by, x);
        clear_if(o, o->tow_destination, x);
    }
    clear_weapon_targets(o, x);
}

void free_alliances(dynamic* x) {
    for (alliance_node* n = x->alliances; n;) {
        alliance_node* next = n->next;
        refer(x, n->other, nullptr);
        delete n;
        n = next;
    }
    x->alliances = nullptr;
}

// A missing label or name becomes an empty string, since %s must not be given a null; snprintf
// cuts the text to the size of each buffer.
void announce(dynamic* x, dynamic* captor) {
    const char* x_label = text_or_empty(seam_object_label(x));
    char line[160];
    std::snprintf(line, sizeof line, "%s %s", x_label, msgtree_lookup("CAPTURED"));
    seam_crew_message_post(0, line, "alarm.wav", kCaptureDelayMs, kCaptureColour, 0);
    char relay[256];
    std::snprintf(relay, sizeof relay, "%s %s %s (%s/%s)", x_label, msgtree_lookup("CAPTURED_BY"),
                  text_or_empty(seam_object_label(captor)), text_or_empty(seam_race_name(captor->race)),
                  text_or_empty(seam_caste_name(captor->caste)));
    seam_probe_relay_message(x->region, relay);
}

}  // namespace

void dynamic_capture(dynamic* x, dynamic* captor) {
    if (!is_full(x) || !is_full(captor)) return;
    // Hostility in either direction scatters the craft, and it must be asked while x still has its
    // old race and caste.
    if (x->is_hostile_to(captor, false) || captor->is_hostile_to(x, false)) release_carried_craft(x);
    // The walk asks each object how it stands to x, so it must end before race and caste are
    // overwritten; afterwards x would be judged by its new side, and the turned and abandoning
    // cases would come out wrong.
    for (region* r = loaded_regions; r; r = r->next_loaded)
        for (dynamic* o = r->objects; o; o = o->next_dynamic()) refit_references(o, x, captor);
    x->race = captor->race;
    x->caste = captor->caste;
    refer(x, x->tow_partner, nullptr);
    x->sos_mark() = 0;
    // The mask is 0xBC, so only bits 0x01, 0x02 and 0x40 can outlive it: 0x15 is cut to 0x01 and,
    // with the captured bit, becomes 0x41.
    x->state_bits = static_cast<uint8_t>((x->state_bits & ~kStateBitsCleared) | kStateCaptured);
    x->lowest_integrity() = 100;
    // refit_references took x out of the lists of others; this empties the list x itself holds.
    free_alliances(x);
    for (int i = 0; x->tracked && i < x->max_tracked; ++i) refer(x, x->tracked[i], nullptr);
    for (int i = 0; x->turret_slots && x->class_record && i < x->class_record->turret_count; ++i)
        refer(x, x->turret_slots[i].target, nullptr);
    for (int i = 0; x->tubes && x->class_record && i < x->class_record->tube_count; ++i) x->tubes[i].target = nullptr;
    x->capture_grace_ms() = kCaptureGraceMs;
    announce(x, captor);
}
