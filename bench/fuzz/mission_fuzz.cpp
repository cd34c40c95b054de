// libFuzzer target for the mission runtime's readers: the mission file's
// craft, world and phase sections, the text table, object group files, and
// the interpreter running a script of fuzzed bytes through every walk
// (triggers, signals, detection, damage bands, reach reports) with the script
// actions installed, and its start record and navigation orders. Every input
// must be refused or read without reading or writing out of bounds, and
// every run must end.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   bench/fuzz/mission_fuzz -max_total_time=600 -max_len=4096
// The first byte picks the reader: 0 craft, 1 world section, 2 phases,
// 3 text table, 4 group file, anything else the interpreter.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/fuzz/fuzz_work_dir.h"
#include "mission/actions/script_actions.h"
#include "mission/mission_file.h"
#include "mission/mission_phases.h"
#include "mission/script_code.h"
#include "mission/script_ids.h"
#include "mission/nav_orders.h"
#include "mission/script_run.h"
#include "mission/seams.h"
#include "mission/start_placement.h"
#include "mission/triggers.h"
#include "shell/files/vfs.h"
#include "tests/support/writers/class_files_writer.h"
#include "tests/support/writers/mission_writer.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/object_group.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/timed_events.h"

namespace {

region g_regions[3];
region_entry g_entries[3][4];
dynamic g_statics[3][4];

// A launch's class: a concrete index, or -k for class position k - 1.
bool known_class(int c) {
    if (c < 0) return -c - 1 < class_count;
    for (int i = 0; i < class_count; ++i)
        if (class_table[i].concrete_index == c) return true;
    return false;
}

void setup_world() {
    test_support::objdef_entry ship;
    ship.model_file = "SHIP.3D";
    ship.record.hull = 100;
    ship.record.shields = 50;
    const std::string defs = test_support::objdefs_bytes({ship, ship}, 0);
    objdefs_load_buffer(reinterpret_cast<const uint8_t*>(defs.data()), defs.size(), "objdefs.dat");
    const std::string classes = test_support::objclass_bytes({{"SHIP", 1, 1, {}, {}}});
    class_load_buffer(reinterpret_cast<const uint8_t*>(classes.data()), classes.size(), "objclass.dat");
    for (int i = 0; i < 3; ++i) {
        g_regions[i].index = static_cast<int16_t>(i);
        g_regions[i].first_entry = static_cast<int16_t>(1 + 10 * i);
        g_regions[i].entry_count = 4;
        g_regions[i].entries = g_entries[i];
        for (int k = 0; k < 4; ++k) g_entries[i][k].static_object = &g_statics[i][k];
        if (i < 2) g_regions[i].next_loaded = i == 0 ? &g_regions[1] : nullptr;
    }
    region_table = g_regions;
    region_count = 3;
    loaded_regions = &g_regions[0];
    // The spawning actions make as many craft as a record asks: wings past
    // a few would only spend the run's memory, not reach new code. A class
    // the tables do not hold ends the program with its fatal text by design.
    seam_script_action = [](dynamic* self, const uint8_t* p, bool* first_navigation) {
        if (p[0] == 63 && (script_i16(p + 5) > 8 || !known_class(script_i16(p + 3)))) return;
        if (p[0] == 114 && (script_i16(p + 7) > 8 || script_i16(p + 5) < 0 || script_i16(p + 5) >= class_count))
            return;
        script_action(self, p, first_navigation);
    };
}

dynamic* scripted(int r, int16_t id, const uint8_t* data, size_t size) {
    auto* d = new dynamic;
    d->flags = kDynHeadSet | kDynFull;
    d->status = kStatusActive;
    d->region = &g_regions[r];
    d->script_id = id;
    d->last_reached_id = -1;
    d->mission_buffers[kScriptBuffer] = new uint8_t[size + 1];
    if (size) std::memcpy(d->mission_buffers[kScriptBuffer], data, size);
    d->mission_buffers[kScriptBuffer][size] = kScriptTerminator;
    d->script_length = static_cast<int16_t>(size);
    const script_view code = script_of(d);
    d->script_triggers = const_cast<uint8_t*>(script_find_acm_block(code.base, code.end));
    region_add_dynamic(&g_regions[r], d, nullptr);
    return d;
}

void run_interpreter(const uint8_t* data, size_t size) {
    if (size > 32000) return;
    // The actions read mission texts: a table in memory, or the missing
    // scenario file would end the run.
    static const std::string texts = test_support::mission_text_bytes({"", "ALPHA", "HUM.WAV", "Hello"});
    mission_text_from(reinterpret_cast<const uint8_t*>(texts.data()), texts.size());
    acm.records.resize(3);
    for (int i = 0; i < 3; ++i) acm.records[i].id = static_cast<uint32_t>(i + 1);
    acm.current = size % 4 == 3 ? -1 : static_cast<int32_t>(size % 3);
    dynamic* a = scripted(0, 2100, data, size);
    dynamic* b = scripted(1, 2200, data, size);
    held_ref tracked[2];
    refer(a, tracked[0], b);
    refer(a, tracked[1], a);
    a->tracked = tracked;
    a->max_tracked = 2;
    const script_view code = script_of(a);
    for (const uint8_t* p = code.base; p < code.end; ++p) {
        script_record_end(p, code.end);
        script_next_trigger(p, code.end);
    }
    script_fire_init(a);
    script_fire_start(a);
    script_fire_arrive(b);
    for (int n = -1; n < 8; ++n) script_signal(n);
    script_detect_contacts(a);
    script_fire_attacked(b);
    script_fire_damage_band(b, 100, 0);
    script_fire_reached(a, 3, 1);
    script_fire_docked(a, 1);
    script_fire_water_landing(a, 1);
    script_fire_region_event(a, 1);
    script_fire_destroyed(b, a);
    script_fire_depart(b);
    script_rearm_detect(a, static_cast<int32_t>(size / 2));
    script_place_object(&g_regions[1], b);
    for (int i = 0; i < 4; ++i) script_next_nav_order(b);
    for (held_ref& t : tracked) refer(a, t, nullptr);
    a->tracked = nullptr;
    for (region& r : g_regions) region_free_objects(&r);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::enter_work_dir("mission_fuzz");
    FILE* f = std::fopen("FUZZ.3DC", "wb");
    if (!f) std::abort();
    std::fclose(f);
    fs_init();
    setup_world();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t pick = data[0];
    ++data;
    --size;
    switch (pick) {
        case 0:
            mission_craft_from(&g_regions[pick % 3], data, size);
            mission_craft_from(&g_regions[1], data, size);
            for (region& r : g_regions) region_free_objects(&r);
            break;
        case 1:
            mission_world_from(data, size);
            mission_world_free();
            events_free(&event_queue);
            break;
        case 2:
            mission_acm_from(data, size);
            acm_free();
            break;
        case 3:
            mission_text_from(data, size);
            for (int n = -1; n < 40; ++n) (void)std::strlen(mission_text(n));
            mission_text_free();
            break;
        case 4: {
            FILE* f = std::fopen("FUZZ.3DC", "wb");
            if (!f) std::abort();
            std::fwrite(data, 1, size, f);
            std::fclose(f);
            group_load_file("FUZZ.3DC", nullptr);
            while (group_flush()) {
            }
            break;
        }
        default:
            run_interpreter(data, size);
            mission_text_free();
            acm_free();
            events_free(&event_queue);
            // A script's sound is queued on the sound clock's queue, which the
            // world's reset empties in the game.
            events_free(&sound_event_queue);
            break;
    }
    script_latches_clear();
    return 0;
}
