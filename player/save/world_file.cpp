#include "player/save/world_file.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <optional>

#include "player/save/object_record.h"
#include "player/save/save_commit.h"
#include "player/save/save_stream.h"
#include "player/save/waypoint_blocks.h"
#include "shell/debug_log.h"
#include "shell/fatal_error.h"
#include "shell/config/customized_config.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "player/player_state.h"
#include "world/alliance.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/hyperspace_node.h"
#include "world/regions/object_group.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/regions/routes.h"
#include "world/session/restart.h"
#include "world/session/spawning.h"
#include "world/timed_events.h"

uint8_t world_reserved_block[kWorldReservedBytes] = {};

// Parts of the file whose owners this world does not have yet (craters and
// aux points of regions, surface structure tags, the raw craft image, the
// display's and the scripts' settings) are written empty and
// read past with their counts checked.

namespace {

constexpr uint32_t kFormatNumber = 3;
constexpr int kRouteBytes = 200;
constexpr int kCraftImageBytes = 5656;
constexpr int kRecentObjects = 10;
constexpr int kPriorityTargets = 20;
constexpr int kCraftRefs = 16;
constexpr int kProbeRefs = 10;
constexpr int kCommsSlots = 15;

bool is_static(const object_head* o) { return !(o->flags & (kDynFull | kDynProjectile)); }

// Statics whose state differs from a fresh group: serial (32-bit on both
// sides), status and health; a 16-bit 0 ends the list.
void save_statics(save_writer& w, region* r) {
    for (object_head* o = region_first_object(r); o; o = region_next_object(r)) {
        if (!is_static(o) || !(o->flags & kSaveSerialBit)) continue;
        if (o->status == kStatusActive && o->health == 255) continue;
        w.u32(static_cast<uint32_t>(save_serial(o)));
        w.u8(static_cast<uint8_t>(o->status));
        w.u8(o->health);
    }
    w.u16(0);
}

void load_statics(save_reader& rd, region* r) {
    // The fresh group's statics are numbered first, as the writer's were.
    region_relink_statics(r);
    std::vector<object_head*> statics;
    for (object_head* o = region_first_object(r); o; o = region_next_object(r))
        if (is_static(o) && (o->flags & kSaveSerialBit)) statics.push_back(o);
    // The list ends with a 16-bit 0: a serial whose low half is 0 ends it.
    while (rd.ok()) {
        const uint16_t low = rd.u16();
        if (low == 0) break;
        const uint32_t serial = low | static_cast<uint32_t>(rd.u16()) << 16;
        const uint8_t status = rd.u8();
        const uint8_t health = rd.u8();
        // One damaged entry is refused on its own; the rest still apply.
        if (serial == 0 || serial > statics.size()) continue;
        statics[serial - 1]->status = static_cast<int8_t>(status);
        statics[serial - 1]->health = health;
    }
}

void save_region(save_writer& w, region* r) {
    const bool loaded = r->group != nullptr;
    w.u8(loaded ? 1 : 0);
    if (loaded) save_statics(w, r);
    w.i16(r->flags);
    w.i32(0);  // region value
    w.i32(0);  // craters
    w.i32(0);  // aux points
}

void load_region(save_reader& rd, region* r) {
    const uint8_t loaded = rd.u8();
    if (loaded && rd.ok()) {
        if (r->group) {
            // Still loaded (a reset flushes the groups): it joins the list again.
            r->loaded = 1;
            region** tail = &loaded_regions;
            while (*tail) tail = &(*tail)->next_loaded;
            *tail = r;
        } else {
            region_load(r, 0, 0);
        }
        load_statics(rd, r);
    }
    r->flags = rd.i16();
    rd.i32();
    const int32_t craters = rd.i32();
    if (craters < 0 || static_cast<size_t>(craters) * 20 > rd.in.remaining()) rd.fail("Save file Corrupt, invalid crater count");
    else rd.in.skip(static_cast<size_t>(craters) * 20);
    const int32_t aux = rd.i32();
    if (aux < 0 || static_cast<size_t>(aux) * 30 > rd.in.remaining()) rd.fail("Save file Corrupt, invalid aux point count");
    else rd.in.skip(static_cast<size_t>(aux) * 30);
}

void save_routes(save_writer& w) {
    int16_t n = 0;
    for (region_route* r = route_cache; r; r = r->next) ++n;
    w.i16(n);
    for (region_route* r = route_cache; r; r = r->next) {
        w.i16(r->use_count);
        w.i16(r->from_index);
        w.i16(r->to_index);
        w.i16(0);
        for (const route_hop& h : r->hops) {
            w.i16(h.entry_number);
            w.i16(h.from_index);
            w.i16(h.to_index);
        }
    }
}

void load_routes(save_reader& rd) {
    route_cache_clear();
    const int16_t n = rd.i16();
    if (n < 0 || static_cast<size_t>(n) * kRouteBytes > rd.in.remaining()) {
        rd.fail("Save file Corrupt, invalid route count");
        return;
    }
    region_route** tail = &route_cache;
    for (int i = 0; i < n; ++i) {
        auto* route = new (std::nothrow) region_route;
        if (!route) fatal_out_of_memory("Loadsave", __LINE__);
        route->use_count = rd.i16();
        route->from_index = rd.i16();
        route->to_index = rd.i16();
        rd.i16();
        for (route_hop& h : route->hops) {
            h.entry_number = rd.i16();
            h.from_index = rd.i16();
            h.to_index = rd.i16();
        }
        *tail = route;
        tail = &route->next;
    }
}

void save_transits(save_writer& w, region* r) {
    int16_t n = 0;
    for (hyperspace_node* h = r->hyperspace_nodes; h; h = h->next) ++n;
    w.i16(n);
    int16_t number = 1;
    for (hyperspace_node* h = r->hyperspace_nodes; h; h = h->next, ++number) {
        w.i16(number);
        w.i32(h->progress);
        w.i32(h->duration);
        w.i32(h->state);
        w.vec(h->entry_point);
        w.vec(h->exit_point);
    }
}

void load_transits(save_reader& rd, region* r) {
    const int16_t n = rd.i16();
    if (n < 0 || static_cast<size_t>(n) * 62 > rd.in.remaining()) {
        rd.fail("Save file Corrupt, invalid anomaly count");
        return;
    }
    for (int i = 0; i < n; ++i) {
        auto* h = new (std::nothrow) hyperspace_node;
        if (!h) fatal_out_of_memory("Loadsave", __LINE__);
        h->next = r->hyperspace_nodes;
        r->hyperspace_nodes = h;
    }
    for (hyperspace_node* h = r->hyperspace_nodes; h; h = h->next) {
        rd.i16();
        h->progress = rd.i32();
        h->duration = rd.i32();
        h->state = rd.i32();
        h->entry_point = rd.vec();
        h->exit_point = rd.vec();
    }
}

void load_tags(save_reader& rd) {
    const int16_t n = rd.i16();
    if (n < 0 || static_cast<size_t>(n) * 44 > rd.in.remaining()) {
        rd.fail("Save file Corrupt, invalid TIO count");
        return;
    }
    for (int i = 0; i < n && rd.ok(); ++i) {
        rd.vec();
        rd.in.skip(16);
        rd.skip_objref();
    }
}

void save_craft_tail(save_writer& w, const player_ship* c) {
    w.region_ref(c->region);
    w.i16(-1);  // planet entry
    w.i16(-1);  // planet region
    w.objref(c->target);
    w.objref(c->designated_target);
    if (c->is_carrier) {
        for (dynamic* f : c->launched_fighters) w.objref(f);
        for (int i = 0; i < kProbeRefs; ++i) w.objref(nullptr);
    }
    if (c->launch_records) {
        for (int i = 0; i < launch_record_count(c->craft_slot); ++i) {
            const uint8_t* rec = c->launch_records + i * kLaunchRecordSize;
            w.i16(static_cast<int8_t>(rec[0]));
            w.i16(rec[1]);
            w.u8(0);
            w.i32(0);
            w.i32(0);
            w.u8(0);
            w.objref(nullptr);
        }
    }
}

void load_craft_tail(save_reader& rd, player_ship* c) {
    if (region* r = rd.region_ref()) c->region = r;
    const int16_t entry = rd.i16();
    const int16_t planet_region = rd.i16();
    (void)entry;
    (void)planet_region;
    rd.objref(&c->target);
    rd.objref(&c->designated_target);
    if (c->is_carrier) {
        for (dynamic*& f : c->launched_fighters) rd.objref(&f);
        for (int i = 0; i < kProbeRefs; ++i) rd.skip_objref();
    } else {
        for (dynamic*& f : c->launched_fighters) f = nullptr;
    }
    if (c->launch_records) {
        for (int i = 0; i < launch_record_count(c->craft_slot); ++i) {
            uint8_t* rec = c->launch_records + i * kLaunchRecordSize;
            launch_record_clear(rec);
            rec[0] = static_cast<uint8_t>(rd.i16());
            rec[1] = static_cast<uint8_t>(rd.i16());
            rd.in.skip(10);
            rd.skip_objref();
        }
    }
}

void save_objects(save_writer& w, region* r) {
    for (dynamic* d = r->objects; d; d = d->next_dynamic()) {
        const bool craft = d->craft_slot >= 0 && d->craft_slot < kPlayerShipCount && &player_ships[d->craft_slot] == d;
        if (craft) {
            w.u8('C');
            w.string("\n==== CRAFT ====");
            w.i16(d->craft_slot);
            w.out.zeros(kCraftImageBytes);
        } else {
            w.u8('D');
            w.string("\n==== DYN ====");
        }
        w.i16(d->class_index);
        dyn_save_head(w, d);
        dyn_save(w, d);
        if (craft) save_craft_tail(w, static_cast<const player_ship*>(d));
    }
    w.u8('$');
}

bool class_index_ok(int16_t c) { return c > 0 && c < objdefs_count; }

void load_objects(save_reader& rd, region* r) {
    dynamic* previous = nullptr;
    while (rd.ok()) {
        const uint8_t marker = rd.u8();
        if (!rd.ok() || marker == '$') return;
        if (marker != 'D' && marker != 'C') {
            rd.fail("Save file Corrupt, missing object marker");
            return;
        }
        rd.skip_string();
        dynamic* d = nullptr;
        player_ship* craft = nullptr;
        if (marker == 'C') {
            const int16_t slot = rd.i16();
            if (slot < 0 || slot >= kPlayerShipCount) {
                rd.fail("Save file Corrupt, invalid craft slot");
                return;
            }
            rd.in.skip(kCraftImageBytes);
            craft = &player_ships[slot];
            d = craft;
        }
        const int16_t class_index = rd.i16();
        if (!rd.ok()) return;
        if (!class_index_ok(class_index)) {
            rd.fail("Save file Corrupt, invalid class index");
            return;
        }
        if (!d) {
            d = new (std::nothrow) dynamic;
            if (!d) fatal_out_of_memory("Loadsave", __LINE__);
        }
        d->init(r, class_index, nullptr, 0, 1);
        region_add_dynamic(r, d, previous);
        previous = d;
        if (craft) craft->craft_slot = static_cast<int16_t>(craft - player_ships);
        dyn_load_head(rd, d);
        dyn_load(rd, d);
        // The slot says which records are the player's (never freed): it
        // must agree with the record kind.
        if (craft) {
            if (d->craft_slot != craft - player_ships) rd.fail("Save file Corrupt, invalid craft slot");
            craft->craft_slot = static_cast<int16_t>(craft - player_ships);
            load_craft_tail(rd, craft);
        } else if (d->craft_slot >= 0 && d->craft_slot < kPlayerShipCount) {
            d->craft_slot = -1;
            rd.fail("Save file Corrupt, invalid craft slot");
        }
    }
}

void save_settings(save_writer& w) {
    w.u8(player_race);
    w.u8(player_caste);
    w.i16(player_craft ? player_craft->craft_slot : 0);
    w.i16(static_cast<int16_t>(ag_wings_enabled));
    w.i16(0);  // view slot
    w.i16(0);  // HUD toggle
    w.i16(0);  // view state
    w.i32(0);  // camera yaw
    w.i32(0);  // camera pitch
    w.f32(0.0f);
    w.objref(nullptr);  // radar target
    w.objref(nullptr);  // view object pair
    w.u8(0);            // switch bits
    w.u8(static_cast<uint8_t>(stations_captured));
    w.u8(0);
    w.u8(0);
    w.i32(0);  // ACM deadline, state, record
    w.i32(0);
    w.i32(0);
    w.i32(0);  // game minute offset
    for (int i = 0; i < 2 * kRecentObjects + kPriorityTargets; ++i) w.objref(nullptr);
    w.out.bytes(race_alliance, sizeof race_alliance);
    visitor_save_all(w);
    w.i32(2);  // comms delay factor
    w.i32(8);  // portraits
    w.i32(8);  // text rows
    w.i32(0);  // stored comms lines
    w.i32(0);
    w.i32(0);
    w.i32(0);
    w.out.bytes(world_reserved_block, sizeof world_reserved_block);
}

// Up to the priority-target list: what must be known before linking.
void load_settings_head(save_reader& rd) {
    player_race = rd.u8();
    player_caste = rd.u8();
    const int16_t slot = rd.i16();
    if (slot < 0 || slot >= kPlayerShipCount) rd.fail("Save file Corrupt, invalid craft slot");
    else if (rd.ok()) player_craft = &player_ships[slot];
    ag_wings_enabled = rd.i16();
    rd.in.skip(6 + 12);
    rd.skip_objref();
    rd.skip_objref();
    rd.u8();
    stations_captured = rd.u8();
    rd.in.skip(2 + 16);
    for (int i = 0; i < 2 * kRecentObjects + kPriorityTargets; ++i) rd.skip_objref();
}

void load_settings_tail(save_reader& rd) {
    uint8_t alliances[sizeof race_alliance];
    rd.in.bytes(alliances, sizeof alliances);
    if (rd.ok()) std::memcpy(race_alliance, alliances, sizeof alliances);
    visitor_load_all(rd);
    rd.in.skip(12);
    const int32_t lines = rd.i32();
    if (lines < 0 || lines > kCommsSlots) rd.fail("Save file Corrupt, invalid comms count");
    for (int i = 0; i < lines && rd.ok(); ++i) rd.skip_string();
    rd.in.skip(12);
    uint8_t reserved[kWorldReservedBytes];
    rd.in.bytes(reserved, sizeof reserved);
    if (rd.ok()) std::memcpy(world_reserved_block, reserved, sizeof reserved);
}

// A damaged file leaves nothing of itself in play.
void empty_regions() {
    for (int i = 0; i < region_count; ++i) region_free_objects(&region_table[i]);
    route_cache_clear();
    events_free(&event_queue);
    events_free(&sound_event_queue);
    player_craft = nullptr;
}

}  // namespace

std::vector<uint8_t> world_save_bytes() {
    save_writer w;
    // Roughly a kilobyte per object: one buffer for the whole file.
    size_t objects = 0;
    for (int i = 0; i < region_count; ++i) objects += static_cast<size_t>(region_table[i].object_count);
    w.out.reserve(64 * 1024 + objects * 1024);
    char header[64];
    const int n = std::snprintf(header, sizeof header, "Save Game version: %s\n", "2.11.07");
    w.out.bytes(header, static_cast<size_t>(n));
    w.u8(0x1A);
    w.u32(kFormatNumber);
    save_number_objects();
    w.string("\n==== REGIONS ====");
    for (int i = 0; i < region_count; ++i) save_region(w, &region_table[i]);
    w.string("\n==== ROUTES ====");
    save_routes(w);
    w.string("\n==== CONTENTS ====");
    for (int i = 0; i < region_count; ++i) {
        region* r = &region_table[i];
        save_transits(w, r);
        w.i16(0);  // surface structure tags
        save_objects(w, r);
    }
    w.string("\n==== EVENTS ====");
    events_save(w.out, &event_queue, 0);
    events_save(w.out, &sound_event_queue, sim_clock);
    w.string("\n== WAYPOINTS ====");
    waypoint_records_save(w);
    save_settings(w);
    return w.out.take();
}

std::string world_load_bytes(const uint8_t* data, size_t size) {
    empty_regions();  // a restart has reset the world already; nothing of it may stay
    save_reader rd(data, size);
    size_t start = 0;
    while (start < size && data[start] != 0x1A) ++start;
    if (start == size) return "Save file Corrupt, no header";
    rd.in.seek(start + 1);
    rd.u32();  // the format number is kept but not compared
    rd.skip_string();
    loaded_regions = nullptr;
    for (int i = 0; i < region_count; ++i) {
        region_table[i].next_loaded = nullptr;
        region_table[i].loaded = 0;
    }
    for (int i = 0; i < region_count && rd.ok(); ++i) load_region(rd, &region_table[i]);
    rd.skip_string();
    if (rd.ok()) load_routes(rd);
    rd.skip_string();
    for (int i = 0; i < region_count && rd.ok(); ++i) {
        region* r = &region_table[i];
        load_transits(rd, r);
        load_tags(rd);
        load_objects(rd, r);
    }
    if (rd.ok()) save_number_objects();
    rd.skip_string();
    for (timed_event** queue : {&event_queue, &sound_event_queue}) {
        std::string events_error;
        if (rd.ok() && !events_load(rd.in, queue, &events_error))
            rd.fail(events_error.empty() ? "Save file Corrupt, invalid events" : events_error.c_str());
    }
    rd.skip_string();
    waypoint_records_load(rd);
    load_settings_head(rd);
    if (rd.ok()) link_references(rd.fixups);
    load_settings_tail(rd);
    if (rd.ok()) return {};
    empty_regions();
    return rd.error.empty() ? "Save file Corrupt, file is short" : rd.error;
}

bool world_save_file(const char* path) {
    const std::string file = path ? path : save_file_path(kWorldSaveFile);
    if (debug_log) debug_log_printf("saving %s\n", file.c_str());
    const std::vector<uint8_t> bytes = world_save_bytes();
    return save_replace_verified(file, bytes);
}

void world_save() {
    if (g_player_state && g_player_state->instant_action != 0) return;
    if (shell_seams.stars_init) shell_seams.stars_init();
    if (save_slot_current < 0 || save_slot_current > 9) {
        player_craft = nullptr;
        return;
    }
    world_save_file();
}

int32_t world_load_file(const char* path) {
    const std::string file = path ? path : save_file_path(kWorldSaveFile);
    if (debug_log) debug_log_printf("Attempting to load %s\n", file.c_str());
    std::memset(world_reserved_block, 0, sizeof world_reserved_block);
    const std::optional<std::vector<uint8_t>> bytes = save_read_file(file);
    if (!bytes || bytes->empty()) return 0;
    const std::string error = world_load_bytes(bytes->data(), bytes->size());
    if (!error.empty()) {
        fatal_error(error.c_str());
        return -1;
    }
    if (debug_log) debug_log_printf("Loaded %s\n", file.c_str());
    return 1;
}

int32_t world_load() {
    // The session counts as started from here on, whatever is loaded.
    save_slot_current = g_config.GetPlayerProfile();
    if (mp_client) return 0;
    std::memset(world_reserved_block, 0, sizeof world_reserved_block);
    if (!g_player_state) return 0;
    return world_load_file() == 1 ? 1 : 0;
}
