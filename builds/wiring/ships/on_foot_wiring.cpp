/*
 * Connects people on foot to the code that moves, arms, treats and animates them. Many hooks
 * simply call the matching method of the person object; others go through its item manager, which
 * may be absent, or through the crew record found by its crew index. Health, stress, hunger and
 * kit live in that crew record, so the on-foot code reads and writes them there. The install runs
 * in three parts: gear, needs, then movement, animation and crew health.
 */
#include "builds/wiring/ships/on_foot_wiring.h"

#include "ai/on_foot/fp_control.h"
#include "ai/on_foot/gear_pacing.h"
#include "ai/on_foot/gear_setup.h"
#include "ai/on_foot/gestures.h"
#include "ai/on_foot/needs.h"
#include "ai/on_foot/weapons.h"
#include "ai/on_foot/item_mgr.h"
#include "ai/on_foot/on_foot_seams.h"
#include "ai/seams.h"
#include "engine/model/model.h"
#include "motion/controls/controls_seams.h"
#include "motion/persons/persons_seams.h"
#include "motion/seams.h"
#include "motion/transit/transit_seams.h"
#include "behaviours/gunnery/gunnery_seams.h"
#include "player/crew_hands.h"
#include "player/marines.h"
#include "player/officers.h"
#include "player/person.h"
#include "player/player_state.h"
#include "shell/run_mode.h"
#include "shell/game_clocks.h"
#include "world/combat/combat_seams.h"
#include "world/combat/weapon_fire.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/seams.h"

namespace {

constexpr int kCrewCount = 237;

// Valid indexes are 0 to 236. Persons who are not crew, with an index such as -1, give null, as
// does a missing player object.
PERSON_CLASS* crew_record(int index) {
    if (!g_player_state || index < 0 || index >= kCrewCount) return nullptr;
    return g_player_state->crew_member(index);
}

// Needs the active flag set and the dead flag clear; null counts as not alive.
bool alive(const PERSON_CLASS* p) { return p && (p->flags() & kPersonActive) && !(p->flags() & kPersonDead); }

// Fetches the model before deleting the gear, since the gear can't be asked afterwards. A model
// that is also the object's own is left alone, because the object still uses it. The gear must not
// be null.
void delete_gear(kvItemMgr* gear, kvModel* object_model) {
    kvModel* own = gear->GetAnimController();
    delete gear;
    if (own && own != object_model) delete own;
}

// Tells the role from the person's actual class, and the first match wins. System and flight
// engineers share one role, and a class not listed becomes kCrewOther.
int crew_role(const PERSON_CLASS& p) {
    if (dynamic_cast<const MARINE_CLASS*>(&p)) return kCrewMarine;
    if (dynamic_cast<const PILOT_CLASS*>(&p)) return kCrewPilot;
    if (dynamic_cast<const OFFICER_CLASS*>(&p)) return kCrewOfficer;
    if (dynamic_cast<const MEDIC_CLASS*>(&p)) return kCrewMedic;
    if (dynamic_cast<const SYSTEM_ENGINEER_CLASS*>(&p) || dynamic_cast<const FLIGHT_ENGINEER_CLASS*>(&p))
        return kCrewEngineer;
    return kCrewOther;
}

// Fills the view with pointers into the crew record, so writing through them changes the person
// directly, and they hold only as long as the record does. On false, out is left untouched.
// Persons other than marines get corps 0.
bool crew_view(const dynamic* d, fp_crew_view* out) {
    PERSON_CLASS* p = crew_record(d->crew_index);
    if (!p) return false;
    out->kit = p->kit;
    out->health = &p->health;
    out->stress = &p->stress;
    out->hunger = &p->hunger;
    out->flags = &p->stored_flags;
    out->real = p->is_real();
    out->role = crew_role(*p);
    const auto* marine = dynamic_cast<const MARINE_CLASS*>(p);
    out->corps = marine ? marine->corps() : 0;
    return true;
}

void install_gear_setup() {
    seam_fp_crew = crew_view;
    seam_fp_attach_gear = [](dynamic* d) { d->fp_attach_gear(false, 0, 0); };
    seam_fp_attach_gear_mask = [](dynamic* d, uint32_t low, uint32_t high) { d->fp_attach_gear(true, low, high); };
    seam_select_best_weapon = [](dynamic* d) { d->select_best_weapon(); };
    seam_equip_item = [](dynamic* d, int slot, int mode) { return d->equip_item(slot, mode); };
    seam_fp_seat_weapon = [](dynamic* d) { d->fp_seat_weapon(); };
    // The weapon counts as ready once something hangs under the hand node. No model, or a model
    // without that node, means not ready.
    seam_fp_weapon_node_ready = [](dynamic* d) {
        kvModel* hand = d->model ? d->model->FindNodeByMeshName("~rweapon") : nullptr;
        return hand && hand->GetChildCount() > 0;
    };
    seam_fp_weapon_ai = [](dynamic* d) { d->fp_weapon_ai(); };
    seam_hand_weapon_points = fp_hand_weapon_points;
    seam_hand_height = [](dynamic* d) { return d->fp_eye_height(); };
    seam_decloak_to_fire = [](dynamic* d) { d->decloak_to_fire(); };
    // Tells the caller just whether something was fired; the made object is not handed back. The
    // final -1 stands where a launched crew member's index would go.
    seam_fp_fire_shot = [](dynamic* person, int kind, int variant, dynamic* target, const char* model, float power) {
        return dyn_fire_mount(person->region, kind, variant, target, person, 0, model, power, -1) != nullptr;
    };
    // The region comes from the player's craft, so without one there is nothing to leave.
    seam_fp_exit_craft = [] {
        if (player_craft) fp_exit_craft(player_craft->region, false);
    };
}

void install_needs() {
    seam_fp_is_stressed = [](const dynamic* d) { return d->fp_is_stressed(); };
    seam_fp_exertion = [](dynamic* d, int32_t ms) { d->fp_exertion(ms); };
    seam_fp_item_sequence = [](dynamic* d, int32_t ms) { d->fp_item_sequence(ms); };
    // The caption and the surgery flag are cleared together, so no surgery stays active without
    // its prompt.
    seam_fp_item_prompt_clear = [] {
        fp_service_caption = nullptr;
        fp_surgery_active = false;
    };
    seam_fp_pick_up = [](dynamic* d, int kind) { d->fp_pick_up(kind); };
    seam_fp_gesture = [](dynamic* d, int code) { fp_gesture(d, code, false); };
    seam_fp_treat_once = fp_treat_once;
    seam_fp_wants_care = [](dynamic* d) { return fp_wants_care(d); };
    seam_needs_care = [](dynamic* d) { return fp_wants_care(d); };
    seam_fp_heal_full = [](dynamic* d) { d->fp_heal_full(); };
    seam_fp_restore_stance = fp_restore_stance;
}

}  // namespace

void install_on_foot() {
    install_gear_setup();
    install_needs();
    seam_person_physics = [](dynamic* d, int32_t ms) { d->person_physics(ms); };
    seam_fp_reset_motion = [](dynamic* d) { d->fp_reset_motion(); };
    // A person without an item manager reports posture 0, and the gait below does the same.
    seam_person_posture = [](const dynamic* d) { return d->item_mgr ? d->item_mgr->GetPosture() : 0; };
    seam_person_gait = [](const dynamic* d) { return d->item_mgr ? d->item_mgr->GetGait() : 0; };
    // SetGait returns the animation that goes with the new gait, and it must be stored on the
    // person. Without an item manager the current animation stays.
    seam_person_set_gait = [](dynamic* d, int gait) {
        if (d->item_mgr) d->animation = d->item_mgr->SetGait(gait);
    };
    seam_set_posture = [](dynamic* d, int posture) { d->set_posture(posture); };
    seam_person_eye_height = [](const dynamic* d) { return d->fp_eye_height(); };
    seam_fp_control = [](dynamic* d, int32_t ms) { d->fp_control(ms); };
    seam_recentre_on_foot_mouse = [] { fp_mouse_recentre = 1; };

    // -1 means there is no item manager.
    seam_gear_current_item = [](dynamic* d) { return d->item_mgr ? int32_t{d->item_mgr->GetItemInHand()} : -1; };
    // Reads the simulation clock at each call, so the animation follows game time.
    seam_advance_gear_animation = [](dynamic* d) { advance_gear_animation(d, sim_clock); };
    seam_gear_set_model = [](kvItemMgr* gear, kvModel* model) { gear->SetAnimController(model); };
    seam_gear_delete = delete_gear;
    seam_gear_anim_locked = [](kvItemMgr* gear) { return gear && gear->IsAnimLocked(); };
    // The action state is the item manager's posture. This hook and the other gear queries here
    // accept null gear, while setting the model and deleting need a real one.
    seam_gear_action_state = [](kvItemMgr* gear) { return gear ? gear->GetPosture() : 0; };
    seam_client_gear_state2 = is_client_gear_state2;
    // The single-player program's cheat option is the debug-keys flag.
    seam_cheat = [] { return debug_keys; };
    seam_gear_is_dying = [](kvItemMgr* gear) { return gear && gear->IsDying(); };
    seam_gear_start_death = [](kvItemMgr* gear) {
        if (gear) gear->StartDeath();
    };

    seam_person_explode = [](dynamic* d, dynamic* killer, int flag, const char* reason) { d->explode(killer, flag, reason); };
    seam_commander_career = [] { return g_player_state ? int{g_player_state->career} : 0; };
    // Missing, inactive and dead persons all read as -1, so a caller can't tell them apart by this
    // value.
    seam_person_crew_health = [](const dynamic* d) {
        const PERSON_CLASS* p = crew_record(d->crew_index);
        return alive(p) ? int{p->health} : -1;
    };
    // Health is stored in eight signed bits, so values must lie within -128 to 127. Unlike the
    // query above, this does not ask whether the person is alive.
    seam_person_crew_health_set = [](dynamic* d, int health) {
        if (PERSON_CLASS* p = crew_record(d->crew_index)) p->health = static_cast<int8_t>(health);
    };
    // The commander is crew record 0. The item is checked against the kit's rows before it is used
    // as an index, and a count above zero means it is held.
    seam_commander_has_item = [](int item) {
        const PERSON_CLASS* p = crew_record(0);
        return p && item >= 0 && item < kKitRows && p->kit[item] > 0;
    };
    // Hands back the object just when it is a full dynamic; the flag has to be checked before the
    // cast, as the mount can produce a simpler object.
    seam_fp_fire_mount = [](dynamic* person, int kind, const char* model_file) {
        object_head* o = dyn_fire_mount(person->region, kind, 0, nullptr, person, 0, model_file, 1.0f, -1);
        return o && (o->flags & kDynFull) ? static_cast<dynamic*>(o) : nullptr;
    };
}
