// The gear's life, what it owns, and the item in hand: drawing, holstering,
// modes, reloads, the trigger and firing.
#include "ai/on_foot/item_mgr.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/game_sound.h"
#include "engine/model/model.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/tables/fp_weapons_table.h"

namespace {

constexpr float kReloadLowerTime = 0.2f;
constexpr float kRecoilJitter = 0.05f;
constexpr float kThrowTickSeconds = 0.5f;
const char* const kJetpackModels[3] = {"jetpack3.3d", "jetpack.3d", "jetpack2.3d"};

// A name field of the table: "0" at its start means none.
bool names_something(const char* s) { return s && s[0] != '\0' && s[0] != '0'; }

// A count one up, short of the largest a record can hold.
void add_one(int32_t& v) {
    if (v < INT32_MAX) ++v;
}

// Up to plus or minus the amount.
float jitter(float amount) { return (rand_float(2.0f) - 1.0f) * amount; }

}  // namespace

kvItemMgr::kvItemMgr() = default;

// The hand and body models belong to this object, while the controller merely borrows those hung
// on it. They must leave its nodes before the deletes, or it would keep dangling pointers; a
// controller that is set must therefore still be alive here.
kvItemMgr::~kvItemMgr() {
    if (controller_) DetachAll(controller_);
    for (int s = 0; s < kGearSlots; ++s) {
        delete hand_models_[s];
        delete body_models_[s];
    }
}

// Depth first, so that a model hung inside another hung model leaves first.
void kvItemMgr::DetachAll(kvModel* node) {
    // Counting down keeps the indices still to be visited valid after a removal.
    for (int i = node->GetChildCount() - 1; i >= 0; --i) {
        kvModel* child = node->GetChild(i);
        if (!child) continue;
        if (node->IsBorrowed(i)) node->RemoveChild(child);
        else DetachAll(child);
    }
}

// Inventory and owner are kept as plain pointers and are not owned, so both must outlive their use
// here. Calling this again replaces all models and clears modes and ammunition.
void kvItemMgr::LoadGear(int16_t* inventory, bool sounds_on, int body_kind, dynamic* owner) {
    body_kind_ = std::clamp(body_kind, 0, 2);
    owner_ = owner;
    inventory_ = inventory;
    sounds_on_ = sounds_on ? 1 : 0;
    in_hand_ = 1;
    enabled_ = 1;
    refire_lock_ = 0;
    item_in_hand_ = -1;
    back_slot_ = -1;
    vision_energy_acc_ = 0.0f;
    fire_block_timer_ = 0.0f;
    holster_time_ = draw_time_ = 1.0f;
    posture_ = gait_ = current_anim_ = -1;
    fire_blocked_ = dying_ = anim_locked_ = 0;
    // StartDeath draws from this many names: body kind 2 gets Die1 from the draw, the others one
    // of Die1 to Die4.
    death_forms_ = body_kind_ == 2 ? 1 : 4;
    grenade_throw_ = 0;
    // The models about to be replaced may hang on the body's tag nodes.
    if (controller_) DetachAll(controller_);
    for (int s = 0; s < kGearSlots; ++s) {
        delete hand_models_[s];
        delete body_models_[s];
        hand_models_[s] = body_models_[s] = nullptr;
        const gear_item* row = Row(s);
        // The jetpack's model follows the body kind, not the table. A slot beyond the end of the
        // table has no row and gets no models.
        const char* name = s == kSlotJetpack ? kJetpackModels[body_kind_] : (row ? row->model : nullptr);
        if (names_something(name)) {
            // Two copies, because one is moved by the hand's interpolation while the other hangs
            // on the body with a position of its own.
            hand_models_[s] = new kvModel(name, nullptr, false);
            body_models_[s] = new kvModel(name, nullptr, false);
        }
        mode_[s] = 0;
        for (int m = 0; m < kGearModes; ++m) reserve_[s][m] = loaded_[s][m] = 0;
    }
    vision_state_ = -1;
    reserve_[kSlotHeadgear][0] = 120;  // vision energy
}

// The table may hold fewer rows than there are slots, so a valid slot can still give null and
// callers have to check.
const gear_item* kvItemMgr::Row(int slot) const {
    if (slot < 0 || slot >= kGearSlots || slot >= static_cast<int>(gear_items.size())) return nullptr;
    return &gear_items[static_cast<size_t>(slot)];
}

const gear_mode* kvItemMgr::Mode(int slot, int mode) const {
    const gear_item* row = Row(slot);
    if (!row || mode < 0 || mode >= kGearModes) return nullptr;
    return &row->modes[mode];
}

float kvItemMgr::FireInterval(int slot, int mode) const {
    const gear_mode* m = Mode(slot, mode);
    return m ? m->value_b : 0.0f;
}

// Points into the owner's own array, so writing through it changes the inventory. Null stands for
// an item that is not kept there, such as ammo type -1.
int16_t* kvItemMgr::InventoryCount(int item) const {
    if (!inventory_ || item < 0 || item >= kInventoryItems) return nullptr;
    return &inventory_[item];
}

kvModel* kvItemMgr::HandModel(int slot) const { return slot >= 0 && slot < kGearSlots ? hand_models_[slot] : nullptr; }
kvModel* kvItemMgr::BodyModel(int slot) const { return slot >= 0 && slot < kGearSlots ? body_models_[slot] : nullptr; }

int kvItemMgr::Reserve(int slot, int mode) const {
    if (slot < 0 || slot >= kGearSlots || mode < 0 || mode >= kGearModes) return 0;
    return reserve_[slot][mode];
}

void kvItemMgr::SetReserve(int slot, int mode, int32_t n) {
    if (slot >= 0 && slot < kGearSlots && mode >= 0 && mode < kGearModes) reserve_[slot][mode] = n;
}

void kvItemMgr::SetLoaded(int slot, int mode, int32_t n) {
    if (slot >= 0 && slot < kGearSlots && mode >= 0 && mode < kGearModes) loaded_[slot][mode] = n;
}

// The empty hand, -1, counts as owned, which is what lets Equip(-1) put an item away. A throwable
// is also owned through loose pieces in its reserve or one sitting in a launcher.
bool kvItemMgr::Has(int slot) const {
    if (slot == -1) return true;
    const gear_item* row = Row(slot);
    if (!row) return false;
    if (const int16_t* n = InventoryCount(row->item_type); n && *n != 0) return true;
    if (!is_throwable_slot(slot)) return false;
    if (reserve_[slot][0] > 0) return true;
    if ((slot == kSlotFragGrenade || slot == kSlotSmokeGrenade) &&
        (reserve_[kSlotGrenadeLauncher][2] > 0 || reserve_[kSlotGrenadeLauncher][3] > 0))
        return true;
    // Slots 24 to 27 match the launcher's modes 0 to 3, so slot 26 looks at mode 2. Slot 28 is
    // kept out because it would index mode 4, past the array.
    return slot <= 27 && reserve_[kSlotThrowableLauncher][slot - 24] > 0;
}

// Clears the inventory count alone; a throwable with pieces left in a reserve still passes Has.
int kvItemMgr::Disown(int slot) {
    if (const gear_item* row = Row(slot))
        if (int16_t* n = InventoryCount(row->item_type)) *n = 0;
    return 0;
}

int kvItemMgr::CurrentMode() const {
    return item_in_hand_ >= 0 && item_in_hand_ < kGearSlots ? mode_[item_in_hand_] : 0;
}

const gear_mode* kvItemMgr::CurrentModeRecord() const {
    if (item_in_hand_ < 0) return nullptr;
    return Mode(item_in_hand_, CurrentMode());
}

void kvItemMgr::NextMode() {
    const gear_item* row = Row(item_in_hand_);
    if (!row || row->mode_count <= 1) return;
    const int next = CurrentMode() + 1;
    // Wraps round: with three modes the order is 0, 1, 2, 0.
    SetMode(next >= row->mode_count ? 0 : next);
}

void kvItemMgr::SetMode(int mode) {
    const gear_item* row = Row(item_in_hand_);
    if (!row || row->mode_count <= 1) return;
    const int slot = item_in_hand_;
    // The table's mode count may exceed the arrays, so the mode is held within both.
    mode = std::clamp(mode, 0, std::min(row->mode_count, kGearModes) - 1);
    mode_[slot] = mode;
    PlayItemSound(slot, kSoundModeOrThrow);
    fire_delay_ = FireInterval(slot, mode);
    if (slot == kSlotGrenadeLauncher) {
        // The grenade loaded for the other mode goes back to its stock.
        if (mode == 2 && reserve_[slot][3] > 0) {
            // With one smoke grenade loaded, going to mode 2 takes reserve_[5][3] from 1 to 0 and
            // gives slot 25 one more; the Reload below then fetches a frag grenade.
            --reserve_[slot][3];
            add_one(reserve_[kSlotSmokeGrenade][0]);
        } else if (mode == 3 && reserve_[slot][2] > 0) {
            --reserve_[slot][2];
            add_one(reserve_[kSlotFragGrenade][0]);
        }
    }
    Reload(slot, mode, false);
}

// Puts rounds in at once and starts the movement that UpdateWeaponInHand carries through. Without
// force it does nothing while the mode still has rounds loaded.
void kvItemMgr::Reload(int slot, int mode, bool force) {
    const gear_mode* m = Mode(slot, mode);
    if (!m) return;
    if (loaded_[slot][mode] > 0 && !force) return;
    auto take_grenade = [&](int from, int into_mode) {
        if (reserve_[from][0] <= 0) return;
        --reserve_[from][0];
        add_one(reserve_[slot][into_mode]);
    };
    // The grenade has to reach the launcher's reserve before the test for an empty reserve, or an
    // unloaded launcher would return there. Mode 1 takes from slot 25.
    if (slot == kSlotThrowableLauncher && mode_[slot] >= 0 && mode_[slot] <= 3)
        take_grenade(24 + mode_[slot], mode_[slot]);
    if (slot == kSlotGrenadeLauncher && mode == 2) take_grenade(kSlotFragGrenade, 2);
    if (slot == kSlotGrenadeLauncher && mode == 3) take_grenade(kSlotSmokeGrenade, 3);
    // The marker kNoAmmunition is negative, so a mode that never runs dry leaves here without a
    // reload movement.
    if (reserve_[slot][mode] <= 0) return;
    hand_.StartFromCurrent(lowered_pose_, kReloadLowerTime);
    draw_state_ = kDrawLowering;
    // From here GetItemInHand gives -1 until the drawing state ends, which also makes Fire refuse.
    in_hand_ = 0;
    // Throwables are counted in their reserve and have no loaded rounds to fill.
    if (is_throwable_slot(slot)) return;
    // Rounds still loaded are dropped with the old clip.
    const int32_t clip = std::min(m->value_a, reserve_[slot][mode]);
    loaded_[slot][mode] = std::max(clip, 0);
    reserve_[slot][mode] -= loaded_[slot][mode];
}

// True does not mean that the item is in hand: it is also returned when the gear is disabled or
// locked and nothing happens, and while the change is still under way. With another item held this
// starts the holstering, and UpdateWeaponInHand calls again with pending_slot_ once the hand is
// down.
bool kvItemMgr::Equip(int slot) {
    if (!enabled_ || refire_lock_) return true;
    if (slot > kGearSlots - 1 || !Has(slot)) return false;
    if (slot == item_in_hand_) return true;
    pending_slot_ = slot;
    refire_lock_ = 0;
    in_hand_ = 0;
    // Whole clips go back to the inventory first, so that an item using the same ammunition can
    // draw on them.
    SyncAmmo(true, true);
    if (item_in_hand_ == -1) {
        // Must be set before the draw sound, as PlayItemSound is silent for an empty hand.
        item_in_hand_ = pending_slot_;
        hand_model_ = HandModel(item_in_hand_);
        PlayItemSound(item_in_hand_, kSoundDraw);
        // Throwables skip the drawing movement and are in hand at once.
        if (is_throwable_slot(item_in_hand_)) {
            draw_state_ = kDrawReady;
            in_hand_ = 1;
        } else {
            draw_state_ = kDrawDrawing;
            hand_.StartFromCurrent(ready_pose_, draw_time_);
            fire_delay_ = FireInterval(item_in_hand_, CurrentMode());
            // The reserve is filled before Reload, which would otherwise find it empty. If a clip
            // goes in, Reload replaces the drawing state with its own lowering.
            SyncAmmo(false, false);
            Reload(item_in_hand_, CurrentMode(), false);
        }
    } else if (draw_state_ != kDrawHolstering) {
        PlayItemSound(item_in_hand_, kSoundHolster);
        draw_state_ = kDrawHolstering;
        hand_.StartFromCurrent(lowered_pose_, holster_time_);
    }
    return true;
}

// For ordinary items this sets or clears the lock that Fire checks. A throwable leaves the hand on
// release, so its press changes nothing here.
void kvItemMgr::Trigger(bool pressed) {
    const int slot = item_in_hand_;
    if (!is_throwable_slot(slot)) {
        refire_lock_ = pressed ? 1 : 0;
        return;
    }
    if (pressed) return;
    PlayItemSound(slot, kSoundModeOrThrow);
    fire_delay_ = FireInterval(slot, CurrentMode());
    hand_.StartFromCurrent(ready_pose_, fire_delay_);
    grenade_throw_ = 1;
    // Has to run while grenade_throw_ is set, as ComposeName picks the throw animation by it.
    UpdateAnimation();
    // The lock goes first: a held lock would keep the empty hand from holstering.
    refire_lock_ = 0;
    if (reserve_[slot][0] <= 0) Equip(-1);
}

// Returns the ammunition type of the shot, or 0 when none is fired; -1 is a shot from a mode
// without ammunition. Mount and power get their defaults before any refusal, so the caller can
// read them either way.
int kvItemMgr::Fire(int mode, int* mount, float* power) {
    if (mount) *mount = 0;
    if (power) *power = 1.0f;
    const int slot = item_in_hand_;
    if (slot < 0 || slot >= kGearSlots || !enabled_) return 0;
    const bool throwable = is_throwable_slot(slot);
    if (!throwable && draw_state_ != kDrawReady) return 0;
    if (refire_lock_ || !in_hand_ || fire_blocked_) return 0;
    if (mode < 0) mode = CurrentMode();
    const gear_mode* m = Mode(slot, mode);
    if (!m) return 0;
    const kvVector kick(recoil_pose_.x + jitter(kRecoilJitter), recoil_pose_.y + jitter(kRecoilJitter),
                        recoil_pose_.z + jitter(kRecoilJitter));
    // Zero duration makes the kick a jump; the recoil state then eases the hand back to the ready
    // pose.
    hand_.StartFromCurrent(kick, 0.0f);
    draw_state_ = kDrawRecoil;
    // Locked before the ammunition is checked, so an empty click also has to wait out the firing
    // interval.
    refire_lock_ = 1;
    throw_tick_timer_ = kThrowTickSeconds;
    fire_delay_ = m->value_b;
    // The marker makes GetRounds answer -1 and keeps SyncSlot from moving clips for this mode.
    if (m->ammo_type == -1) reserve_[slot][mode] = kNoAmmunition;
    int32_t& counter = throwable ? reserve_[slot][0] : loaded_[slot][mode];
    // A mode without an ammunition item never runs dry.
    const bool counted = slot != kSlotWrist && m->ammo_type != -1;
    if (counted && counter <= 0) {
        PlayItemSound(slot, kSoundEmpty);
        return 0;
    }
    PlayItemSound(slot, kSoundFire);
    if (counted) --counter;
    if (mount) *mount = m->value_e;
    if (power) *power = m->value_f;
    return m->ammo_type;
}

void kvItemMgr::PlayItemSound(int slot, int action) {
    const gear_item* row = Row(slot);
    if (item_in_hand_ < 0 || !row || action < 0 || action > 5) return;
    char name[40] = {};
    // Copies the whole field, which may lack a terminator. The field must stay shorter than the 40
    // bytes of name, since the zero is written just behind it.
    std::memcpy(name, row->sounds[action], sizeof row->sounds[action]);
    name[sizeof row->sounds[action]] = '\0';
    float loudness = 0.0f;
    // A name may carry its loudness: "shot@40" plays "shot" at 40.
    if (char* at = std::strchr(name, '@')) {
        *at = '\0';
        loudness = static_cast<float>(std::atof(at + 1));
    }
    if (!names_something(name)) return;
    char file[48];
    // From slot 5 on, items with several modes have a fire and a reload sound per mode, counted
    // from 1: mode 0 of "shot" plays "shot1.wav".
    const bool numbered = (action == kSoundFire || action == kSoundReload) && slot >= kSlotGrenadeLauncher &&
                          row->mode_count >= 2;
    if (numbered) std::snprintf(file, sizeof file, "%s%d.wav", name, mode_[slot] + 1);
    else std::snprintf(file, sizeof file, "%s.wav", name);
    // The player's own sounds are passed without a source object and with loudness 0.
    const bool own = owner_ && owner_ == player_craft;
    sound_play(file, nullptr, own ? nullptr : owner_, 0.0f, 1.0f, own ? 0.0f : loudness);
}
