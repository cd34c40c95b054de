// libFuzzer target for the save slot reader: each input is a slot's content
// (everything after the signature line), signed here so that the reader
// gets past the signature, written to a slot file and read into the player
// object (its world part loaded into an empty world as the slot's check).
// Nothing may crash or read or write out of bounds; a refused slot must
// leave the player object as it was; a restored one is written again.
// Not part of the CMake build; run by hand with clang after a build into
// build/ (the save sources instrumented, the libraries below them linked):
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. \
//     bench/fuzz/save_slot_fuzz.cpp player/save/*.cpp player/compartments.cpp player/location*.cpp \
//     player/person.cpp player/career/crew_create.cpp ai/on_foot/item_mgr_state.cpp \
//     build/player/libplayer.a build/ai/libai.a build/motion/libmotion.a build/world/combat/libcombat.a \
//     build/world/libworld.a build/engine/model/libengine_model.a build/engine/gfx/libengine_gfx.a \
//     build/audio/libaudio.a build/engine/gfx/math/libgfx_math.a \
//     build/shell/libshell.a build/platform/libplatform.a \
//     $(pkg-config --libs physfs sdl2 openal vorbisfile libavformat libavcodec libswscale \
//       libswresample libavutil freetype2 fontconfig libjpeg) -lssl -lcrypto -lz -lGL -lEGL \
//     -o /tmp/save_slot_fuzz
//   SAVE_SLOT_SEED=/tmp/slot_seeds/seed /tmp/save_slot_fuzz -runs=0   # writes a seed
//   /tmp/save_slot_fuzz /tmp/slot_seeds -max_total_time=600 -max_len=400000 -rss_limit_mb=4096
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "player/career/new_career.h"
#include "player/comms_records.h"
#include "player/compartments.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/save/player_record_save.h"
#include "player/save/save_commit.h"
#include "player/save/save_slot.h"
#include "player/save/world_file.h"
#include "shell/byte_reader.h"

namespace {

// Plain writes: the fuzzer restores thousands of slots a second.
bool plain_write(const std::string& path, std::string_view bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

player_state* zeroed_record() {
    auto* ps = static_cast<player_state*>(::operator new(sizeof(player_state)));
    std::memset(static_cast<void*>(ps), 0, sizeof *ps);
    return ps;
}

void write_seed(const char* path) {
    player_state& ps = *g_player_state;
    ps.COMLST = new ptr_list<comms_entry>;
    ps.CHKLST = new ptr_list<checklist_entry>;
    crew_create(ps);
    compartments_build(ps);
    compartments_attach_systems(ps);
    ptr_list_push_back(*ps.COMLST, new comms_entry{200, 3, "Hull breach", "v1.wav", ""});
    ptr_list_push_back(*ps.CHKLST, new checklist_entry{163, 0, 0});
    ps.crew_member(0)->enter(compartment_by_id(ps, 1));
    ByteWriter out;
    slot_write_head(out, "AUTOSAVE");
    player_state_save(ps, out);
    out.text("    first entry");
    out.u8(0);
    out.text(kEndOfLog);
    out.u8(0);
    // A whole world file: a slot is taken only when its world part loads.
    const std::vector<uint8_t> world = world_save_bytes();
    out.bytes(world.data(), world.size());
    if (FILE* f = std::fopen(path, "wb")) {
        std::fwrite(out.data().data(), 1, out.size(), f);
        std::fclose(f);
    }
    player_state_free(&ps);
}

}  // namespace

// Counted instead of appended to "FatalError.log": a slot of stray bytes logs
// one line per byte, and the file's opening would swamp the run. This object
// keeps the library's own log out of the link.
int fatal_log_lines = 0;
void log_fatal_error(const char*) { ++fatal_log_lines; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "save_slot_fuzz_dir";
    std::filesystem::create_directories(dir / "save");
    std::filesystem::current_path(dir);
    save_write_durable = plain_write;
    g_player_state = zeroed_record();
    if (const char* seed = std::getenv("SAVE_SLOT_SEED")) write_seed(seed);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = savegame_slot_path(0);
    if (!slot_commit(path, std::vector<uint8_t>(data, data + size))) return 0;
    player_state& ps = *g_player_state;
    const int16_t marker = ps.violations = 12345;
    if (savegame_read(0) != 0) {
        if (ps.violations != marker) std::abort();  // a refused slot changed the record
        return 0;
    }
    ByteWriter again;  // what was read can be written again
    player_state_save(ps, again);
    return 0;
}
