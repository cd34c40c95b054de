/*
 * Answers the sound layer's questions about craft and objects through function pointers in
 * audio_seams. Each answer is worked out from world state when asked, and nothing is cached here.
 * A null craft or object yields false, zero or null.
 */
#include "builds/audio_world_bridge.h"

#include "audio/seams.h"
#include "engine/model/model.h"
#include "world/class_db.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"

namespace {

constexpr uint8_t kSuitAirBit = 0x80;
constexpr uint8_t kFirstInWaterState = 8;  // floating, listing, sinking, 11, on the seabed
constexpr uint8_t kLastInWaterState = 12;

// Returns false for a null craft and leaves info unwritten, so check the result before reading it.
bool craft_info(player_ship* craft, sound_craft_info* info) {
    if (!craft) return false;
    info->object = craft;
    // Pointer distance, meaningful only for craft inside the player_ships array: &player_ships[3]
    // gives 3.
    info->craft_index = static_cast<int>(craft - player_ships);
    info->carrier = craft->is_carrier != 0;
    info->ground_vehicle = craft->is_vehicle != 0;
    info->on_foot = craft->is_on_foot != 0;
    info->engine_running = craft->engine_on != 0;
    info->forward_thrust = craft->thrust_up != 0;
    info->reverse_thrust = craft->thrust_down != 0;
    info->suit_air = (craft->status_flags & kSuitAirBit) != 0;
    info->jetpack = 0;  // the on-foot state keeps no jetpack thrust yet
    info->has_gun_emitters = craft->turret_slots != nullptr;
    // Only slot 0 is read, and only after the null test.
    info->first_beam_ms = craft->turret_slots ? craft->turret_slots[0].beam_time : 0;
    info->in_water = craft->movement_state >= kFirstInWaterState && craft->movement_state <= kLastInWaterState;
    info->category = craft->class_record ? craft->class_record->category : 0;
    info->class_name = craft->class_node && craft->class_node->name ? craft->class_node->name : "";
    info->surface = craft->region && craft->region->surface != 0;
    return true;
}

// Objects that move carry a velocity; in engine axes it is (v.z, -v.x, v.y).
kvVector engine_velocity(dynamic* d) {
    if (!d || !(d->flags & (kDynProjectile | kDynFull))) return kvVector(0.0f, 0.0f, 0.0f);
    const vec3d& v = d->velocity;
    // World (1, 2, 3) becomes engine (3, -1, 2), so world y ends up as engine z, the height axis
    // used below.
    return kvVector(static_cast<float>(v.z), static_cast<float>(-v.x), static_cast<float>(v.y));
}

float model_half_height(dynamic* d) {
    kvModel* m = d ? seam_dynamic_get_model(d) : nullptr;
    if (!m) return 0.0f;
    kvVector lo(0.0f, 0.0f, 0.0f), hi(0.0f, 0.0f, 0.0f);
    m->GetMeshBounds(lo, hi);
    // Half the extent, not the distance from the origin: z from -2 to 6 gives 4.
    return (hi.z - lo.z) * 0.5f;
}

}  // namespace

void install_audio_world_bridge() {
    // Reads the global at each call, so a change of craft needs no second install.
    audio_seams.player_craft = [] { return player_craft; };
    audio_seams.craft_object = [](player_ship* craft) -> dynamic* { return craft; };
    audio_seams.craft_is_carrier = [](player_ship* craft) { return craft && craft->is_carrier != 0; };
    audio_seams.craft_is_fighter = [](player_ship* craft) { return craft && craft->is_fighter != 0; };
    audio_seams.craft_info = craft_info;
    audio_seams.has_model = [](dynamic* d) { return d && seam_dynamic_get_model(d) != nullptr; };
    audio_seams.model_half_height = model_half_height;
    audio_seams.engine_velocity = engine_velocity;
}
