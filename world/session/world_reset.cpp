// Between sessions nothing of the last world survives: objects, groups,
// queued events, per-session tables of every subsystem.
#include "shell/debug_log.h"
#include "world/player_ship.h"
#include "world/regions/object_group.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/session/launch_placement.h"
#include "world/session/restart.h"
#include "world/timed_events.h"

namespace {

void log_step(const char* line) {
    if (debug_level > 1) debug_log_printf("%s", line);
}

void clear_launch_records(player_ship& ship, int slot) {
    if (!ship.launch_records) return;
    for (int i = 0; i < launch_record_count(slot); ++i) launch_record_clear(ship.launch_records + i * kLaunchRecordSize);
}

}  // namespace

void world_reset() {
    // The outer loop's "no world loaded" between sessions: a later save
    // without a load writes nothing, and the next session restarts.
    save_slot_current = -1;
    log_step("Initialise message queue\n");
    seam_crew_messages_clear();
    for (int slot = 0; slot < kPlayerShipCount; ++slot) {
        player_ship_reset(&player_ships[slot]);
        clear_launch_records(player_ships[slot], slot);
    }
    events_free(&event_queue);
    events_free(&sound_event_queue);
    log_step("Flushing regions\n");
    regions_flush();
    log_step("Freeing visitor list\n");
    seam_visitors_free();
    log_step("Flushing groups\n");
    while (group_flush()) {
    }
    for (int i = 0; i < region_count; ++i) {
        region_table[i].loaded = 0;
        region_table[i].group = nullptr;
        region_table[i].ag_count = 0;
    }
    seam_session_tables_reset();
    for (int slot = 0; slot <= 48; ++slot) {
        delete[] player_ships[slot].ordnance;
        player_ships[slot].ordnance = nullptr;
    }
    seam_session_views_reset();
    mzone_start_x = mzone_start_y = -1.0f;
}
