// libFuzzer target for the save slot reader. A whole slot is some 300 KB,
// nearly all of it the player record and its persons: fuzzing it whole
// spends every run copying and writing bytes the mutations never reach. So
// a valid slot file is built once and cut into pieces (the signature line,
// the stamp and label, the record, its lists and persons, the markets, the
// log, the world file; none longer than 4 KB, and one piece that is the
// whole content, for slots cut short), and each input damages one piece:
//   byte 0      the piece (low 7 bits, modulo the number of pieces); with
//               bit 7 the rest of the piece is cut after the new bytes,
//               otherwise the new bytes overwrite it in place
//   bytes 1-2   where in the piece (little-endian, modulo its size + 1)
//   byte 3      bit 0: the slot is restored, and written again, rather
//               than only checked
//   the rest    the new bytes, of any length
// The fuzz build checks only the signature line's shape (see
// cmake/ProjectOptions.cmake), so a damaged record reaches the reader without
// being signed again; an input that damages the signature line also has the
// signature compare itself judge the slot, which must accept the base's line
// alone (its digits in either case). The slot's bytes are read and checked
// whole as the loader savegame_read uses reads them before it changes
// anything (savegame_check_bytes), its world part loaded into an empty world;
// an input that asks goes through that loader itself (savegame_read_bytes),
// which then reads the record a second time into the player object, puts the
// slot's world file and log in a save directory on tmpfs and finds the dock's
// market, and the record is written again. The restore reads the same bytes
// again, at twice the cost: only inputs that ask pay it. Nothing may crash or
// read or write out of bounds; a refused slot must leave the player object as
// it was.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   SAVE_SLOT_SEED=/tmp/slot_seeds bench/fuzz/save_slot_fuzz -runs=0   # writes a seed per piece
//   bench/fuzz/save_slot_fuzz /tmp/slot_seeds -max_total_time=600 -rss_limit_mb=4096
#include <unistd.h>

#include <algorithm>
#include <cctype>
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
#include "player/location.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/player_state_image.h"
#include "player/save/player_record_save.h"
#include "player/save/save_commit.h"
#include "player/save/save_slot.h"
#include "player/save/world_file.h"
#include "shell/byte_reader.h"
#include "shell/files/file_signature.h"

namespace {

constexpr size_t kPieceBytes = 4096;
constexpr size_t kSignaturePiece = 0;
constexpr size_t kHeaderBytes = 4;
constexpr uint8_t kRestore = 0x01;
constexpr uint8_t kCutPiece = 0x80;

struct piece {
    size_t offset;
    size_t size;
};

std::vector<uint8_t> base;  // the valid slot file, its signature line first
size_t content_start = 0;   // after the signature line
std::vector<piece> pieces;
std::filesystem::path work_dir;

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

void add_section(size_t from, size_t to) {
    for (size_t at = from; at < to; at += kPieceBytes)
        pieces.push_back({content_start + at, std::min(kPieceBytes, to - at)});
}

// The first deck's compartments (ids 0-12) alone, with the links between
// them: the reader takes a slot with fewer compartments as it takes the
// whole ship, whose 109, with their links and the systems installed in
// them, made a quarter of the check of an undamaged slot.
constexpr int kBaseCompartments = 13;
void keep_first_deck(player_state& ps) {
    while (ptr_list_count(*ps.compartments) > kBaseCompartments) {
        LOCATION* last = ptr_list_at(*ps.compartments, static_cast<int16_t>(ptr_list_count(*ps.compartments) - 1));
        for (ptr_list_node<LOCATION>* n = ps.compartments->first; n; n = n->next) n->item->unlink(last);
        ptr_list_remove(*ps.compartments, last);
    }
}

// A new career's record on its first deck, with a comms line, a checklist
// entry and a person in a compartment, a log entry and a whole world file (a
// slot is taken only when its world part loads); the record is freed again.
void build_base_slot() {
    player_state& ps = *g_player_state;
    ps.COMLST = new ptr_list<comms_entry>;
    ps.CHKLST = new ptr_list<checklist_entry>;
    crew_create(ps);
    compartments_build(ps);
    keep_first_deck(ps);
    compartments_attach_systems(ps);
    ptr_list_push_back(*ps.COMLST, new comms_entry{200, 3, "Hull breach", "v1.wav", ""});
    ptr_list_push_back(*ps.CHKLST, new checklist_entry{163, 0, 0});
    ps.crew_member(0)->enter(compartment_by_id(ps, 1));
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
    const size_t world_start = out.size();
    const std::vector<uint8_t> world = world_save_bytes();
    out.bytes(world.data(), world.size());
    player_state_free(&ps);

    const std::string line = signature_digits(out.data().data(), out.size()) + '\n';
    content_start = line.size();
    base.assign(line.begin(), line.end());
    base.insert(base.end(), out.data().begin(), out.data().end());
    pieces = {{0, content_start}, {content_start, out.size()}};
    add_section(0, record);
    add_section(record, lists_start);
    add_section(lists_start, markets_start);
    add_section(markets_start, log_start);
    add_section(log_start, world_start);
    add_section(world_start, out.size());
    if (pieces.size() > 128) std::abort();  // seven bits must name every piece
}

// A seed per piece that leaves it whole: the mutations damage it. Every
// eighth asks for the restore, the rest for the check alone.
void write_seeds(const char* dir) {
    std::filesystem::create_directories(dir);
    for (size_t i = 0; i < pieces.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "piece-%03zu", i);
        plain_write((std::filesystem::path(dir) / name).string(), std::string{char(i), 0, 0, char(i % 8 == 0 ? kRestore : 0)});
    }
}

// The slot file's bytes: the base with one piece damaged. One buffer kept
// from run to run: a fresh 300 KB one would be mapped anew each time.
const std::vector<uint8_t>& damaged_slot(const uint8_t* data, size_t size) {
    static std::vector<uint8_t> slot;
    const size_t index = (data[0] & ~kCutPiece) % pieces.size();
    const piece p = pieces[index];
    const size_t at = p.offset + (data[1] | size_t{data[2]} << 8) % (p.size + 1);
    const uint8_t* bytes = data + kHeaderBytes;
    const size_t count = size - kHeaderBytes;
    const size_t end = p.offset + p.size;
    const size_t resume = (data[0] & kCutPiece) ? end : std::min(at + count, end);
    const auto base_at = [](size_t offset) { return base.begin() + static_cast<std::ptrdiff_t>(offset); };
    slot.assign(base.begin(), base_at(at));
    slot.insert(slot.end(), bytes, bytes + count);
    slot.insert(slot.end(), base_at(resume), base.end());
    return slot;
}

// The base's signature line, its digits in either case, and its content.
bool signed_as_the_base(const std::vector<uint8_t>& slot) {
    if (slot.size() != base.size()) return false;
    for (size_t i = 0; i + 1 < content_start; ++i)
        if (std::toupper(slot[i]) != base[i]) return false;
    return std::equal(slot.begin() + static_cast<std::ptrdiff_t>(content_start - 1), slot.end(),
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
    if (savegame_check_bytes(base.data(), base.size()) != 0) std::abort();  // the base itself must be taken
    if (const char* seeds = std::getenv("SAVE_SLOT_SEED")) write_seeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHeaderBytes) return 0;
    const std::vector<uint8_t>& slot = damaged_slot(data, size);
    if ((data[0] & ~kCutPiece) % pieces.size() == kSignaturePiece &&
        data_signature_matches(slot.data(), slot.size()) != signed_as_the_base(slot))
        std::abort();  // the compare took a damaged line or refused the real one
    player_state& ps = *g_player_state;
    const int16_t marker = ps.violations = 12345;
    if (!(data[3] & kRestore)) {
        savegame_check_bytes(slot.data(), slot.size());
        if (ps.violations != marker) std::abort();  // a check changed the record
        return 0;
    }
    if (savegame_read_bytes(slot.data(), slot.size()) != 0) {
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
