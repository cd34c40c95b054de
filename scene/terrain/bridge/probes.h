// The carrier's ten probe slots: launching a probe from the inventory, the
// news a working probe relays from its region, the detection bonus probes
// give their region, and the slots rebuilt from the player's inventory.
#pragma once
#include <cstdint>

struct dynamic;
struct player_state;
struct probe_slot;
struct region;

inline constexpr int kProbeSlots = 10;
inline constexpr int16_t kProbeNoItem = 9999;
inline constexpr int16_t kProbeUnusable = 9998;

// The text a caller fills before `probe_relay_message`.
extern char probe_relay_text[256];

// Launches the probe of inventory slot i from the carrier; null when the
// carrier is in hyperspace, lacks the power, the slot holds no probe or the
// launch makes nothing.
dynamic* probe_launch(int slot);
// Posts `probe_relay_text` when a working probe of the carrier is in the region.
void probe_relay_message(int unused, region* r);
// 100, 75 or 50 for each working probe in the region (by item), cached on
// the region until its object list changes.
int32_t probe_detection_bonus(region* r);
void probe_slots_reset();
void probe_slot_clear(probe_slot& slot);
int16_t player_probe_item(const player_state* ps, int slot);
// A probe works when launched (state 2 or 3), still the carrier's, and there.
bool probe_works(const probe_slot& slot);
// Clears every slot that holds the object (it leaves play).
void probe_forget(const dynamic* d);
