// One person on a planet surface or in space, with fakes for the terrain,
// its posture, its hits and deaths and the gear's holster, for the person
// physics tests; every hook is put back afterwards.
#pragma once
#include <string>
#include <vector>

#include "motion/motion_state.h"
#include "motion/persons/persons_seams.h"
#include "world/posture_codes.h"
#include "motion/seams.h"
#include "motion/surface_query.h"
#include "shell/game_clocks.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/state_codes.h"

// Holds both directions of the fakes. Hits, deaths and holsters collect what the physics reports;
// posture, terrain and crew_health are what the fakes answer, and a test may set them before a
// step.
struct person_events {
    std::vector<std::pair<int, std::string>> hits;
    std::vector<std::string> deaths;
    int holsters = 0;
    int posture = kPostureStand;
    float terrain = 0.0f;
    // -1 stands for a person without a crew record.
    int crew_health = -1;
};

// The fakes cannot capture the rig and reach its events through this pointer, so only one rig may
// be alive at a time.
inline person_events* g_person_events = nullptr;

struct person_rig {
    region space{};
    region surface{};
    dynamic_class cls{};
    dynamic own;
    // Bound to the record passed in, or to own if there is none. Members are initialised in the
    // order of declaration, so own exists before it is bound.
    dynamic& obj;
    person_events events;

    explicit person_rig(dynamic* record = nullptr) : obj(record ? *record : own) {
        sin_table_init();
        g_person_events = &events;
        surface.surface = 1;
        cls.category = 5;  // a marine
        cls.base_height = 0.0f;
        obj.class_record = &cls;
        obj.region = &surface;
        obj.status = kStatusActive;
        obj.flags = kDynFull;
        obj.radius = 1.0f;
        obj.movement_state = kMoveFollow;
        obj.air_supply = dynamic_full_air_supply();
        // These are globals; setting them here keeps a value left by another test out of the
        // results.
        transit_mode = 0;
        step_ms = 100;
        seam_terrain_height = [](const region*, double, double) {
            terrain_height_result r;
            r.height = g_person_events->terrain;
            r.found = true;
            return r;
        };
        seam_take_hit = [](dynamic*, int damage, dynamic*, const char* text, bool, bool) { g_person_events->hits.emplace_back(damage, text); };
        seam_destroy = [](dynamic*, dynamic*, int, const char* reason) { g_person_events->deaths.emplace_back(reason); };
        seam_person_explode = [](dynamic*, dynamic*, int, const char* reason) {
            g_person_events->deaths.emplace_back(reason);
        };
        // Counts any equip call as a holster, whatever its arguments are.
        seam_equip_item = [](dynamic*, int, int) {
            ++g_person_events->holsters;
            return -1;
        };
        seam_person_posture = [](const dynamic*) { return g_person_events->posture; };
        seam_set_posture = [](dynamic*, int p) { g_person_events->posture = p; };
        seam_person_crew_health = [](const dynamic*) { return g_person_events->crew_health; };
        seam_person_crew_health_set = [](dynamic*, int h) { g_person_events->crew_health = h; };
    }
    ~person_rig() {
        // The hooks are put back before the pointer is cleared, so that no fake is left to read
        // its answers through null.
        motion_seams_reset();
        persons_seams_reset();
        seams_reset();
        g_person_events = nullptr;
        for (player_ship& s : player_ships) s.status_flags = 0;
    }

    // One physics step from the committed position, committed again.
    void step(int32_t dt) {
        // The physics works on the global scratch_position. It has to be loaded from the object
        // first and copied back afterwards, or the next step would start from the old place.
        scratch_position = obj.position;
        obj.person_physics(dt);
        obj.position = scratch_position;
    }
};
