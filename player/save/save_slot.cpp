#include "player/save/save_slot.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "platform/file_ops.h"
#include "platform/message_box.h"
#include "player/player_state.h"
#include "player/save/player_record_save.h"
#include "player/save/save_commit.h"
#include "player/save/world_file.h"
#include "shell/byte_reader.h"
#include "shell/config/customized_config.h"
#include "shell/files/file_signature.h"
#include "shell/session_loop.h"
#include "world/tables/bases_table.h"
#include "world/tables/market.h"
#include "world/tables/tables_log.h"

namespace {

constexpr const char* kAutosaveLabel = "AUTOSAVE";
// A log entry is read into a 255-byte buffer: longer text goes on as the
// next entry.
constexpr size_t kLogEntryChars = 254;
constexpr int32_t kExitLoadFailed = 0x4000;

std::string slot_name(const char* format, int a, int b = 0) {
    char name[48];
    std::snprintf(name, sizeof name, format, a, b);
    return save_file_path(name);
}

void write_log_entry(ByteWriter& out, const uint8_t* text, size_t n) {
    do {
        const size_t piece = n < kLogEntryChars ? n : kLogEntryChars;
        out.bytes(text, piece);
        out.u8(0);
        text += piece;
        n -= piece;
    } while (n > 0);
}

// A heap record with no members yet, for reading a slot beside the live one.
player_state* blank_record() {
    auto* ps = static_cast<player_state*>(::operator new(sizeof(player_state), std::nothrow));
    if (!ps) return nullptr;
    std::memset(static_cast<void*>(ps), 0, sizeof *ps);
    return ps;
}

void free_record(player_state* ps) {
    if (!ps) return;
    player_state_free(ps);
    ::operator delete(ps);
}

// One slot read in memory and checked whole before anything of the game
// changes. While it lives the markets are the slot's, the old ones kept
// aside; `keep` makes the slot's markets stay, otherwise the old come back.
class slot_reading {
public:
    slot_reading(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    ~slot_reading() {
        free_record(staged_);
        if (markets_swapped_ && !keep_markets_) markets.swap(old_markets_);
    }
    slot_reading(const slot_reading&) = delete;
    slot_reading& operator=(const slot_reading&) = delete;

    std::string error;
    size_t player_offset = 0;
    ByteWriter log;  // the log file's new bytes
    const uint8_t* world = nullptr;
    size_t world_size = 0;

    bool parse() {
        const long content = verify_data_buffer(data_, size_);
        if (content < 0) return failed("Savegame authenticity verification failed");
        ByteReader in(data_ + content, size_ - static_cast<size_t>(content));
        // A slot of other record layouts is refused without a message.
        if (in.u32() != kSaveDataSize || !in.ok()) return false;
        in.skip(kSlotLabelBytes);
        player_offset = static_cast<size_t>(content) + in.position();
        staged_ = blank_record();
        if (!staged_) return failed("Savegame Corrupt, out of memory");
        if (player_state_load_record(*staged_, in, &error) != 0) return false;
        if (!parse_markets(in)) return failed("Savegame Corrupt, markets");
        if (!parse_log(in)) return failed("Savegame Corrupt, message log");
        world = data_ + content + in.position();
        world_size = in.remaining();
        // The signature only says the game wrote the slot, not that the
        // world file it copied was whole: the world part must load before
        // anything is replaced. Reading a slot happens between sessions, and
        // the restart that follows builds the world again from the file.
        if (world_size >= 2) {
            const std::string world_error = world_load_bytes(world, world_size);
            if (!world_error.empty()) return failed(world_error.c_str());
        }
        return true;
    }

    // parse(), its refusal logged.
    bool parse_or_log() {
        if (parse()) return true;
        if (!error.empty()) log_fatal_error(error.c_str());
        return false;
    }

    // The slot's markets stay with the restored game.
    void keep_markets() { keep_markets_ = true; }

private:
    bool failed(const char* why) {
        if (error.empty()) error = why;
        return false;
    }

    bool parse_markets(ByteReader& in) {
        std::istringstream text(std::string(reinterpret_cast<const char*>(data_) + (size_ - in.remaining()),
                                            in.remaining()),
                                std::ios::binary);
        markets.swap(old_markets_);
        markets_swapped_ = true;
        if (!markets_load(text)) return false;
        const std::streamoff used = text.eof() ? std::streamoff(in.remaining()) : std::streamoff(text.tellg());
        if (used < 0) return false;
        in.skip(static_cast<size_t>(used));
        return in.ok();
    }

    // Entries up to "<END OF LOG>" and its NUL, which must be there.
    bool parse_log(ByteReader& in) {
        for (;;) {
            const uint8_t* rest = data_ + (size_ - in.remaining());
            const void* nul = std::memchr(rest, 0, in.remaining());
            if (!nul) return false;
            const size_t n = static_cast<size_t>(static_cast<const uint8_t*>(nul) - rest);
            in.skip(n + 1);
            if (n == std::strlen(kEndOfLog) && std::memcmp(rest, kEndOfLog, n) == 0) return true;
            write_log_entry(log, rest, n);
        }
    }

    const uint8_t* data_;
    size_t size_;
    player_state* staged_ = nullptr;
    std::vector<market> old_markets_;
    bool markets_swapped_ = false;
    bool keep_markets_ = false;
};

// Puts a checked slot's log and world file in place together: both new
// copies are verified beside the old files before either replaces its file.
bool restore_files(const slot_reading& slot) {
    const std::string world_path = save_file_path(kWorldSaveFile);
    const std::string log_path = save_file_path(kPlayerLogFile);
    const bool world_kept = slot.world_size >= 2;
    const bool log_kept = slot.log.size() > 0;
    if (world_kept && !save_stage_verified(world_path, std::vector<uint8_t>(slot.world, slot.world + slot.world_size)))
        return false;
    if (log_kept && !save_stage_verified(log_path, slot.log.data())) {
        if (world_kept) save_stage_discard(world_path);
        return false;
    }
    bool ok = world_kept ? save_stage_commit(world_path) : (platform::file_delete(world_path), true);
    ok = (log_kept ? save_stage_commit(log_path) : (platform::file_delete(log_path), true)) && ok;
    return ok;
}

}  // namespace

std::string savegame_slot_path(int slot) { return slot_name("player%d.sgd", slot); }

std::string profile_save_path(int profile, int slot) { return slot_name("player%d.sg%d", profile, slot); }

void slot_write_head(ByteWriter& out, const char* label) {
    out.u32(save_data_size());
    char field[kSlotLabelBytes] = {};
    std::strncpy(field, label ? label : "", kSlotLabelBytes - 1);
    out.bytes(field, sizeof field);
}

void slot_write_tail(ByteWriter& out) {
    // Only entries ended by their NUL are copied: a last piece without one
    // is a line still being written.
    if (const std::optional<std::vector<uint8_t>> log = save_read_file(save_file_path(kPlayerLogFile))) {
        size_t start = 0;
        for (size_t i = 0; i < log->size(); ++i) {
            if ((*log)[i] != 0) continue;
            write_log_entry(out, log->data() + start, i - start);
            start = i + 1;
        }
    }
    out.bytes(kEndOfLog, std::strlen(kEndOfLog) + 1);
    if (const std::optional<std::vector<uint8_t>> world = save_read_file(save_file_path(kWorldSaveFile)))
        out.bytes(world->data(), world->size());
}

bool slot_commit(const std::string& path, const std::vector<uint8_t>& content) {
    const std::string digits = signature_digits(content.data(), content.size());
    std::vector<uint8_t> file(digits.begin(), digits.end());
    file.push_back('\n');
    file.insert(file.end(), content.begin(), content.end());
    return save_replace_verified(path, file);
}

int savegame_write(int slot) {
    if (slot == kNoSaveSlot || !g_player_state) return 1;
    ByteWriter out;
    slot_write_head(out, kAutosaveLabel);
    player_state_save(*g_player_state, out);
    // The slot carries the world file from disk: without the new one it
    // would pair this record with an older world.
    const std::string slot_path = savegame_slot_path(slot);
    const bool world_written = world_save();
    bool written = false;
    if (world_written) {
        slot_write_tail(out);
        written = slot_commit(slot_path, out.data());
    }
    if (!written) {
        log_fatal_error("Error saving game");
        // The player is told: the game goes on from the start screen as if saved.
        const std::string file = world_written ? slot_path : save_file_path(kWorldSaveFile);
        platform::message_box("Error saving game", file + " could not be written: the previous save is kept.");
    }
    return written ? 0 : 1;
}

int savegame_read(int slot) { return savegame_read_file(savegame_slot_path(slot)); }

int savegame_read_file(const std::string& path) {
    if (!g_player_state) return 1;
    const std::optional<std::vector<uint8_t>> bytes = save_read_file(path);
    return bytes ? savegame_read_bytes(bytes->data(), bytes->size()) : 1;
}

int savegame_check_bytes(const uint8_t* data, size_t size) {
    if (!g_player_state) return 1;
    slot_reading slot(data, size);
    return slot.parse_or_log() ? 0 : 1;
}

int savegame_read_bytes(const uint8_t* data, size_t size) {
    player_state* live = g_player_state;
    if (!live) return 1;
    slot_reading slot(data, size);
    if (!slot.parse_or_log()) return 1;
    if (!restore_files(slot)) {
        log_fatal_error("Error restoring savegame");
        return 1;
    }
    // The bytes were read whole into a record beside this one: the same
    // bytes now replace the live record.
    ByteReader again(data + slot.player_offset, size - slot.player_offset);
    player_state_load_record(*live, again, nullptr);
    next_screen_id = live->saved_screen;
    slot.keep_markets();
    // The record comes back without its market pointer; left so, a game
    // resumed at a dock would trade against no market (no stock at all)
    // until something relocated the player. The dock's market is the one
    // it traded with when saved.
    const int dock_market = lbasesmp_index_by_dock(std::string(live->DockLocation, strnlen(live->DockLocation, sizeof live->DockLocation)));
    if (dock_market >= 0) live->select_market(dock_market);
    return 0;
}

int savegame_save_current() {
    savegame_write(g_config.GetPlayerProfile());
    return 1;
}

int savegame_load_current() {
    if (g_config.GetPlayerProfile() > 9) {
        g_config.SetInt("PlayerProfile", 0);
        g_config.Save();
    }
    if (savegame_read(g_config.GetPlayerProfile()) == 0) return 0;
    g_config.SetExitOption(kExitLoadFailed);
    g_config.Save();
    return 1;
}
