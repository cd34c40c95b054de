// A dedicated server's tables over a small world: two loaded regions, a few
// object classes, and client 3 logged on. Objects made here belong to their
// regions; everything is put back afterwards.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "enginemp/mp_object_guard.h"
#include "mp_test_fixture.h"
#include "shell/game_clocks.h"
#include "tests/support/installed_wiring.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/object_group.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"

namespace mp_test {

// Two loaded regions ("ALPHA", "BETA") and four classes (ids 100-103) in
// place of the world's tables while it lives.
class small_world {
public:
    static constexpr int kClasses = 4;

    small_world() {
        classes_.assign(kClasses, dynamic_class{});
        for (dynamic_class& c : classes_) {
            c.hull = 100;
            c.shields = 50;
            c.lifetime = 2000;
        }
        names_.assign(kClasses, object_def_name{});
        for (auto& n : names_) n.model_file = const_cast<char*>("");
        infos_.assign(kClasses, class_info{});
        for (int i = 0; i < kClasses; ++i) {
            infos_[i].id = static_cast<int16_t>(100 + i);
            infos_[i].concrete_index = static_cast<int16_t>(i);
        }
        saved_ = {objdefs, objdef_names, objdefs_count, class_table, class_count, region_table, region_count};
        objdefs = classes_.data();
        objdef_names = names_.data();
        objdefs_count = kClasses;
        class_table = infos_.data();
        class_count = kClasses;
        regions.assign(2, region{});
        regions[0].name = "ALPHA";
        regions[1].name = "BETA";
        for (int i = 0; i < 2; ++i) {
            regions[i].index = static_cast<int16_t>(i);
            regions[i].group = &groups_[i];
            regions[i].loaded = 1;
        }
        region_table = regions.data();
        region_count = 2;
        seam_group_find_or_load = [](const char*) -> object_group* { return nullptr; };
        sim_clock = 100000;
    }

    ~small_world() {
        for (region& r : regions) region_free_objects(&r);
        for (int id = 0; id < kMpIdCount; ++id) mp_object_table[id] = nullptr;
        objdefs = saved_.objdefs;
        objdef_names = saved_.names;
        objdefs_count = saved_.count;
        class_table = saved_.table;
        class_count = saved_.class_count;
        region_table = saved_.regions;
        region_count = saved_.region_count;
        sim_clock = 0;
    }

    std::vector<region> regions;

private:
    struct saved_tables {
        dynamic_class* objdefs;
        object_def_name* names;
        int count;
        class_info* table;
        int16_t class_count;
        region* regions;
        int16_t region_count;
    } saved_{};
    object_group groups_[2];
    std::vector<dynamic_class> classes_;
    std::vector<object_def_name> names_;
    std::vector<class_info> infos_;
};

class ObjectWorld : public TableFixture {
protected:
    static constexpr int kAlpha = 0, kBeta = 1;

    void SetUp() override {
        wiring_.emplace();
        TableFixture::SetUp();
        mp_quota_reset();
        world_ = std::make_unique<small_world>();
        regions_ = world_->regions.data();
        join(3);
    }

    void TearDown() override {
        world_.reset();
        TableFixture::TearDown();
        wiring_.reset();
    }

    // A client logged on and past the password, in the region given.
    client_slot& join(int n, int region_index = kAlpha) {
        client_slot& s = client_table[n];
        s.session_id = 100 + n;
        s.player_number = n;
        s.password_tries = 0;
        client_slot_init_range(s, n);
        s.current_region = static_cast<int16_t>(region_index);
        ++clients_connected;
        return s;
    }

    // An object of the server's range in a region, active.
    dynamic* server_object(int cls, int region_index = kAlpha) {
        dynamic* d = new dynamic;
        region* r = &regions_[region_index];
        d->init(r, static_cast<int16_t>(cls), nullptr, 0, 1);
        d->status = kStatusActive;
        region_add_dynamic(r, d, nullptr);
        return d;
    }

    // Hands the message's bytes to receive as if they came from the slot.
    bool deliver(const mp_message& m, client_slot& from) {
        SessionChannel::Message block;
        block.length = m.payload_length();
        block.data.reset(new uint8_t[block.length]);
        std::memcpy(block.data.get(), m.payload(), block.length);
        block.session = from.session_id;
        block.channel = kChannelGame;
        return receive(block, from);
    }

    region* regions_ = nullptr;

private:
    std::optional<test_support::installed_wiring> wiring_;
    std::unique_ptr<small_world> world_;
};

}  // namespace mp_test
