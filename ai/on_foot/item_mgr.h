// kvItemMgr: the first-person gear of one person on foot. The 37 gear slots
// of "ItemMgr.ini" with their firing modes and ammunition, the item in hand
// and the draw, holster, recoil and reload movements of its hand model, the
// models hung on the body's tag nodes, and the body animation composed from
// posture, gait and item.
#pragma once
#include <cstdint>
#include <string>

#include "ai/on_foot/vector_interp.h"
#include "engine/gfx/math/kv_matrix.h"
#include "world/posture_codes.h"

class kvModel;
class ByteReader;
class ByteWriter;
struct dynamic;
struct gear_item;
struct gear_mode;

inline constexpr int kGearSlots = 37;
inline constexpr int kGearModes = 4;
inline constexpr int kInventoryItems = 462;
inline constexpr int32_t kNoAmmunition = -999;  // reserve marker of a mode that never runs dry

// Gear slots by role.
inline constexpr int kSlotWrist = 0;
inline constexpr int kSlotGrenadeLauncher = 5;  // modes 2 and 3 fire frag and smoke grenades
inline constexpr int kSlotThrowableLauncher = 21;
inline constexpr int kSlotFragGrenade = 24;
inline constexpr int kSlotSmokeGrenade = 25;
inline constexpr int kSlotMine = 28;
inline constexpr int kSlotJetpack = 29;
inline constexpr int kSlotBackItem = 30;
inline constexpr int kSlotHeadgear = 31;
inline constexpr int kSlotDesignator = 32;

constexpr bool is_throwable_slot(int slot) { return slot >= 24 && slot <= 28; }

// Draw states of the hand.
inline constexpr int kDrawReady = 0, kDrawHolstering = 1, kDrawDrawing = 2, kDrawRecoil = 4, kDrawLowering = 5,
                     kDrawRaising = 6, kDrawSettling = 7;

// Sound actions of a gear row.
inline constexpr int kSoundFire = 0, kSoundReload = 1, kSoundDraw = 2, kSoundHolster = 3, kSoundModeOrThrow = 4,
                     kSoundEmpty = 5;

class kvItemMgr {
public:
    kvItemMgr();
    virtual ~kvItemMgr();
    kvItemMgr(const kvItemMgr&) = delete;
    kvItemMgr& operator=(const kvItemMgr&) = delete;

    void LoadGear(int16_t* inventory, bool sounds_on, int body_kind, dynamic* owner);
    void SetAnimController(kvModel* model) { controller_ = model; }
    kvModel* GetAnimController() const { return controller_; }

    bool Has(int slot) const;
    int Disown(int slot);
    int GetItemInHand() const { return in_hand_ ? item_in_hand_ : -1; }
    int CurrentMode() const;
    int ModeOf(int slot) const { return slot >= 0 && slot < kGearSlots ? mode_[slot] : 0; }
    const gear_mode* CurrentModeRecord() const;
    int GetAmmo(int slot, int mode) const;
    int GetRounds(int slot, int mode) const;
    void AddAmmo(int slot, int mode, int n);
    void NextMode();
    void SetMode(int mode);
    void Reload(int slot, int mode, bool force);
    bool Equip(int slot);
    void Trigger(bool pressed);
    int Fire(int mode, int* mount, float* power);
    void SetInHand(bool flag) { in_hand_ = flag ? 1 : 0; }

    int SetPosture(int posture);
    int SetGait(int gait);
    int GetPosture() const { return posture_; }
    int GetGait() const { return gait_; }
    int UpdateAnimation();
    void UpdateAttachments();
    void UpdateWeaponInHand(float dt);
    bool StartDeath();
    bool IsDying() const { return dying_ != 0; }
    bool IsAnimLocked() const { return anim_locked_ != 0; }
    bool IsBodyKind2() const { return body_kind_ == 2; }
    void PlayItemSound(int slot, int action);
    void SyncAmmo(bool to_inventory, bool all_slots);

    void SaveState(ByteWriter& out) const;
    // False (the gear left as read so far, never out of its arrays) when
    // the record is short.
    bool LoadState(ByteReader& in);

    // Read by the HUD, the person's side and the tests.
    int DrawState() const { return draw_state_; }
    int PendingSlot() const { return pending_slot_; }
    int BackSlot() const { return back_slot_; }
    int CurrentAnimation() const { return current_anim_; }
    const std::string& DeathAnimation() const { return death_name_; }
    int Reserve(int slot, int mode) const;
    void SetReserve(int slot, int mode, int32_t n);
    void SetLoaded(int slot, int mode, int32_t n);
    bool RefireLocked() const { return refire_lock_ != 0; }
    bool GrenadeThrowing() const { return grenade_throw_ != 0; }
    kvModel* HandModel(int slot) const;
    kvModel* BodyModel(int slot) const;
    const kvVectorI& Hand() const { return hand_; }
    void SetEnabled(bool on) { enabled_ = on ? 1 : 0; }
    const int16_t* Inventory() const { return inventory_; }

    // What the world save keeps of the gear of an object that is not a
    // person: the name of its model, the word it was set up with and a word
    // only the save uses.
    struct object_gear {
        std::string model;
        int32_t setup_word = 0;
        int32_t kept_word = 0;
    };
    object_gear saved_gear;

private:
    const gear_item* Row(int slot) const;
    const gear_mode* Mode(int slot, int mode) const;
    float FireInterval(int slot, int mode) const;
    int16_t* InventoryCount(int item) const;
    void SyncSlot(int slot, bool to_inventory, bool hand_only);
    // Composes the animation name for the gait given; empty when none applies.
    std::string ComposeName(int gait, bool with_suffix_b) const;
    int LookUpAnimation(int gait) const;
    void StartAnimation(int id);
    bool OnLastFrame(int margin) const;
    void AttachAt(const char* tag, kvModel* model);
    void DetachAt(const char* tag);
    kvModel* AttachedAt(const char* tag) const;
    void UpdateBackWeapon();
    void DetachAll(kvModel* node);

    kvModel* hand_models_[kGearSlots] = {};
    kvModel* body_models_[kGearSlots] = {};
    int16_t* inventory_ = nullptr;
    int32_t item_in_hand_ = -1;
    int32_t back_slot_ = -1;
    std::string death_name_;
    int32_t pending_slot_ = -1;
    int32_t draw_state_ = kDrawReady;
    uint8_t sounds_on_ = 0;
    uint8_t in_hand_ = 0;
    uint8_t enabled_ = 0;
    uint8_t refire_lock_ = 0;
    uint8_t fire_blocked_ = 0;
    uint8_t dying_ = 0;
    uint8_t anim_locked_ = 0;
    int32_t death_forms_ = 4;
    float fire_delay_ = 0.0f;
    kvVectorI hand_;
    kvVector ready_pose_;
    kvVector recoil_pose_;
    kvVector lowered_pose_;
    float holster_time_ = 1.0f;
    float draw_time_ = 1.0f;
    dynamic* owner_ = nullptr;
    kvModel* hand_model_ = nullptr;
    kvMatrix hand_matrix_;
    uint8_t grenade_throw_ = 0;
    int32_t reserve_[kGearSlots][kGearModes] = {};
    int32_t loaded_[kGearSlots][kGearModes] = {};
    int32_t mode_[kGearSlots] = {};
    int32_t vision_state_ = -1;
    float vision_energy_acc_ = 0.0f;
    float fire_block_timer_ = 0.0f;
    float throw_tick_timer_ = 0.0f;
    int32_t posture_ = -1;
    int32_t gait_ = -1;
    int32_t current_anim_ = -1;
    kvModel* controller_ = nullptr;
    int32_t body_kind_ = 0;
};
