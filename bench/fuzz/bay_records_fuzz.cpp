// libFuzzer target for the bay operations on craft records that come from a
// save slot: the input patches the image of a player object with freshly
// initialised craft (each 4 bytes: a 24-bit offset into the image's bay
// records, carrier systems and FC bay table, and the byte to put there), the
// image is read like a saved slot, and then the craft go through their minute
// updates, launches, dockings, deployments, hits and losses, with the station
// tally and the fleet check. The craft that go through them are those whose
// records the input patched (a fighter's, shuttle's, ATV's or drone's record,
// or its FC bay's entry, names craft n); a patch anywhere else (the carrier's
// systems and the fields after the drones) reaches every craft, so every
// craft goes through them then, as with no patch at all. Craft left as they
// were set up went through the same operations on the same records in every run:
// that was over half of the target's time. Nothing may crash, read or write out
// of bounds, or hang (a drone full of goods no site yields once drew item
// types for ever).
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   bench/fuzz/bay_records_fuzz -max_total_time=600 -max_len=64 -rss_limit_mb=4096
// Only an input's first 16 patches count: a longer input reached every craft
// whatever its bytes, and the fuzzer's inputs grew to that within minutes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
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
constexpr uint32_t kEveryCraft = (1u << kBayCraft) - 1;
constexpr size_t kPatchBytes = 16 * 4;

// The craft whose record (or FC bay entry) holds the image byte, as a bit;
// every craft for a byte that is no craft's own. The offsets are the image's
// (player_state_image.h).
uint32_t craft_of_byte(size_t offset) {
    struct records {
        size_t first, bytes;
    };
    static constexpr records kRecords[] = {{5546, kFcRecordBytes},
                                           {22846, kScRecordBytes},
                                           {47822, kOcRecordBytes},
                                           {74750, kDroneRecordBytes},
                                           {75578, 1}};  // fc_bay_craft
    for (const records& r : kRecords)
        if (offset >= r.first && offset < r.first + r.bytes * kBayCraft) return 1u << ((offset - r.first) / r.bytes);
    return kEveryCraft;
}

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

void run_craft(player_state& ps, int n) {
    ps.fc_update(n, 1);
    ps.sc_update(n);
    ps.oc_update(n);
    drone_update(ps.drones[n]);
    ps.fc_ready_time(n);
    ps.sc_ready_time(n);
    ps.oc_ready_time(n);
    ps.launch_fc(n);
    ps.bay_fc(n);
    ps.launch_sc(n);
    ps.dock_sc(n);
    ps.deploy_oc(n, 5);
    ps.deploy_drone(n, 5);
    ps.can_load_oc(n, (n + 1) % kBayCraft);
    ps.can_load_drone(n, (n + 2) % kBayCraft);
    ps.oc_rearm(n);
    ps.fc_rearm(n);
    ps.damage_fc_system(n, 15, 60);
    ps.damage_sc_system(n, 11, 60);
    ps.damage_oc_system(n, 13, 60);
    ps.damage_drone(n, 40);
    ps.board_oc(80, n);
    ps.leave_oc(80, n);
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The image and the record are kept from input to input: the checked
    // allocator hands out fresh pages for each new block, and faulting in a
    // new 75 KB image and 92 KB record cost as much as the bay operations.
    static std::vector<uint8_t> image;
    static auto* const ps = static_cast<player_state*>(::operator new(sizeof(player_state)));
    image = base_image();
    uint32_t craft = 0;  // the craft that go through the operations
    size = std::min(size, kPatchBytes);
    for (size_t i = 0; i + 4 <= size; i += 4) {
        const size_t offset = kFirstBayByte + (data[i] | data[i + 1] << 8 | data[i + 2] << 16) % kBayBytes;
        image[offset] = data[i + 3];
        craft |= craft_of_byte(offset);
    }
    if (craft == 0) craft = kEveryCraft;
    const auto runs = [craft](int n) { return (craft >> n & 1) != 0; };
    std::memset(static_cast<void*>(ps), 0, sizeof *ps);
    ByteReader in(image.data(), image.size());
    if (player_state_read_image(*ps, in)) {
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
        for (int n = 0; n < kBayCraft; ++n)
            if (runs(n)) run_craft(*ps, n);
        for (int n = 0; n < kBayCraft; ++n) {
            if (!runs(n)) continue;
            ps->lose_fc(n);
            ps->lose_sc(n);
            ps->lose_oc(n);
            ps->fc_shot_down(n);
            ps->fc_crew_recovered(n);
            ps->fc_crew_lost(n);
        }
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
