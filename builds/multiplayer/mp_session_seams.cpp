/*
 * Connects the multiplayer session to the shell, the world and the lobby advertiser, and converts
 * between a person's item manager and the compact gear record of the character reports. Reading
 * packs stance, hand slot, weapon pose and owned items into the record; applying puts such a
 * record back onto a person. Both directions rely on the same item range and the same weapon node
 * lookup, so a change to the bit layout has to reach both.
 */
#include "builds/multiplayer/mp_session_seams.h"

#include <algorithm>

#include "ai/on_foot/gear_setup.h"
#include "ai/on_foot/item_mgr.h"
#include "engine/model/model.h"

#include "enginemp/lobby/lobby_advertise.h"
#include "enginemp/lobby/mp_lobby_publish.h"
#include "enginemp/seams.h"
#include "enginemp/session/mp_event_reports.h"
#include "enginemp/session/mp_server_session.h"
#include "enginemp/session/mp_update.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "world/combat/combat_seams.h"
#include "world/dynamic.h"
#include "world/seams.h"

namespace {

// The gear of a person that a character report carries: items 290-321 in the
// low word, 322-334 in the high word.
constexpr int kFirstGearItem = 290, kFirstHighItem = 322, kLastReportedItem = 334;

// The first child of the person's "~rweapon" node: the hand weapon's pose.
kvModel* weapon_node(const kvItemMgr& gear) {
    kvModel* model = gear.GetAnimController();
    kvModel* node = model ? model->FindNodeByMeshName("~rweapon") : nullptr;
    return node ? node->GetChild(0) : nullptr;
}

// Item 300 is bit 10 of the low word, item 325 bit 3 of the high word. The item must not lie below
// 290, or the shift count turns negative.
bool gear_bit(const mp_person_gear& g, int item) {
    return item < kFirstHighItem ? (g.gear_low >> (item - kFirstGearItem)) & 1u : (g.gear_high >> (item - kFirstHighItem)) & 1u;
}

// Returns false with the record untouched when the person has no item manager. The signed bytes
// keep the sign of a negative slot, which applying depends on.
bool person_gear_read(const dynamic* person, mp_person_gear* out) {
    const kvItemMgr* gear = person->item_mgr;
    if (!gear) return false;
    out->posture = static_cast<int8_t>(gear->GetPosture());
    out->gait = static_cast<int8_t>(gear->GetGait());
    out->slot_in_hand = static_cast<int8_t>(gear->GetItemInHand());
    // Only a found node sets the flag and the pose; otherwise those fields stay as the caller
    // passed them.
    if (const kvModel* node = weapon_node(*gear)) {
        kvVector rotation, position;
        node->GetRotation(rotation);
        node->GetPosition(position);
        out->has_weapon_node = true;
        const float r[4] = {rotation.x, rotation.y, rotation.z, rotation.w};
        const float p[4] = {position.x, position.y, position.z, position.w};
        std::copy(r, r + 4, out->weapon_rotation);
        std::copy(p, p + 4, out->weapon_position);
    }
    out->gear_low = out->gear_high = 0;
    const int16_t* counts = gear->Inventory();
    // A null inventory ends the loop before its first pass and leaves both words zero. Counts
    // shrink to owned or not: three of item 322 just set bit 0 of the high word.
    for (int item = kFirstGearItem; counts && item <= kLastReportedItem; ++item) {
        if (counts[item] <= 0) continue;
        if (item < kFirstHighItem) out->gear_low |= 1u << (item - kFirstGearItem);
        else out->gear_high |= 1u << (item - kFirstHighItem);
    }
    return true;
}

void person_gear_apply(dynamic* person, const mp_person_gear& in) {
    kvItemMgr* gear = person->item_mgr;
    if (!gear) return;
    // Missing items are given, never taken.
    if (int16_t* counts = fp_inventory(person))
        for (int item = kFirstGearItem; item <= kLastReportedItem; ++item)
            if (gear_bit(in, item) && counts[item] <= 0) counts[item] = 1;
    // A negative slot is not passed on while holstering is already under way; in every other case
    // the reported slot goes to Equip.
    if (in.slot_in_hand >= 0 || gear->DrawState() != kDrawHolstering) gear->Equip(in.slot_in_hand);
    gear->SetPosture(in.posture);
    gear->SetGait(in.gait);
    // The pose belongs to the item in hand, so a negative slot stops here, with posture and gait
    // already set.
    if (in.slot_in_hand < 0) return;
    if (kvModel* node = weapon_node(*gear)) {
        const float* r = in.weapon_rotation;
        const float* p = in.weapon_position;
        // The constructor is given x, y and z; w follows separately so that all four reported
        // numbers reach the node.
        kvVector rotation(r[0], r[1], r[2]), position(p[0], p[1], p[2]);
        rotation.w = r[3];
        position.w = p[3];
        node->SetRotation(rotation);
        node->SetPosition(position);
    }
}

}  // namespace

void install_mp_session_seams() {
    shell_seams_t& s = shell_seams;
    s.mp_server_main = mp_server_main;
    s.mp_update = [](int frame_ms) {
        mp_update(frame_ms);
        if (!local_player) mp_server_rest();
    };
    s.mp_shutdown = mp_shutdown;
    s.mp_unfreeze_player_craft = [] { mp_unfreeze_player_craft(); };
    // What the world reports to the session and asks of it.
    seam_mp_broadcast_destroy = mp_broadcast_destroy;
    seam_mp_send_damage = mp_send_damage;
    seam_mp_send_docked = mp_send_docked;
    seam_mp_pick_random_player_craft = mp_pick_random_player_craft;
    seam_mp_nearest_player_craft = mp_nearest_player_craft;
    seam_mp_player_region_marks = mp_player_region_marks;
    // A person's gear in the character reports.
    mp_seams.person_gear_read = person_gear_read;
    mp_seams.person_gear_apply = person_gear_apply;
    advertise_publish_values = [] {
        mp_advertise_info();
        mp_advertise_rules();
    };
    advertise_publish_players = mp_advertise_players;
}
