#include "behaviours/assets/commandeer.h"

#include <cstring>
#include <initializer_list>
#include <new>

#include "motion/transit/transit_dock.h"
#include "shell/debug_log.h"
#include "shell/fatal_error.h"
#include "shell/run_mode.h"
#include "behaviours/assets/assets_seams.h"
#include "world/class_db.h"
#include "world/combat/combat_seams.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/session/restart.h"
#include "world/tables/asset_classes.h"

namespace {

constexpr int kNoSlot = -1;

// The asset class named like the object's class (its model file name).
const AssetClass* asset_class_of(const dynamic* d) {
    if (!d || !(d->flags & kDynFull) || !objdef_names || d->class_index < 0 || d->class_index >= objdefs_count)
        return nullptr;
    return asset_class_by_name(objdef_names[d->class_index].model_file);
}

bool category_in(int category, std::initializer_list<int> list) {
    for (int c : list)
        if (c == category) return true;
    return false;
}

// The last slot of the craft kind a category is flown in, and its bay record's kind.
struct takeover_slot {
    int slot = kNoSlot;
    int kind = 0;
};
takeover_slot slot_for(int category) {
    if (category == 19 || category == 22) return {16, kTakeoverFighter};
    if (category == 20) return {32, kTakeoverShuttle};
    if (category_in(category, {14, 18, 28, 33})) return {48, kTakeoverVehicle};
    return {};
}

uint8_t* record_copy(size_t size) {
    auto* bytes = new (std::nothrow) uint8_t[size];
    if (!bytes) fatal_out_of_memory("Dyn_gen", __LINE__);
    return bytes;
}

void take_place(dynamic* to, const dynamic* from) {
    to->placement = from->placement;
    to->landed = from->landed;
    to->template_bits = static_cast<uint8_t>((to->template_bits & ~0x01) | (from->template_bits & 0x01));
    to->position = from->position;
}

// The craft that held the slot stays in the world as an ordinary object that
// owns the slot's saved bay record.
void leave_in_world(player_ship& q) {
    region* r = q.region;
    if (!r) {
        // Nowhere to leave it: the record goes with it.
        delete[] q.saved_bay_record;
    } else {
        auto* d = new (std::nothrow) dynamic;
        if (!d) fatal_out_of_memory("Dyn_gen", __LINE__);
        d->init(r, q.class_index, nullptr, 0, 1);
        d->race = q.race;
        d->caste = q.caste;
        d->craft_slot = -1;
        take_place(d, &q);
        d->saved_bay_record = q.saved_bay_record;
        d->saved_bay_kind = q.saved_bay_kind;
        seam_halt(d);
        region_add_dynamic(r, d, nullptr);
        d->take_over_contact(&q);
        d->adopt_contacts(&q);
    }
    q.saved_bay_record = nullptr;
    q.saved_bay_kind = 0;
    q.flight_state = 0;
    if (r) region_remove_dynamic(r, &q, 1);
}

}  // namespace

bool dynamic_player_can_fly(const dynamic* d) {
    if (!asset_class_of(d) || !d->class_record) return false;
    const int c = d->class_record->category;
    if (debug_log || debug_keys) return category_in(c, {11, 14, 18, 19, 20, 22, 28});
    switch (seam_player_career()) {
    case 0: return category_in(c, {18, 19, 20, 22, 28});
    case 1: return category_in(c, {18, 19, 20, 28});
    case 2: return category_in(c, {18, 19, 20, 22});
    case 3: case 4: case 5: case 6: case 7: case 8: return category_in(c, {18, 19, 28});
    case 9: return c == 20;
    default: return false;
    }
}

void dynamic_commandeer(dynamic* o) {
    player_ship* self = player_craft;
    // Only a foreign object in the world; one of the player's own is boarded, not taken.
    if (!self || !self->is_on_foot || !o || o->craft_slot >= 0 || !o->region) return;
    if (!dynamic_player_can_fly(o)) return;
    const takeover_slot t = slot_for(o->class_record->category);
    if (t.slot == kNoSlot) return;
    const AssetClass* asset = asset_class_of(o);
    const bay_record_bytes record = seam_takeover_bay_record(t.kind);
    if (!record.data) return;
    player_ship& q = player_ships[t.slot];

    // The slot's record goes with the craft that held it.
    if (q.flight_state != 0) {
        q.saved_bay_kind = t.kind;
        if (!q.saved_bay_record) q.saved_bay_record = record_copy(record.size);
        std::memcpy(q.saved_bay_record, record.data, record.size);
    }
    // A craft taken before brings its own record back.
    if (o->saved_bay_record && o->saved_bay_kind == t.kind) {
        std::memcpy(record.data, o->saved_bay_record, record.size);
    } else {
        seam_takeover_bay_fresh(t.kind, o->region->surface != 0, asset);
    }
    delete[] o->saved_bay_record;
    o->saved_bay_record = nullptr;
    o->saved_bay_kind = 0;

    if (q.saved_bay_kind != 0) leave_in_world(q);

    region* here = self->region;
    if (q.listed_in) region_remove_dynamic(q.listed_in, &q, 1);
    // Whatever the record still owned from its last flight goes before it is set up anew.
    q.free_members(false);
    q.init(here, o->class_index, nullptr, 0, 1);
    q.own_asset_class = asset;
    q.craft_slot = static_cast<int16_t>(t.slot);
    restart_player_craft_setup(&q, here);
    take_place(&q, o);
    q.name_text.clear();
    q.flight_state = 1;
    region_add_dynamic(o->region, &q, nullptr);
    q.take_over_contact(o);
    q.adopt_contacts(o);

    o->craft_slot = -1;
    o->vanish();
    refer(self, self->launcher, &q);
    if (seam_player_career() != 0) seam_career_craft_texts(asset->name, asset->text3);
    transit_request_dock();
}
