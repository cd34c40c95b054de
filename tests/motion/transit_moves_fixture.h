// Three loaded regions (two space sectors and a planet's surface below the
// first), with the crew messages, voices, relays and radio calls that
// transit code makes recorded for the tests to read.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "audio/game_sound.h"
#include "motion/seams.h"
#include "motion/transit/transit_moves_seams.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"

namespace moves_test {

struct record {
    std::vector<std::string> posts;    // crew message texts
    std::vector<std::string> relays;   // "4 ALPHA: text"
    std::vector<std::string> radio;    // pilot radio keys
    std::vector<int> flashes;
};
// Inline, so that all test sources including this header share one recording.
inline record rec;

inline bool voice_queued(const char* name) {
    for (voice_entry* e = voice_queue_head; e; e = e->next)
        if (std::string(e->name) == name) return true;
    return false;
}

}  // namespace moves_test

// Owns the regions, their entries and the objects made for a test, while the global region table
// and the player slots merely point into them. Tests build their scene with entries(), object_in()
// and ship(), and TearDown takes it apart again.
class MovesFixture : public testing::Test {
protected:
    void SetUp() override {
        seams_reset();
        motion_seams_reset();
        transit_moves_seams_reset();
        moves_test::rec = {};
        // A fixed seed makes the random arrival offsets the same on each run.
        game::srand(7);
        player_ships_set_roles();
        regions = new region[4]{};
        region_table = regions;
        region_count = 4;
        // ALPHAZ starts with ALPHA, so a lookup by name has to compare whole names to tell the two
        // apart.
        const char* names[] = {"ALPHA", "BETA", "ALPHAZ", "NULSPACE"};
        for (int i = 0; i < 4; ++i) {
            regions[i].name = names[i];
            regions[i].index = static_cast<int16_t>(i);
            regions[i].loaded = 1;
            regions[i].texts[0] = "SECTOR";
            regions[i].texts[1] = "QUAD";
        }
        nulspace_index = 3;
        // Any non-zero value makes the region a surface; its parent is the space region it lies
        // under.
        surface().surface = 7;
        surface().parent = &alpha();
        // The list is linked by hand in the order alpha, beta, surface, null space, and has to
        // agree with the loaded flags set above.
        loaded_regions = &alpha();
        alpha().next_loaded = &beta();
        beta().next_loaded = &surface();
        surface().next_loaded = &regions[3];
        cls.jump_recharge = 2000;
        cls.category = 22;
        seam_crew_message_post = [](int, const char* text, const char*, int, int, int) {
            moves_test::rec.posts.push_back(text ? text : "");
        };
        seam_transit_probe_relay = [](int kind, region* r, const char* text) {
            moves_test::rec.relays.push_back(std::to_string(kind) + " " + r->name + ": " + text);
        };
        seam_pilot_radio_message = [](int, const char* key) {
            moves_test::rec.radio.push_back(key);
            return true;
        };
        seam_transit_screen_flash = [](int kind) { moves_test::rec.flashes.push_back(kind); };
    }
    void TearDown() override {
        // Lists are emptied before any object is deleted, since unlinking touches the neighbours.
        // The inner loop ends because each removal takes the head off the list.
        for (int i = 0; i < 4; ++i) {
            while (dynamic* d = regions[i].objects) region_remove_dynamic(&regions[i], d, 0);
            delete[] regions[i].entries;
        }
        for (dynamic* d : made) delete d;
        // The player slots are global and outlive the regions, so their region and list pointers
        // are cleared before the region array is freed.
        for (player_ship& s : player_ships) {
            s.region = nullptr;
            s.listed_in = nullptr;
            s.list_prev = nullptr;
            s.next = nullptr;
            refer(&s, s.tow_partner, nullptr);
            refer(&s, s.held_by, nullptr);
        }
        // The carrier's probe slots may still refer to objects that were deleted above.
        player_ship_reset(&player_ships[kSlotCarrier]);
        player_craft = nullptr;
        delete[] regions;
        region_table = nullptr;
        region_count = 0;
        loaded_regions = nullptr;
        nulspace_index = -1;
        transit_moves_seams_reset();
        motion_seams_reset();
        seams_reset();
    }

    region& alpha() { return regions[0]; }
    region& beta() { return regions[1]; }
    region& surface() { return regions[2]; }
    region& nulspace() { return regions[3]; }

    dynamic* object_in(region& r, const vec3d& at = {}) {
        // Owned by made, so a test must not delete the object itself.
        auto* d = new dynamic;
        made.push_back(d);
        place(d, r, at);
        return d;
    }
    void place(dynamic* d, region& r, const vec3d& at) {
        d->flags = kDynHeadSet | kDynFull;
        d->class_record_full = &cls;
        d->class_node = nullptr;  // the player slots keep what earlier tests left in them
        d->status = kStatusActive;
        d->radius = 10.0f;
        d->position = at;
        // Comes last, when class, status and position are filled in, so the region never lists a
        // half-built object.
        region_add_dynamic(&r, d, nullptr);
    }
    // The craft is linked into the region's list. To place the same slot again within a test, take
    // it out with region_remove_dynamic first.
    player_ship& ship(int slot, region& r, const vec3d& at = {}) {
        player_ship& s = player_ships[slot];
        player_ship_reset(&s);
        s.planet_record = nullptr;
        place(&s, r, at);
        return s;
    }
    // Entries with a body object each: kind, link id, centre, radius.
    struct entry_spec {
        int16_t kind;
        int16_t link;
        vec3d centre;
        float radius;
        region* link_to;
    };
    // Call this once per region in a test: it sets up a new array rather than adding to the one
    // before. A null link_to leaves an entry without links.
    void entries(region& r, std::initializer_list<entry_spec> specs) {
        r.entry_count = static_cast<int16_t>(specs.size());
        r.entries = new region_entry[specs.size()];
        int i = 0;
        for (const entry_spec& s : specs) {
            region_entry& e = r.entries[i++];
            e.kind = s.kind;
            e.value = s.link;
            e.label = "BODY";
            if (s.link_to) {
                links.push_back(s.link_to);
                e.links = &links.back();
                e.link_count = 1;
            }
            auto* body = new dynamic;
            made.push_back(body);
            // The body belongs to its entry and does not join the region's object list, so
            // TearDown frees it through made alone.
            body->flags = kDynHeadSet;
            body->position = s.centre;
            body->radius = s.radius;
            body->region = &r;
            e.static_object = body;
        }
    }

    region* regions = nullptr;
    dynamic_class cls{};
    std::vector<dynamic*> made;
    // A deque, because entries keep pointers to its elements: push_back leaves those valid,
    // whereas a vector would move them as it grows.
    std::deque<region*> links;
};
