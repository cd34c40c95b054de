// A saved slot's player record read back with the game's own reader (the
// signature checked, the stamp and label passed over), for tests that judge
// what a player's actions left in the career.
#pragma once
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "player/player_state.h"
#include "player/save/player_record_save.h"
#include "player/save/save_slot.h"
#include "shell/byte_reader.h"
#include "shell/files/file_signature.h"

namespace test_support {

struct saved_player_free {
    void operator()(player_state* ps) const {
        player_state_free(ps);
        ::operator delete(ps);
    }
};
using saved_player = std::unique_ptr<player_state, saved_player_free>;

// The record of a slot file's bytes; empty when they do not read back.
inline saved_player read_saved_player(const std::string& file) {
    const auto* data = reinterpret_cast<const uint8_t*>(file.data());
    const long content = verify_data_buffer(data, file.size());
    if (content < 0) return nullptr;
    ByteReader in(data + content, file.size() - size_t(content));
    if (in.u32() != kSaveDataSize) return nullptr;
    in.skip(kSlotLabelBytes);
    saved_player ps(static_cast<player_state*>(::operator new(sizeof(player_state))));
    std::memset(static_cast<void*>(ps.get()), 0, sizeof *ps);
    if (player_state_load_record(*ps, in, nullptr) != 0) return nullptr;
    return ps;
}

}  // namespace test_support
