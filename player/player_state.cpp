/*
 * Creates, resets, frees and serializes the player object, and translates crew, pilot and system
 * numbers into its tables. Creation zeroes raw memory and then applies the starting values through
 * player_state_reset(). The image writer and reader go through the same field list, which keeps
 * their order identical.
 */
#include "player/player_state.h"

#include <cstring>
#include <new>
#include <strings.h>

#include "player/player_state_image.h"
#include "shell/fatal_error.h"
#include "world/tables/asset_classes.h"
#include "world/tables/data_tables.h"

player_state* g_player_state = nullptr;
uint8_t career_ready = 0;
bool mission_list_mode = false;

namespace {

constexpr int kExtraEngineerSlots = 10;
constexpr int kPilotSlot0 = 9;
constexpr int kCommanderPilot = 253;

}  // namespace

// The table has ten slots after 36 that crew indexes skip: index 36 is slot 36, but 37 is slot 47
// and 196 is slot 206. The index is not range-checked.
PERSON_CLASS* player_state::crew_member(int crew_index) const {
    return crew[crew_index < 37 ? crew_index : crew_index + kExtraEngineerSlots];
}

// Pilot 3 is slot 12. The number 253 stands for the commander in slot 0, and other numbers give
// null.
PERSON_CLASS* player_state::pilot_by_slot(int pilot) const {
    if (pilot >= 0 && pilot < 8) return crew[kPilotSlot0 + pilot];
    return pilot == kCommanderPilot ? crew[0] : nullptr;
}

::system_record* player_state::system_record(int c) {
    // One number runs through the ship's systems, then each craft's in turn. Past the first 65,
    // the quotient picks the craft and the remainder its system, so 65 is system 0 of fc[0].
    if (c < 65) return &systems[c];
    if (c < 321) return &fc[(c - 65) / kFighterSystems].systems[(c - 65) % kFighterSystems];
    if (c < 513) return &sc[(c - 321) / kShuttleSystems].systems[(c - 321) % kShuttleSystems];
    return &oc[(c - 513) / kVehicleSystems].systems[(c - 513) % kVehicleSystems];
}

const ::AssetClass* player_state::asset_class() {
    // The cache is returned without comparing names, so whoever changes AssetModel must clear it.
    // A failed search is not cached and runs again next time.
    if (asset_cache) return asset_cache;
    if (!AssetModel[0]) return nullptr;
    for (const ::AssetClass* c : asset_manager.classes) {
        if (c && strncasecmp(c->name, AssetModel, sizeof AssetModel) == 0) {
            asset_cache = c;
            return c;
        }
    }
    return nullptr;
}

// Pointers are overwritten, not deleted, so anything the object still owns must be released before
// this call.
player_state* player_state_reset(player_state* ps) {
    career_ready = 0;
    mission_list_mode = false;
    ps->COMLST = nullptr;
    ps->CHKLST = nullptr;
    ps->compartments = nullptr;
    ps->reserved_f = 0;
    ps->reserved_g = 0;
    for (PERSON_CLASS*& person : ps->crew) person = nullptr;
    // The record's users read the tables from here on; a table that fails has
    // logged its complaint already.
    game_data_load();
    ps->asset_cache = nullptr;
    ps->ship_condition = 1;
    ps->rank = 0;
    ps->pay = 75000;
    ps->status = 0;
    ps->capital_ship = 0;
    for (char* text : {ps->name, ps->StartRegion, ps->SelfModel, ps->AssetModel, ps->AssetClass,
                       ps->PrimaryLaunchBase, ps->PrimaryLaunchZone, ps->PrimaryLaunchScene, ps->DockLocation,
                       ps->AssetName, ps->Currentloc, ps->Setnavpoint, ps->Sethsdnavpoint})
        text[0] = '\0';
    ps->vessel_kind = 1;
    ps->vessel_index = 0;
    ps->race = 1;
    ps->caste = 2;
    ps->career = 2;
    ps->sex = 0;
    ps->credits = 0;
    ps->instant_action = 0;
    ps->market = nullptr;
    ps->violations_changed = ps->awards_changed = 0;
    ps->combat_kills = 0;
    ps->kills_changed = ps->rank_changed = ps->career_changed = ps->asset_changed = 0;
    return ps;
}

player_state* player_state_create() {
    // No constructor runs, which is why the block is zeroed by hand and player_state_delete()
    // releases it with plain operator delete. The caller must store the result in g_player_state
    // itself.
    auto* ps = static_cast<player_state*>(::operator new(sizeof(player_state), std::nothrow));
    if (!ps) fatal_out_of_memory("PlayerState", __LINE__);
    std::memset(static_cast<void*>(ps), 0, sizeof *ps);
    return player_state_reset(ps);
}

void player_state_delete() {
    if (!g_player_state) return;
    // The contents go before the memory that points to them. Clearing the global afterwards makes
    // a second call harmless.
    player_state_free(g_player_state);
    ::operator delete(g_player_state);
    g_player_state = nullptr;
}

// Gives the first crew index of the group holding i: 100 gives 77. Anything from 157 up falls in
// the last group.
int crew_group_start(int i) {
    if (i < 9) return 0;
    if (i < 17) return 9;
    if (i < 37) return 17;
    if (i < 57) return 37;
    if (i < 77) return 57;
    if (i < 117) return 77;
    if (i < 157) return 117;
    return 157;
}

void player_state_write_image(const player_state& ps, ByteWriter& out) {
    record_image_writer io(out);
    player_state_fields(io, ps);
}

bool player_state_read_image(player_state& ps, ByteReader& in) {
    // The length is tested before any field is read, so a short image leaves ps unchanged.
    if (in.failed() || in.remaining() < kPlayerStateImageBytes) return false;
    record_image_reader io(in);
    player_state_fields(io, ps);
    return true;
}
