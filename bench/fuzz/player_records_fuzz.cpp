// libFuzzer target for the readers of the player's saved records: the player
// object's image, the person records of every crew class and the compartment
// records. Every input must be refused or read without reading or writing out
// of bounds, and a person read must keep a terminated name.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   bench/fuzz/player_records_fuzz -max_total_time=600 -max_len=80000 -rss_limit_mb=4096
// The first byte picks the reader: 0 the player object, 1-8 a person class,
// 9 a compartment record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "player/compartments.h"
#include "player/crew_hands.h"
#include "player/hostiles.h"
#include "player/marines.h"
#include "player/officers.h"
#include "player/player_state_image.h"
#include "shell/byte_reader.h"

namespace {

std::unique_ptr<PERSON_CLASS> person_of(int kind) {
    switch (kind) {
    case 1: return std::make_unique<SYSTEM_ENGINEER_CLASS>();
    case 2: return std::make_unique<CHIEF_ENGINEER_CLASS>();
    case 3: return std::make_unique<SCORPION_CLASS>();
    case 4: return std::make_unique<ALTER_EGO_CLASS>();
    case 5: return std::make_unique<MARINE3_CLASS>();
    case 6: return std::make_unique<GUEST_CLASS>();
    case 7: return std::make_unique<EMPTY_PRISONER_CLASS>();
    default: return std::make_unique<INTRUDER_CLASS>();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    ByteReader in(data + 1, size - 1);
    const int kind = data[0] % 10;
    if (kind == 0) {
        auto* ps = static_cast<player_state*>(::operator new(sizeof(player_state)));
        std::memset(static_cast<void*>(ps), 0, sizeof *ps);
        if (player_state_read_image(*ps, in)) {
            ByteWriter out;
            player_state_write_image(*ps, out);
            if (out.size() != kPlayerStateImageBytes) std::abort();
        }
        ::operator delete(ps);
    } else if (kind <= 8) {
        std::unique_ptr<PERSON_CLASS> p = person_of(kind);
        p->load(in);
        if (auto* g = dynamic_cast<GUEST_CLASS*>(p.get()); g && !std::memchr(g->name, 0, sizeof g->name)) std::abort();
        person_condition_text(*p);
        ByteWriter out;
        p->save(out);
    } else {
        compartment_record r;
        while (compartment_record_read(in, r))
            if (r.name.size() > 62) std::abort();
    }
    return 0;
}
