// libFuzzer target for the save slot reader. A slot is some 300 KB, nearly
// all of it the player record, its compartments and persons, and the world
// file, and a check read them all: over a millisecond for every input. The
// slot here is the least the reader takes whole: a new career's crew and kit
// with a comms line and a checklist entry, no compartments (its systems
// installed nowhere, its persons in no compartment), and no world file, as a
// slot saved without one. What it leaves out is fuzzed by the targets of
// those readers, fed the bytes of that part: the compartments, their links
// and the persons placed in them by save_slot_lists_fuzz, the world file by
// world_save_fuzz (the slot reader hands its world part to the same
// world_load_bytes). The slot is built once and cut into pieces (the
// signature line, the stamp and label, the record, its lists and persons,
// the markets, the log; none longer than 4 KB, and one piece that is the
// whole content, for slots cut short), and each input damages one piece
// (see damaged_file.h); byte 3, bit 0: the slot is restored, and written
// again, rather than only checked.
// The fuzz build checks only the signature line's shape (see
// cmake/ProjectOptions.cmake), so a damaged record reaches the reader without
// being signed again; an input that damages the signature line also has the
// signature compare itself judge the slot, which must accept the base's line
// alone (its digits in either case). The slot's bytes are read and checked
// whole as the loader savegame_read uses reads them before it changes
// anything (savegame_check_bytes); an input that asks goes through that
// loader itself (savegame_read_bytes), which then reads the record a second
// time into the player object, puts the slot's log in a save directory on
// tmpfs (and removes the world file, which the slot has none of) and finds
// the dock's market, and the record is written again. The restore reads the
// same bytes again, at twice the cost: only inputs that ask pay it. Nothing
// may crash or read or write out of bounds; a refused slot must leave the
// player object as it was.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   SAVE_SLOT_SEED=/tmp/slot_seeds bench/fuzz/save_slot_fuzz -runs=0   # writes a seed per piece
//   bench/fuzz/save_slot_fuzz /tmp/slot_seeds -max_total_time=600 -rss_limit_mb=4096
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/fuzz/damaged_file.h"
#include "player/career/new_career.h"
#include "player/comms_records.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/player_state_image.h"
#include "player/save/player_record_save.h"
#include "player/save/save_commit.h"
#include "player/save/save_slot.h"
#include "shell/byte_reader.h"
#include "shell/files/file_signature.h"

namespace {

constexpr size_t kSignaturePiece = 0;
constexpr uint8_t kRestore = 0x01;

damaged_file slot;           // the valid slot file, its signature line first
size_t content_start = 0;    // after the signature line
std::filesystem::path work_dir;

player_state* zeroed_record() {
    auto* ps = static_cast<player_state*>(::operator new(sizeof(player_state)));
    std::memset(static_cast<void*>(ps), 0, sizeof *ps);
    return ps;
}

// A new career's record with a comms line and a checklist entry but no
// compartments, a log entry and no world file; the record is freed again.
void build_base_slot() {
    player_state& ps = *g_player_state;
    ps.COMLST = new ptr_list<comms_entry>;
    ps.CHKLST = new ptr_list<checklist_entry>;
    crew_create(ps);
    for (int c = 0; c < kComponentCount; ++c) ps.system_record(c)->compartment_id = -1;
    ptr_list_push_back(*ps.COMLST, new comms_entry{200, 3, "Hull breach", "v1.wav", ""});
    ptr_list_push_back(*ps.CHKLST, new checklist_entry{163, 0, 0});
    ByteWriter out;
    slot_write_head(out, "AUTOSAVE");
    const size_t record = out.size();
    player_state_save(ps, out);
    const size_t log_start = out.size();
    ByteWriter lists;  // only measured: the markets follow the lists
    player_state_save_lists(ps, lists);
    const size_t lists_start = record + kPlayerStateImageBytes;
    const size_t markets_start = lists_start + lists.size();
    out.text("    first entry");
    out.u8(0);
    out.text(kEndOfLog);
    out.u8(0);
    player_state_free(&ps);

    const std::string line = signature_digits(out.data().data(), out.size()) + '\n';
    content_start = line.size();
    slot.base.assign(line.begin(), line.end());
    slot.base.insert(slot.base.end(), out.data().begin(), out.data().end());
    slot.add_piece(0, content_start);
    slot.add_piece(content_start, out.size());
    const auto section = [](size_t from, size_t to) { slot.add_section(content_start + from, content_start + to); };
    section(0, record);
    section(record, lists_start);
    section(lists_start, markets_start);
    section(markets_start, log_start);
    section(log_start, out.size());
}

// The base's signature line, its digits in either case, and its content.
bool signed_as_the_base(const std::vector<uint8_t>& file) {
    const std::vector<uint8_t>& base = slot.base;
    if (file.size() != base.size()) return false;
    for (size_t i = 0; i + 1 < content_start; ++i)
        if (std::toupper(file[i]) != base[i]) return false;
    return std::equal(file.begin() + static_cast<std::ptrdiff_t>(content_start - 1), file.end(),
                      base.begin() + static_cast<std::ptrdiff_t>(content_start - 1));
}

void remove_work_dir() {
    std::error_code ec;
    std::filesystem::remove_all(work_dir, ec);
}

}  // namespace

// Counted instead of appended to "FatalError.log": a slot of stray bytes logs
// one line per byte, and the file's opening would swamp the run. This object
// keeps the library's own log out of the link.
int fatal_log_lines = 0;
void log_fatal_error(const char*) { ++fatal_log_lines; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Memory-backed where there is tmpfs, and one directory per worker.
    std::error_code ec;
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path root =
        std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
    work_dir = root / ("save_slot_fuzz." + std::to_string(getpid()));
    std::filesystem::create_directories(work_dir / "save");
    std::atexit(remove_work_dir);
    std::filesystem::current_path(work_dir);
    save_write_durable = plain_write;
    g_player_state = zeroed_record();
    build_base_slot();
    if (savegame_check_bytes(slot.base.data(), slot.base.size()) != 0) std::abort();  // the base itself must be taken
    // Every eighth seed asks for the restore, the rest for the check alone.
    if (const char* seeds = std::getenv("SAVE_SLOT_SEED"))
        slot.write_seeds(seeds, [](size_t piece) { return piece % 8 == 0 ? kRestore : 0; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kDamageHeadBytes) return 0;
    const std::vector<uint8_t>& file = slot.damaged(data, size);
    if (slot.piece_of(data) == kSignaturePiece &&
        data_signature_matches(file.data(), file.size()) != signed_as_the_base(file))
        std::abort();  // the compare took a damaged line or refused the real one
    player_state& ps = *g_player_state;
    const int16_t marker = ps.violations = 12345;
    if (!(data[3] & kRestore)) {
        savegame_check_bytes(file.data(), file.size());
        if (ps.violations != marker) std::abort();  // a check changed the record
        return 0;
    }
    if (savegame_read_bytes(file.data(), file.size()) != 0) {
        if (ps.violations != marker) std::abort();  // a refused slot changed the record
        return 0;
    }
    static ByteWriter again;  // what was read can be written again; its buffer is kept
    again.clear();
    player_state_save(ps, again);
    // Freed before the next input, as after the base slot was built: memory
    // an input leaves held makes the fuzzer run it again with a leak check.
    player_state_free(&ps);
    return 0;
}
