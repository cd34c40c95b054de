// libFuzzer target for the save slot reader: each input is a slot's content
// (everything after the signature line), signed here so that the reader
// gets past the signature, written to a slot file and read into the player
// object (its world part loaded into an empty world as the slot's check).
// Nothing may crash or read or write out of bounds; a refused slot must
// leave the player object as it was; a restored one is written again.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   SAVE_SLOT_SEED=/tmp/slot_seeds/seed bench/fuzz/save_slot_fuzz -runs=0   # writes a seed
//   bench/fuzz/save_slot_fuzz /tmp/slot_seeds -max_total_time=600 -max_len=400000 -rss_limit_mb=4096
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
#include "shell/files/file_signature.h"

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

// The slot file with its signature line, written at once: the reader under
// test is savegame_read, and the writer's verified replace would copy and
// read back every input of some hundred kilobytes once more.
bool write_signed_slot(const std::string& path, const uint8_t* data, size_t size) {
    const std::string& salt = signature_salt();
    md5_context md5;
    md5_init(&md5);
    md5_update(&md5, salt.data(), salt.size());
    md5_update(&md5, data, size);
    uint8_t digest[16];
    md5_final(digest, &md5);
    char line[33];
    md5_hex(digest, sizeof digest, line);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(line, 1, 32, f) == 32 && std::fputc('\n', f) != EOF;
    ok = (size == 0 || std::fwrite(data, 1, size, f) == size) && ok;
    return std::fclose(f) == 0 && ok;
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
    static const std::string path = savegame_slot_path(0);
    if (!write_signed_slot(path, data, size)) return 0;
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
