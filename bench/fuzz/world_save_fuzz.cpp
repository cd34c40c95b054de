// libFuzzer target for the world save reader: each input is a whole world
// file read into a world of three regions and the test class database.
// Persons get a bare gear on loading, so their gear state is read into it;
// other objects may carry gear of their own. Nothing may crash, leak, or
// read or write out of bounds; a refused file must leave the regions empty.
// The world is emptied after each input.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   WORLD_SAVE_SEED=/tmp/world_seeds/seed bench/fuzz/world_save_fuzz -runs=0   # writes a seed
//   bench/fuzz/world_save_fuzz /tmp/world_seeds -max_total_time=600 -max_len=200000 -rss_limit_mb=4096
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ai/on_foot/item_mgr.h"
#include "player/craft_ops/fleet_cc.h"
#include "player/save/world_file.h"
#include "player/texts/crew_speech.h"
#include "tests/player/save_world_fixture.h"

namespace {

save_fixture::World* world = nullptr;

void empty_world() {
    // The objects have no models here: their gear goes first, as a refused
    // file's does.
    for (int i = 0; i < region_count; ++i) {
        for (dynamic* d = world->at(i).objects; d; d = d->next_dynamic()) {
            if (!d->item_mgr) continue;
            seam_gear_delete(d->item_mgr, nullptr);
            d->item_mgr = nullptr;
        }
        region_free_objects(&world->at(i));
    }
    route_cache_clear();
    events_free(&event_queue);
    events_free(&sound_event_queue);
    player_craft = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    world = new save_fixture::World(3);
    player_ships_start_up();
    seam_fp_attach_gear = [](dynamic* d) {
        if (!d->item_mgr) d->item_mgr = new kvItemMgr;
    };
    seam_gear_delete = [](kvItemMgr* gear, kvModel*) { delete gear; };
    // A seed: a saved world with objects in each region, the carrier with a
    // drone, a probe and a locked weapon record, a transit, a person with
    // gear, an object with gear of its own and two comms lines.
    if (const char* seed = std::getenv("WORLD_SAVE_SEED")) {
        world->populate(6);
        player_ship* carrier = world->carrier(1);
        carrier->drone_slots[1] = world->at(0).objects;
        carrier->probes[0].object = world->at(2).objects;
        carrier->launch_records[kLaunchRecordSize] = 3;
        carrier->launch_records[kLaunchRecordSize + 1] = 2;
        world->at(2).hyperspace_nodes = nullptr;
        world->transit(2);
        dynamic* person = world->add(0, world_classes::kPerson, vec3d(1, 2, 3));
        seam_fp_attach_gear(person);
        person->item_mgr->SetReserve(3, 0, 40);
        person->item_mgr->SetReserve(24, 1, 5);
        static int16_t items[kInventoryItems] = {0, 0, 0, 4};
        dynamic* mount = world->add(1, world_classes::kShip, vec3d(4, 5, 6));
        mount->item_mgr = new kvItemMgr;
        mount->item_mgr->LoadGear(items, false, 1, nullptr);
        mount->item_mgr->saved_gear = {"Mount", 1, 2};
        mount->item_mgr->SetReserve(3, 0, 12);
        fleet_cc_enabled = 1;
        recent_messages_add("first line");
        recent_messages_add("second line");
        const std::vector<uint8_t> bytes = world_save_bytes();
        if (FILE* f = std::fopen(seed, "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        empty_world();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string error = world_load_bytes(data, size);
    if (!error.empty()) {
        for (int i = 0; i < region_count; ++i)
            if (world->at(i).objects) std::abort();  // a refused file left objects in play
    } else {
        world_save_bytes();  // what was read can be written again
    }
    empty_world();
    return 0;
}
