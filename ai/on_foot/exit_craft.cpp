// The player stepping out of a craft onto foot: whether the craft may be
// left here, the gear that goes along, and the person's first moments.
#include "ai/on_foot/gear_setup.h"
#include "ai/on_foot/item_mgr.h"
#include "ai/on_foot/on_foot_seams.h"
#include "engine/model/model.h"
#include "motion/transit/transit_launch.h"
#include "shell/seams.h"
#include "world/class_db.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/state_codes.h"

namespace {

constexpr int kSituationAboard = 0;
constexpr int kSituationAway = 9;  // the only one besides aboard that may step out in space
constexpr uint32_t kClassStaysAboard = 0x20;  // not left while airborne

int situation() { return shell_seams.player_situation ? shell_seams.player_situation() : 0; }

// False when the craft may not be left here.
bool may_leave(player_ship* craft, bool surface, bool keep_order) {
    const int s = situation();
    if (!surface) {
        if (s == kSituationAboard) seam_fp_profile_gear(9);
        if (s != kSituationAboard && s != kSituationAway) return false;
        if (!craft->dynamic::is_carrier() && !craft->is_carrier_shuttle())
            return craft->is_carrier_fighter() && s == kSituationAway;
        return true;
    }
    if (s == kSituationAboard && !craft->item_mgr) seam_fp_profile_gear(0);
    if (keep_order) return true;
    const bool airborne = !craft->landed && craft->class_record && (craft->class_record->flags & kClassStaysAboard);
    return !airborne || craft->is_in_water() || craft->is_incapacitated();
}

}  // namespace

void fp_exit_craft(region* r, bool keep_order) {
    player_ship* craft = player_craft;
    if (!craft || !r || craft->is_on_foot) return;
    const bool surface = r->surface != 0;
    if (kvItemMgr* gear = craft->item_mgr) {
        const bool suited = gear->IsBodyKind2();
        if (surface && suited && situation() == kSituationAway) {
            seam_crew_message_post(0, "SYS_CANNOT_EXIT_CRAFT", "beep01.wav", 1000, 15, 4);
            return;
        }
        // Gear made for the other kind of region is made afresh.
        if (surface == suited) {
            kvModel* body = gear->GetAnimController();
            delete gear;
            if (body && body != craft->model) delete body;
            craft->item_mgr = nullptr;
        }
    }
    if (!may_leave(craft, surface, keep_order)) return;
    player_ship* person = &player_ships[kSlotOnFoot];
    if (!transit_launch(person, craft, r)) return;
    craft->item_mgr = nullptr;
    if (dynamic* home = person->home()) {
        person->selected_target() = home;
        if (!home->is_carrier()) seam_halt(home);
    }
    person->in_space = surface ? 0 : 1;
    person->last_contact = nullptr;
    person->contact_timer = 0;
    fp_crew_view commander;
    if (seam_fp_crew(person, &commander) && person->crew_index == 0 && commander.stress)
        person->min_stress = static_cast<uint8_t>(*commander.stress);
    if (person->item_mgr && person->item_mgr->GetItemInHand() < 0) person->select_best_weapon();
    else person->fp_seat_weapon();
    for (dynamic* o = r->objects; o; o = o->next_dynamic())
        if (o->leader_crew == person->crew_index + 1 && o->ai_order == kOrderHold) seam_set_escort(o, person);
}
