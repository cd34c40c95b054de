// The compartments of the player's carrier and craft: 109 of them, ids 0-108,
// kept in the player object's compartment list in id order, their links and
// the systems installed in them.
#pragma once
#include <cstdint>
#include <string>

class ByteReader;
class ByteWriter;
class LOCATION;
struct player_state;

inline constexpr int kCompartmentCount = 109;

// Makes compartment id with its class and the layout's values; the stores of
// the galleys and the troop bay and the carrier's condition and gate systems
// point into the record.
LOCATION* compartment_make(player_state& ps, int16_t id);
// Builds all 109 into a new compartment list of the record, then the links.
void compartments_build(player_state& ps);
// Links a and b both ways unless the asset class excludes either; whether it did.
bool link_compartments(player_state& ps, int16_t a, int16_t b);
// Installs the carrier's systems and those of the craft it carries.
void compartments_attach_systems(player_state& ps);
// Compartment id of the record's list; null when there is none.
LOCATION* compartment_by_id(const player_state& ps, int16_t id);
// The carrier compartment (0-58) an asset class's exclusion list names: its
// name as the layout gives it, or that name as a key ("LOC_" with underscores
// for blanks), without regard to case; -1 for an unknown name.
int location_name_index(const char* key);
// The same for a system: the index within the first of the carrier, ground
// vehicle, shuttle and fighter lists that names it.
int system_name_index(const char* key);
// The id of a compartment, -1 for none.
int16_t location_id_of(const LOCATION* compartment);

// Save records: a compartment (name with its NUL, id, capacity, kind, main
// system) and its links (9998, own id, linked id, for each link).
void compartment_record_write(const LOCATION& l, ByteWriter& out);
void compartment_links_write(const LOCATION& l, ByteWriter& out);
struct compartment_record {
    std::string name;  // at most 62 characters
    int16_t id, capacity, kind, main_system;
};
// False when the record is cut short.
bool compartment_record_read(ByteReader& in, compartment_record& r);
// Compartment id made as compartment_make does, then given the saved
// name, capacity, kind bits and main system.
LOCATION* compartment_from_record(player_state& ps, int16_t id, const compartment_record& r);
