#include "player/save/world_settings.h"

#include <cstring>
#include <string>
#include <vector>

#include "player/craft_ops/fleet_cc.h"
#include "player/save/save_stream.h"
#include "player/save/waypoint_blocks.h"
#include "player/save/world_file.h"
#include "player/seams.h"
#include "player/texts/crew_speech.h"
#include "world/alliance.h"
#include "world/combat/combat_seams.h"
#include "world/player_ship.h"
#include "world/seams.h"
#include "world/session/restart.h"
#include "world/session/spawning.h"

// The display's view slot is kept: a resumed game flies from the view it
// was saved in (without one no cockpit or HUD is drawn). Its HUD toggle,
// view state, camera, radar target and object pair, the ground vehicle's mount view flags, the script time
// offset and the tactical and weather words have no owner in this world
// yet: they are written as a fresh game has them and read past.

namespace {

constexpr int kCommsSlots = 15;
constexpr uint8_t kSwitchFleetCommand = 0x08;
// The list kinds in file order: recently ordered, recently observed, then
// the priority targets.
constexpr int kListKinds[] = {1, 0, 2};
constexpr int kListSizes[] = {10, 10, 20};

// The flown craft by its record, so that a world without one reads back as
// it was written.
int16_t flown_slot() { return player_craft ? static_cast<int16_t>(player_craft - player_ships) : 0; }

void save_object_lists(save_writer& w) {
    for (int k = 0; k < 3; ++k) {
        int size = 0;
        dynamic** list = seam_recent_objects(kListKinds[k], &size);
        for (int i = 0; i < kListSizes[k]; ++i) w.objref(list && i < size ? list[i] : nullptr);
    }
}

void load_object_lists(save_reader& rd) {
    for (int k = 0; k < 3; ++k) {
        int size = 0;
        dynamic** list = seam_recent_objects(kListKinds[k], &size);
        for (int i = 0; i < kListSizes[k]; ++i) {
            if (list && i < size) rd.objref(&list[i]);
            else rd.skip_objref();
        }
    }
}

}  // namespace

void world_settings_save(save_writer& w) {
    w.u8(player_race);
    w.u8(player_caste);
    w.i16(flown_slot());
    w.i16(static_cast<int16_t>(ag_wings_enabled));
    w.i16(static_cast<int16_t>(seam_view_mode()));
    w.i16(0);  // HUD toggle
    w.i16(0);  // view state
    w.i32(0);  // camera yaw
    w.i32(0);  // camera pitch
    w.f32(0.0f);        // camera distance
    w.objref(nullptr);  // radar target
    w.objref(nullptr);  // view object pair
    w.u8(fleet_cc_enabled ? kSwitchFleetCommand : 0);
    w.u8(static_cast<uint8_t>(stations_captured));
    w.u8(0);
    w.u8(0);
    int32_t acm[3];
    seam_acm_save_words(acm);
    for (int32_t v : acm) w.i32(v);
    w.i32(0);  // game minute offset
    save_object_lists(w);
    w.out.bytes(race_alliance, sizeof race_alliance);
    visitor_save_all(w);
    w.i32(comms_delay_factor);
    w.i32(comms_portrait_count);
    w.i32(comms_text_rows);
    int32_t lines = 0;
    while (lines < kRecentMessages && recent_message(lines)) ++lines;
    w.i32(lines);
    for (int i = 0; i < lines; ++i) w.string(recent_message(i));
    w.i32(0);  // tactical screen
    w.i32(0);  // radar and tactical screen
    w.i32(0);  // weather
    uint32_t latches[kSavedLatchWords];
    seam_script_latches_save(latches);
    for (uint32_t word : latches) w.u32(word);
}

void world_settings_load_head(save_reader& rd) {
    const uint8_t race = rd.u8();
    const uint8_t caste = rd.u8();
    const int16_t slot = rd.i16();
    if (slot < 0 || slot >= kPlayerShipCount) rd.fail("Save file Corrupt, invalid craft slot");
    const int16_t ag_wings = rd.i16();
    const int16_t view_slot = rd.i16();
    rd.in.skip(4 + 12);
    rd.skip_objref();
    rd.skip_objref();
    const uint8_t switches = rd.u8();
    const uint8_t stations = rd.u8();
    rd.in.skip(2);
    int32_t acm[3];
    for (int32_t& v : acm) v = rd.i32();
    rd.i32();
    // A damaged file changes none of them: the new world that follows keeps
    // what the restart set.
    if (rd.ok()) {
        player_race = race;
        player_caste = caste;
        player_craft = &player_ships[slot];
        ag_wings_enabled = ag_wings;
        seam_view_slot_set(view_slot);
        stations_captured = stations;
        fleet_cc_enabled = (switches & kSwitchFleetCommand) ? 1 : 0;
        seam_acm_restore_words(acm);
    }
    load_object_lists(rd);
}

void world_settings_load_tail(save_reader& rd) {
    uint8_t alliances[sizeof race_alliance];
    rd.in.bytes(alliances, sizeof alliances);
    if (rd.ok()) std::memcpy(race_alliance, alliances, sizeof alliances);
    visitor_load_all(rd);
    const int32_t delay = rd.i32();
    const int32_t portraits = rd.i32();
    const int32_t rows = rd.i32();
    const int32_t lines = rd.i32();
    if (lines < 0 || lines > kCommsSlots) rd.fail("Save file Corrupt, invalid comms count");
    std::vector<std::string> texts;
    for (int i = 0; i < lines && rd.ok(); ++i) texts.push_back(rd.string());
    rd.in.skip(12);
    uint32_t latches[kSavedLatchWords];
    for (uint32_t& word : latches) word = rd.u32();
    if (!rd.ok()) return;
    seam_script_latches_restore(latches);
    comms_delay_factor = delay;
    comms_portrait_count = portraits;
    comms_text_rows = rows;
    comms_settings_loaded();
    recent_messages_restore(texts.data(), static_cast<int>(texts.size()));
}
