// libFuzzer target for the lists of a save slot's player record as the slot
// reader reads them (player_state_load_lists, after the record's image): the
// comms queue and the checklist, the compartments with their links and the
// systems installed in them, and the persons placed in them. The record is a
// new career's on its first deck (compartments 0-12 and the links between
// them, the systems installed, a comms line, a checklist entry and a person
// in a compartment), followed by the markets as in a slot. The record's
// image is read once at start-up, as the slot reader reads it, and each
// input starts from a copy of what it read: only the lists, cut into pieces
// of at most 4 KB, are damaged (see damaged_file.h; byte 3, bit 0: lists
// that are taken are written again).
// What a whole slot's other parts hold is fuzzed by save_slot_fuzz and
// world_save_fuzz. A read must be refused with a reason or taken whole, and
// what was taken can be written again; nothing may crash or read or write
// out of bounds.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   SAVE_SLOT_LISTS_SEED=/tmp/lists_seeds bench/fuzz/save_slot_lists_fuzz -runs=0   # a seed per piece
//   bench/fuzz/save_slot_lists_fuzz /tmp/lists_seeds -max_total_time=600 -rss_limit_mb=4096
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/fuzz/damaged_file.h"
#include "player/career/new_career.h"
#include "player/comms_records.h"
#include "player/compartments.h"
#include "player/location.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/player_state_image.h"
#include "player/save/player_record_save.h"
#include "shell/byte_reader.h"
#include "world/tables/tables_seams.h"

namespace {

constexpr uint8_t kWriteAgain = 0x01;

std::vector<uint8_t> image;          // the record's image
player_state* image_read = nullptr;  // the image as read, without lists or crew
damaged_file lists;                  // the record's lists, the markets after them as in a slot

player_state* zeroed_record() {
    auto* ps = static_cast<player_state*>(::operator new(sizeof(player_state)));
    std::memset(static_cast<void*>(ps), 0, sizeof *ps);
    return ps;
}

// The first deck's compartments (ids 0-12) alone, with the links between
// them: the reader takes a record with fewer compartments as it takes the
// whole ship, whose 109, with their links and the systems installed in
// them, cost most of a read.
constexpr int kBaseCompartments = 13;
void keep_first_deck(player_state& ps) {
    while (ptr_list_count(*ps.compartments) > kBaseCompartments) {
        LOCATION* last = ptr_list_at(*ps.compartments, static_cast<int16_t>(ptr_list_count(*ps.compartments) - 1));
        for (ptr_list_node<LOCATION>* n = ps.compartments->first; n; n = n->next) n->item->unlink(last);
        ptr_list_remove(*ps.compartments, last);
    }
}

void build_base_record(player_state& ps) {
    ps.COMLST = new ptr_list<comms_entry>;
    ps.CHKLST = new ptr_list<checklist_entry>;
    crew_create(ps);
    compartments_build(ps);
    keep_first_deck(ps);
    compartments_attach_systems(ps);
    // The systems whose compartments are on other decks are installed
    // nowhere (on the zeroed record their id would name compartment 0).
    for (int c = 0; c < kComponentCount; ++c)
        if (!ps.system_record(c)->compartment) ps.system_record(c)->compartment_id = -1;
    ptr_list_push_back(*ps.COMLST, new comms_entry{200, 3, "Hull breach", "v1.wav", ""});
    ptr_list_push_back(*ps.CHKLST, new checklist_entry{163, 0, 0});
    ps.crew_member(0)->enter(compartment_by_id(ps, 1));
    ByteWriter out;
    player_state_save(ps, out);
    ByteWriter measured;  // only measured: the markets follow the lists
    player_state_save_lists(ps, measured);
    player_state_free(&ps);
    const std::vector<uint8_t>& bytes = out.data();
    const auto lists_start = bytes.begin() + static_cast<std::ptrdiff_t>(kPlayerStateImageBytes);
    image.assign(bytes.begin(), lists_start);
    lists.base.assign(lists_start, bytes.end());
    lists.add_section(0, measured.size());
}

}  // namespace

// Counted instead of appended to "FatalError.log": a list of stray bytes
// logs a line for each list. This object keeps the library's own log out of
// the link.
int fatal_log_lines = 0;
void log_fatal_error(const char*) { ++fatal_log_lines; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A system installed in a compartment keeps its id, as the programs wire it.
    tables_seams::location_id = location_id_of;
    g_player_state = zeroed_record();
    build_base_record(*g_player_state);
    image_read = zeroed_record();
    ByteReader image_in(image.data(), image.size());
    if (!player_state_read_image(*image_read, image_in)) std::abort();
    std::memcpy(static_cast<void*>(g_player_state), image_read, sizeof *g_player_state);
    ByteReader in(lists.base.data(), lists.base.size());
    std::string error;
    if (player_state_load_lists(*g_player_state, in, &error) != 0) std::abort();  // the base itself must be taken
    player_state_free(g_player_state);
    // Every eighth seed asks for the lists to be written again.
    if (const char* seeds = std::getenv("SAVE_SLOT_LISTS_SEED"))
        lists.write_seeds(seeds, [](size_t piece) { return piece % 8 == 0 ? kWriteAgain : 0; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kDamageHeadBytes) return 0;
    const std::vector<uint8_t>& file = lists.damaged(data, size);
    player_state& ps = *g_player_state;
    std::memcpy(static_cast<void*>(&ps), image_read, sizeof ps);
    ByteReader in(file.data(), file.size());
    std::string error;
    const bool taken = player_state_load_lists(ps, in, &error) == 0;
    if (taken == !error.empty()) std::abort();  // refused without a reason, or taken with one
    if (taken && (data[3] & kWriteAgain)) {
        static ByteWriter again;  // what was read can be written again; its buffer is kept
        again.clear();
        player_state_save_lists(ps, again);
    }
    // Freed before the next input: memory an input leaves held makes the
    // fuzzer run it again with a leak check.
    player_state_free(&ps);
    return 0;
}
