// A person's body model with the gear's tag nodes and a set of animations,
// written to a scratch tree and read back; a gear table whose rows name a
// small model; an inventory; and the gear loaded over them.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ai/on_foot/item_mgr.h"
#include "engine/gfx/gfx_con.h"
#include "engine/gfx/model_preloader.h"
#include "engine/model/model.h"
#include "engine/model/model_prototypes.h"
#include "shell/files/vfs.h"
#include "tests/support/writers/model_writer.h"
#include "tests/support/scratch_dir.h"
#include "world/model_tags.h"
#include "world/seams.h"
#include "world/tables/fp_weapons_table.h"

// The body's animations; "RunBack" is missing on purpose.
inline const std::vector<std::string>& body_animations() {
    static const std::vector<std::string> names = {
        "StandIdle", "StandReady", "StandReadyRifle", "StandReadyRifleB", "Walk",   "CrouchWalk", "CrouchIdle",
        "CrouchReadyRifle", "Run",  "Die1", "Die2", "Die3", "Die4", "Jump", "ProneIdle", "FlyIdle", "StandGrenadeThrow"};
    return names;
}

inline constexpr int kAnimationFrames = 6;

// Every weapon model has its muzzle at hand height, pointing ahead.
inline const model_access kMuzzleAhead = {
    [](const model_node*) { return 0; },
    [](const model_node*, int) { return static_cast<model_node*>(nullptr); },
    [](const model_node*) { return 1; },
    [](const model_node*, int) { return model_tag_view{kTagGun, kvVector(0, 1.2f, 0), kvVector(0, 1.2f, 1)}; },
    [](const model_node*) { return ""; },
    [](const model_node*, kvVector*, kvVector*) { return false; },
    [](const model_node*) { return kvMatrix(); },
};

// Sets a gear row: model name, item type, suffixes and one or more modes.
inline void gear_row(int slot, int item_type, const char* suffix_a = "0", const char* suffix_b = "0",
                     int modes = 1) {
    if (static_cast<int>(gear_items.size()) < kGearSlots) gear_items.resize(kGearSlots);
    gear_item& row = gear_items[static_cast<size_t>(slot)];
    std::memset(&row, 0, sizeof row);
    std::strcpy(row.model, "gun.3D");
    row.item_type = item_type;
    std::strcpy(row.suffix_a, suffix_a);
    std::strcpy(row.suffix_b, suffix_b);
    row.mode_count = modes;
    for (gear_mode& m : row.modes) {
        m.ammo_type = -1;
        m.value_b = 0.1f;  // fire interval
        m.value_c = 1.0f;  // reload time
        m.value_f = 1.0f;
    }
    for (auto& s : row.sounds) std::strcpy(s, "0");
}

// A mode with ammunition: item, clip size and maximum rounds.
inline void gear_ammo(int slot, int mode, int item, int clip, int maximum) {
    gear_mode& m = gear_items[static_cast<size_t>(slot)].modes[mode];
    m.ammo_type = item;
    m.value_a = clip;
    m.capacity = maximum;
}

class GearTest : public testing::Test {
protected:
    void SetUp() override {
        g_gfx = &gfx_;
        set_prototype_preloader(&preloader_);
        install_model_preloader_steps();
        write_body();
        fs_init();
        body_ = std::make_unique<kvModel>("body.3D", nullptr, true);
        gear_items.assign(kGearSlots, gear_item{});
        for (int s = 0; s < kGearSlots; ++s) gear_row(s, 300 + s);
    }
    void TearDown() override {
        gear_.reset();
        body_.reset();
        gear_items.clear();
        preloader_.stop();
        set_prototype_preloader(nullptr);
        g_gfx = nullptr;
        fs_shutdown();
    }

    void write_body() {
        using namespace test_support;
        ModelSpec spec;
        spec.root.mesh = quad_strip_mesh("body", 2);
        for (const char* tag : {"~rweapon", "~weaponback", "~rholsterhip", "~itemback", "~wristlaser", "~Headgear"}) {
            NodeSpec n;
            n.mesh = quad_strip_mesh(tag, 1);
            spec.root.children.push_back(n);
        }
        dir_.write("body.3D", write_model(spec));
        std::string ini = std::to_string(body_animations().size() * kAnimationFrames) + "\n";
        std::vector<std::string> blocks;
        for (const std::string& name : body_animations()) {
            ini += "a " + name + "\n";
            blocks.push_back(write_animation(spec, simple_animation(spec, kAnimationFrames, 10)));
        }
        dir_.write("body.ini", ini);
        dir_.write("body.3DM", write_container(blocks));
    }

    // The gear over the inventory, with the body as its animation controller.
    kvItemMgr& load(int body_kind = 0) {
        gear_ = std::make_unique<kvItemMgr>();
        gear_->LoadGear(inventory_, false, body_kind, nullptr);
        gear_->SetAnimController(body_.get());
        return *gear_;
    }
    int anim(const char* name) const { return body_->FindAnimation(name); }
    // Advances the gear in 50 ms steps until the test holds or the time runs out; the time taken.
    template <class Done>
    float advance_until(Done done, float limit = 5.0f) {
        float t = 0.0f;
        while (!done() && t < limit) {
            gear_->UpdateWeaponInHand(0.05f);
            t += 0.05f;
        }
        return t;
    }

    test_support::ScratchDir dir_;
    GfxModelPreloader preloader_;
    GfxCon gfx_{&preloader_};
    std::unique_ptr<kvModel> body_;
    std::unique_ptr<kvItemMgr> gear_;
    int16_t inventory_[kInventoryItems] = {};
};
