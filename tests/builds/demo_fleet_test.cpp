// A Red patrol wing over Earth, run headless for several game minutes through
// a console server's own wiring and world step: it patrols, meets the Blue
// wing at the gate, fights it out, and the survivors turn for their base.
// Each battle runs in a fresh process of this test program (the world keeps
// state between restarts that a second battle in one process would inherit);
// the same seed must give the same battle, event for event.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "motion/seams.h"
#include "shell/config/customized_config.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/startup.h"
#include "tests/support/demo_data.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/regions/region_pass.h"
#include "world/seams.h"
#include "world/session/spawning.h"

namespace {

constexpr int16_t kFighterRecord = 1;
constexpr uint32_t kSeed = 5;
constexpr int kMinutes = 6;
constexpr const char* kOutcomeFile = "fleet_events.txt";

// The mission's name of a craft; the patrol wing's fighters and the patrol
// points have none.
std::string name_of(const dynamic* d) {
    if (!d) return "-";
    if (const uint8_t* name = d->mission_buffers[2]) return reinterpret_cast<const char*>(name);
    return d->class_record && d->class_record->category == 22 ? "Red patrol" : "patrol point";
}

// What a craft is doing, as far as the battle's story goes.
std::string state_of(const dynamic* d) {
    std::ostringstream s;
    s << (d->status == kStatusActive ? "active" : "exploding");
    if (d->hull <= 0) s << " hull 0";
    s << " order " << d->ai_order_name() << " target " << name_of(d->target) << " home " << name_of(d->home());
    return s.str();
}

// A connected player's craft keeps Earth live on the server.
void earth_is_watched() {
    if (region* earth = region_by_name("EARTHZ")) earth->flags |= kRegionLive;
}

dynamic* red_base(region* earth) {
    for (dynamic* d = earth->objects; d; d = d->next_dynamic())
        if ((d->flags & kDynFull) && d->class_record && d->class_record->category == 26) return d;
    return nullptr;
}

// Every change of a fighter's state, and its leaving the region, as lines of
// "t=<seconds> <craft>: <state>".
std::string run_battle() {
    // The restart seeds the generator for every session alike; the battle's
    // draws start from the test's seed.
    shell_seams.restart();
    game::srand(kSeed);
    seam_mp_player_region_marks = earth_is_watched;
    region* earth = region_by_name("EARTHZ");
    dynamic* base = earth ? red_base(earth) : nullptr;
    if (!base) return "no Earth or no base\n";
    // The wing comes out of the base without orders: its caste sends it on patrol.
    const vec3d out = vec3d_add(base->position, vec3d(0, 20000, 0));
    region_spawn_wing(earth, 0, test_support::kPatrolCaste, 2, out, vec3d_add(out, vec3d(0, 1, 0)), kFighterRecord,
                      nullptr, nullptr, true, false);

    std::map<const dynamic*, std::string> names, last;
    std::ostringstream events;
    const int steps = kMinutes * 60000 / step_ms;
    for (int i = 0; i <= steps; ++i) {
        const double t = i * step_ms / 1000.0;
        std::map<const dynamic*, bool> seen;
        for (dynamic* d = earth->objects; d; d = d->next_dynamic()) {
            if (!(d->flags & kDynFull) || !d->class_record || d->class_record->category != 22) continue;
            if (!names.count(d)) names[d] = name_of(d) + " #" + std::to_string(names.size() + 1);
            seen[d] = true;
            const std::string now = state_of(d);
            if (last[d] != now) events << "t=" << t << " " << names[d] << ": " << now << "\n";
            last[d] = now;
        }
        for (auto& [d, state] : last)
            if (!seen.count(d) && state != "gone") {
                events << "t=" << t << " " << names[d] << ": gone\n";
                state = "gone";
            }
        if (i < steps) world_step();
    }
    return events.str();
}

// One battle on a console server, its events written to the working directory.
// Run only as the child of the test below.
TEST(DemoFleet, DISABLED_OneBattle) {
    const std::filesystem::path outcome = std::filesystem::current_path() / kOutcomeFile;
    test_support::ScratchDir dir;
    test_support::write_demo_data(dir.path(), true);
    server_mode = true;
    console_device = true;
    local_player = false;
    std::snprintf(scenario_name, sizeof scenario_name, "%s", test_support::kDemoScenario);
    g_config.BuildDefaults("game_configMP.ini");
    test_support::installed_wiring wiring;
    init();
    const std::string events = run_battle();
    std::ofstream(outcome) << events;

    shell_seams.world_reset();
    game_shutdown();
    game_shutdown_reset_for_tests();
    window_cleanup();
}

std::string battle_in_child(const test_support::ScratchDir& dir) {
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "";
    const int code = test_support::run_program(
        self, {"--gtest_also_run_disabled_tests", "--gtest_filter=DemoFleet.DISABLED_OneBattle"}, dir.path());
    if (code != 0) return "child exit " + std::to_string(code);
    std::ifstream in(dir.path() / kOutcomeFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> lines_of(const std::string& events, const std::string& craft) {
    std::vector<std::string> out;
    std::istringstream in(events);
    for (std::string line; std::getline(in, line);)
        if (line.find(" " + craft + ":") != std::string::npos || (craft.empty() && !line.empty())) out.push_back(line);
    return out;
}

bool any_line(const std::string& events, const std::string& text) {
    for (const std::string& line : lines_of(events, ""))
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// A craft of the patrol that was sent home and left the region without
// exploding: it docked at its base.
bool docked_at_base(const std::string& events) {
    for (int n = 1; n <= 4; ++n) {
        const std::vector<std::string> craft = lines_of(events, "Red patrol #" + std::to_string(n));
        if (craft.size() < 2 || craft.back().find(": gone") == std::string::npos) continue;
        const std::string& before = craft[craft.size() - 2];
        if (before.find("active order RTB target Red Base home Red Base") != std::string::npos) return true;
    }
    return false;
}

TEST(DemoFleet, APatrolWingEngagesDestroysAndGoesHomeTheSameWayForTheSameSeed) {
    test_support::ScratchDir first_dir, second_dir;
    const std::string first = battle_in_child(first_dir);
    const std::string second = battle_in_child(second_dir);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);

    // Out on patrol, then at the Blue wing, a kill, and a survivor home.
    EXPECT_TRUE(any_line(first, "Red patrol #3: active order PATROL target patrol point")) << first;
    EXPECT_TRUE(any_line(first, "Red patrol #3: active order PATROL target Blue")) << first;
    EXPECT_TRUE(any_line(first, "Blue 1 #1: exploding") || any_line(first, "Blue 2 #2: exploding")) << first;
    EXPECT_TRUE(docked_at_base(first)) << first;
}

}  // namespace
