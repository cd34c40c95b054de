// ModelNodeTag: the parsed form of one node tag text of a model file (gun,
// turret, cockpit, hardpoints, ship systems, animation markers, hidden nodes).
#pragma once
#include <cstdint>
#include <string>

#include "engine/gfx/math/kv_vector.h"

class kvParticleSystem;
class kvFastEffects;

struct ModelNodeTag {
    enum Kind : int32_t {
        kNone = 0,
        kAnimate = 1,
        kPod = 2,
        kMissile = 3,
        kShip = 4,
        kTeam = 5,
        kTurret = 6,
        kCockpit = 7,
        kGun = 8,
        kSingleFrame = 9,
        kContrail = 10,
        kHidden = 11,
        kWaypoint = 12,
        kWeapon = 13,
        kEngine = 14,
        kReactor = 15,
        kCloak = 16,
        kLifeSupport = 17,
        kRadar = 18,
        kNav = 19,
        kTractorBeam = 20,
        kAirlock = 21,
        kLaunchBay = 22,
        kCargoBay = 23,
    };

    ModelNodeTag* next = nullptr;
    int32_t kind = 0;
    int32_t dollar = 0;
    uint32_t value = 0;
    int32_t at = 0;
    int32_t visibility = 1;  // 0 after '#', 2 after '_'
    char name[32] = {};      // gun and turret name
    int32_t reserved = 0;
    int32_t point_count = 0;
    kvParticleSystem* particles = nullptr;  // owned: removed from the particle manager
    kvFastEffects* effect = nullptr;        // owned: removed from the effects manager and deleted
    kvVector points[4];
    // Kinds 1 and 9 keep an animation name; the others the number after ':'.
    char anim_name[40] = {};
    int32_t number = 0;
    int32_t anim_first = 0;
    int32_t anim_second = 0;
    int32_t anim_fourth = 0;
    int32_t anim_third = 0;
    int32_t anim_fourth_copy = 0;
    int32_t anim_fifth = 0;
    int32_t play_index[3] = {-1, -1, -1};
    uint8_t play_flag = 0;

    ModelNodeTag() = default;
    // A copy carries the parsed data only: the particle system and effect stay
    // with the record that owns them, so that neither is released twice.
    ModelNodeTag(const ModelNodeTag& other);
    ModelNodeTag& operator=(const ModelNodeTag&) = delete;
    ~ModelNodeTag();

    // Fills the record from an upper-case tag text; true when a keyword matched.
    bool Parse(const char* text);
    // The record as tag text.
    std::string Format() const;
};
