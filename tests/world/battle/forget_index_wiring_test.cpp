// Forgetting an object, and handing a dead leader's wing over, ask the index
// of references instead of walking every object. A console server on the
// demo tree (the programs' wiring, its debug log open) runs one battle twice:
// wings of the demo fighter at war in a small cube, with their own tactics,
// guns, kills and purges; once forgetting and handing over by the walk, once
// by the index. After every step each reference of every object and shot
// names the same objects in both runs, and the index holds every reference
// the world keeps. A reference written past the index is caught by both
// checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ai/ai.h"
#include "mission/tacops/tacops_state.h"
#include "shell/config/customized_config.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/startup.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/scratch_dir.h"
#include "world/dynamic.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/session/spawning.h"
#include "world/vec_math.h"

namespace {

constexpr float kCube = 6000.0f;
constexpr int kWings = 40;
constexpr int kSteps = 300;
constexpr int16_t kFighter = 1;  // the demo tree's fighter and its Blue twin
constexpr int16_t kRaider = 5;

// Every reference of the loaded regions' objects and shots, each named by the
// place of what it names in the lists (-1: an object in no loaded list).
std::vector<int64_t> references_by_place() {
    std::map<const void*, int64_t> place;
    int64_t n = 0;
    for (region* r = loaded_regions; r; r = r->next_loaded)
        for (dynamic* d = r->objects; d; d = d->next_dynamic()) place[d] = n++;
    auto id = [&](const void* p) -> int64_t {
        if (!p) return -2;
        const auto found = place.find(p);
        return found == place.end() ? -1 : found->second;
    };
    std::vector<int64_t> out;
    std::vector<dynamic*> named;
    for (region* r = loaded_regions; r; r = r->next_loaded) {
        for (dynamic* d = r->objects; d; d = d->next_dynamic()) {
            held_targets(d, named);
            out.push_back(-3);  // one object's references follow
            for (dynamic* p : named) out.push_back(id(p));
        }
        for (object_head* s = r->projectiles; s; s = s->next) {
            out.push_back(-4);
            out.push_back(id(static_cast<projectile*>(s)->launcher));
        }
    }
    return out;
}

// The first reference of a listed object or shot that the index lacks ("" if none).
std::string unindexed_reference() {
    std::vector<dynamic*> named;
    auto check = [](const projectile* holder, const std::vector<dynamic*>& refs) -> std::string {
        std::map<const void*, int> kept;
        for (dynamic* p : refs) ++kept[p];
        for (const auto& [p, count] : kept)
            if (refer_count(holder, p) < count) {
                char text[96];
                std::snprintf(text, sizeof text, "holder %p keeps %d to %p, the index %d", static_cast<const void*>(holder),
                              count, p, refer_count(holder, p));
                return text;
            }
        return "";
    };
    for (region* r = loaded_regions; r; r = r->next_loaded) {
        for (dynamic* d = r->objects; d; d = d->next_dynamic()) {
            held_targets(d, named);
            if (std::string gap = check(d, named); !gap.empty()) return gap;
        }
        for (object_head* s = r->projectiles; s; s = s->next) {
            projectile* shot = static_cast<projectile*>(s);
            named.clear();
            for (dynamic* p : std::initializer_list<dynamic*>{shot->launcher.get(), shot->source.get()})
                if (p) named.push_back(p);
            if (std::string gap = check(shot, named); !gap.empty()) return gap;
        }
    }
    return "";
}

class ForgetIndex : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new test_support::ScratchDir;
        test_support::write_demo_data(dir_->path());
        server_mode = true;
        console_device = true;
        local_player = false;
        std::snprintf(scenario_name, sizeof scenario_name, "%s", test_support::kDemoScenario);
        g_config.BuildDefaults("game_configMP.ini");
        wiring_ = new test_support::installed_wiring;
        init();
        debug_log_open();
    }
    static void TearDownTestSuite() {
        shell_seams.world_reset();
        game_shutdown();
        game_shutdown_reset_for_tests();
        window_cleanup();
        forget_by_walking = false;
        wing_lead_by_walking = false;
        delete wiring_;
        delete dir_;
    }

    // A fresh world with the battle in Earth.
    static void battle(bool walking) {
        forget_by_walking = walking;
        wing_lead_by_walking = walking;
        shell_seams.restart();
        game::srand(11);
        tacops_region = region_by_name("EARTHZ");
        auto spread = [] { return rand_float(kCube) - kCube / 2; };
        for (int w = 0; w < kWings; ++w) {
            const bool red = w % 2 == 0;
            const vec3d at(spread(), spread(), spread());
            region_spawn_wing(tacops_region, red ? 0 : 1, red ? test_support::kPatrolCaste : 6, 4, at, vec3d(0, 0, 0),
                              red ? kFighter : kRaider, nullptr, nullptr, true, false);
        }
    }
    static int craft_left() {
        int n = 0;
        for (dynamic* d = tacops_region->objects; d; d = d->next_dynamic()) n += d->class_index == kFighter || d->class_index == kRaider;
        return n;
    }

    static test_support::ScratchDir* dir_;
    static test_support::installed_wiring* wiring_;
};
test_support::ScratchDir* ForgetIndex::dir_ = nullptr;
test_support::installed_wiring* ForgetIndex::wiring_ = nullptr;

TEST_F(ForgetIndex, TheIndexForgetsWhatTheWalkForgetsStepByStepThroughABattle) {
    // Two runs that forget by walking agree for as long as the restarted
    // world repeats itself (some state outlives a restart); the run that
    // forgets by the index must agree with them for at least as long.
    std::vector<std::vector<int64_t>> walked[2];
    int walked_left = 0;
    for (auto& run : walked) {
        battle(true);
        for (int k = 0; k < kSteps; ++k) {
            world_step();
            run.push_back(references_by_place());
        }
        walked_left = craft_left();
    }
    ASSERT_LT(walked_left, kWings * 4) << "the battle takes craft";
    size_t repeated = 0;
    while (repeated < walked[0].size() && walked[0][repeated] == walked[1][repeated]) ++repeated;
    ASSERT_GE(repeated, 40u) << "the restarted world repeats itself long enough to compare";

    battle(false);
    for (size_t k = 0; k < static_cast<size_t>(kSteps); ++k) {
        world_step();
        ASSERT_EQ(unindexed_reference(), "") << "step " << k;
        if (k < repeated) {
            ASSERT_EQ(references_by_place(), walked[0][k]) << "step " << k;
        }
    }
}

// A leader written past the index: the index check finds it at once, and
// once the leader goes the walk forgets it where the index cannot.
TEST_F(ForgetIndex, AReferenceWrittenPastTheIndexIsCaught) {
    std::vector<int64_t> walked;
    for (bool walking : {true, false}) {
        battle(walking);
        for (int k = 0; k < 20; ++k) world_step();
        dynamic* a = nullptr;
        dynamic* b = nullptr;
        for (dynamic* d = tacops_region->objects; d; d = d->next_dynamic()) {
            if (d->class_index == kFighter && !a && !d->defended) a = d;
            if (d->class_index == kRaider && d->status == kStatusActive) b = d;
        }
        ASSERT_TRUE(a && b);
        held_ref_backdoor::raw(a->defended) = b;
        if (!walking) {
            EXPECT_NE(unindexed_reference(), "");
        }
        b->lifetime = -1;
        region_purge(tacops_region, 0);
        if (walking) {
            EXPECT_EQ(a->defended, nullptr);
            walked = references_by_place();
        } else {
            EXPECT_NE(references_by_place(), walked) << "the index cannot forget what it never saw";
            held_ref_backdoor::raw(a->defended) = nullptr;
        }
    }
}

}  // namespace
