// libFuzzer target for the bay operations on craft records that come from a
// save slot: the input patches the image of a player object with freshly
// initialised craft (each 4 bytes: a 24-bit offset into the image's bay
// records, carrier systems and FC bay table, and the byte to put there), the
// image is read like a saved slot, and then the craft go through their minute
// updates, launches, dockings, deployments, hits and losses, with the station
// tally and the fleet check. Only the records an input patched are read and
// only their operations run: a patch to a fighter's record (or its FC bay
// entry) runs that fighter's operations, one to a shuttle's, ATV's or drone's
// record that craft's, with those of the shuttle it rides on or carries. A
// patch to a carrier system's record (read alone like the craft's) or to the
// fields after the drones (the whole image is read then) reaches every
// craft: the first five of each kind go through every operation, as with no
// patch at all (the hands at work are in fighters 0, 2 and 4, shuttles 0 and
// 1 and ATV 0; the craft after the fifth differ from those before only by
// their index).
// Records and craft left as they were set up went through the same reads and
// operations in every run: that was most of the target's time. Nothing may
// crash, read or write out of bounds, or hang (a drone full of goods no site
// yields once drew item types for ever).
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   bench/fuzz/bay_records_fuzz -max_total_time=600 -max_len=64 -rss_limit_mb=4096
// Only an input's first 16 patches count: a longer input reached every craft
// whatever its bytes, and the fuzzer's inputs grew to that within minutes.
#include <algorithm>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "player/compartments.h"
#include "player/craft_ops/bay_updates.h"
#include "player/craft_ops/fleet_cc.h"
#include "player/craft_ops/station_tally.h"
#include "player/crew_hands.h"
#include "player/player_state_image.h"
#include "player/record_image.h"
#include "shell/byte_reader.h"
#include "world/tables/asset_classes.h"

namespace {

AssetClass* carrier() {
    static AssetClass* a = [] {
        auto* c = new AssetClass;
        std::strcpy(c->name, "FUZZCARRIER");
        c->fighter_classes.resize(16);
        c->shuttle_classes.resize(16);
        c->vehicle_classes.resize(16);
        c->cargo_capacity = 500;
        c->power = {{"launch control", 0, 20}};
        return c;
    }();
    return a;
}

constexpr size_t kFirstBayByte = 5546;  // the fighters' records
constexpr size_t kBayBytes = 75594 - kFirstBayByte;  // up to the end of the FC bay table
// The craft that a patch to no craft's record runs: see the head.
constexpr uint32_t kSharedCraft = 0x1F;
constexpr size_t kPatchBytes = 16 * 4;

// The image's craft records (player_state_image.h), in the order of `kind`.
enum kind { kFighter, kShuttle, kVehicle, kDrone, kFcBayTable, kKinds };
struct records {
    size_t first, bytes;
};
constexpr records kRecords[kKinds] = {{5546, kFcRecordBytes},
                                      {22846, kScRecordBytes},
                                      {47822, kOcRecordBytes},
                                      {74750, kDroneRecordBytes},
                                      {75578, 1}};  // fc_bay_craft, a byte per fighter

constexpr size_t kCarrierSystemsByte = 19466;

// The records an input patched (a bit per craft of each kind, a bit per
// carrier system) and the craft whose operations it runs.
struct reached {
    uint32_t craft[kKinds] = {};
    std::bitset<kCarrierSystems> systems;
    bool whole_image = false;  // a patch to the fields after the drones
    bool shared = false;       // a patch to no craft's record, or none

    void add(size_t offset) {
        for (int k = 0; k < kKinds; ++k) {
            const records& r = kRecords[k];
            if (offset >= r.first && offset < r.first + r.bytes * kBayCraft) {
                craft[k] |= 1u << ((offset - r.first) / r.bytes);
                return;
            }
        }
        if (offset >= kCarrierSystemsByte && offset < kCarrierSystemsByte + kSystemRecordBytes * kCarrierSystems) {
            systems.set((offset - kCarrierSystemsByte) / kSystemRecordBytes);
            shared = true;
            return;
        }
        whole_image = shared = true;
    }
    bool fighter(int n) const { return runs(craft[kFighter] | craft[kFcBayTable], n); }
    bool shuttle(int n) const { return runs(craft[kShuttle], n % kBayCraft); }
    bool vehicle(int n) const { return runs(craft[kVehicle], n); }
    bool drone(int n) const { return runs(craft[kDrone], n); }
    bool any_vehicle() const { return shared || craft[kVehicle] != 0; }
    bool any_drone() const { return shared || craft[kDrone] != 0; }

private:
    bool runs(uint32_t patched, int n) const { return ((patched | (shared ? kSharedCraft : 0)) >> n & 1) != 0; }
};

// A player object image whose craft records are freshly set up.
const std::vector<uint8_t>& base_image() {
    static const std::vector<uint8_t> image = [] {
        auto* ps = static_cast<player_state*>(::operator new(sizeof(player_state)));
        std::memset(static_cast<void*>(ps), 0, sizeof *ps);
        for (int n = 0; n < kBayCraft; ++n) {
            fc_record_init(ps->fc[n], static_cast<int16_t>(n));
            sc_record_init(ps->sc[n], static_cast<int16_t>(n));
            oc_record_init(ps->oc[n], static_cast<int16_t>(n));
            drone_record_init(ps->drones[n]);
            ps->fc_bay_craft[n] = 255;
        }
        for (int c = 0; c < kCarrierSystems; ++c) ps->systems[c].init(static_cast<int16_t>(c), 0);
        ps->power[0] = 20;  // launch control
        ps->power[19] = 20;
        ByteWriter out;
        player_state_write_image(*ps, out);
        ::operator delete(ps);
        return out.take();
    }();
    return image;
}

// The base image read once, as the game reads it, into a zeroed record.
const player_state& base_record() {
    static const player_state* const record = [] {
        auto* ps = static_cast<player_state*>(::operator new(sizeof(player_state)));
        std::memset(static_cast<void*>(ps), 0, sizeof *ps);
        ByteReader in(base_image().data(), base_image().size());
        if (!player_state_read_image(*ps, in)) std::abort();
        return ps;
    }();
    return *record;
}

// Reads one nested record of the image with the image reader's own listing,
// as player_state_read_image reads it in place.
template <class R, class Listing>
void read_record(const std::vector<uint8_t>& image, size_t offset, size_t bytes, R& r, Listing listing) {
    ByteReader in(image.data() + offset, bytes);
    record_image_reader reader(in);
    reader.record(0, r, listing);
}

// The base record with the patched craft records read again from the image.
void read_patched_records(player_state& ps, const std::vector<uint8_t>& image, const reached& patched) {
    std::memcpy(static_cast<void*>(&ps), &base_record(), sizeof ps);
    for (int n = 0; n < kBayCraft; ++n) {
        const size_t at = size_t(n);
        if (patched.craft[kFighter] >> n & 1)
            read_record(image, kRecords[kFighter].first + kFcRecordBytes * at, kFcRecordBytes, ps.fc[n],
                        [](auto& nested, auto& r) { fc_record_fields(nested, r); });
        if (patched.craft[kShuttle] >> n & 1)
            read_record(image, kRecords[kShuttle].first + kScRecordBytes * at, kScRecordBytes, ps.sc[n],
                        [](auto& nested, auto& r) { sc_record_fields(nested, r); });
        if (patched.craft[kVehicle] >> n & 1)
            read_record(image, kRecords[kVehicle].first + kOcRecordBytes * at, kOcRecordBytes, ps.oc[n],
                        [](auto& nested, auto& r) { oc_record_fields(nested, r); });
        if (patched.craft[kDrone] >> n & 1)
            read_record(image, kRecords[kDrone].first + kDroneRecordBytes * at, kDroneRecordBytes, ps.drones[n],
                        [](auto& nested, auto& r) { drone_record_fields(nested, r); });
    }
    for (size_t k = 0; k < kCarrierSystems; ++k)
        if (patched.systems[k])
            read_record(image, kCarrierSystemsByte + kSystemRecordBytes * k, kSystemRecordBytes, ps.systems[k],
                        [](auto& nested, auto& r) { system_record_fields(nested, r); });
    if (patched.craft[kFcBayTable] != 0) {
        ByteReader in(image.data() + kRecords[kFcBayTable].first, kBayCraft);
        record_image_reader reader(in);
        reader.field(0, ps.fc_bay_craft);
    }
}

// A patched record read alone must leave the record as the whole image read
// leaves it: checked at start-up for a byte in every 97 of the craft and
// carrier system records.
void check_patched_reads() {
    std::vector<uint8_t> image = base_image();
    auto* whole = static_cast<player_state*>(::operator new(sizeof(player_state)));
    auto* alone = static_cast<player_state*>(::operator new(sizeof(player_state)));
    for (size_t offset = kFirstBayByte; offset < kFirstBayByte + kBayBytes; offset += 97) {
        reached patched;
        patched.add(offset);
        if (patched.whole_image) continue;
        image[offset] = static_cast<uint8_t>(~image[offset]);
        std::memset(static_cast<void*>(whole), 0, sizeof *whole);
        ByteReader in(image.data(), image.size());
        if (!player_state_read_image(*whole, in)) std::abort();
        read_patched_records(*alone, image, patched);
        if (std::memcmp(static_cast<const void*>(whole), static_cast<const void*>(alone), sizeof *whole) != 0)
            std::abort();
        image[offset] = base_image()[offset];
    }
    ::operator delete(whole);
    ::operator delete(alone);
}

// Craft n's operations, in one order whatever is reached; an operation on a
// shuttle and the ATV or drone it carries runs when either was patched (the
// shuttle names the craft it carries by index, so any patched one may be it).
void run_craft(player_state& ps, int n, const reached& r) {
    const bool fc = r.fighter(n), sc = r.shuttle(n), oc = r.vehicle(n), drone = r.drone(n);
    const bool any_oc = r.any_vehicle(), any_drone = r.any_drone();
    if (fc) ps.fc_update(n, 1);
    if (sc) ps.sc_update(n);
    if (oc) ps.oc_update(n);
    if (drone) drone_update(ps.drones[n]);
    if (fc) ps.fc_ready_time(n);
    if (sc) ps.sc_ready_time(n);
    if (oc) ps.oc_ready_time(n);
    if (fc) ps.launch_fc(n);
    if (fc) ps.bay_fc(n);
    if (sc) ps.launch_sc(n);
    if (sc) ps.dock_sc(n);
    if (sc || any_oc) ps.deploy_oc(n, 5);
    if (sc || any_drone) ps.deploy_drone(n, 5);
    if (oc || r.shuttle(n + 1)) ps.can_load_oc(n, (n + 1) % kBayCraft);
    if (drone || r.shuttle(n + 2)) ps.can_load_drone(n, (n + 2) % kBayCraft);
    if (oc) ps.oc_rearm(n);
    if (fc) ps.fc_rearm(n);
    if (fc) ps.damage_fc_system(n, 15, 60);
    if (sc) ps.damage_sc_system(n, 11, 60);
    if (oc) ps.damage_oc_system(n, 13, 60);
    if (drone) ps.damage_drone(n, 40);
    if (sc || any_oc) ps.board_oc(80, n);
    if (sc || any_oc) ps.leave_oc(80, n);
}

void lose_craft(player_state& ps, int n, const reached& r) {
    if (r.fighter(n)) ps.lose_fc(n);
    if (r.shuttle(n)) ps.lose_sc(n);
    if (r.vehicle(n)) ps.lose_oc(n);
    if (!r.fighter(n)) return;
    ps.fc_shot_down(n);
    ps.fc_crew_recovered(n);
    ps.fc_crew_lost(n);
}

// The crew's places, kept from input to input like the record: 247 new
// persons an input were most of what the bay operations cost.
struct alignas(MEDIC_CLASS) crew_place {
    unsigned char bytes[sizeof(MEDIC_CLASS)];
};
crew_place* crew_storage() {
    static auto* const places = new crew_place[kCrewSlots];
    return places;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    check_patched_reads();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The image and the record are kept from input to input: the checked
    // allocator hands out fresh pages for each new block, and faulting in a
    // new 75 KB image and 92 KB record cost as much as the bay operations.
    static std::vector<uint8_t> image = base_image();
    static auto* const ps = static_cast<player_state*>(::operator new(sizeof(player_state)));
    struct patch {
        size_t offset;
        uint8_t was;
    };
    patch patches[kPatchBytes / 4];
    size_t patch_count = 0;
    reached craft;
    size = std::min(size, kPatchBytes);
    for (size_t i = 0; i + 4 <= size; i += 4) {
        const size_t offset = kFirstBayByte + (data[i] | data[i + 1] << 8 | data[i + 2] << 16) % kBayBytes;
        patches[patch_count++] = {offset, image[offset]};
        image[offset] = data[i + 3];
        craft.add(offset);
    }
    bool read = true;
    if (patch_count == 0) craft.shared = true;
    if (craft.whole_image) {
        std::memset(static_cast<void*>(ps), 0, sizeof *ps);
        ByteReader in(image.data(), image.size());
        read = player_state_read_image(*ps, in);
    } else {
        read_patched_records(*ps, image, craft);
    }
    // The image is the base again for the next input, last patch undone first.
    while (patch_count > 0) {
        const patch& p = patches[--patch_count];
        image[p.offset] = p.was;
    }
    if (read) {
        for (int c = 0; c < kCrewSlots; ++c) {
            PERSON_CLASS* p = new (&crew_storage()[c]) MEDIC_CLASS;
            p->init();
            ps->crew[c] = p;
        }
        ps->asset_cache = carrier();
        ps->compartments = nullptr;
        compartments_build(*ps);
        // A few hands at work: pilots in two cockpits, flight engineers, a
        // shuttle crew, an ATV driver.
        const struct {
            int crew_index;
            int16_t duty, room;
        } hands[] = {{9, 745, 59}, {10, 761, 59}, {11, 747, 61}, {0, 749, 63}, {37, 793, 33},
                     {38, 795, 35}, {80, 842, 75}, {81, 843, 76}, {82, 883, 91}};
        for (const auto& h : hands) {
            PERSON_CLASS* p = ps->crew_member(h.crew_index);
            p->setup(static_cast<int16_t>(h.crew_index), false);
            p->duty = h.duty;
            p->enter(compartment_by_id(*ps, h.room));
        }
        g_player_state = ps;
        for (int n = 0; n < kBayCraft; ++n) run_craft(*ps, n, craft);
        for (int n = 0; n < kBayCraft; ++n) lose_craft(*ps, n, craft);
        crew_station_tally();
        fleet_cc_update();
        g_player_state = nullptr;
        for (PERSON_CLASS*& p : ps->crew) {
            std::destroy_at(p);
            p = nullptr;
        }
        player_state_free(ps);
    }
    return 0;
}
