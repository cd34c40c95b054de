// A cloaked shooter's reaction to its own fire, contrails on the model's
// contrail tags while the object flies in view, and how well its guns work.
#include <cctype>
#include <cstring>

#include "world/class_db.h"
#include "world/combat/combat_seams.h"
#include "world/combat/jetpack_flame.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"

namespace {

// Bits of dynamic::state_bits. This one is set by contrails_on and cleared by contrails_off, so
// neither repeats its walk over the model.
constexpr uint8_t kContrailsRunning = 0x01;
// Remembers a search that found nothing; contrails_off leaves it set, so later calls of
// contrails_on return before walking the model again.
constexpr uint8_t kNoContrailTags = 0x02;
constexpr uint8_t kWaitsForServer = 0x20;
constexpr int kTagContrail = 10;
constexpr int32_t kShimmerOnFireMs = 500;

enum trail_kind { kTrailLaser = 0, kTrailSmoke = 1, kTrailJetpack = 3 };

bool contains(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }

// Ignores case and accepts any ending: "JetPack_L" matches, while "jet" fails at its terminator.
// The cast to unsigned char is needed because tolower is undefined for negative char values.
bool starts_with_jetpack(const char* name) {
    static const char kJetpack[] = "jetpack";
    for (int i = 0; kJetpack[i]; ++i)
        if (!name[i] || std::tolower(static_cast<unsigned char>(name[i])) != kJetpack[i]) return false;
    return true;
}

// Puts a trail on every contrail tag below the node.
void contrail_attach(const model_node* node, int kind, bool& found) {
    // Dereferenced without a check, so callers must get their node from model_root, which returns
    // null when the access table is absent.
    const model_access& a = *seam_model_access;
    const char* name = a.mesh_name(node);
    if (!name) name = "";
    if (kind != kTrailJetpack || starts_with_jetpack(name)) {
        for (int i = 0, n = a.tag_count(node); i < n; ++i) {
            if (a.tag(node, i).kind != kTagContrail) continue;
            // Smoke can be refused by mesh name even for a smoke weapon: under kTrailSmoke,
            // "SDM_1" gets a trail without smoke and "ATA_1" one with it.
            const bool smoke =
                kind == kTrailSmoke && !contains(name, "STS_") && !contains(name, "SDM_") && !contains(name, "ODS_");
            const bool ground_flag = !contains(name, "ATA_") && !contains(name, "ATS_");
            seam_contrail_attach(node, i, smoke, ground_flag);
            found = true;
        }
    }
    // Children are visited even when this mesh was skipped, so a jetpack mesh is found at any
    // depth. found is only ever raised, so one tag anywhere in the tree is enough.
    for (int i = 0, n = a.child_count(node); i < n; ++i) contrail_attach(a.child(node, i), kind, found);
}

// The default kind applies no name filter, so contrails_off ends the trails on every contrail tag,
// whichever kind they were started with.
void contrail_finish(const model_node* node, int kind = kTrailLaser) {
    const model_access& a = *seam_model_access;
    const char* name = a.mesh_name(node);
    if (kind != kTrailJetpack || starts_with_jetpack(name ? name : ""))
        for (int i = 0, n = a.tag_count(node); i < n; ++i)
            if (a.tag(node, i).kind == kTagContrail) seam_contrail_finish(node, i);
    for (int i = 0, n = a.child_count(node); i < n; ++i) contrail_finish(a.child(node, i), kind);
}

const model_node* model_root(dynamic* d) {
    if (!seam_model_access) return nullptr;
    kvModel* m = seam_dynamic_get_model(d);
    return m ? seam_model_root(m) : nullptr;
}

// viewed_region takes precedence; the region of the player's craft stands in only when it is null.
bool in_view(const dynamic* d) {
    const region* viewed = viewed_region ? viewed_region : player_craft ? player_craft->region : nullptr;
    return d->region == viewed;
}

}  // namespace

void dynamic::cloak_on_fire() {
    // The carrier keeps its cloak through its own fire while this device reports ready.
    if (this == &player_ships[kSlotCarrier] && seam_carrier_device_437_ready(this)) return;
    if (cloak_state == 0 || cloak_state == 3) return;
    if (cloak_state == 2) seam_radar_mark_rebuild();
    // Only an idle timer is started, so further shots during the 500 ms neither lengthen the
    // shimmer nor restart it.
    if (shimmer_timer == 0) {  // seen for a moment at the shot
        shimmer_timer += kShimmerOnFireMs;
        if (kvModel* m = seam_dynamic_get_model(this)) seam_model_entropy_tree(m, true);
    }
    // Reached from cloak states 1, 2 and 4, even when a shimmer is already running. This method
    // does not change cloak_state itself; that is left to the hook.
    seam_decloak_to_fire(this);
}

void dynamic::contrails_on() {
    if (status != kStatusActive || disabled || cloak_state != 0 || hyperspace) return;
    // Any one of the three bits is enough to refuse.
    if (state_bits & (kWaitsForServer | kContrailsRunning | kNoContrailTags)) return;
    if (this == player_craft) {
        const int sequence = seam_transit_sequence();
        if (sequence >= 5 && sequence <= 8) return;  // atmospheric entry to touchdown
    }
    if (!in_view(this)) return;
    const dynamic_class& c = *class_record;
    int kind = kTrailLaser;
    // Being a person is tested first, so a person record never gets smoke, even with the weapon
    // bit set.
    if (c.is_person()) kind = kTrailJetpack;
    else if ((c.flags & 0x4000) && c.weapon_kind != 5 && c.weapon_kind != 8 && c.weapon_kind != 10 &&
             c.weapon_kind != 11)
        kind = kTrailSmoke;
    bool found = false;
    if (const model_node* root = model_root(this)) contrail_attach(root, kind, found);
    if (!found) state_bits |= kNoContrailTags;  // searched once
    // Set even when no tag was found, so contrails_off still does its walk once and clears the
    // bit.
    state_bits |= kContrailsRunning;
}

void dynamic::contrails_off() {
    if (!(state_bits & kContrailsRunning)) return;
    if (const model_node* root = model_root(this)) contrail_finish(root);
    state_bits &= static_cast<uint8_t>(~kContrailsRunning);
}

// Disabled overrides both sources. A player's craft asks the integrity hook, whose default answers
// 0; other objects use their own system_condition entry.
int dynamic::gun_factor() const {
    if (disabled) return 0;
    if (is_player()) return seam_craft_gun_integrity(this);
    return system_condition[1];
}

// Leaves state_bits alone, so the flame runs independently of contrails_on and its guards. False
// means that no jetpack mesh carries a contrail tag.
bool jetpack_flame_start(dynamic* d) {
    bool found = false;
    if (const model_node* root = model_root(d)) contrail_attach(root, kTrailJetpack, found);
    return found;
}

void jetpack_flame_stop(dynamic* d) {
    if (const model_node* root = model_root(d)) contrail_finish(root, kTrailJetpack);
}
