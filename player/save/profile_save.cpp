/*
 * Saves the running game as a labelled slot and formats the time text shown with a save. The full
 * save notes the screen to resume at, writes the world file, probes the slot, then gathers head,
 * player record and tail in memory before slot_commit puts them on disk. The world file must be
 * written before the tail, which copies it from disk.
 */
#include "player/save/profile_save.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "player/player_state.h"
#include "player/save/player_record_save.h"
#include "player/save/save_commit.h"
#include "player/save/save_slot.h"
#include "player/save/world_file.h"
#include "player/seams.h"
#include "player/texts/info_texts.h"
#include "player/texts/player_log.h"
#include "player/trim_blanks.h"
#include "shell/byte_reader.h"
#include "shell/config/customized_config.h"
#include "shell/session_loop.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/tables/tables_log.h"

namespace {

constexpr int kLabelTrimFrom = 25;

// The slot's temporary copy can be created: the save may start.
bool slot_writable(const std::string& path) {
    // Staging zero bytes also creates a missing save directory; the old save is not touched.
    if (!save_stage_verified(path, {})) return false;
    save_stage_discard(path);
    return true;
}

}  // namespace

void profile_full_save(int16_t slot, char* label) {
    player_state* ps = g_player_state;
    if (!ps) return;
    // Must be set before the record is written: loading a slot takes next_screen_id back from it.
    ps->saved_screen = next_screen_id;
    // The save carries the world file from disk, which must be this world's.
    const bool world_written = world_save();
    const int profile = g_config.GetPlayerProfile();
    const std::string path = profile_save_path(profile, slot);
    if (!world_written || !slot_writable(path)) {
        log_fatal_error("Error saving profile");
        return;
    }
    char text[32];
    std::snprintf(text, sizeof text, "Full Save Profile... %d", profile);
    player_log_write("System", text);

    char field[kSlotLabelBytes + 1] = {};
    // At most 31 characters are copied into the zeroed field, so it always ends in a NUL.
    std::strncpy(field, label ? label : "", kSlotLabelBytes - 1);
    // Only blanks at the label's end go: a longer label (a typed name and
    // its time) keeps its blank at position 25 and what follows.
    trim_trailing_blanks(field, std::max(kLabelTrimFrom, int(std::strlen(field)) - 1));
    // Stops at the label's own end, so the caller's buffer is never written past it; a label of 40
    // characters gets a NUL at index 31.
    if (label)
        for (size_t i = 0; i < kSlotLabelBytes && label[i]; ++i) label[i] = field[i];

    ByteWriter out;
    slot_write_head(out, field);
    player_state_save(*ps, out);
    slot_write_tail(out);
    if (!slot_commit(path, out.data())) log_fatal_error("Error saving profile");
}

void format_nav_time_text(char* out, size_t size, const char* prefix) {
    if (!out || size == 0) return;
    if (!prefix) prefix = "";
    char when[32];
    format_game_datetime(when, sizeof when);
    const player_ship* craft = player_craft;
    if (craft && craft->region && craft->region->surface) {
        int minutes = 0;
        // Minutes are counted from midnight: 125 gives "02:05".
        if (seam_pte_local_time(craft->region, craft->position.x, craft->position.y, &minutes))
            std::snprintf(out, size, "%s %02d:%02d", prefix, minutes / 60, minutes % 60);
        else
            std::snprintf(out, size, "%s --- : ---", prefix);
        return;
    }
    std::snprintf(out, size, "%s %s", prefix, when);
}
