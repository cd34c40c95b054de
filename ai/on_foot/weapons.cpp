// The person's side of its gear: which item goes in the hand and when, its
// best weapon, and the weapon model seated in the body's hand node.
#include <initializer_list>

#include "ai/on_foot/item_mgr.h"
#include "engine/model/model.h"
#include "shell/seams.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/posture_codes.h"
#include "world/state_codes.h"

namespace {

constexpr int kSpaceSlot = 23;  // the only weapon a floating person in space uses

int situation() { return shell_seams.player_situation ? shell_seams.player_situation() : 0; }

// Slots tried for the best weapon, in order; current: the slot's own mode, else mode 0.
struct choice {
    int slot;
    bool current;
};
constexpr choice kBestOrder[] = {
    {5, false},  {6, false},  {7, true},   {10, true},  {11, true},  {8, false},  {9, false},
    {12, true},  {13, true},  {14, true},  {15, true},  {16, true},  {17, true},  {18, true},
    {19, true},  {20, true},  {21, false}, {22, true},  {1, true},   {2, true},   {3, true},
    {4, true},
};

}  // namespace

// An item counts as loaded with rounds in the weapon, with spare clips, or with a clip count of
// -1. Ammo 0 with clips -1 therefore gives true, ammo 0 with clips 0 gives false. Without gear, or
// with mode -1, the answer is false.
bool dynamic::fp_has_loaded(int slot, int mode) const {
    if (!item_mgr || mode == -1 || !item_mgr->Has(slot)) return false;
    const int clips = item_mgr->GetRounds(slot, mode);
    return item_mgr->GetAmmo(slot, mode) > 0 || clips > 0 || clips == -1;
}

// Only mode 0 of slots 1 to 22 is tried, so neither a slot loaded solely in another mode nor slot
// 23 makes the person armed.
bool dynamic::fp_is_unarmed() const {
    for (int slot = 1; slot <= 22; ++slot)
        if (fp_has_loaded(slot, 0)) return false;
    return true;
}

// Returns the slot that is in hand afterwards, not the one asked for: a refused change gives back
// the old item, and missing gear or water gives -1. Callers must compare the result with their
// request to know whether the change took place.
int dynamic::equip_item(int slot, int mode) {
    kvItemMgr* gear = item_mgr;
    if (!gear) return -1;
    if (gear->GetPosture() == kPostureProne && !can_change_posture()) set_posture(kPostureCrouch);
    if (is_in_water() || movement_state == kMoveSinkingStranded) {
        gear->Equip(-1);
        return -1;
    }
    // Set ahead of the early returns below, so asking for the item already in hand still updates
    // it. Any slot that is not a throwable the person has, or a running fuse, resets it to -1.
    armed_throwable = is_throwable_slot(slot) && gear->Has(slot) && fuse_ms == 0 ? slot : -1;
    const int in_hand = gear->GetItemInHand();
    if (is_floating_or_sinking11() || slot == in_hand) return in_hand;
    if (craft_slot == kSlotOnFoot && situation() == 0 && !landed && slot != kSpaceSlot) return in_hand;
    gear->Equip(slot < 0 ? -1 : slot);
    if (mode >= 0 && mode != gear->CurrentMode()) gear->NextMode();
    if (!is_floating_or_sinking11()) fp_stop(nullptr);
    weapon_attached = 0;
    equipped_item = slot;
    return gear->GetItemInHand();
}

// In space only slot 23 is considered. Elsewhere the first loaded entry of kBestOrder wins: with
// slots 5 and 7 both loaded, slot 5 is taken in mode 0. If nothing is loaded, the hand stays as it
// is.
int dynamic::select_best_weapon() {
    kvItemMgr* gear = item_mgr;
    if (!gear) return -1;
    if (in_space) {
        if (fp_has_loaded(kSpaceSlot, 0)) return equip_item(kSpaceSlot, 0);
        return gear->GetItemInHand();
    }
    if (is_floating_or_sinking11()) return -1;
    for (const choice& c : kBestOrder) {
        const int mode = c.current ? gear->ModeOf(c.slot) : 0;
        if (fp_has_loaded(c.slot, mode)) return equip_item(c.slot, mode);
    }
    return gear->GetItemInHand();
}

void dynamic::fp_seat_weapon() {
    const int role = fp_role_code();
    if (role < 0 || role > 10 || !model) return;
    kvModel* hand = model->FindNodeByMeshName("~rweapon");
    kvModel* weapon = hand && hand->GetChildCount() > 0 ? hand->GetChild(0) : nullptr;
    if (!weapon) return;
    // Position and rotation are relative to the hand node, so zeros put the weapon exactly on it.
    weapon->SetPosition(kvVector(0, 0, 0));
    weapon->SetRotation(kvVector(0, 0, 0));
}
