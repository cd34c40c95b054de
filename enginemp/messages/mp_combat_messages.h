// Combat messages: a shot in flight (7), an armour impact effect (18), damage
// to an object that the receiving side drives (19) and turret fire (26).
#pragma once
#include <vector>

#include "engine/gfx/math/vec3d.h"
#include "enginemp/messages/mp_message.h"
#include "enginemp/mp_client_table.h"

struct dynamic;
struct projectile;

inline constexpr int32_t kMpmCreateLaser = 7;
inline constexpr int32_t kMpmCreateArmorAnim = 18;
inline constexpr int32_t kMpmDamageObject = 19;
inline constexpr int32_t kMpmCreateTurretFire = 26;

// One armour impact effect on an object; new ones wait to be sent.
struct armour_impact_record {
    vec3d vectors[2];
    vec3d position;
    float direction[3] = {};
    int32_t values[2] = {};
    uint8_t byte = 0;
    int32_t kind = 0;  // 8: arrived from another machine
    bool is_new = false;
};
// Impacts an object keeps at most; the oldest gives way.
inline constexpr int kArmourImpactsMax = 16;

// The impact list of the object with the id (empty for ids outside the table).
std::vector<armour_impact_record>& mp_armour_impacts(int mp_id);
void mp_armour_impacts_append(int mp_id, const armour_impact_record& r);
void mp_armour_impacts_clear(int mp_id);

// A shot's start time on the session clock (0: not recorded; the send then
// takes now).
int32_t& mp_shot_start_time(projectile& shot);

#pragma pack(push, 1)
struct mpm_create_laser_wire {
    int32_t type;
    int32_t start_time;
    int16_t launcher;  // 0 none
    int16_t region;
    int16_t class_index;
    double position[3];
    double axis1[3];
    double axis2[3];
    float velocity[3];
};
struct mpm_create_armor_anim_wire {
    int32_t type;
    int32_t mp_id;  // a 16-bit value
    double vectors[2][3];
    double position[3];
    double direction[3];
    int32_t values[2];
    uint8_t byte;
    int8_t player;
};
struct mpm_damage_object_wire {
    int32_t type;
    int16_t target;
    int16_t attacker;  // 0 none
    int32_t damage;
    uint8_t flags;     // bit 0 bypass shields, bit 1 body hit
};
struct mpm_create_turret_fire_wire {
    int32_t type;
    int16_t firing;
    int16_t target;
    uint8_t weapon;
    int8_t player;
};
#pragma pack(pop)
static_assert(sizeof(mpm_create_laser_wire) == 98);
static_assert(offsetof(mpm_create_laser_wire, velocity) == 86);
static_assert(sizeof(mpm_create_armor_anim_wire) == 114);
static_assert(sizeof(mpm_damage_object_wire) == 13);
static_assert(sizeof(mpm_create_turret_fire_wire) == 10);

class mpm_create_laser : public mp_message_of<mpm_create_laser_wire> {
public:
    explicit mpm_create_laser(const projectile& shot);
    mpm_create_laser(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
};

class mpm_create_armor_anim : public mp_message_of<mpm_create_armor_anim_wire> {
public:
    mpm_create_armor_anim(const dynamic& hit, const armour_impact_record& r);
    mpm_create_armor_anim(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
};

class mpm_damage_object : public mp_message_of<mpm_damage_object_wire> {
public:
    mpm_damage_object(const dynamic& target, int32_t damage, const dynamic* attacker, bool bypass_shields,
                      bool body_hit);
    mpm_damage_object(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
};

class mpm_create_turret_fire : public mp_message_of<mpm_create_turret_fire_wire> {
public:
    mpm_create_turret_fire(const dynamic& firing, int weapon, const dynamic& target);
    mpm_create_turret_fire(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
};

void mp_handle_create_laser(const mpm_create_laser& m, client_slot& from);
void mp_handle_create_armor_anim(const mpm_create_armor_anim& m, client_slot& from);
void mp_handle_damage_object(const mpm_damage_object& m, client_slot& from);
void mp_handle_create_turret_fire(const mpm_create_turret_fire& m, client_slot& from);
