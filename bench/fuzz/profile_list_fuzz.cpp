// libFuzzer target for what the profile screen reads of the saves before any
// is chosen: the head of a profile's save slot (signature, stamp, label) and
// the pilot record behind it, and the heads of the profile's labelled saves.
// The input's first byte chooses whether the rest is signed as the game
// signs its saves (bit 0), whether it is also a labelled save (bit 1),
// whether the saves are listed (bit 3) and then for storing or restoring
// (bit 2); the rest is the file's content. Nothing may crash or read out of bounds,
// and a listed name stays within the record's field.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   PROFILE_LIST_SEED=/tmp/profile_seeds bench/fuzz/profile_list_fuzz -runs=0   # writes seeds
//   bench/fuzz/profile_list_fuzz /tmp/profile_seeds -max_total_time=600 -max_len=4096
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "bench/fuzz/fuzz_work_dir.h"
#include "frontend/profile_saves.h"
#include "frontend/profile_screen.h"
#include "player/player_state.h"
#include "player/save/save_slot.h"
#include "shell/byte_reader.h"
#include "tests/support/writers/signed_file.h"

namespace {

constexpr uint8_t kSigned = 1, kAlsoLabelled = 2, kStoreMode = 4, kListSaves = 8;

void write_file(const std::string& path, std::string_view bytes, bool sign) {
    if (sign) {
        test_support::write_signed_file(path, bytes);
        return;
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

// A head with this version's stamp and a label, alone and with a few record bytes.
void write_seeds(const std::filesystem::path& dir) {
    ByteWriter head;
    slot_write_head(head, "FIRST FLIGHT");
    const std::string bytes = head.str();
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "head", std::ios::binary) << char(kSigned | kAlsoLabelled | kListSaves) << bytes;
    std::ofstream(dir / "head_and_record", std::ios::binary)
        << char(kSigned) << bytes << std::string(64, '\0') << "PILOT";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::enter_work_dir("profile_list_fuzz");
    if (const char* seeds = std::getenv("PROFILE_LIST_SEED")) write_seeds(seeds);
    std::filesystem::create_directories(std::filesystem::path(savegame_slot_path(0)).parent_path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view content(reinterpret_cast<const char*>(data + 1), size - 1);
    const bool sign = data[0] & kSigned;
    write_file(savegame_slot_path(0), content, sign);
    std::filesystem::remove(profile_save_path(0, 0));
    if (data[0] & kAlsoLabelled) write_file(profile_save_path(0, 0), content, sign);
    const listed_profile listed = profile_list_read(0);
    if (listed.name.size() > sizeof(player_state::name)) std::abort();
    // Only on the inputs that ask, in one mode: the list resolves and opens
    // ten save names, which cost more than everything else an input reads.
    if (data[0] & kListSaves) profile_save_list(0, data[0] & kStoreMode);
    profile_save_matches(0, 0);
    return 0;
}
