// Every seam of every folder after the programs' own installation: a built
// subsystem left at its "not built" default fails, and so does a seam on the
// list of unset seams that is installed after all (the list must shrink as
// subsystems arrive).
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "builds/install_subsystems.h"
#include "shell/config/customized_config.h"
#include "tests/builds/unset_seams.h"
#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/next_game.h"
#include "tests/support/scratch_dir.h"

namespace {

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += "\n  " + n;
    return out;
}

// The programs' state after start-up: every seam installed, and the console
// device made (its seams come with the device).
class InstalledSeams : public testing::Test {
protected:
    void SetUp() override {
        saved_d3d_ = g_gfx_d3d_seams;
        test_support::write_demo_data(dir_.path());
        g_config.BuildDefaults("game_configMP.ini");
        wiring_.emplace();
        ASSERT_EQ(shell_seams.graphics_kernel_init(nullptr, true), 0);
    }
    void TearDown() override {
        if (shell_seams.graphics_release) shell_seams.graphics_release();
        wiring_.reset();
        test_support::forget_the_ended_game();  // the device's start loaded the models for it alone
        g_gfx_d3d_seams = saved_d3d_;  // the device's, made at start-up
    }
    test_support::ScratchDir dir_;
    std::optional<test_support::installed_wiring> wiring_;
    GfxD3DSeams saved_d3d_;
};

}  // namespace

TEST_F(InstalledSeams, EveryBuiltSubsystemIsInstalled) {
    const std::set<std::string> allowed = wiring::unset_seam_names();
    std::vector<std::string> unexpected;
    std::set<std::string> still_unset;
    for (const std::string& name : wiring::seams_at_defaults()) {
        if (allowed.count(name))
            still_unset.insert(name);
        else
            unexpected.push_back(name);
    }
    EXPECT_TRUE(unexpected.empty()) << "built but not installed:" << joined(unexpected);
    std::vector<std::string> stale;
    for (const std::string& name : allowed)
        if (!still_unset.count(name)) stale.push_back(name);
    EXPECT_TRUE(stale.empty()) << "installed, so off the list of unset seams:" << joined(stale);
}

TEST(SeamLists, EveryEntryOfEachTableIsEnumerated) {
    // Cleared tables list every entry: a seam added without its line in the
    // enumeration shows here.
    struct table {
        const char* name;
        const char* const* (*missing)(int*);
        int entries;
    };
    const shell_seams_t shell = shell_seams;
    const audio_seams_t audio = audio_seams;
    const GfxD3DSeams d3d = g_gfx_d3d_seams;
    const ModelSeams model = model_seams();
    const mp_seams_t mp = mp_seams;
    const GfxModelLoadFn model_load = g_gfx_model_load;
    const GfxModelFreeFn model_free = g_gfx_model_free;
    g_gfx_model_load = nullptr;  // the model steps: whatever an earlier test installed
    g_gfx_model_free = nullptr;
    mp_seams = {};
    shell_seams = {};
    audio_seams = {};
    g_gfx_d3d_seams = {};
    model_seams() = {};
    const table tables[] = {
        {"shell", shell_seams_missing, int(sizeof(shell_seams_t) / sizeof(void*)) + 1},  // and the palette pulse
        {"audio", audio_seams_missing, int(sizeof(audio_seams_t) / sizeof(void*))},
        {"gfx", gfx_seams_missing, int(sizeof(GfxD3DSeams) / sizeof(void*)) + 2},  // and the model steps
        {"model", model_seams_missing, int(sizeof(ModelSeams) / sizeof(void*))},
        {"mp", mp_seams_missing, int(sizeof(mp_seams_t) / sizeof(void*))},
    };
    for (const table& t : tables) {
        int n = 0;
        const char* const* names = t.missing(&n);
        EXPECT_EQ(n, t.entries) << t.name;
        std::set<std::string> distinct(names, names + n);
        EXPECT_EQ(int(distinct.size()), n) << t.name << ": a name listed twice";
    }
    shell_seams = shell;
    mp_seams = mp;
    g_gfx_model_load = model_load;
    g_gfx_model_free = model_free;
    audio_seams = audio;
    g_gfx_d3d_seams = d3d;
    model_seams() = model;
}

TEST(SeamLists, TheReadmeNamesEveryUnsetSeam) {
    std::ifstream in(std::string(GAME_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(in) << "README.md";
    std::stringstream text;
    text << in.rdbuf();
    for (const std::string& name : wiring::unset_seam_names())
        EXPECT_NE(text.str().find("`" + name + "`"), std::string::npos) << name;
}
