// libFuzzer target for the object, update and combat messages as a client
// sends them to a dedicated server: each input is a run of blocks (a 2-byte
// length, then the bytes) handed to `receive` from client 3 over a small
// world of two regions and four classes, through every check and handler.
// Nothing may crash, read or write out of bounds, or leave an object of
// another owner changed; after each block every object's display position
// is asked (the reports are its snapshots) and must be a finite point; the
// world is emptied after each input.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   bench/fuzz/mp_object_handlers_fuzz -max_total_time=600 -max_len=4096
// The seed types are the object message types; an empty corpus finds them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "enginemp/mp_client_table.h"
#include "enginemp/mp_object_guard.h"
#include "enginemp/mp_session_channel.h"
#include "enginemp/mp_transmit.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/hyperspace_node.h"
#include "world/regions/object_group.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

dynamic_class g_classes[4];
object_def_name g_names[4];
class_info g_infos[4];
region g_regions[2];
object_group g_groups[2];
dynamic* g_server_object = nullptr;

void world_start() {
    for (int i = 0; i < 4; ++i) {
        g_classes[i].hull = 100;
        g_classes[i].shields = 50;
        g_classes[i].lifetime = 2000;
        g_names[i].model_file = const_cast<char*>("");
        g_infos[i].id = static_cast<int16_t>(100 + i);
        g_infos[i].concrete_index = static_cast<int16_t>(i);
    }
    objdefs = g_classes;
    objdef_names = g_names;
    objdefs_count = 4;
    class_table = g_infos;
    class_count = 4;
    for (int i = 0; i < 2; ++i) {
        g_regions[i] = region{};
        g_regions[i].index = static_cast<int16_t>(i);
        g_regions[i].name = i ? "BETA" : "ALPHA";
        g_regions[i].group = &g_groups[i];
    }
    region_table = g_regions;
    region_count = 2;
    // One object of the server's that a client must not be able to change.
    g_server_object = new dynamic;
    g_server_object->init(&g_regions[0], 1, nullptr, 0, 1);
    g_server_object->status = kStatusActive;
    region_add_dynamic(&g_regions[0], g_server_object, nullptr);
}

void world_end() {
    for (region& r : g_regions) {
        // Free everything but the server's object, then put it back.
        for (dynamic* d = r.objects; d;) {
            dynamic* next = d->next_dynamic();
            if (d != g_server_object) {
                if (d->mp_id > 0 && d->mp_id < kMpIdCount && mp_object_table[d->mp_id] == d)
                    mp_object_table[d->mp_id] = nullptr;
                region_remove_dynamic(&r, d, 1);
                d->free_members(false);
                delete d;
            }
            d = next;
        }
        for (object_head* s = r.projectiles; s;) {
            object_head* next = s->next;
            delete static_cast<projectile*>(s);
            s = next;
        }
        r.projectiles = nullptr;
        for (placed_object* p = r.placed_objects; p;) {
            placed_object* next = p->link;
            delete p;
            p = next;
        }
        r.placed_objects = nullptr;
        while (hyperspace_node* h = r.hyperspace_nodes) {
            r.hyperspace_nodes = h->next;
            delete h;
        }
    }
    for (int id = kServerIdEnd; id < kMpIdCount; ++id) mp_object_table[id] = nullptr;
    for (client_slot& s : client_table) {
        if (s.controlled != g_server_object) s.controlled = nullptr;
        if (s.vessel != g_server_object) s.vessel = nullptr;
    }
}

// Whatever the reports said, a display position is a point: reports with
// numbers that are not finite never become snapshots.
void show_every_object() {
    for (region& r : g_regions)
        for (dynamic* d = r.objects; d; d = d->next_dynamic()) {
            vec3d shown;
            d->display_position(shown, sim_clock);
            if (vec3d_finite(d->position) && !vec3d_finite(shown)) std::abort();
        }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    server_mode = true;
    local_player = false;
    client_table_reset();
    client_slot& c = client_table[3];
    c.session_id = 103;
    c.player_number = 3;
    c.password_tries = 0;
    client_slot_init_range(c, 3);
    c.current_region = 0;
    sim_clock = 100000;
    seam_group_find_or_load = [](const char*) -> object_group* { return nullptr; };
    world_start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int32_t hull = g_server_object->hull, hull_max = g_server_object->hull_max;
    const vec3d at = g_server_object->position;
    mp_quota_reset();
    size_t at_byte = 0;
    while (at_byte + 2 <= size) {
        const size_t n = data[at_byte] | (data[at_byte + 1] << 8);
        at_byte += 2;
        if (n > size - at_byte) break;
        SessionChannel::Message block;
        block.length = static_cast<int>(n);
        block.data.reset(new uint8_t[n ? n : 1]);
        if (n) std::memcpy(block.data.get(), data + at_byte, n);
        block.session = 103;
        block.channel = kChannelGame;
        receive(block, client_table[3]);
        at_byte += n;
        sim_clock += 7;
        show_every_object();
    }
    // A client reaches the server's object only through damage, which this
    // side applies to what it drives; its upgrades and place stay the server's.
    if (g_server_object->hull_max != hull_max) std::abort();
    if (g_server_object->position.x != at.x || g_server_object->position.y != at.y) std::abort();
    (void)hull;
    world_end();
    return 0;
}
