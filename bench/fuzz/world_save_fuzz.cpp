// libFuzzer target for the world save reader: each input is a whole world
// file read into a world of three regions and the test class database.
// Persons get a bare gear on loading, so their gear state is read into it.
// Nothing may crash or read or write out of bounds; a refused file must
// leave the regions empty. The world is emptied after each input.
// Not part of the CMake build; run by hand with clang after a build into
// build/ (the save sources instrumented, the libraries below them linked):
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. \
//     bench/fuzz/world_save_fuzz.cpp player/save/*.cpp ai/on_foot/item_mgr_state.cpp tests/support/class_files_writer.cpp \
//     build/player/libplayer.a build/ai/libai.a build/motion/libmotion.a build/world/combat/libcombat.a \
//     build/world/libworld.a build/engine/model/libengine_model.a build/engine/gfx/libengine_gfx.a \
//     build/audio/libaudio.a build/engine/gfx/math/libgfx_math.a build/shell/libshell.a build/platform/libplatform.a \
//     $(pkg-config --libs physfs sdl2 openal vorbisfile libavformat libavcodec libswscale \
//       libswresample libavutil freetype2 fontconfig libjpeg) -lssl -lcrypto -lz -lGL -lEGL \
//     -o /tmp/world_save_fuzz
//   WORLD_SAVE_SEED=/tmp/world_seeds/seed /tmp/world_save_fuzz -runs=0   # writes a seed
//   /tmp/world_save_fuzz /tmp/world_seeds -max_total_time=600 -max_len=200000 -rss_limit_mb=4096
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ai/on_foot/item_mgr.h"
#include "player/save/world_file.h"
#include "tests/player/save_world_fixture.h"

namespace {

save_fixture::World* world = nullptr;
std::vector<kvItemMgr*> gears;

void empty_world() {
    for (int i = 0; i < region_count; ++i) region_free_objects(&world->at(i));
    // The objects have no models here and a gear goes with its model, also
    // when a refused file's objects are dropped: the gears made go here.
    for (kvItemMgr* g : gears) delete g;
    gears.clear();
    route_cache_clear();
    events_free(&event_queue);
    events_free(&sound_event_queue);
    player_craft = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    world = new save_fixture::World(3);
    seam_fp_attach_gear = [](dynamic* d) {
        if (!d->item_mgr) gears.push_back(d->item_mgr = new kvItemMgr);
    };
    // A seed: a saved world with objects in each region, the carrier, a transit
    // and a person with gear.
    if (const char* seed = std::getenv("WORLD_SAVE_SEED")) {
        world->populate(6);
        world->carrier(1);
        world->at(2).hyperspace_nodes = nullptr;
        world->transit(2);
        dynamic* person = world->add(0, world_classes::kPerson, vec3d(1, 2, 3));
        seam_fp_attach_gear(person);
        person->item_mgr->SetReserve(3, 0, 40);
        person->item_mgr->SetReserve(24, 1, 5);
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
