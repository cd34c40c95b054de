// Object update and control messages: the owner's reports of motion and state
// (orbit 11, hyperspace 12, position 13, status 14, tow 16, a person's state
// 17, docking 29) and the hand-over of an object a client placed to the
// server (delegation 27, 28).
#pragma once
#include "enginemp/messages/mp_message.h"
#include "enginemp/mp_client_table.h"

struct dynamic;
struct placed_object;

// Each number selects a row of kForms in mp_wire_check.cpp. A type without a row there is reported
// as unknown_type, so a new message needs both.
inline constexpr int32_t kMpmRepositionOrbit = 11;
inline constexpr int32_t kMpmRepositionHyperspace = 12;
inline constexpr int32_t kMpmPosUpdate = 13;
inline constexpr int32_t kMpmStatusUpdate = 14;
inline constexpr int32_t kMpmTractor = 16;
inline constexpr int32_t kMpmCharacterState = 17;
inline constexpr int32_t kMpmDelegateRequest = 27;
inline constexpr int32_t kMpmDelegateAcknowledge = 28;
inline constexpr int32_t kMpmDockStation = 29;

#pragma pack(push, 1)
// Packing removes all padding, so the order and width of the fields are the wire format itself.
// The type comes first in this and the other records because mp_wire_check reads it from the first
// four bytes.
struct mpm_reposition_orbit_wire {
    int32_t type;
    int16_t mp_id;
    int16_t region;
    int16_t orbited_script_id;  // -1 none
    // Filled from the object's step_roll; orbit2 takes step_pitch, orbit3 the orbit radius and
    // orbit4 the first spin angle.
    int16_t orbit1;
    int16_t orbit2;
    int32_t orbit3;
    int32_t orbit4;
    double position[3];
    int8_t player;
};
struct mpm_reposition_hyperspace_wire {
    int32_t type;
    int16_t mp_id;
    double start[3];
    double end[3];
    // Sent unscaled, unlike progress, so progress must be multiplied by 100 before the two are
    // compared.
    int32_t duration;
    int16_t progress;  // progress / 100, only in the travel state
    int8_t player;
};
struct mpm_pos_update_wire {
    int32_t type;
    int16_t mp_id;
    int16_t region;
    // The sender's sim_clock when the message was built, which dates the position and velocity
    // beside it.
    int32_t clock;
    double position[3];
    // Velocity precedes the axes here, but follows them in mpm_character_state_wire. Both are
    // float arrays, so a mix-up would compile without complaint.
    float velocity[3];
    float axes[9];
    float vertical_offset;
    uint16_t state_bits;
    int8_t player;
};
struct mpm_status_update_wire {
    int32_t type;
    int16_t mp_id;
    int8_t player;
    int16_t status_word;
    uint16_t state_bits;
    // Can exceed 100, up to 255, when the current value is above its maximum; 0 also covers a
    // maximum of zero.
    uint8_t hull_percent;
    uint8_t shield_percent;
    uint8_t status_bytes[4];
    uint8_t contents_mark;
    int16_t bound_for;  // -1 none
};
struct mpm_tractor_wire {
    int32_t type;
    int16_t holder;
    int16_t towed;
    int8_t player;
};
// Holds either a rotation or a position, 20 bytes in both cases. The floats start at offset 4,
// after the reserved bytes.
struct mpm_node_pose {
    uint8_t reserved[4];
    float x, y, z, w;
};
struct mpm_character_state_wire {
    int32_t type;
    int16_t mp_id;
    int16_t region;
    int32_t clock;
    double position[3];
    float axes[9];
    float velocity[3];
    float vertical_offset;
    int8_t posture;
    int8_t gait;
    int8_t slot_in_hand;  // -1 none
    int8_t player;
    mpm_node_pose weapon_rotation;
    // Written by the sending constructor only when the person's gear has a weapon node.
    mpm_node_pose weapon_position;
    uint32_t gear_low;
    uint32_t gear_high;
};
// Carries no player field, so the record itself does not say who sent it; the handler gets the
// sending slot as a separate argument.
struct mpm_delegate_request_wire {
    int32_t type;
    int16_t region;
    int32_t keys[2];
    int16_t class_index;
    uint8_t race;
    uint8_t caste;
    double position[3];
    double axis1[3];
    double axis2[3];
    float vertical_offset;
    uint16_t state_bits;
};
// Region and keys repeat those of the placement entry, and mp_id brings the identifier the
// requester is waiting for, or 0 when there is none yet.
struct mpm_delegate_acknowledge_wire {
    int32_t type;
    int16_t region;
    int32_t keys[2];
    int16_t mp_id;
};
struct mpm_dock_station_wire {
    int32_t type;
    int8_t player;
    int16_t craft;
    int16_t station;
    uint16_t state_bits;
};
#pragma pack(pop)
// These checks stop the build when a field change or lost packing alters a record's length.
// Unpacked, mpm_tractor_wire would grow from 9 bytes to 12.
static_assert(sizeof(mpm_reposition_orbit_wire) == 47);
static_assert(sizeof(mpm_reposition_hyperspace_wire) == 61);
static_assert(sizeof(mpm_pos_update_wire) == 91);
// 4+2+2+4 bytes of header, 24 of position and 12 of velocity make 48; the axes and vertical offset
// then add 40, which puts state_bits at 88. The size check alone would miss two swapped fields.
static_assert(offsetof(mpm_pos_update_wire, axes) == 48);
static_assert(offsetof(mpm_pos_update_wire, state_bits) == 88);
static_assert(sizeof(mpm_status_update_wire) == 20);
static_assert(sizeof(mpm_tractor_wire) == 9);
static_assert(sizeof(mpm_character_state_wire) == 140);
static_assert(sizeof(mpm_delegate_request_wire) == 96);
static_assert(sizeof(mpm_delegate_acknowledge_wire) == 16);
static_assert(sizeof(mpm_dock_station_wire) == 11);

// Like the other classes here, this one is built in two ways: from game objects when sending, or
// from received bytes when decoding. Both end up with the same record w, so describe works on
// either side.
class mpm_reposition_orbit : public mp_message_of<mpm_reposition_orbit_wire> {
public:
    explicit mpm_reposition_orbit(const dynamic& d);
    mpm_reposition_orbit(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
};

class mpm_reposition_hyperspace : public mp_message_of<mpm_reposition_hyperspace_wire> {
public:
    explicit mpm_reposition_hyperspace(const dynamic& d);  // d has a hyperspace record
    mpm_reposition_hyperspace(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
};

class mpm_pos_update : public mp_message_of<mpm_pos_update_wire> {
public:
    explicit mpm_pos_update(const dynamic& d);
    mpm_pos_update(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
};

// Built afresh from an object, it can be held against an earlier report with differs to see
// whether anything worth reporting has changed.
class mpm_status_update : public mp_message_of<mpm_status_update_wire> {
public:
    explicit mpm_status_update(const dynamic& d);
    mpm_status_update(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
    // True when the status word, a percentage, a status byte, the bound-for
    // object, the state bits or the contents mark differ.
    bool differs(const mpm_status_update& other) const;
};

class mpm_tractor : public mp_message_of<mpm_tractor_wire> {
public:
    mpm_tractor(const dynamic& holder, const dynamic& towed);
    mpm_tractor(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
};

// Unlike mpm_pos_update it also carries posture, gait and gear, which keep their defaults or stay
// unset when the gear cannot be read.
class mpm_character_state : public mp_message_of<mpm_character_state_wire> {
public:
    explicit mpm_character_state(const dynamic& person);
    mpm_character_state(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
};

class mpm_delegate_request : public mp_message_of<mpm_delegate_request_wire> {
public:
    // An object this side placed that waits for its identifier; the keys are
    // those of its placement entry.
    explicit mpm_delegate_request(const dynamic& d);
    mpm_delegate_request(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
};

// Built from a placement entry rather than an object, so it can be made even while entry.object is
// null.
class mpm_delegate_acknowledge : public mp_message_of<mpm_delegate_acknowledge_wire> {
public:
    mpm_delegate_acknowledge(int region_index, const placed_object& entry);
    mpm_delegate_acknowledge(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
};

class mpm_dock_station : public mp_message_of<mpm_dock_station_wire> {
public:
    // The craft and the station the slot is docked at.
    mpm_dock_station(const dynamic& craft, const client_slot& slot);
    mpm_dock_station(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
};

// Each handler takes a decoded message and the slot it came from. The player number inside a
// record is only what the sender wrote there, while the slot is supplied by the receiving side.
void mp_handle_reposition_orbit(const mpm_reposition_orbit& m, client_slot& from);
void mp_handle_reposition_hyperspace(const mpm_reposition_hyperspace& m, client_slot& from);
void mp_handle_pos_update(const mpm_pos_update& m, client_slot& from);
void mp_handle_status_update(const mpm_status_update& m, client_slot& from);
void mp_handle_tractor(const mpm_tractor& m, client_slot& from);
void mp_handle_character_state(const mpm_character_state& m, client_slot& from);
void mp_handle_delegate_request(const mpm_delegate_request& m, client_slot& from);
void mp_handle_delegate_acknowledge(const mpm_delegate_acknowledge& m, client_slot& from);
void mp_handle_dock_station(const mpm_dock_station& m, client_slot& from);
