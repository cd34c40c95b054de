// Script state of the player actions.
#pragma once
#include <cstdint>

// The personal gear variant the career changes apply (-1 none; each mission load).
extern int32_t script_gear_variant;
// The label of the object whose script spoke last (the comms display reads it).
extern const char* script_speaker_name;
