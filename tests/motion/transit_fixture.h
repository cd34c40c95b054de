// The player's carrier and one craft of each kind, a planet body in a space
// region above its surface region, and fakes that record what the transit
// code asks of the subsystems above it.
#pragma once
#include <string>
#include <vector>

#include "motion/controls/controls_seams.h"
#include "motion/seams.h"
#include "motion/transit/transit_seams.h"
#include "motion/transit/transit_sequences.h"
#include "motion/transit/transit_state.h"
#include "motion/transit/transit_view.h"
#include "shell/game_clocks.h"
#include "shell/seams.h"
#include "world/class_db.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"

struct posted_message {
    int speaker;
    std::string text;
    int question;
};

// Constructing a rig places the carrier and the fighter in open space and installs the fakes;
// destroying it puts the shared slots and seams back. Only one rig may be alive at a time, because
// the fakes all record into whichever rig current() returns.
struct transit_rig {
    region space{};
    region surface{};
    region_entry planet_entry{};
    dynamic body;
    dynamic_class craft_class{};
    dynamic_class body_class{};
    player_ship& carrier = player_ships[kSlotCarrier];
    player_ship& fighter = player_ships[1];

    // The seam lambdas capture nothing, so this static pointer is their only way to the live rig.
    // The constructor sets it before installing a seam and the destructor nulls it last.
    static transit_rig*& current() {
        static transit_rig* rig = nullptr;
        return rig;
    }
    std::vector<posted_message> messages;
    std::vector<int> written_off;
    // Each craft that went through set_up, for the destructor to reset. A slot set up twice is
    // listed twice and simply reset twice.
    std::vector<player_ship*> touched;
    int messages_cleared = 0;

    transit_rig() {
        current() = this;
        surface.surface = 1;
        surface.parent = &space;
        space.index = 1;
        surface.index = 2;
        craft_class.ceiling = 2000.0f;
        craft_class.top_speed = 900;
        craft_class.cruise_speed = 300;
        body.radius = 1000000.0f;
        body.position = vec3d(0, 0, 0);
        body.class_record = &body_class;
        planet_entry.static_object = &body;
        planet_entry.kind = kEntryPlanetFirst;
        set_up(carrier, kSlotCarrier, &space);
        carrier.is_carrier = 1;
        carrier.flight_state = 1;
        set_up(fighter, 1, &space);
        fighter.is_fighter = 1;
        fighter.flight_state = 1;
        // The body is centred on the origin with radius 1,000,000, so the fighter starts 200,000
        // above its surface.
        fighter.position = vec3d(0, 0, 1200000);
        player_craft = &fighter;
        frame_ms = 100;
        step_ms = 100;
        view() = view_globals{};
        seam_planet_record = [](dynamic*) { return &current()->planet_entry; };
        seam_crew_message_post = [](int speaker, const char* text, const char*, int, int, int question) {
            current()->messages.push_back({speaker, text ? text : "", question});
        };
        seam_crew_messages_clear = [] { ++current()->messages_cleared; };
        seam_bay_write_off = [](int slot) { current()->written_off.push_back(slot); };
        // The display's preset view puts the camera outside, on the player's craft.
        seam_camera_set_view = [](int, int mode, float distance) {
            view_globals& v = view();
            v.camera_external = true;
            v.camera_subject = player_craft;
            v.camera_mode = mode;
            v.camera_distance = distance;
        };
    }
    // Clears all six kind flags, so a caller must set the craft's kind after this call, not
    // before. The region is only assigned: the craft does not join that region's object list.
    void set_up(player_ship& s, int slot, region* r) {
        touched.push_back(&s);
        player_ship_reset(&s);
        s.craft_slot = static_cast<int16_t>(slot);
        s.class_record = &craft_class;
        s.region = r;
        s.status = kStatusActive;
        s.position = vec3d();  // the slots are shared: earlier tests leave their craft elsewhere
        s.radius = 10.0f;
        s.placement.reset();
        s.ceiling_factor = 1.0f;
        s.is_carrier = s.is_fighter = s.is_shuttle = s.is_vehicle = s.is_on_foot = s.is_other = 0;
    }
    ~transit_rig() {
        for (player_ship* p : touched) {
            player_ship& s = *p;
            player_ship_reset(&s);
            // The slots outlive the rig, but craft_class is a member of it; a record left here
            // would point into a dead object.
            s.class_record = nullptr;
            s.craft_slot = -1;
            s.is_carrier = s.is_fighter = s.is_shuttle = s.is_vehicle = s.is_on_foot = s.is_other = 0;
            s.transit_active = 0;
            s.hold_timer = 0;
            s.state_bits = 0;
            // The launcher link is dropped through refer rather than by plain assignment, as it is
            // a tracked reference.
            refer(&s, s.launcher, nullptr);
        }
        player_craft = nullptr;
        transit_mode_set(0, 0);
        dock_target = dock_station = board_target = nullptr;
        view() = view_globals{};
        transit_seams_reset();
        controls_seams_reset();
        motion_seams_reset();
        seams_reset();
        current() = nullptr;
    }
    // Frames of frame_ms until the running sequence changes; the time they took.
    int32_t run_until_mode_changes(int max_ms = 60000) {
        const int32_t mode = transit_mode;
        int32_t elapsed = 0;
        // Time is counted in whole frames: a change during the third update at 100 ms returns 300.
        // The cap keeps a stuck sequence from hanging the test, so a result of max_ms or more
        // usually means that nothing changed. frame_ms must be positive, or elapsed would never
        // grow.
        while (transit_mode == mode && elapsed < max_ms) {
            transit_update();
            elapsed += frame_ms;
        }
        return elapsed;
    }
};
