// Three regions in a table, the first two loaded, and objects that carry a
// script; the action seam records what the scripts asked for.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "mission/mission_phases.h"
#include "mission/script_ids.h"
#include "mission/seams.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "tests/support/writers/mission_writer.h"
#include "tests/support/scratch_dir.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/timed_events.h"

struct recorded_action {
    dynamic* self;
    uint8_t opcode;
};
inline std::vector<recorded_action> recorded_actions;

class MissionFixture : public testing::Test {
protected:
    void SetUp() override {
        recorded_actions.clear();
        seam_script_action = [](dynamic* self, const uint8_t* p, bool*) { recorded_actions.push_back({self, p[0]}); };
        for (int i = 0; i < 3; ++i) {
            regions[i].index = static_cast<int16_t>(i);
            regions[i].first_entry = static_cast<int16_t>(1 + 10 * i);
            regions[i].entry_count = 2;
            regions[i].entries = entries[i];
            for (int k = 0; k < 2; ++k) entries[i][k].static_object = &statics[i][k];
        }
        region_table = regions;
        region_count = 3;
        regions[0].next_loaded = &regions[1];
        loaded_regions = &regions[0];
        script_latches_clear();
        acm_free();
        game_minute_count = 0;
    }
    void TearDown() override {
        // The objects the actions spawned go too, and each with what it holds
        // (scripts, paths, alliances, cargo lots), as the program frees a
        // region's objects; all are emptied before any is deleted, as their
        // references point at each other.
        std::vector<dynamic*> spawned;
        for (region& r : regions)
            for (dynamic* d = r.objects; d; d = d->next_dynamic())
                if (std::find(made.begin(), made.end(), d) == made.end()) spawned.push_back(d);
        for (const std::vector<dynamic*>* list : {&made, &spawned})
            for (dynamic* d : *list) d->free_members(false);
        for (const std::vector<dynamic*>* list : {&made, &spawned})
            for (dynamic* d : *list) delete d;
        for (region& r : regions) r.objects = r.objects_tail = nullptr;
        events_free(&event_queue);
        loaded_regions = nullptr;
        region_table = nullptr;
        region_count = 0;
        acm_free();
        script_latches_clear();
        mission_seams_reset();
        if (debug_log) debug_log_close();
    }

    // An active object of region r with the own id and the script (a terminator is appended).
    dynamic* scripted(int r, int16_t own_id, const std::vector<uint8_t>& script = {}) {
        auto* d = new dynamic;
        made.push_back(d);
        d->flags = kDynHeadSet | kDynFull;
        d->status = kStatusActive;
        d->region = &regions[r];
        d->script_id = own_id;
        d->last_reached_id = -1;
        auto* bytes = new uint8_t[script.size() + 1];
        if (!script.empty()) std::memcpy(bytes, script.data(), script.size());
        bytes[script.size()] = 0xDD;
        d->mission_buffers[kScriptBuffer] = bytes;
        d->script_length = static_cast<int16_t>(script.size());
        d->script_triggers = nullptr;
        for (size_t i = 0; i < script.size(); ++i)
            if (bytes[i] == 19) {
                d->script_triggers = bytes + i;
                break;
            }
        region_add_dynamic(&regions[r], d, nullptr);
        return d;
    }

    std::vector<std::pair<dynamic*, uint8_t>> actions() const {
        std::vector<std::pair<dynamic*, uint8_t>> out;
        for (const recorded_action& a : recorded_actions) out.emplace_back(a.self, a.opcode);
        return out;
    }

    // The debug log's text written while f runs.
    template <typename F>
    std::string logged(F&& f) {
        debug_log_open();
        f();
        debug_log_close();
        const char* name = dir.exists("server_debug.log") ? "server_debug.log" : "client_debug.log";
        const std::string text = dir.exists(name) ? dir.read(name) : "";
        std::remove((dir.path() / name).c_str());
        debug_log_reset_for_tests();
        return text;
    }

    test_support::ScratchDir dir;
    region regions[3];
    region_entry entries[3][2];
    dynamic statics[3][2];
    std::vector<dynamic*> made;
};
