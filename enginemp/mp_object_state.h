// What the object messages read and keep on a networked object beyond the
// world's own fields: the vertical offset, the waiting flag, the contents
// mark, the name a peer gave it and its cargo counts.
#pragma once
#include <cstdint>

struct dynamic;

// Bits of the player-state byte (`dynamic::state_bits`).
inline constexpr uint8_t kPlayerStateContrails = 0x01;  // contrails running
inline constexpr uint8_t kPlayerStateWaiting = 0x20;  // docked, waiting to launch
inline constexpr uint8_t kPlayerStatePlaced = 0x40;   // set by init; cleared once a report placed it
inline constexpr uint8_t kPlayerStateMarked = 0x80;

// The height the object's model reaches below its origin as its owner keeps it.
float& mp_vertical_offset(dynamic& d);
bool mp_is_waiting(const dynamic& d);
uint8_t mp_contents_mark(const dynamic& d);
void mp_set_contents_mark(dynamic& d, uint8_t mark);

// The name a peer gave the object (empty when none); kept per id.
const char* mp_object_name(int mp_id);
void mp_object_name_set(int mp_id, const char* name);

// Cargo counts of the 462 item types (the object's table, made on first write).
int mp_cargo_count(const dynamic& d, int item_type);
void mp_cargo_set(dynamic& d, int item_type, int count);

// Three numbers in a packed wire record, read and written whatever their
// alignment.
struct vec3d;
vec3d mp_vec_read(const void* three_doubles);
vec3d mp_vec_read_floats(const void* three_floats);
void mp_vec_write(void* three_doubles, const vec3d& v);
void mp_vec_write_floats(void* three_floats, const vec3d& v);

// Orientation axes as the messages carry them: axis c is column c of the
// object's axes (0 forward, 1 left, 2 up).
void mp_axis_get(const dynamic& d, int c, void* three_doubles);
// Sets the first two axes and the third as their cross product (of any
// record that has axes: a full object or a shot).
struct placement;
void mp_axes_set(placement& p, const void* first, const void* second);

// Moves a reported object to its place: clears the placed bit and commits.
void mp_place_object(dynamic& d, const vec3d& at);

// True when every value is a finite number.
// (Read whatever the alignment: the values may sit in a packed record.)
bool mp_finite(const double* v, int n);
bool mp_finite(const float* v, int n);
