// Object messages: creation (6), destruction (8), the request for an unknown
// object (15), names (25), upgrades (35, 36), cargo contents (38, 39), the race
// alliance table (34), boarding intruders (37) and a client's two region
// notices (9, 24). They make an owner's objects exist on the other machines
// and keep their slow-changing parts in step.
#pragma once
#include "enginemp/messages/mp_message.h"
#include "enginemp/mp_client_table.h"

struct dynamic;
struct region;

inline constexpr int32_t kMpmCreateObject = 6;
inline constexpr int32_t kMpmDestroyObject = 8;
inline constexpr int32_t kMpmPopulateRegion = 9;
inline constexpr int32_t kMpmSendCreate = 15;
inline constexpr int32_t kMpmObserveRegion = 24;
inline constexpr int32_t kMpmNameObject = 25;
inline constexpr int32_t kMpmInitEnvironment = 34;
inline constexpr int32_t kMpmReqUpgrades = 35;
inline constexpr int32_t kMpmSendUpgrades = 36;
inline constexpr int32_t kMpmSendIntruders = 37;
inline constexpr int32_t kMpmReqContents = 38;
inline constexpr int32_t kMpmSendContents = 39;

// Cargo item types that a contents message can name.
inline constexpr int kMpItemTypes = 462;
inline constexpr int kMpContentsPerMessage = 16;

#pragma pack(push, 1)
struct mpm_create_object_wire {
    int32_t type;
    int16_t mp_id;
    int16_t region;
    int16_t class_index;
    uint8_t race;
    uint8_t caste;
    double position[3];
    double axis1[3];
    double axis2[3];
    float vertical_offset;
    uint32_t gear_low;   // bit i-290: item i (290-321) carried
    uint32_t gear_high;  // bit i-322: item i (322-334) carried
    int32_t extra;       // applied only with the wrecked state bit
    uint16_t state_bits;
};
struct mpm_destroy_object_wire {
    int32_t type;
    int16_t mp_id;
    int16_t killer;  // 0 none
    uint8_t how;     // bit 0: destroyed; clear: removed quietly
};
struct mpm_region_wire {
    int32_t type;
    int16_t region;  // -1 none
};
struct mpm_send_create_wire {
    int32_t type;
    int32_t mp_id;
};
struct mpm_name_object_wire {
    int32_t type;
    int16_t mp_id;
    int16_t class_id;  // -1 none
    char name[64];
};
struct mpm_init_environment_wire {
    int32_t type;
    uint8_t alliances[225];  // 15 x 15, as the world keeps it
    uint8_t zero[32];
};
struct mpm_object_id_wire {
    int32_t type;
    int16_t mp_id;
};
struct mpm_send_upgrades_wire {
    int32_t type;
    int16_t mp_id;
    int32_t shields_max;
    int32_t hull_max;
};
struct mpm_send_intruders_wire {
    int32_t type;
    uint8_t count;
    int32_t parameter;
};
struct mpm_send_contents_wire {
    int32_t type;
    int16_t counts[kMpContentsPerMessage];
    int16_t item_types[kMpContentsPerMessage];
    int16_t mp_id;
    uint8_t mark;
};
#pragma pack(pop)
static_assert(sizeof(mpm_create_object_wire) == 102);
static_assert(offsetof(mpm_create_object_wire, vertical_offset) == 84);
static_assert(offsetof(mpm_create_object_wire, state_bits) == 100);
static_assert(sizeof(mpm_destroy_object_wire) == 9);
static_assert(sizeof(mpm_region_wire) == 6);
static_assert(sizeof(mpm_send_create_wire) == 8);
static_assert(sizeof(mpm_name_object_wire) == 72);
static_assert(sizeof(mpm_init_environment_wire) == 261);
static_assert(sizeof(mpm_object_id_wire) == 6);
static_assert(sizeof(mpm_send_upgrades_wire) == 14);
static_assert(sizeof(mpm_send_intruders_wire) == 9);
static_assert(sizeof(mpm_send_contents_wire) == 71);

// The state bits an object report carries for the object as this side sees it.
uint16_t mp_state_bits(const dynamic& d);
// This side's player number in the reports it builds: its own entry on a
// client, 0 on the server.
int8_t mp_own_player_number();

class mpm_create_object : public mp_message_of<mpm_create_object_wire> {
public:
    explicit mpm_create_object(const dynamic& d);
    mpm_create_object(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
};

class mpm_destroy_object : public mp_message_of<mpm_destroy_object_wire> {
public:
    // On the server the destruction (how 1) of an active object is announced
    // to the players as the message is built.
    mpm_destroy_object(const dynamic& d, const dynamic* killer, uint8_t how);
    mpm_destroy_object(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
};

class mpm_populate_region : public mp_message_of<mpm_region_wire> {
public:
    explicit mpm_populate_region(int region_index);
    mpm_populate_region(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
};

class mpm_send_create : public mp_message_of<mpm_send_create_wire> {
public:
    explicit mpm_send_create(int mp_id);
    mpm_send_create(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
};

class mpm_observe_region : public mp_message_of<mpm_region_wire> {
public:
    explicit mpm_observe_region(const region* r);  // null: none
    mpm_observe_region(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
};

class mpm_name_object : public mp_message_of<mpm_name_object_wire> {
public:
    explicit mpm_name_object(const dynamic& d);
    mpm_name_object(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
};

class mpm_init_environment : public mp_message_of<mpm_init_environment_wire> {
public:
    mpm_init_environment();  // the world's alliance table
    mpm_init_environment(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
};

class mpm_req_upgrades : public mp_message_of<mpm_object_id_wire> {
public:
    explicit mpm_req_upgrades(const dynamic& d);
    mpm_req_upgrades(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
};

class mpm_send_upgrades : public mp_message_of<mpm_send_upgrades_wire> {
public:
    // The object's maxima, which also become the copies last sent.
    explicit mpm_send_upgrades(dynamic& d);
    mpm_send_upgrades(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
};

class mpm_send_intruders : public mp_message_of<mpm_send_intruders_wire> {
public:
    mpm_send_intruders(uint8_t count, int32_t parameter);
    mpm_send_intruders(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
};

class mpm_req_contents : public mp_message_of<mpm_object_id_wire> {
public:
    explicit mpm_req_contents(const dynamic& d);
    mpm_req_contents(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
};

class mpm_send_contents : public mp_message_of<mpm_send_contents_wire> {
public:
    // Up to 16 (count, item type) pairs; unused entries stay zero.
    mpm_send_contents(const dynamic& d, const int16_t* counts, const int16_t* item_types, int entries);
    mpm_send_contents(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
};

// Handlers, with the slot the message came from.
void mp_handle_create_object(const mpm_create_object& m, client_slot& from);
void mp_handle_destroy_object(const mpm_destroy_object& m, client_slot& from);
void mp_handle_populate_region(const mpm_populate_region& m, client_slot& from);
void mp_handle_send_create(const mpm_send_create& m, client_slot& from);
void mp_handle_observe_region(const mpm_observe_region& m, client_slot& from);
void mp_handle_name_object(const mpm_name_object& m, client_slot& from);
void mp_handle_init_environment(const mpm_init_environment& m, client_slot& from);
void mp_handle_req_upgrades(const mpm_req_upgrades& m, client_slot& from);
void mp_handle_send_upgrades(const mpm_send_upgrades& m, client_slot& from);
void mp_handle_send_intruders(const mpm_send_intruders& m, client_slot& from);
void mp_handle_req_contents(const mpm_req_contents& m, client_slot& from);
void mp_handle_send_contents(const mpm_send_contents& m, client_slot& from);

// Installed as the core's request for an unknown object: mpm_send_create to
// the slot, reliable.
void mp_send_create_to(client_slot& slot, uint16_t id);
// Installed as the world's boarding report on the server: the clients in the
// region get the intruders.
void mp_send_intruders_to_region(region* r, uint8_t race, int count);
