#include "tests/support/demo/demo_data.h"
#include "tests/support/demo/demo_scenery.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tests/support/writers/class_files_writer.h"
#include "tests/support/writers/connect_writer.h"
#include "tests/support/demo/demo_effects.h"
#include "tests/support/demo/demo_particles.h"
#include "tests/support/demo/demo_cockpit.h"
#include "tests/support/demo/demo_documents.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/writers/group_file_writer.h"
#include "tests/support/writers/image_files.h"
#include "tests/support/writers/ini_writer.h"
#include "tests/support/demo/demo_hud.h"
#include "tests/support/demo/demo_menus.h"
#include "tests/support/demo/demo_game_texts.h"
#include "tests/support/demo/demo_star_chart.h"
#include "tests/support/demo/demo_officer_reports.h"
#include "tests/support/writers/language_writer.h"
#include "tests/support/demo/demo_pages.h"
#include "tests/support/demo/demo_zones.h"
#include "tests/support/writers/mission_writer.h"
#include "tests/support/writers/model_writer.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/writers/table_writers.h"
#include "tests/support/demo/demo_sky.h"
#include "tests/support/writers/terrain_writers.h"

namespace test_support {
namespace {

// Red's station stands beside Earth's gate, the Blue raiders start nearer the
// gate, and the station sees them within its launch range: the fight starts
// within seconds of the server's start.
constexpr int32_t kStationDistanceThousands = 8;
constexpr int32_t kBlueDistanceThousands = 2;
constexpr float kStationLaunchRange = 40000.0f;
constexpr int16_t kStationBays = 6;
constexpr uint16_t kBlueWingSize = 4;
constexpr int16_t kVegaGate = 20;
constexpr int16_t kDemoPlayerCraftId = 4098;  // scripts' name for the player's craft
constexpr int16_t kDemoFirstWingmanId = 2220;
constexpr int32_t kDroneDistance = 1000;
constexpr int16_t kEarthGate = 30;
constexpr int16_t kScriptSelf = 4096;  // scripts' name for the object the script runs for
constexpr uint8_t kSwitchInvincible = 65;
constexpr int32_t kTenderDistance = 9000;
constexpr int8_t kTenderClock = 3;
// On a server the tender is where joining pilots launch: off Earth's gate on
// the side away from Red's base, so the launch faces the fight (a launch
// looks outward from the region's centre, turned 45 degrees) and the Blue
// raiders meet Red's base before the pilots. Craft pick the nearest hostile
// at any range in space, so the pilots are kept farther from the raiders'
// start (about 12 km) than Red's base is (7-11 km), not out of some range.
constexpr int32_t kServerTenderDistance = 9500;
constexpr int8_t kServerTenderClock = 7;
// How far ahead of a new commander's carrier Earth's station's dock stands (m,
// between the hulls).
constexpr int32_t kOrbitalDockAhead = 12700;
// The patrol with sentries: its first sentry's id, how far ahead of the
// player's craft the sentries stand (km), and when the late ones come (ms of
// game time).
constexpr uint16_t kDemoFirstSentryId = 2400;
constexpr int32_t kDemoSentryDistanceThousands = 40;
constexpr uint16_t kDemoLateSentries = 10;
constexpr uint32_t kDemoFirstLateSentryMs = 40000;
constexpr uint32_t kDemoLateSentryIntervalMs = 20000;

ConnectRegion demo_region(const std::string& name, const std::string& shown, int16_t first_entry,
                          std::vector<ConnectEntry> entries) {
    ConnectRegion r;
    r.name = name;
    r.display_name = shown;
    r.first_entry = first_entry;
    r.entries = std::move(entries);
    return r;
}

MeshSpec box_mesh(const std::string& name, float h) { return block_mesh(name, h, h, h); }

// Type codes the radar files the classes under: craft and strategic objects in space.
constexpr uint32_t kSpaceCraftCode = 0x1000 | 0x20;
// A craft that flies in a planet's air as well as in space: over a planet
// the radar and the target keys list air contacts.
constexpr uint32_t kSpaceAndAirCraftCode = kSpaceCraftCode | 0x800;
constexpr uint32_t kSpaceStrategicCode = 0x1000 | 0x40;

objdef_entry entry(const char* model_file, const char* display_name) {
    objdef_entry e;
    e.model_file = model_file;
    e.display_name = display_name;
    return e;
}

}  // namespace

void write_demo_classes(const std::filesystem::path& dir, int32_t fighter_shields, int32_t bolt_damage,
                        int32_t drone_shields, int32_t beam_ms, const DemoRoverClass& rover_class) {
    objdef_entry carrier = entry("CARRIER.3D", "Carrier");
    carrier.record.category = 1;
    carrier.record.hull = 5000;
    carrier.record.top_speed = 300;
    carrier.record.flags = 0x01;  // a moving kind: its position is reported in multiplayer
    carrier.type_code = kSpaceCraftCode;
    // A crewed fighter that flies its attack runs: two hits of its gun end
    // another one, so a battle is over within a minute. An attack run breaks
    // off once the target is nearer than the closing speed covers in a
    // 60-degree turn, so the fighter pitches 60 degrees a second: at 45 its
    // runs broke off before the gun's range and a fight could go on for
    // minutes without a hit.
    objdef_entry fighter = entry("FIGHTER.3D", "Fighter");
    fighter.record.category = 22;
    fighter.record.hull = 400;
    fighter.record.shields = fighter_shields;
    fighter.record.flags = 0x01 | 0x08 | 0x20 | 0x80;
    fighter.record.cruise_speed = 2000;
    fighter.record.top_speed = 6000;
    fighter.record.acceleration = 0.05f;  // share of the missing speed gained per step
    fighter.record.max_yaw_rate = 60.0f;
    fighter.record.max_pitch_rate = 60.0f;
    fighter.record.max_roll_rate = 90.0f;
    fighter.record.pod_count = -1;  // from the model's pod tags
    fighter.record.gun_count = -1;  // and its gun tag
    fighter.record.weapon_range = 5000;
    fighter.record.reload_ms = 500;
    fighter.type_code = kSpaceAndAirCraftCode;
    objdef_entry bolt = entry("BOLT.3D", "Bolt");  // what the fighter's gun fires
    bolt.record.top_speed = 8000;
    bolt.record.lifetime = 3000;
    bolt.record.damage = bolt_damage;
    bolt.record.flags = 0x40000 | 0x400;  // a laser bolt: drawn as a streak of light, not a model
    if (beam_ms > 0) {
        bolt.record.flags = 0x20000;  // a beam: held in the gun mount, no shot flies
        bolt.record.lifetime = beam_ms;
    }
    // The pieces an exploding craft throws out: harmless, short-lived shots.
    // They fly as sprites: the picture the shots' model names.
    objdef_entry fragment = entry("BOLT.3D", "Fragment");
    fragment.record.lifetime = 2000;
    fragment.record.flags = 0x40000;
    // Red's base: it launches the fighters of its bays at hostile craft that
    // come within its range, and takes them back when they come home.
    objdef_entry station = entry("STATION.3D", "Station");
    station.record.category = 26;
    station.record.hull = 50000;
    station.record.flags = 0x01;
    station.record.bay_count = -1;  // from the model's ship tag
    station.record.range_high = kStationLaunchRange;
    station.type_code = kSpaceStrategicCode;
    // Blue's raider: the fighter under a name of its own, so that the log
    // tells the sides apart.
    objdef_entry raider = fighter;
    raider.display_name = "Raider";
    raider.record.shields = kDemoRaiderShields;
    // The player's capital ship: a carrier of the carrier category, which the
    // player commands from its bridge (the ship computers' carrier).
    objdef_entry capital = carrier;
    capital.display_name = "Battlecruiser";
    capital.record.category = 21;
    // It answers the helm: a flying kind that turns and gathers speed slowly.
    capital.record.flags = 0x01 | 0x08 | 0x20;
    capital.record.acceleration = 0.5f;
    capital.record.max_yaw_rate = 12.0f;
    capital.record.max_pitch_rate = 8.0f;
    capital.record.max_roll_rate = 10.0f;
    // Its shields: the charge keeps them at the level the commander asks for,
    // up to ten raider bolts' worth.
    capital.record.shields = 2000;
    // The structures the terrain places in Terra's base scene.
    objdef_entry hut = entry("HUT.3D", "Hut");
    hut.record.hull = 2000;
    objdef_entry tower = entry("TOWER.3D", "Tower");
    tower.record.hull = 4000;
        // Unarmed survey craft of Vega, away from the battle: one circles the
    // gate, one keeps station on it.
    objdef_entry surveyor = entry("FIGHTER.3D", "Surveyor");
    surveyor.record.category = 22;
    surveyor.record.hull = 400;
    surveyor.record.flags = 0x01;
    surveyor.record.cruise_speed = 200;
    surveyor.record.top_speed = 400;
    surveyor.type_code = kSpaceCraftCode;
    // Blue's unarmed drone: the surveyor under a name of its own, with a
    // hull that a few bolts of the fighter's gun end. A craft that survives a
    // hit with a system shot away calls for quarter, and the kill of a craft
    // that asked for quarter scores nothing: the practice kill is a clean one.
    objdef_entry drone = surveyor;
    drone.display_name = "Drone";
    drone.record.hull = 150;
    drone.record.shields = drone_shields;
    // A friendly unarmed tender that never moves: multiplayer players launch
    // beside it, each at its own place (a client without a station to launch
    // from takes the region's first carrier-category craft).
    objdef_entry tender = entry("TENDER.3D", "Tender");
    tender.record.category = 24;
    tender.record.hull = 20000;
    tender.record.flags = 0x01;  // reported in multiplayer: the clients learn of it from the server
    tender.type_code = kSpaceCraftCode;
    // A navigation beacon far out from Earth's gate, which never moves: the
    // hop of a hyperspace jump a player can make from the start. Not of the
    // carrier category (a client would launch beside it).
    objdef_entry beacon = entry("TENDER.3D", "Beacon");
    beacon.record.hull = 20000;
    beacon.record.flags = 0x01;
    beacon.type_code = kSpaceStrategicCode;
    // The new pilots' craft: the fighter with a jump drive, 20 s in
    // hyperspace at full crew skill, then 30 s to recharge (a jump needs a
    // hop beyond 150 km, which the far beacon gives). No computer-flown
    // craft is of its class: with a drive, they would jump to far goals.
    objdef_entry pathfinder = fighter;
    pathfinder.record.transit_time = 20000;
    pathfinder.record.jump_recharge = 30000;
    // Its missiles leave from the model's tube (the other fighters have none).
    pathfinder.record.tube_count = -1;
    // The elite force pilot's body on foot: a pilot who steps out of a
    // craft on a planet's ground walks as the person of the class whose model
    // file is the career's.
    objdef_entry pilot = entry(kDemoPilotModel, "Pilot");
    pilot.record.category = kDemoPersonCategory;
    pilot.record.hull = 100;
    pilot.record.flags = 0x01 | 0x20;
    pilot.record.cruise_speed = 3;
    pilot.record.top_speed = 6;
    // The ground vehicle a pilot who picks the "ATV" craft type drives on
    // Terra, with the fighter's gun on its roof.
    objdef_entry rover = entry("ROVER.3D", "Rover");
    rover.record.category = kDemoGroundVehicleCategory;
    rover.record.hull = 2000;
    rover.record.flags = rover_class.flags;
    rover.record.cruise_speed = rover_class.top_speed / 2;
    rover.record.top_speed = rover_class.top_speed;
    rover.record.acceleration = 0.05f;
    rover.record.max_yaw_rate = 45.0f;
    rover.record.max_pitch_rate = 20.0f;
    rover.record.max_roll_rate = 20.0f;
    rover.record.gun_count = -1;  // from its model's gun tag
    rover.record.weapon_range = 5000;
    rover.record.reload_ms = 500;
    rover.type_code = 0x400 | 0x20;  // a craft on a planet's ground
    // Blue's sentry: an orbital defence platform of a radar-masked class (the
    // scope shows it by its own rules), which keeps its place and aims its
    // nose gun at the enemy it picks. Its gun fires tracers: bolts that hurt
    // nothing, so a sentry can fire at the player's craft for as long as a
    // test watches.
    objdef_entry tracer = bolt;
    tracer.display_name = "Tracer";
    tracer.record.damage = 0;
    objdef_entry sentry = entry("FIGHTER.3D", "Sentry");
    sentry.record.category = kDemoSentryCategory;
    sentry.record.hull = 400;
    sentry.record.flags = 0x01 | kDemoRadarMaskedFlag;
    sentry.record.gun_count = -1;  // from the model's gun tag
    sentry.record.weapon_range = 50000;
    sentry.record.reload_ms = 500;
    sentry.type_code = kSpaceCraftCode;
    // The new pilots' missile, the class of the loadout's seeker item (its
    // model file names it): a guided space weapon that homes on the target
    // the seeker locked from 300 m to 12 km out (the autopilot follows a
    // target about 9 km behind it); a hit deals 400.
    objdef_entry seeker = entry(kDemoSeekerModel, "Seeker");
    seeker.record.hull = 10;
    seeker.record.top_speed = 1500;
    seeker.record.cruise_speed = 1500;
    seeker.record.acceleration = 0.2f;
    seeker.record.launch_speed = 300;
    seeker.record.lifetime = 15000;
    seeker.record.damage = 400;
    seeker.record.weapon_kind = 3;
    seeker.record.flags = 0x4000;  // a guided weapon: it flies the homing steps
    seeker.record.range_low = 300.0f;
    seeker.record.range_high = 12000.0f;
    seeker.type_code = 0x1000;
    write_file(dir / "objdefs.dat",
               objdefs_bytes({carrier, fighter, bolt, fragment, station, raider, capital, hut, tower, surveyor, drone,
                              tender, beacon, pathfinder, pilot, rover, tracer, sentry, seeker},
                             0));
    // A class's concrete index is the record it stands for: record 1, the
    // fighter, is of the first class, whose gun mounts fire the third class's
    // record, the bolt; the sixteen fragment kinds share the fourth record;
    // the station's bays carry six of the first class; the raider's class
    // mounts the fighter's gun.
    std::vector<class_entry> classes = {{"CARRIER", 1, 1, {}, {{1, class_var::mounts({3})}}},
                                        {"FIGHTER", 2, 2, {}, {}},
                                        {"BOLT", 3, 2, {}, {}}};
    for (int16_t i = 1; i <= 16; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "FRAG%02d", i);
        classes.push_back({name, static_cast<int16_t>(3 + i), 3, {}, {}});
    }
    classes.push_back({"STATION", 20, 4, {}, {{4, class_var::loadout({{kStationBays, 1}})}}});
    classes.push_back({"RAIDER", 21, 5, {}, {{1, class_var::mounts({3})}}});
    // The new pilots' craft: the fighter with a jump drive, under the name
    // its asset class gives.
    classes.push_back({"ZIDOZEDUR", 22, kDemoPathfinderIndex, {}, {{1, class_var::mounts({3})}}});
    classes.push_back({"BATTLECRUISER", 23, 6, {}, {{1, class_var::mounts({3})}}});
    classes.push_back({"HUT", 24, 7, {}, {}});
    classes.push_back({"TOWER", 25, 8, {}, {}});
    classes.push_back({"SURVEYOR", 26, 9, {}, {}});
    classes.push_back({"DRONE", 27, 10, {}, {}});
    // The tender takes a new pilot's craft aboard: a dock names its place.
    classes.push_back({"TENDER", 28, 11, {}, {{24, class_var::string("RED TENDER")}}});
    classes.push_back({"BEACON", kDemoBeaconClassRecord, kDemoBeaconClassIndex, {}, {}});
    // The carrier's fighters: the fighter, without the new pilots' drive.
    classes.push_back({kDemoCarrierFighterClass, 30, 1, {}, {{1, class_var::mounts({3})}}});
    classes.push_back({"PILOT", 31, kDemoPilotIndex, {}, {}});
    classes.push_back({kDemoRoverClass, 32, kDemoRoverIndex, {}, {{1, class_var::mounts({3})}}});
    // Earth's station for a docking carrier: the station without bays, under a dock name.
    classes.push_back({"ORBITAL DOCK", static_cast<int16_t>(kDemoOrbitalDockClassRecord), 4, {}, {{24, class_var::string("EARTH STATION")}}});
    classes.push_back({"TRACER", 34, 16, {}, {}});
    classes.push_back({"SENTRY", static_cast<int16_t>(kDemoSentryClassRecord), kDemoSentryClassIndex, {},
                       {{1, class_var::mounts({34})}}});
    classes.push_back({"SEEKER", 36, kDemoSeekerClassIndex, {}, {}});
    write_file(dir / "objclass.dat", objclass_bytes(classes));

    ModelSpec hull;
    hull.root.mesh = quad_strip_mesh("hull", 4);
    write_file(dir / "Assets" / "CARRIER.3D", write_model(hull));
    ModelSpec fighter_model;
    fighter_model.root.mesh = box_mesh("hull", 40.0f);
    for (int32_t side : {-1000, 1000}) {
        TagSpec pod;
        pod.text = "/POD";
        pod.points = {{side, 0, 0}, {side, 0, 1000}};
        fighter_model.root.tags.push_back(pod);
    }
    // Tag points are in the craft's axes (x forward, y left, z up): the gun
    // sits a metre over the eye and fires forward, along the line of sight;
    // a beam gun sits on the left, where its beam shows which side is which.
    TagSpec gun;
    gun.text = "/GUN";
    const int32_t gun_left = beam_ms > 0 ? 2000 : 0;
    gun.points = {{0, gun_left, 1000}, {1000, gun_left, 1000}};
    fighter_model.root.tags.push_back(gun);
    TagSpec tube;  // under the nose, firing forward
    tube.text = "/MISSILE";
    tube.points = {{2000, 0, -1000}, {3000, 0, -1000}};
    fighter_model.root.tags.push_back(tube);
    write_file(dir / "Assets" / "FIGHTER.3D", write_model(fighter_model));
    ModelSpec seeker_model;
    seeker_model.root.mesh = block_mesh("hull", 2.0f, 0.5f, 0.5f);
    write_file(dir / "Assets" / kDemoSeekerModel, write_model(seeker_model));
    ModelSpec station_model;
    station_model.root.mesh = box_mesh("hull", 400.0f);
    TagSpec bay;  // the bay door on the station's top face, launching upward
    bay.text = "/SHIP";
    bay.points = {{0, 0, 500000}, {0, 0, 600000}};
    station_model.root.tags.push_back(bay);
    write_file(dir / "Assets" / "STATION.3D", write_model(station_model));
    // The pilot stands about 1.8 m tall; the rover is a 6 m box with the
    // fighter's gun tag on top.
    ModelSpec pilot_model;
    pilot_model.root.mesh = box_mesh("hull", 0.9f);
    write_file(dir / "Assets" / kDemoPilotModel, write_model(pilot_model));
    ModelSpec rover_model;
    rover_model.root.mesh = box_mesh("hull", kDemoRoverHalfSize);
    rover_model.root.tags.push_back(gun);
    write_file(dir / "Assets" / "ROVER.3D", write_model(rover_model));
    ModelSpec tender_model;
    tender_model.root.mesh = box_mesh("hull", 150.0f);
    write_file(dir / "Assets" / "TENDER.3D", write_model(tender_model));
    ModelSpec hut_model;
    hut_model.root.mesh = box_mesh("hull", 100.0f);
    write_file(dir / "Assets" / "HUT.3D", write_model(hut_model));
    // The tower: 1.2 km wide, 1.6 km tall and brick red, for the lake to
    // mirror it plainly to a player in the landing zone.
    ModelSpec tower_model;
    tower_model.root.mesh = block_mesh("tower", 600.0f, 800.0f, 600.0f);
    write_file(dir / "Assets" / "TOWER.3D", write_model(tower_model));
    write_file(dir / "tower.tga", tga_file(8, 8, solid_rgba(8, 8, 0x8C2A1EFF)));
    // Every shot in flight takes its class's model group.
    ModelSpec bolt_model;
    bolt_model.root.mesh = quad_strip_mesh("bolt", 2);
    TagSpec spark;  // the sprite of the shots that are not laser bolts: "spark.tga"
    spark.text = "/SINGLEFRAME-SPARK";
    bolt_model.root.tags.push_back(spark);
    write_file(dir / "Assets" / "BOLT.3D", write_model(bolt_model));
}

namespace {

// Earth's planet: its entry in the region round Earth leads down to its
// surface region, whose day lasts as long as the terrain's planet says.
ConnectEntry planet_entry(int16_t number, int16_t surface, uint32_t day) {
    ConnectEntry e;
    e.number = number;
    e.kind = 1;
    e.links = {surface};
    e.label = "Terra";
    e.radius = 6.0f;
    e.body_value = day;
    e.body_type = "ROCKY";
    // Terra's ringed globe seen from the region round Earth.
    e.inner_percent = kDemoRingInner;
    e.outer_percent = kDemoRingOuter;
    return e;
}

// The region round Earth, with its sky box.
ConnectRegion earth_region(uint32_t planet_day) {
    ConnectRegion r =
        demo_region("EARTHZ", "Earth", 30, {connect_jump(30, 1, "Sol gate"), planet_entry(31, 4, planet_day)});
    r.texts[0] = kDemoSkyName;
    r.texts[1] = kDemoSkyName;
    return r;
}

}  // namespace

void write_demo_regions(const std::filesystem::path& dir, const std::vector<std::string>& more_surfaces,
                        uint32_t planet_day) {
    std::vector<ConnectRegion> regions = {demo_region("NULSPACE", "Hyperspace", 0, {}),
                                          demo_region("SOL", "Sol", 10, {connect_jump(10, 2, "Vega gate")}),
                                          demo_region("VEGA", "Vega", 20, {connect_jump(20, 1, "Sol gate")}),
                                          earth_region(planet_day)};
    std::vector<std::string> surfaces = {kDemoPlanetRegion};
    surfaces.insert(surfaces.end(), more_surfaces.begin(), more_surfaces.end());
    for (size_t i = 0; i < surfaces.size(); ++i) {
        ConnectRegion surface = demo_region(surfaces[i], i == 0 ? "Terra" : surfaces[i],
                                            static_cast<int16_t>(40 + 10 * i), {});
        surface.surface = 1;
        surface.parent = 3;
        regions.push_back(surface);
    }
    write_file(dir / "connect.dat", connect_dat_bytes(regions));
    // Every region's object group, with the gate its entry stands for: the
    // restart loads them all; surface regions share the empty "NULL" group.
    const struct {
        const char* name;
        uint16_t gate;
        uint16_t planet;
    } groups[] = {{"NULSPACE", 0, 0}, {"SOL", 10, 0}, {"VEGA", 20, 0}, {"EARTHZ", 30, 31}, {"NULL", 0, 0}};
    for (const auto& g : groups) {
        GroupSpec group;
        if (g.gate) {
            GroupSpec piece;  // the gate's own embedded group
            piece.radius = 500.0f;
            GroupStatic inner;
            inner.flags = 0;
            piece.statics = {inner};
            GroupStatic gate;
            gate.id = g.gate;
            gate.origin[0] = 20000.0;
            group.statics = {gate};
            group.children = {GroupChild{"gate", {piece}}};
        }
        if (g.planet) {
            // The planet's body far off below the gate, with a group of its own.
            GroupSpec body;
            body.radius = 6000000.0f;
            GroupStatic inner;
            inner.flags = 0;
            body.statics = {inner};
            GroupStatic planet;
            planet.id = g.planet;
            planet.child_index = static_cast<uint32_t>(group.children.size());
            planet.origin[1] = 36000000.0;  // ahead of and below the carrier's start
            planet.origin[2] = -10000000.0;
            group.statics.push_back(planet);
            group.children.push_back(GroupChild{"terra", {body}});
        }
        write_file(dir / (std::string(g.name) + ".3DC"), group_file_bytes(group));
    }
}

void write_demo_planet_day(const std::filesystem::path& dir, uint32_t day) {
    write_demo_regions(dir, {}, day);
    terrain_files terrain = demo_terrain_files();
    for (std::string& line : terrain.defs)
        if (line.rfind("planetday ", 0) == 0) line = "planetday " + std::to_string(day);
    write_file(dir / "ptedefs.ini", crlf_lines(terrain.defs));
}

uint32_t terra_day_bringing(double share) {
    constexpr uint32_t kCareerStart = 18544140;  // 04/04/3035 21:00 in minutes from 01/01/3000
    uint32_t best = 0;
    double best_miss = 1;
    for (uint32_t day = 800; day <= 2000; ++day) {
        const double at = double((kCareerStart % day + day / 16) % day) / day;
        const double miss = std::min(std::abs(at - share), 1 - std::abs(at - share));
        if (miss < best_miss) best = day, best_miss = miss;
    }
    return best;
}

namespace {

// The script's switch on the craft's init trigger: it takes no damage.
void make_invincible(ScriptAsm& script) {
    const size_t block = script.block(0);
    const size_t init = script.trigger(37);
    script.u8(kSwitchInvincible).u8(1).i16(kScriptSelf);
    script.end_trigger(init);
    script.end_block(block);
}

// A scenario craft: its id, class (record and index), name and codes.
MissionCraft demo_craft(uint16_t id, uint32_t class_record, uint16_t class_index, std::string name, uint8_t race,
                        uint8_t caste) {
    MissionCraft c;
    c.own_id = id;
    c.class_record = class_record;
    c.class_index = class_index;
    c.strings[2] = std::move(name);
    c.race = race;
    c.caste = caste;
    return c;
}

// A wing of Blue raiders, started beside Earth's gate; invincible ones take
// no damage.
std::vector<MissionCraft> demo_wing(uint16_t first_id, const char* name, uint8_t race, uint8_t caste,
                                    int32_t distance_thousands, bool invincible = false,
                                    uint16_t size = kBlueWingSize) {
    std::vector<MissionCraft> wing;
    for (uint16_t i = 0; i < size; ++i) {
        MissionCraft c = demo_craft(static_cast<uint16_t>(first_id + i), 21 /* RAIDER */, 5,
                                    std::string(name) + " " + std::to_string(i + 1), race, caste);
        ScriptAsm script;
        script.start_beside(kEarthGate, distance_thousands, 0);
        if (invincible) make_invincible(script);
        c.script = script.bytes();
        wing.push_back(c);
    }
    return wing;
}

// A Blue raider that lies in wait just ahead of the player's craft and goes
// for the first Red wingman: placed once the player's craft is in the world.
// Not in the demo's own patrol (it goes for the player's craft first); a
// test whose carrier's fighter needs a raider within reach writes it.
MissionCraft demo_scout() {
    MissionCraft c = demo_craft(2210, 21 /* RAIDER */, 5, "Blue Scout", 1, 6);
    ScriptAsm script;
    script.start_beside(kDemoPlayerCraftId, 0, kDemoFirstWingmanId);
    c.script = script.bytes();
    return c;
}

// A Blue practice drone placed dead ahead of the player's craft, in the
// sights of its gun (a formation's twelve o'clock lies along the anchor's
// heading), where it stays: the player's craft closes in on it slowly; its
// shields take half of the gun's first hit, and what gets through wears the
// drone down to its end. A Gammulan raider's (the Blue raiders' caste, so
// they leave it alone): its kill scores for a military pilot however badly
// the hit leaves it (a craft calling for help counts as no enemy).
MissionCraft demo_drone() {
    MissionCraft c = demo_craft(kDemoDroneId, 27 /* DRONE */, 10, "Blue Drone", 10, 6);
    ScriptAsm script;
    script.start_formation(kDemoPlayerCraftId, kDroneDistance, 0);
    c.script = script.bytes();
    return c;
}

// A friendly unarmed tender off Earth's gate, by default as far out as Red's
// base but to its side, always at the same point. A new pilot's
// dock location names the base the pilot chose on the creation screen, which
// no station of the region is called: the launch then takes the region's
// first carrier-category craft, the tender. Both placements of the player's
// craft at the scenario's start (the restart's, then the relaunch's) put it
// at the same point beside it, so a start record anchored on the player's
// craft still stands where the craft flies from.
MissionCraft demo_tender(int32_t distance = kTenderDistance, int8_t clock = kTenderClock) {
    MissionCraft c = demo_craft(2212, kDemoTenderClassRecord, kDemoTenderClassIndex, "Red Tender", 0, kPatrolCaste);
    ScriptAsm script;
    script.start_formation(kEarthGate, distance, clock);
    c.script = script.bytes();
    return c;
}

// Red's navigation beacon, kDemoBeaconThousands km out from Earth's gate:
// the one object of the region far enough for a new pilot's hyperspace
// jump, and the first of the region's list, so the first "." targets it.
MissionCraft demo_beacon() {
    MissionCraft c = demo_craft(2213, kDemoBeaconClassRecord, kDemoBeaconClassIndex, "Nav Beacon", 0, kPatrolCaste);
    ScriptAsm script;
    script.start_beside(kEarthGate, kDemoBeaconThousands, 0);
    c.script = script.bytes();
    return c;
}

// Earth's station's dock, dead ahead of a new commander's carrier a little beyond
// where its launch speed runs out (the launch leaves it coasting from 500
// m/s to rest about 8 km on): the carrier at rest lies within its dock
// range, 10 km, and clear of its hull. Anchored on the carrier, it keeps that
// place when the launch after the restart moves the carrier.
MissionCraft demo_orbital_dock() {
    // Not named like the dock: the carrier's first launch looks for a station
    // of its dock location's name, and this one waits to be placed by it.
    MissionCraft c = demo_craft(2214, kDemoOrbitalDockClassRecord, 4, "Orbital Dock", 0, kPatrolCaste);
    ScriptAsm script;
    script.start_formation(kDemoPlayerCraftId, kOrbitalDockAhead, 0);
    c.script = script.bytes();
    return c;
}

// A Red fighter flying in formation beside the player's craft.
MissionCraft demo_wingman(int8_t clock) {
    MissionCraft c = demo_craft(static_cast<uint16_t>(clock == 3 ? kDemoFirstWingmanId : kDemoFirstWingmanId + 1),
                                2 /* FIGHTER */, 1, clock == 3 ? "Red Wing 1" : "Red Wing 2", 0, kPatrolCaste);
    ScriptAsm script;
    script.start_formation(kDemoPlayerCraftId, 300, clock);
    c.script = script.bytes();
    return c;
}

// A surveyor of Vega started by the start record; its init trigger sets its
// flag1 (the debug log shows "flag1 <id> SET") when it stands within reach
// of Vega's gate, where its start puts it.
MissionCraft demo_surveyor(uint16_t id, const char* name, const ScriptAsm& start, int16_t reach) {
    MissionCraft c = demo_craft(id, 26 /* SURVEYOR */, 9, name, 2, 0);
    ScriptAsm script = start;
    const size_t block = script.block(0);
    const size_t init = script.trigger(37);
    script.condition(24, kVegaGate, reach, 4);
    script.flag(1, true, static_cast<int16_t>(id));
    script.end_trigger(init);
    script.end_block(block);
    c.script = script.bytes();
    return c;
}

// Who flies beside the player's craft: the patrol's two Red wingmen (no Blue
// craft: one placed there goes for the player's craft, the nearest enemy, before
// the player can act); a new pilot's tender and practice drone; or, for a new
// commander, only Earth's station's dock far ahead; the commander's Blue
// raiders of the far battle cannot be destroyed (the one the carrier targets
// stays its target while the game is saved).
// A dedicated server has no craft of its own to start anything beside: its
// battle has nobody placed by the player's craft, joining pilots launch
// beside its tender, and Blue sends a raider or two round Earth every game
// minute that the region is not crowded.
enum class DemoStart { patrol, patrol_with_scout, patrol_with_sentries, new_pilot, new_commander, server };

// A Blue sentry ahead of the player's craft, shown once the delay has run
// (game time from the scenario's start), facing the craft; it cannot be
// destroyed, so the fight round it never ends.
MissionCraft demo_sentry(uint16_t id, int32_t distance_thousands, uint32_t delay_ms) {
    MissionCraft c = demo_craft(id, kDemoSentryClassRecord, kDemoSentryClassIndex,
                                "Blue Sentry " + std::to_string(id - kDemoFirstSentryId + 1), 1, 6);
    ScriptAsm script;
    script.start_beside(kDemoPlayerCraftId, distance_thousands, kDemoPlayerCraftId, delay_ms);
    make_invincible(script);
    c.script = script.bytes();
    return c;
}

// The sentries of the patrol with sentries: the first from the start, the
// others one after another, each new one picking its first target.
std::vector<MissionCraft> demo_sentries() {
    std::vector<MissionCraft> sentries;
    for (uint16_t i = 0; i < kDemoLateSentries + 1; ++i) {
        const uint32_t delay = i == 0 ? 0 : kDemoFirstLateSentryMs + (i - 1) * kDemoLateSentryIntervalMs;
        const auto id = static_cast<uint16_t>(kDemoFirstSentryId + i);
        sentries.push_back(demo_sentry(id, kDemoSentryDistanceThousands, delay));
    }
    return sentries;
}

// Blue's automatic wing round Earth: a raider or two of the Blue wing's race
// and caste, tried every game minute, made at every try.
MissionAg demo_blue_reinforcements() {
    MissionAg ag;
    ag.period = 1;
    ag.chance = 65535;
    ag.race_code = 1;
    ag.caste_code = 6;
    ag.class_position = 20;  // RAIDER, the class file's 21st entry
    return ag;
}

// Red's tower: a structure standing on the ground far beyond the lake, on
// the lander's line. The lake mirrors to players in the zone only what rises
// over the land beyond its far shore, as the tower's upper part does.
MissionCraft demo_red_tower() {
    MissionCraft tower = demo_craft(2312, 25 /* TOWER */, 8, "Red Tower", 0, kPatrolCaste);
    ScriptAsm script;
    script.start_planet(4, kDemoLandingText, kDemoLandingU, kDemoTowerV, 0, 0);
    script.u8(6);  // no navigation orders
    tower.script = script.bytes();
    return tower;
}

// The scenario's mission file and texts: one mission phase over Earth, the
// Red station beside Earth's gate and a wing of Blue raiders, at war with
// every patrol, a little way off: the station launches its fighters at them.
void write_mission(const std::filesystem::path& dir, const std::string& name, DemoStart start = DemoStart::patrol) {
    MissionSpec mission;
    MissionCraft base = demo_craft(2000, 20 /* STATION */, 4, "Red Base", 0, kPatrolCaste);
    ScriptAsm script;
    script.start_beside(kEarthGate, kStationDistanceThousands, 0);
    base.script = script.bytes();
    // A new pilot's beacon first: the first craft "." steps to.
    std::vector<MissionCraft> craft;
    if (start == DemoStart::new_pilot) craft.push_back(demo_beacon());
    craft.push_back(base);
    // On a server the tender takes the last raider's place: where the joining
    // pilots launch, without a craft more to keep Blue's automatic wings away.
    const bool server = start == DemoStart::server;
    // The sentries' patrol is theirs alone: no other Blue craft, nobody
    // beside the player's craft, so they are its nearest enemies.
    const bool sentries = start == DemoStart::patrol_with_sentries;
    if (!sentries)
        for (const MissionCraft& c : demo_wing(2200, "Blue", 1, 6, kBlueDistanceThousands,
                                               start == DemoStart::new_commander,
                                               static_cast<uint16_t>(kBlueWingSize - (server ? 1 : 0))))
            craft.push_back(c);
    if (server) craft.push_back(demo_tender(kServerTenderDistance, kServerTenderClock));
    // After Red's base, which stays the station the carrier launches beside.
    if (start == DemoStart::new_commander) craft.push_back(demo_orbital_dock());
    if (start == DemoStart::new_pilot) {
        // The new pilot practises alone: no wingmen to take the drone first;
        // the tender gives the pilot a place to launch from.
        craft.push_back(demo_tender());
        craft.push_back(demo_drone());
    } else if (start == DemoStart::patrol || start == DemoStart::patrol_with_scout) {
        for (int8_t clock : {3, 9}) craft.push_back(demo_wingman(clock));
        // After the wingmen: it faces the first where it stands.
        if (start == DemoStart::patrol_with_scout) craft.push_back(demo_scout());
    } else if (sentries) {
        for (const MissionCraft& c : demo_sentries()) craft.push_back(c);
    }
    mission.craft[3] = craft;
    if (start == DemoStart::server) mission.ag = {{int16_t{3}, {demo_blue_reinforcements()}}};
    ScriptAsm orbit, formation;
    orbit.start_orbit(kVegaGate, 3000, 200, 0, 0);
    formation.start_formation(kVegaGate, 2000, 4);
    mission.craft[2] = {demo_surveyor(2300, "Surveyor Orbit", orbit, 4000),
                        demo_surveyor(2301, "Surveyor Formation", formation, 2500)};
    // A Red fighter on Terra's surface, in its landing zone.
    MissionCraft lander = demo_red_lander();
    ScriptAsm landing;
    start_on_terras_landing(landing);
    landing.u8(6);  // no navigation orders
    lander.script = landing.bytes();
    mission.craft[4] = {lander};
    // A new pilot on Terra sees Red's tower mirrored in the lake. Not in the
    // other scenarios: a craft there that takes off with Ctrl+E is taken to
    // COMMLINK with the tower in the region (not looked into).
    if (start == DemoStart::new_pilot) mission.craft[4].push_back(demo_red_tower());
    write_earth_mission(dir, name, std::move(mission), {"", "Patrol the space round Earth.", "LANDING"});
}

}  // namespace

MissionCraft demo_red_lander() {
    return demo_craft(2310, 2 /* FIGHTER */, 1, "Red Lander", 0, kPatrolCaste);
}

void start_on_terras_landing(ScriptAsm& script) {
    script.start_planet(4, kDemoLandingText, kDemoLandingU, kDemoLandingV, 0, 0);
}

void write_earth_mission(const std::filesystem::path& dir, const std::string& name, MissionSpec mission,
                         const std::vector<std::string>& texts) {
    // A slot for each region of the demo's, and for any surface a test adds.
    mission.region_slots = std::max(5, mission.craft.empty() ? 0 : mission.craft.rbegin()->first + 1);
    MissionPhase patrol;
    patrol.id = 1;
    patrol.region = 3;
    patrol.duration = {5, 30, 30};
    patrol.texts = {1};
    mission.phases = {patrol};
    write_file(dir / (name + ".MIS"), mission_file_bytes(mission));
    write_file(dir / (name + ".DAT"), mission_text_bytes(texts));
}

void write_server_setup(const std::filesystem::path& dir, int port, std::optional<uint32_t> random_seed,
                        int spawn_seconds) {
    IniWriter setup;
    setup
        .section("server")
        .key("server_name", "Demo Server")
        .key("server_port", std::to_string(port))
        .key("server_client_limit", "32")
        .key("server_welcome_message", "Welcome to the demo server")
        .key("server_dedicated", "1")
        .key("server_type", "0")
        .key("server_bandwidth_limit", "0")
        .key("server_maxconnection", "0")
        .section("game")
        .key("spawn_time", std::to_string(spawn_seconds))
        .key("start_delay", "20")
        .key("allow_ag", "1")
        .key("game_type", "DM");
    if (random_seed) setup.key("random_seed", std::to_string(*random_seed));
    setup.section("game.scenarios").key("scenario0000", kDemoScenario).write(dir / "game_setupmp.ini");
    // The scenario's description as the mission console lists it.
    write_file(dir / (std::string(kDemoScenario) + ".DES"),
               "[scenario]\r\nDemo deathmatch\r\n[description]\r\nFree flight around Earth.\r\n");
    write_mission(dir, kDemoScenario, DemoStart::server);
}

namespace {

// The demo career's carrier: the asset class named as the career's
// "AssetModel" ("CARRIER"; its craft the world's capital ship class), of the
// type "CARRIER" that a new commander's career offers, fitted with
// power channels (the cloak among them: it holds only while its channel has
// at least 10), officers, four pilots (fighters 1 and 2 manned), flight
// and system engineers, and bays of the demo fighter; its loadout arms the
// first fighter. A new career stocks ten of every item type, each one unit
// of volume, half of the types in the weapon bay: the bay holds them with
// room to spare, as the cargo bays do theirs.
std::string demo_carrier_assets() {
    std::string assets = assets_class_block(
        "carrier", "CARRIER", kDemoCarrierWorldClass, "CARRIER",
        {"CARGOBAY {2, 5000}", "WEAPONBAY {1, 5000}", "FUEL {reactor, 100, 50}", "POWER {solar reactor, 100, 20}",
         "POWER {main life support, 30, 10}", "POWER {engine, 50, 10}", "POWER {weapon systems, 40, 10}",
         "POWER {shield control, 40, 10}", "POWER {launch control, 20, 5}", "POWER {cloaking system, 20, 10}",
         "CREW {Officer, 8, 0, CE, FO, CMO, NO, CO, MO, RE, TO}", "CREW {Pilot, 4, 0, Scorpion, Nightwing, Hellraiser, Roamer}",
         "CREW {Syseng, 10, 0}", "CREW {Flteng, 10, 0}", "CREW {Medic, 4, 0}",
         "LOADOUT {260, 260, 261, 261, 9999, 9999, 9999, 9999, 9999, 9999}",
         "CRAFTS {fighter, terran, Fighter, 0, 4}", "CRAFTS {shuttle, terran, Mule, 0, 2}",
         "CRAFTS {gv, terran, Rover, 0, 1}"});
    // Its fighters are the demo fighter in the world.
    return assets + assets_class_block("fighter", "terran", kDemoCarrierFighterClass, "Fighter", {});
}

// The elite force pilot's common craft class, which the single-player
// program's first choices pick (the second class, its third type): three
// types of the demo's fighters, the third the new pilots' own craft, so a
// new pilot made with those choices flies as the multiplayer program's does.
std::string demo_heavy_fighter_assets() {
    const std::vector<std::string> lines = {"LOADOUT {25, 25, 30, 261, 261, 9999, 9999, 9999, 9999, 9999}",
                                            "FUEL {reactor, 5, 0}", "IEXCLUDE {3}"};
    std::string assets;
    for (const char* type : {"RAIDER", kDemoCarrierFighterClass, "ZIDOZEDUR"})
        assets += assets_class_block("FIGHTER", "HEAVY FIGHTER", type, "zidozedur.3d", lines);
    return assets;
}

// The ground vehicle's craft type: an asset class of the kind "ATV", whose
// craft is the world class of the rover. The single-player program's
// elite force pilot lists it.
std::string demo_ground_vehicle_assets() {
    return assets_class_block("ATV", "ATV", kDemoRoverClass, kDemoRoverClass,
                              {"LOADOUT {9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999}",
                               "FUEL {reactor, 5, 0}"});
}

// The table set's careers, with the ground vehicle among the elite force
// pilot's types, after its fighters.
std::vector<entity_caste_spec> demo_castes() {
    std::vector<entity_caste_spec> castes = table_set_castes();
    for (entity_caste_spec& caste : castes) {
        for (entity_career_spec& career : caste.careers)
            if (career.name == "ELITE FORCE PILOT") career.common_types.push_back("ATV");
    }
    return castes;
}

}  // namespace

void write_patrol_with_scout(const std::filesystem::path& dir) {
    write_mission(dir, kDemoPatrolScenario, DemoStart::patrol_with_scout);
}

void write_patrol_with_sentries(const std::filesystem::path& dir) {
    write_mission(dir, kDemoPatrolScenario, DemoStart::patrol_with_sentries);
}

void write_demo_data(const std::filesystem::path& dir) {
    LanguageWriter language;
    language.entry("HELLO", "Hello")
        .entry("PLEASE_WAIT", "Please wait")
        .entry("RELOAD_RESOURCES", "Reloading resources")
        // The call sign of a carrier (and its first fighter) whose career named no ship.
        .entry("RESTART_SHIPNAME", "Carrier");
    add_demo_page_texts(language);
    add_demo_zone_texts(language);
    add_demo_menu_texts(language);
    add_demo_game_texts(language);
    add_demo_cockpit_texts(add_demo_hud_texts(add_demo_front_end_texts(language))).write(dir / "LANGUAGE.LNG");
    write_demo_front_end_pictures(dir);
    write_demo_hud_pictures(dir);
    write_demo_classes(dir);
    write_demo_regions(dir);
    write_demo_cockpit(dir);
    write_demo_documents(dir);
    // Terra's terrain: the planet with its landing zone and base scene.
    terrain_files terrain = demo_terrain_files();
    terrain.raw.merge(basic_terrain_textures());
    write_terrain_files(dir, terrain);
    write_demo_sky_pictures(dir);
    write_table_set(dir);
    write_demo_officer_reports(dir);
    // Earth's station stands in the region round Earth, where a new elite
    // force pilot of the military starts and flies the same patrol. Every
    // base names a region of the tree's region file, and the chart's place
    // of the same name (record i of the bases is place i of the chart). The
    // planet's base names the zone its pilots start in.
    std::string bases = "; bases\n";
    bases += lbasesmp_head_line({"EARTHZ", "EARTH STATION", "TERRAN", "EARTHCOM", "ORBITAL", "", ""});
    // The shipyard beside it (the new commander's dock), second in the
    // region's list of bases: a pilot starts at Earth's station unless the
    // creation page's base is changed.
    bases += lbasesmp_head_line({kDemoPlanetRegion, kDemoPlanetBase, "TERRAN", "MILITARY", "LANDING", "", ""});
    write_table(dir, "lbasesmp.ini", bases);
    write_demo_star_chart(dir);
    write_table(dir, "assets.ini",
                table_set_assets_text() + demo_carrier_assets() + demo_heavy_fighter_assets() +
                    demo_ground_vehicle_assets());
    write_table(dir, "entity.ini", entity_ini_text(demo_castes()));
    // A new pilot's first mission: a drone to practise the gun on, in place
    // of the wingmen beside the player's craft.
    write_mission(dir, kDemoPatrolScenario);
    write_mission(dir, kDemoNewPilotScenario, DemoStart::new_pilot);
    write_mission(dir, kDemoNewRoamPilotScenario, DemoStart::new_pilot);
    write_mission(dir, kDemoNewCommanderScenario, DemoStart::new_commander);
    // The single-player program's mission console lists the campaign by its description.
    write_file(dir / (std::string(kDemoNewCommanderScenario) + ".DES"),
               "[scenario]\r\nEarth patrol\r\n[description]\r\nTake the carrier out round Earth.\r\n");
    // A new pilot's mission console (Alt+M in flight) describes the scenario
    // the pilot flies; the campaign's also stands in the campaign list.
    for (const char* pilot_scenario : {kDemoNewPilotScenario, kDemoNewRoamPilotScenario})
        write_file(dir / (std::string(pilot_scenario) + ".DES"),
                   "[scenario]\r\nPilot's patrol\r\n[description]\r\nFly the space round Earth and practise "
                   "the gun on the drone.\r\n");
    write_server_setup(dir, kDemoServerPort);
    write_demo_effects(dir);
    write_demo_particles(dir);
    write_demo_scenery(dir);
}

}  // namespace test_support
