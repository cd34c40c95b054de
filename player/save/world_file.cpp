#include "player/save/world_file.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "player/save/craft_image.h"
#include "player/save/object_record.h"
#include "player/save/save_commit.h"
#include "player/save/save_stream.h"
#include "player/save/waypoint_blocks.h"
#include "player/save/world_settings.h"
#include "motion/seams.h"
#include "player/seams.h"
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
#include "world/seams.h"
#include "world/session/spawning.h"
#include "world/timed_events.h"

// Parts of the file whose owners this world does not have yet (craters and
// aux points of regions, surface structure tags and the screen fields of
// the weapon selection records) are written empty and read past with their
// counts checked.

namespace {

constexpr uint32_t kFormatNumber = 3;
constexpr int kRouteBytes = 200;
constexpr int kCarrierHardpoints = 9;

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
    int32_t craters = 0;
    for (const crater_node* c = r->craters; c; c = c->next) ++craters;
    w.i32(craters);
    for (const crater_node* c = r->craters; c; c = c->next) {
        w.f64(c->x);
        w.f64(c->z);
        w.f32(c->radius);
    }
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
    region_free_craters(r);
    if (craters < 0 || static_cast<size_t>(craters) * 20 > rd.in.remaining()) {
        rd.fail("Save file Corrupt, invalid crater count");
    } else {
        // Each is pushed on the front: the list comes back in reverse order.
        for (int32_t i = 0; i < craters; ++i) {
            auto* c = new (std::nothrow) crater_node;
            if (!c) fatal_out_of_memory("world_file", __LINE__);
            c->x = rd.f64();
            c->z = rd.f64();
            c->radius = rd.f32();
            c->next = r->craters;
            r->craters = c;
        }
    }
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

// The planet the craft is at, as an entry of its region's parent (or of its
// region when it has none): -1 for an entry that is not there.
void save_planet_entry(save_writer& w, player_ship* c) {
    region* r = c->region ? (c->region->parent ? c->region->parent : c->region) : nullptr;
    const region_entry* planet = seam_planet_record(c);
    int16_t entry = -1;
    if (r && planet && planet >= r->entries && planet < r->entries + r->entry_count)
        entry = static_cast<int16_t>(planet - r->entries);
    w.i16(entry);
    w.i16(r ? r->index : -1);
}

void load_planet_entry(save_reader& rd, player_ship* c) {
    const int16_t entry = rd.i16();
    const int16_t planet_region = rd.i16();
    c->planet_record = nullptr;
    if (entry < 0 || planet_region < 0 || !rd.ok()) return;
    if (planet_region >= region_count || entry >= region_table[planet_region].entry_count) {
        rd.fail("Save file Corrupt, invalid planet entry");
        return;
    }
    seam_set_planet_record(c, &region_table[planet_region].entries[entry]);
}

// A weapon selection record: the record keeps its selected slot in byte 0,
// its lock state in byte 1 and its lock target from byte 2; the screen
// position and search phases of the file have no place in it.
dynamic* hardpoint_target(const uint8_t* rec) {
    dynamic* target;
    std::memcpy(&target, rec + 2, sizeof target);
    return target;
}

void save_hardpoint(save_writer& w, const uint8_t* rec) {
    w.i16(0);
    w.i16(0);
    w.u8(rec[1]);
    w.i32(0);
    w.i32(0);
    w.u8(rec[0]);
    w.objref(hardpoint_target(rec));
}

int hardpoint_count(const player_ship* c) { return c->is_carrier ? kCarrierHardpoints : 1; }

void save_craft_tail(save_writer& w, player_ship* c) {
    w.region_ref(c->region);
    save_planet_entry(w, c);
    w.objref(c->target);
    w.objref(c->designated_target);
    if (c->is_carrier) {
        for (dynamic* drone : c->drone_slots) w.objref(drone);
        for (const probe_slot& p : c->probes) w.objref(p.object);
    }
    if (c->launch_records)
        for (int i = 0; i < hardpoint_count(c); ++i) save_hardpoint(w, c->launch_records + i * kLaunchRecordSize);
}

// The player's records read so far, each once (a record joins one region's
// list), and the lock targets of their weapon selection records, resolved
// here and put into the records once every reference is linked.
// The extensions of their raw blocks wait here too, checked as they are
// read, and go into the records only once the whole file has loaded.
struct craft_links {
    bool read[kPlayerShipCount] = {};
    dynamic* targets[kPlayerShipCount][kCarrierHardpoints] = {};
    uint8_t extensions[kPlayerShipCount][kCraftExtensionBytes] = {};

    void put_in_place() {
        for (int slot = 0; slot < kPlayerShipCount; ++slot) {
            player_ship& c = player_ships[slot];
            if (!read[slot] || !c.launch_records) continue;
            for (int i = 0; i < hardpoint_count(&c); ++i)
                launch_record_set_target(c.launch_records + i * kLaunchRecordSize, targets[slot][i]);
        }
    }

    void put_extensions_in_place() {
        for (int slot = 0; slot < kPlayerShipCount; ++slot)
            if (read[slot]) craft_extension_apply(extensions[slot], player_ships[slot]);
    }
};

void load_craft_tail(save_reader& rd, player_ship* c, craft_links& links) {
    if (region* r = rd.region_ref()) c->region = r;
    load_planet_entry(rd, c);
    rd.objref(&c->target);
    rd.objref(&c->designated_target);
    if (c->is_carrier) {
        for (dynamic*& drone : c->drone_slots) rd.objref(&drone);
        for (probe_slot& p : c->probes) rd.objref(&p.object);
    } else {
        for (dynamic*& drone : c->drone_slots) drone = nullptr;
    }
    if (!c->launch_records) return;
    const int slot = static_cast<int>(c - player_ships);
    for (int i = 0; i < hardpoint_count(c); ++i) {
        uint8_t* rec = c->launch_records + i * kLaunchRecordSize;
        launch_record_clear(rec);
        rd.i16();
        rd.i16();
        rec[1] = rd.u8();
        rd.i32();
        rd.i32();
        rec[0] = rd.u8();
        rd.objref(&links.targets[slot][i]);
    }
}

void save_objects(save_writer& w, region* r) {
    for (dynamic* d = r->objects; d; d = d->next_dynamic()) {
        const bool craft = d->craft_slot >= 0 && d->craft_slot < kPlayerShipCount && &player_ships[d->craft_slot] == d;
        if (craft) {
            w.u8('C');
            w.string("\n==== CRAFT ====");
            w.i16(d->craft_slot);
            craft_image_save(w, *static_cast<player_ship*>(d));
        } else {
            w.u8('D');
            w.string("\n==== DYN ====");
        }
        w.i16(d->class_index);
        dyn_save_head(w, d);
        dyn_save(w, d);
        if (craft) save_craft_tail(w, static_cast<player_ship*>(d));
    }
    w.u8('$');
}

bool class_index_ok(int16_t c) { return c > 0 && c < objdefs_count; }

void load_objects(save_reader& rd, region* r, craft_links& links) {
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
            if (slot < 0 || slot >= kPlayerShipCount || links.read[slot]) {
                rd.fail("Save file Corrupt, invalid craft slot");
                return;
            }
            links.read[slot] = true;
            rd.in.skip(kCraftObjectPartBytes);
            rd.in.bytes(links.extensions[slot], kCraftExtensionBytes);
            if (rd.ok() && !craft_extension_sound(links.extensions[slot])) {
                rd.fail("Save file Corrupt, invalid craft record");
                return;
            }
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
            load_craft_tail(rd, craft, links);
        } else if (d->craft_slot >= 0 && d->craft_slot < kPlayerShipCount) {
            d->craft_slot = -1;
            rd.fail("Save file Corrupt, invalid craft slot");
        }
    }
}

// A gear goes with its object's model; the gear of an object without one
// (read from a file, or on a machine that loads no models) goes here.
void free_gear_without_model(region* r) {
    for (dynamic* d = r->objects; d; d = d->next_dynamic()) {
        if (!d->item_mgr || d->model) continue;
        seam_gear_delete(d->item_mgr, nullptr);
        d->item_mgr = nullptr;
    }
}

// Loading a game starts from clear latches, whatever the file holds.
void clear_script_latches() {
    static const uint32_t zeros[kSavedLatchWords] = {};
    seam_script_latches_restore(zeros);
}

// A damaged file leaves nothing of itself in play.
void empty_regions() {
    for (int i = 0; i < region_count; ++i) {
        free_gear_without_model(&region_table[i]);
        region_free_objects(&region_table[i]);
    }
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
    world_settings_save(w);
    return w.out.take();
}

std::string world_load_bytes(const uint8_t* data, size_t size) {
    empty_regions();  // a restart has reset the world already; nothing of it may stay
    save_reader rd(data, size);
    const auto links = std::make_unique<craft_links>();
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
        load_objects(rd, r, *links);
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
    world_settings_load_head(rd);
    if (rd.ok()) {
        link_references(rd.fixups);
        links->put_in_place();
    }
    world_settings_load_tail(rd);
    if (rd.ok()) {
        links->put_extensions_in_place();
        return {};
    }
    empty_regions();
    return rd.error.empty() ? "Save file Corrupt, file is short" : rd.error;
}

bool world_save_file(const char* path) {
    const std::string file = path ? path : save_file_path(kWorldSaveFile);
    if (debug_log) debug_log_printf("saving %s\n", file.c_str());
    const std::vector<uint8_t> bytes = world_save_bytes();
    return save_replace_verified(file, bytes);
}

bool world_save() {
    if (g_player_state && g_player_state->instant_action != 0) return true;
    if (shell_seams.stars_init) shell_seams.stars_init();
    if (save_slot_current < 0 || save_slot_current > 9) {
        player_craft = nullptr;
        return true;
    }
    return world_save_file();
}

int32_t world_load_file(const char* path) {
    const std::string file = path ? path : save_file_path(kWorldSaveFile);
    if (debug_log) debug_log_printf("Attempting to load %s\n", file.c_str());
    clear_script_latches();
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
    clear_script_latches();
    if (!g_player_state) return 0;
    return world_load_file() == 1 ? 1 : 0;
}
