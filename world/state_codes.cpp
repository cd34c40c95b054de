// Display texts of the state codes and the predicates over them, over the
// craft slot and over the class category that movement and AI share.
#include "world/state_codes.h"

#include "world/class_db.h"
#include "world/dynamic.h"

namespace {

// The position is the ai_order_code value, so the "UNKNOWN" at 18 must stay: without it GET DRONE
// (19) and the texts after it would shift down by one.
constexpr const char* kOrderTexts[] = {
    "DOCK", "STRIKE", "CAPTURE", "ESCORT", "SAD", "SEAD", "CAP", "PATROL", "LAY", "SWEEP",
    "SAR", "RECOVER", "HOLD", "NAVIGATE", "JUMP", "STANDARD ORBIT", "ENTER ATMOSPHERE",
    "OTS TARGET LOCK", "UNKNOWN", "GET DRONE", "GET TEAM", "GET OC", "DEPLOY CARGO",
    "DEPLOY DRONE", "DEPLOY TEAM", "DEPLOY OC", "LEAVE", "TOW", "NONE", "BAIL OUT",
};

// Indexed by ai_tactic_code, 0 to 25; a new tactic needs its text at the same position.
constexpr const char* kTacticTexts[] = {
    "DRIFT", "BREAK", "COLLIDE", "ENTER ORBIT", "ORBIT", "ESCORT", "WAYFOLLOW", "PURSUE",
    "TARGET SEARCH", "LEAVE PLANET", "DEPLOY TEAM", "DEPLOYING", "BEAM UP", "BEAM DOWN",
    "HALT", "LAND", "WAIT", "TAKEOFF", "WALK AHEAD", "WALK PAUSE", "WALK TURN LEFT",
    "WALK TURN RIGHT", "WALK REV BACK", "WALK REV LEFT", "WALK REV RIGHT", "LANDING OPS",
};

// Padded to 15 characters, as the displays lay them out; the last two are not.
constexpr const char* kMovementTexts[] = {
    "NONE           ", "LAND           ", "FOLLOW         ", "ROLL ALIGN     ",
    "PITCH ALIGN    ", "FIXED ORBIT    ", "YAW ALIGN      ", "BEACHED        ",
    "FLOATING       ", "LISTING        ", "SINKING        ", "SINKING        ",
    "ON SEABED      ", "AVOID COLLISION", "AVOID COLLISION TURN", "AVOID FOLLOW",
};

// N comes from the array itself, so the range check follows the table when it grows. A stored 255
// arrives as -1 and gives the unknown text.
template <size_t N>
const char* text_of(const char* const (&table)[N], int code, const char* unknown) {
    return code >= 0 && code < static_cast<int>(N) ? table[code] : unknown;
}

// The codes are signed bytes in storage: 255 is -1.
int signed_code(uint8_t code) { return static_cast<int8_t>(code); }

constexpr uint32_t kClassFlagWeapon = 0x4000;
constexpr uint32_t kClassFlagFlies = 0x8;
constexpr uint32_t kClassFlagFloats = 0x80000;
constexpr uint32_t kClassFlagSubmerges = 0x10;

}  // namespace

const char* ai_order_text(int code) { return text_of(kOrderTexts, code, "UNKNOWN"); }
const char* ai_tactic_text(int code) { return text_of(kTacticTexts, code, "UNKNOWN"); }
const char* movement_state_text(int code) { return text_of(kMovementTexts, code, "UNKNOWN        "); }

// DOCK has three texts. Docking at the object's home is tested first, so it shows RTB even when a
// supply value is set.
const char* dynamic::ai_order_name() const {
    if (ai_order == kOrderDock) {
        if (dock_target == home()) return "RTB";
        // Joins the two 16-bit order fields into one value, order_mode on top. The casts to
        // uint16_t stop a negative order_param from spreading its sign into the upper half; an
        // order_mode of 1 with order_param 0 gives 0x10000 and shows SUPPLY.
        const uint32_t supply = static_cast<uint16_t>(order_param) | static_cast<uint32_t>(static_cast<uint16_t>(order_mode)) << 16;
        return supply ? "SUPPLY" : "DOCK";
    }
    return ai_order_text(signed_code(ai_order));
}

const char* dynamic::ai_tactic_name() const { return ai_tactic_text(signed_code(ai_tactic)); }

const char* dynamic::movement_state_name() const { return movement_state_text(signed_code(movement_state)); }

// Codes 7 to 10; this and the next test rely on the enum's order.
bool dynamic::is_area_order() const { return ai_order >= kOrderPatrol && ai_order <= kOrderSar; }

// Codes 4 to 10, so an area order is also a search order.
bool dynamic::is_search_order() const { return ai_order >= kOrderSad && ai_order <= kOrderSar; }

// A craft on the seabed is not counted here.
bool dynamic::is_in_water() const {
    return movement_state == kMoveFloating || movement_state == kMoveListing || movement_state == kMoveSinking;
}

bool dynamic::is_incapacitated() const {
    if (disabled) return true;
    switch (movement_state) {
        case kMoveBeached:
        case kMoveSinkingStranded: return true;
        // Floating disables a craft unless its class is made to float, and resting on the seabed
        // unless it submerges. Listing and the first sinking state do not count yet.
        case kMoveFloating: return !(class_record->flags & kClassFlagFloats);
        case kMoveOnSeabed: return !(class_record->flags & kClassFlagSubmerges);
        default: return false;
    }
}

bool dynamic::is_cloaked() const { return cloak_state == 2; }

// The carrier's craft fill slots 1 to 48 in three groups of sixteen.
bool dynamic::is_carrier_fighter() const { return craft_slot >= 1 && craft_slot <= 16; }
bool dynamic::is_carrier_shuttle() const { return craft_slot >= 17 && craft_slot <= 32; }
bool dynamic::is_carrier_atv() const { return craft_slot >= 33 && craft_slot <= 48; }
// False just for the last slot of each group; slot 0 and slots above 48 give true.
bool dynamic::is_not_group_end_slot() const { return craft_slot != 16 && craft_slot != 32 && craft_slot != 48; }

bool dynamic::is_station() const { return class_record->category == 26; }

// Categories 19 to 23 may leave whatever their flags, while category 24 needs the flying flag.
bool dynamic_class::can_leave_region() const {
    if (is_person()) return true;
    if (category >= 19 && category <= 23) return true;
    return category == 24 && (flags & kClassFlagFlies);
}

bool dynamic_class::is_weapon_kind11() const { return (flags & kClassFlagWeapon) && weapon_kind == 11; }
