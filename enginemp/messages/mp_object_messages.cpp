/*
 * Builds the outgoing object records and the short texts that describe them. A sending constructor
 * copies its values from a world object, a region or the alliance table into the wire struct w,
 * with 0 or -1 where a killer, region or class is absent. Formatted descriptions share one static
 * buffer, so a text has to be used before the next one is formatted. Two constructors act beyond
 * their record: the destroy message can announce the loss to the players, and the upgrades message
 * marks the maxima as sent, which clears the upgraded bit in later object reports.
 */
#include "enginemp/messages/mp_object_messages.h"

#include <cstdio>
#include <cstring>

#include "enginemp/mp_destroy_announce.h"
#include "enginemp/mp_object_state.h"
#include "enginemp/mp_player_flags.h"
#include "enginemp/seams.h"
#include "world/alliance.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/region.h"

namespace {

char g_describe[160];

const char* describe_text(const char* format, int a) {
    std::snprintf(g_describe, sizeof g_describe, format, a);
    return g_describe;
}

int16_t region_index_of(const dynamic& d) { return d.region ? d.region->index : -1; }

// The range test keeps the table index valid and also makes slot 0 answer false, so a machine
// without a player entry of its own claims no craft.
bool own_craft(const dynamic& d) {
    if (own_slot < 1 || own_slot >= kClientSlots) return false;
    return client_table[own_slot].controlled == &d;
}

bool is_own_vessel(const dynamic& d) {
    if (own_slot < 1 || own_slot >= kClientSlots) return false;
    return client_table[own_slot].vessel == &d;
}

}  // namespace

int8_t mp_own_player_number() {
    if (mp_dedicated_server()) return 0;
    return static_cast<int8_t>(own_slot);
}

// The own-craft and own-vessel bits compare with this machine's client slot, so the same object
// can yield different bits on two machines.
uint16_t mp_state_bits(const dynamic& d) {
    uint16_t bits = 0;
    if (d.is_cloaked()) bits |= kPlayerFlagCloaked;
    if (d.landed == 1) bits |= kPlayerFlagLanded;
    if (d.mode_bits & 0x80) bits |= kPlayerFlagModeBit7;
    if (own_craft(d)) bits |= kPlayerFlagOwnCraft;
    if (d.is_towed()) bits |= kPlayerFlagTowed;
    if (d.state_bits & kPlayerStateContrails) bits |= kPlayerFlagContrails;
    if (d.status == kStatusHidden) bits |= kPlayerFlagHidden;
    if (d.state_bits & kPlayerStateWaiting) bits |= kPlayerFlagDocked;
    if (is_own_vessel(d)) bits |= kPlayerFlagVessel;
    if (d.state_bits & kPlayerStateMarked) bits |= kPlayerFlagTrail;
    if (d.status == kStatusGone) bits |= kPlayerFlagWrecked;
    // Stays set while either maximum differs from the copy last sent. With hull_max 500 and
    // hull_sent 400 the bit is set; building an mpm_send_upgrades brings both pairs level and the
    // bit clears.
    if (d.hull_max != d.hull_sent || d.shields_max != d.shields_sent) bits |= kPlayerFlagUpgraded;
    return bits;
}

mpm_create_object::mpm_create_object(const dynamic& d) : mp_message_of(kMpmCreateObject) {
    w.mp_id = d.mp_id;
    w.region = region_index_of(d);
    w.class_index = d.class_index;
    w.race = d.race;
    w.caste = d.caste;
    w.position[0] = d.position.x;
    w.position[1] = d.position.y;
    w.position[2] = d.position.z;
    mp_axis_get(d, 0, w.axis1);
    mp_axis_get(d, 1, w.axis2);
    w.vertical_offset = mp_vertical_offset(const_cast<dynamic&>(d));
    if (d.is_person()) {
        mp_person_gear gear;
        if (mp_person_gear_read(d, &gear)) {
            w.gear_low = gear.gear_low;
            w.gear_high = gear.gear_high;
        }
    }
    w.extra = d.respawn_timer;  // the wreck's countdown
    w.state_bits = mp_state_bits(d);
}

const char* mpm_create_object::describe() const { return describe_text("create_object %d", w.mp_id); }

mpm_destroy_object::mpm_destroy_object(const dynamic& d, const dynamic* killer, uint8_t how)
    : mp_message_of(kMpmDestroyObject) {
    w.mp_id = d.mp_id;
    w.killer = killer ? killer->mp_id : 0;
    w.how = how;
    // Tests the status as it is now, so the message has to be built before the object's status
    // changes, and each construction that passes the test announces again.
    if (mp_dedicated_server() && how == 1 && d.status == kStatusActive) mp_announce_destruction(d, killer);
}

const char* mpm_destroy_object::describe() const {
    std::snprintf(g_describe, sizeof g_describe, "destroy_object %d,%d", w.mp_id, w.killer);
    return g_describe;
}

mpm_populate_region::mpm_populate_region(int region_index) : mp_message_of(kMpmPopulateRegion) {
    w.region = static_cast<int16_t>(region_index);
}

const char* mpm_populate_region::describe() const { return "populate_request"; }

mpm_send_create::mpm_send_create(int mp_id) : mp_message_of(kMpmSendCreate) { w.mp_id = mp_id; }

const char* mpm_send_create::describe() const { return describe_text("create_object_request %d", w.mp_id); }

mpm_observe_region::mpm_observe_region(const region* r) : mp_message_of(kMpmObserveRegion) {
    w.region = r ? r->index : -1;
}

const char* mpm_observe_region::describe() const {
    // A received record can hold an index outside the table, so both ends are tested before
    // region_table is read; -1 takes the same way out.
    if (w.region < 0 || w.region >= region_count) return "observe off";
    std::snprintf(g_describe, sizeof g_describe, "observe %s", region_table[w.region].name);
    return g_describe;
}

mpm_name_object::mpm_name_object(const dynamic& d) : mp_message_of(kMpmNameObject) {
    w.mp_id = d.mp_id;
    w.class_id = d.class_node ? d.class_node->id : -1;
    mp_text_put(w.name, mp_object_name(d.mp_id));
}

const char* mpm_name_object::describe() const {
    char name[sizeof w.name + 1];
    mp_text_get(name, sizeof name, w.name);
    std::snprintf(g_describe, sizeof g_describe, "name_object %d,%s", w.mp_id, name);
    return g_describe;
}

mpm_init_environment::mpm_init_environment() : mp_message_of(kMpmInitEnvironment) {
    // Fails the build if the world's table stops being the 225 bytes of the record, which the
    // memcpy below relies on.
    static_assert(sizeof w.alliances == sizeof race_alliance);
    std::memcpy(w.alliances, race_alliance, sizeof w.alliances);
}

const char* mpm_init_environment::describe() const { return "Initialise Environment"; }

mpm_req_upgrades::mpm_req_upgrades(const dynamic& d) : mp_message_of(kMpmReqUpgrades) { w.mp_id = d.mp_id; }

const char* mpm_req_upgrades::describe() const { return "Request Upgrades"; }

mpm_send_upgrades::mpm_send_upgrades(dynamic& d) : mp_message_of(kMpmSendUpgrades) {
    w.mp_id = d.mp_id;
    w.shields_max = d.shields_max;
    w.hull_max = d.hull_max;
    // Happens at construction, not on delivery, so a message that is built but not sent still
    // counts as sent.
    d.shields_sent = d.shields_max;
    d.hull_sent = d.hull_max;
}

const char* mpm_send_upgrades::describe() const { return "Send Upgrades"; }

mpm_send_intruders::mpm_send_intruders(uint8_t count, int32_t parameter) : mp_message_of(kMpmSendIntruders) {
    w.count = count;
    w.parameter = parameter;
}

const char* mpm_send_intruders::describe() const { return "Send Intruders"; }

mpm_req_contents::mpm_req_contents(const dynamic& d) : mp_message_of(kMpmReqContents) { w.mp_id = d.mp_id; }

const char* mpm_req_contents::describe() const { return "request contents"; }

mpm_send_contents::mpm_send_contents(const dynamic& d, const int16_t* counts, const int16_t* item_types, int entries)
    : mp_message_of(kMpmSendContents) {
    // Entries beyond 16 are dropped: with 20 given, the first 16 travel and the caller has to put
    // the other 4 in another message.
    if (entries > kMpContentsPerMessage) entries = kMpContentsPerMessage;
    for (int i = 0; i < entries; ++i) {
        w.counts[i] = counts[i];
        w.item_types[i] = item_types[i];
    }
    w.mp_id = d.mp_id;
    // Computed from the object itself, not from the entries above; mp_handle_status_update
    // compares marks to decide whether to ask for the contents.
    w.mark = mp_contents_mark(d);
}

const char* mpm_send_contents::describe() const { return "send contents"; }
