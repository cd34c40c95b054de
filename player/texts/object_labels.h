// The display label of any object and the facts the labels rest on: call
// signs of the player's craft, type codes, the scan percentage and the
// region content entries that stand for static objects. Labels come from
// four rotating 80-character buffers, so a caller may hold three earlier
// labels while asking for a fourth.
#pragma once
#include <cstdint>

struct dynamic;
struct region;
struct region_entry;

inline constexpr int kLabelBuffers = 4;
inline constexpr int kLabelChars = 80;

// prefix: "race/caste " in front where the rules allow one.
const char* dyn_label_text(const dynamic* d, bool prefix);
const char* dyn_label(const dynamic* d);
const char* dyn_full_label(const dynamic* d);
// Null for craft slots without a call sign (16, 32, 48, above 48, negative).
// (The type code of an object is motion's dyn_type_code.)
const char* player_craft_callsign(int craft_slot);

const region_entry* dyn_region_entry(const dynamic* d);
int dyn_region_entry_kind(const dynamic* d);
inline bool is_body_entry_kind(int kind) { return kind >= 1 && kind <= 3; }
bool dyn_is_body(const dynamic* d);
bool dyn_is_body_or_hazard(const dynamic* d);
bool dyn_is_region_link(const dynamic* d);
region* dyn_link_target(const dynamic* d);
// The object index, in the loaded regions, of the first entry that links to
// this planet surface; 0 when none or not a surface.
int region_link_index_to(const region* r);

// The short mode tag of the craft the player flies (" TOWED ", " OFF ",
// " H/S ", " LAND ", " FLOAT ", " C", " VTOL ", " TAXI "); null for none.
const char* craft_mode_text();

// Object definition of a craft or store type code's model; 0 when unknown.
int craft_model_class_index(int type_code);
