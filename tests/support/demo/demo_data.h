// The demo data tree: a small, complete set of data files made with the
// fixture writers, so the programs start on a machine without a player's data.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

struct MissionSpec;
struct MissionCraft;
class ScriptAsm;

inline constexpr int kDemoServerPort = 2302;
// The dedicated server's scenario (a battle round Earth, nobody started
// beside a player's craft) and the single-player patrol round Earth with
// wingmen beside the player's craft, which the demo careers fly.
inline constexpr const char* kDemoScenario = "MP0001";
inline constexpr const char* kDemoPatrolScenario = "PATROL";
// The world class of the demo carrier: the capital ship its bridge commands.
inline constexpr const char* kDemoCarrierWorldClass = "BATTLECRUISER";
// The campaign scenario of a new elite force pilot: the same patrol.
inline constexpr const char* kDemoNewPilotScenario = "efp_C0000";
// The roaming scenario of a new elite force pilot made from PILOTS (the
// start screen's other choices make roaming pilots): the same patrol.
inline constexpr const char* kDemoNewRoamPilotScenario = "efp_R0000";
// A new commander's campaign scenario (the single-player program offers
// the career, with the demo carrier): the same patrol.
inline constexpr const char* kDemoNewCommanderScenario = "cmdr_C0000";
// The caste whose craft are sent on patrol when they come without orders.
inline constexpr uint8_t kPatrolCaste = 16;
// Earth's planet surface: the terrain's planet "TERRA" (the basic terrain
// set), whose zone "Landing" (mission text 2) holds a scripted Red fighter
// at (u, v) into the zone: offsets from the zone's corner, u along y and v
// against x. Players land in the zone's middle (102400 into it either way),
// facing -x, on a low shelf whose brow stands just ahead of them; beyond it
// a lake fills the ring out to 4800 units round the middle, and the fighter
// stands on its far shore ahead of them.
inline constexpr const char* kDemoPlanetRegion = "TERRA";
inline constexpr uint32_t kDemoPlanetDay = 1000;
inline constexpr int16_t kDemoLandingText = 2;
inline constexpr float kDemoLandingU = 102400.0f;
inline constexpr float kDemoLandingV = 108000.0f;
// Red's tower stands 25 km ahead of the players on the same line, far
// beyond the lake, at (kDemoLandingU, kDemoTowerV) into the zone.
inline constexpr float kDemoTowerV = 127400.0f;
// That scripted Red fighter, "Red Lander" (id 2310, the patrol caste), for a
// test's own scenario; the caller writes its script, which begins with
// start_on_terras_landing.
MissionCraft demo_red_lander();
// A script's start: standing on Terra's ground at the lander's place.
void start_on_terras_landing(ScriptAsm& script);
// The Blue practice drone of a new pilot's first mission (the scenario
// kDemoNewPilotScenario), placed dead ahead of the player's craft in Earth's
// region, in the sights of its gun, where it stays: one bolt ends it.
inline constexpr int16_t kDemoDroneId = 2211;

// The friendly tender (category 24: unarmed, never moving) that multiplayer
// players launch beside: its class record and its class index.
inline constexpr uint32_t kDemoTenderClassRecord = 28;
inline constexpr uint16_t kDemoTenderClassIndex = 11;

// Earth's station in a new commander's scenario: a Red station under the
// dock name of the chart's "EARTH STATION", dead ahead of the carrier just
// beyond where its launch leaves it at rest, so the carrier can dock there.
// Its class record.
inline constexpr uint32_t kDemoOrbitalDockClassRecord = 33;

// Red's navigation beacon of a new pilot's scenarios, far out from Earth's
// gate (km): the hop of the hyperspace jump a new pilot can make from the
// start (a jump needs one beyond 150 km). Its class record and class index.
inline constexpr int32_t kDemoBeaconThousands = 400;
inline constexpr uint32_t kDemoBeaconClassRecord = 29;
inline constexpr uint16_t kDemoBeaconClassIndex = 12;
// The record of the new pilots' craft, the fighter with a jump drive, and the
// world class of the carrier's fighters, the fighter without one.
inline constexpr uint16_t kDemoPathfinderIndex = 13;
inline constexpr const char* kDemoCarrierFighterClass = "INTERCEPTOR";
// The elite force pilot's body on foot (the model file of the career, a
// person category) and the ground vehicle of the "ATV" craft type: their
// records, and the vehicle's world class, which the type's asset class names.
inline constexpr const char* kDemoPilotModel = "PILOT_EFP.3D";
inline constexpr int16_t kDemoPersonCategory = 5;
inline constexpr uint16_t kDemoPilotIndex = 14;
inline constexpr int16_t kDemoGroundVehicleCategory = 18;
inline constexpr uint16_t kDemoRoverIndex = 15;
inline constexpr const char* kDemoRoverClass = "ROVER";
// The rover's class flags (mobile, reported in multiplayer) and top speed
// (m/s); a test's own rover may be amphibious (it floats and drives on in
// water) or faster.
struct DemoRoverClass {
    uint32_t flags = 0x01 | 0x20;
    int32_t top_speed = 30;
};
inline constexpr uint32_t kDemoAmphibiousFlag = 0x80000;
inline constexpr float kDemoRoverHalfSize = 3.0f;  // a box 6 m on each side

void write_demo_data(const std::filesystem::path& dir);
// Blue's sentries: orbital defence platforms (class category 15, among the
// categories 12-15 the scope flashes) of a radar-masked class (class flag
// 0x200), which the scope shows by that flag's rules. Their class record and
// index.
inline constexpr int16_t kDemoSentryCategory = 15;
inline constexpr uint32_t kDemoRadarMaskedFlag = 0x200;
inline constexpr uint32_t kDemoSentryClassRecord = 35;
inline constexpr uint16_t kDemoSentryClassIndex = 17;
// The new pilots' missile: the class whose model file the seeker item (261) names.
inline constexpr uint16_t kDemoSeekerClassIndex = 18;
inline constexpr const char* kDemoSeekerModel = "ATA_SEEKER.3D";
// Rewrites the patrol scenario as a watch on Blue's sentries: no wingmen and
// no Blue wing, but a sentry ahead of the player's craft that fires harmless
// tracers at it from the start, and more beside it, one every 20 s of game
// time from 40 s on, each picking its first target as it comes. None of
// them can be destroyed.
void write_patrol_with_sentries(const std::filesystem::path& dir);
// Rewrites the patrol scenario with a Blue scout beside the player's craft,
// which goes for the first Red wingman (and for the player's craft when that
// is nearer): for a test whose fighter needs a raider within reach.
void write_patrol_with_scout(const std::filesystem::path& dir);
// A bolt of the demo fighter's gun strikes for a fifth of its damage and one
// more (201). Blue's raiders and the practice drone have shields that take
// half of the first bolt, with the shield's bubble, and leave the craft in
// its shields-down lightning; what gets through wears it down as before, a
// kill taking about half a bolt more. The fighters a player flies have none: a
// player craft's shields follow its charge, which starts empty, and a craft
// with its shields down crackles with lightning round the player's own view.
inline constexpr int32_t kDemoFighterShields = 0;
inline constexpr int32_t kDemoBoltDamage = 1000;
inline constexpr int32_t kDemoRaiderShields = 100;
inline constexpr int32_t kDemoDroneShields = kDemoRaiderShields;
// The demo's class files (the part of write_demo_data that defines the
// objects and their models) with the fighter's shields and its bolt's damage
// given: a test that wants each hit to wear a fighter down a little rewrites
// its own tree's classes with other shields and a lighter bolt, the practice
// drone's shields too. With beam_ms above 0 the gun, on the craft's left,
// fires a beam held that long instead of bolts. The rover's class is the one
// given.
void write_demo_classes(const std::filesystem::path& dir, int32_t fighter_shields = kDemoFighterShields,
                        int32_t bolt_damage = kDemoBoltDamage, int32_t drone_shields = kDemoDroneShields,
                        int32_t beam_ms = 0, const DemoRoverClass& rover_class = {});
// The dedicated server's "game_setupmp.ini" (no passwords) hosting on the
// port, with the session's random seed when one is given, a shot-down
// player's respawn countdown of that many seconds, and the description,
// mission file and texts of the scenario it names.
void write_server_setup(const std::filesystem::path& dir, int port, std::optional<uint32_t> random_seed = {},
                        int spawn_seconds = 20);
// The demo's region file with more surface regions after Terra's, each
// under Earth and named as the terrain's planet it stands for, for a test
// whose scenario needs a second planet.
void write_demo_regions(const std::filesystem::path& dir, const std::vector<std::string>& more_surfaces = {},
                        uint32_t planet_day = kDemoPlanetDay);
// Terra's day made that many minutes long in a written demo tree, alike in
// the region file and the terrain's planet: for a test whose player arrives
// at the hour that day length gives the career's first minute.
void write_demo_planet_day(const std::filesystem::path& dir, uint32_t day);
// The length of Terra's day (800-2000 minutes) that brings a new career's
// first minute, 04/04/3035 21:00, nearest that share of the day (0
// midnight, 0.5 noon) over the landing zone, whose local time runs a
// sixteenth of the day ahead of the planet's clock (the zone's middle lies
// a sixteenth of the planet east of its middle).
uint32_t terra_day_bringing(double share);
// A scenario of one phase round Earth (region slot 3) named `name` in dir:
// the mission's craft and its texts (text 1 the phase's description).
void write_earth_mission(const std::filesystem::path& dir, const std::string& name, MissionSpec mission,
                         const std::vector<std::string>& texts);

}  // namespace test_support
