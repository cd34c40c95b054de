// The bay state of a player craft slot as the displays show it: slot 0 is the
// carrier (deployed), 1-16 the fighter bays, 17-32 the shuttle bays, 33-48 the
// ground vehicle bays.
#pragma once

inline constexpr int kSlotStateUnmanned = 17;
inline constexpr int kSlotStateEmpty = 0;

// The state; a ready bay whose cockpit station is unmanned reads 17. A slot
// outside 0-48 has no bay and reads as empty (0).
int craft_slot_state(int slot);
int craft_slot_state_colour(int slot);
// The language text of the state.
const char* craft_slot_state_text(int slot);
// Palette colour and text of a state value.
int slot_state_colour(int state);
const char* slot_state_key(int state);
