// libFuzzer target for the world save's route and visitor blocks: each input
// is read as the waypoint records with their crew maps and the three visitor
// lists, into a world of three regions. A block that reads must save to
// bytes that read back to themselves, then fly, edit and save without
// reaching outside a record; a refused block must leave the visitor lists as
// they were.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   WAYPOINT_SEED=/tmp/waypoint_seeds/seed bench/fuzz/waypoint_blocks_fuzz -runs=0   # writes a seed
//   bench/fuzz/waypoint_blocks_fuzz /tmp/waypoint_seeds -max_total_time=600
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <vector>

#include "ai/waypoints/visitors.h"
#include "ai/waypoints/waypoint_record.h"
#include "motion/seams.h"
#include "player/save/save_stream.h"
#include "player/save/waypoint_blocks.h"
#include "world/dynamic.h"
#include "world/regions/region.h"

namespace {

region regions[3];
dynamic craft, person;

std::vector<uint8_t> save_blocks() {
    save_writer w;
    waypoint_records_save(w);
    visitor_save_all(w);
    return w.out.take();
}

int16_t visitor_count() {
    int16_t n = 0;
    for (const visitor_node* head : visitor_lists)
        for (const visitor_node* v = head; v; v = v->next) ++n;
    return n;
}

// What the tactics and the editor do with a loaded record.
void fly_and_edit(int r) {
    craft.craft_slot = static_cast<int16_t>(r);
    if (waypoint_record* rec = waypoint_record_of(&craft)) {
        for (int step = 0; step < 10 && rec->advance(); ++step) {
            const int next = rec->last_reached + 1;
            rec->position(&craft, next);
            rec->region_at(next);
            rec->arrival_radius(next);
            rec->next_wait_ms();
            rec->next_code();
        }
    }
    waypoint_select_step(r, r % 2 == 0);
    waypoint_cycle_code(r, true);
    waypoint_insert(r);
    waypoint_delete(r);
    waypoint_label(r);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (int i = 0; i < 3; ++i) {
        regions[i].index = static_cast<int16_t>(i);
        regions[i].surface = static_cast<uint8_t>(i == 2);
    }
    region_table = regions;
    region_count = 3;
    craft.region = person.region = &regions[2];
    seam_terrain_height = [](const region*, double, double) { return terrain_height_result{12.0f, true, false}; };
    waypoint_build_code_lists();
    if (const char* seed = std::getenv("WAYPOINT_SEED")) {
        waypoint_clear_all();
        waypoint_set_selected(0, -1);
        waypoint_insert(0);
        waypoint_set_point(&regions[1], 0, 1.0, 2.0);
        waypoint_insert(0);
        waypoint_table()[0].code[1] = kWaypointRepeat;
        waypoint_crew_map[5] = 0;
        const int16_t guests[] = {1, 117, 2, 118};
        visitor_list_set(0, guests, 2);
        const std::vector<uint8_t> bytes = save_blocks();
        if (FILE* f = std::fopen(seed, "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        visitor_free_all();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    waypoint_clear_all();
    visitor_free_all();
    const int16_t kept[] = {77, 150};
    visitor_list_set(1, kept, 1);
    save_reader rd(data, size);
    waypoint_records_load(rd);
    visitor_load_all(rd);
    if (!rd.ok()) {
        if (visitor_count() != 1 || !visitor_lists[1] || visitor_lists[1]->script_id != 77) std::abort();
        return 0;
    }
    // What was read saves back to bytes that read and save to themselves (the
    // records' copies of the crew map become the last one read).
    const std::vector<uint8_t> first = save_blocks();
    {
        save_reader again(first.data(), first.size());
        waypoint_records_load(again);
        visitor_load_all(again);
        if (!again.ok() || again.in.remaining() != 0 || save_blocks() != first) std::abort();
    }
    person.crew_index = static_cast<int16_t>(size % kWaypointCrewMapSize);
    waypoint_record_of(&person);
    for (int r = 0; r < kWaypointRecords; ++r) fly_and_edit(r);
    save_blocks();
    return 0;
}
