// What the programs' own installation makes of the built subsystems: the
// console server's start on the demo tree, new configuration files, models
// preloaded and objects made from them, and the sound of the player's craft.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "audio/game_sound.h"
#include "audio/music.h"
#include "audio/snd_device.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/model_preloader.h"
#include "engine/model/model.h"
#include "shell/config/customized_config.h"
#include "shell/run_mode.h"
#include "shell/startup.h"
#include "shell/files/vfs.h"
#include "platform/paths.h"
#include "tests/builds/unset_seams.h"
#include "tests/engine/gfx/gfx_d3d_fixture.h"
#include "tests/support/writers/audio_files.h"
#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/writers/image_files.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/writers/model_writer.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "scene/view_state.h"
#include "scene/terrain/bridge/terrain_bridge.h"
#include "scene/terrain/ground_query.h"

using test_support::ScratchDir;
using test_support::run_program;

namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The step named by a "<name>: not built" line, or "" for any other line.
std::string not_built_step(const std::string& line) {
    const size_t colon = line.find(": not built");
    return colon == std::string::npos ? "" : line.substr(0, colon);
}

// Saves every seam table and the run mode, and puts them back afterwards.
class Installed : public testing::Test {
protected:
    void TearDown() override {
        wiring_.reset();
        player_craft = nullptr;
    }
    ScratchDir dir_;
    // Installed where each test has set up what the wiring reads.
    std::optional<test_support::installed_wiring> wiring_;
};

}  // namespace

TEST(ConsoleServer, OnTheDemoTreeOnlyUnsetSeamsAreNotBuilt) {
    ScratchDir dir;
    test_support::write_demo_data(dir.path());
    test_support::write_server_setup(dir.path(), 0);
    EXPECT_EQ(test_support::run_program_until(BRELLIS_PATH, {"-console", "-nms", "-l3"}, dir.path(), "server_debug.log",
                                              "Init Succeeded"),
              0);
    const std::string log = dir.read("server_debug.log");
    ASSERT_NE(log.find("init() completed\n"), std::string::npos) << log;
    const std::set<std::string> allowed = wiring::unset_seam_names();
    // Every start-up step is built now; a step that logs itself as not built
    // must be one the list names.
    for (const std::string& text : {log, dir.read("program_output.txt")})
        for (const std::string& line : lines_of(text)) {
            const std::string step = not_built_step(line);
            if (!step.empty()) {
                EXPECT_TRUE(allowed.count("shell." + step)) << line;
            }
        }
}

TEST(Configuration, NewFilesHoldEveryBindingRow) {
    struct file_case {
        std::vector<std::string> args;
        const char* file;
    };
    const file_case cases[] = {{{"-console"}, "game_configMP.ini"}, {{"-w", "-c"}, "game_config.ini"}};
    for (const file_case& c : cases) {
        SCOPED_TRACE(c.file);
        ScratchDir dir;
        run_program(BRELLIS_PATH, c.args, dir.path());  // stops at the missing language table
        ASSERT_TRUE(dir.exists(c.file));
        const std::string text = dir.read(c.file);
        for (const char* line : {"[Joystick]", "HatMode=ALT+J", "[Gamepad]", "MakeSelection=BUTTON 10", "[XBox]",
                                 "Hyperjump=XBOX BACK", "[FP]", "Salute=;", "HoldPosition=SHIFT+'", "TDU/WDU=J"})
            EXPECT_NE(text.find(std::string(line) + "\r\n"), std::string::npos) << line;

        // Read back as the programs read it: every table holds its commands.
        CustomizedConfig config;
        config.BuildDefaults(c.file);
        EXPECT_EQ(config.Bindings().size(), 73u + 12u);  // and the front end's screen commands
        constexpr int kJ = 36, kW = 17, kSemicolon = 39, kApostrophe = 40, kBack = 14;
        EXPECT_EQ(config.KeyCommand(kJ, false, false, true), 16);  // HatMode
        EXPECT_EQ(config.KeyCommand(kJ, false, false, false), 91);  // TDU/WDU
        EXPECT_EQ(config.KeyCommand(kSemicolon, false, false, false), 52);
        EXPECT_EQ(config.KeyCommand(kSemicolon, true, false, false), 54);
        EXPECT_EQ(config.KeyCommand(kApostrophe, true, false, false), 55);
        EXPECT_EQ(config.KeyCommand(kW, true, false, false), 50) << "Run, the later row on SHIFT+W";
        EXPECT_EQ(config.KeyCommand(kBack, false, false, false), 49);
        EXPECT_EQ(config.JoystickButtonCommand(1), 17);
        EXPECT_EQ(config.JoystickButtonCommand(9), 25);
        EXPECT_EQ(config.GamepadButtonCommand(12), 104);
        EXPECT_EQ(config.MouseButtonCommand(0), 32);
        EXPECT_EQ(config.PadCommand(5), 117);  // XBOX BACK, from the row spelt "Xbox"
        EXPECT_EQ(config.PadCommand(6), 123);  // XBOX LTHUMB, not XBOX LT
        EXPECT_EQ(config.PadCommand(0), 121);
    }
}

TEST_F(Installed, ConsoleServerPreloadsModelsAndObjectsKeepTheirModelsHardpoints) {
    test_support::write_demo_data(dir_.path());
    server_mode = true;
    console_device = true;
    local_player = false;
    g_config.BuildDefaults("game_configMP.ini");
    wiring_.emplace();
    init();
    gfx_model_preloader().start((std::string(game_directory()) + "/Assets/").c_str());  // waits for the end

    {
        auto hold = gfx_model_preloader().lock();
        std::vector<std::string> names;
        for (kvModel* m : gfx_model_preloader().loaded()) {
            ASSERT_NE(m, nullptr);
            EXPECT_NE(m->GetMesh(), nullptr) << m->GetBaseName();
            names.push_back(m->GetBaseName());
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"ATA_SEEKER", "BOLT", "CARRIER", "CARR_COCKPIT", "FIGHTER", "HUT",
                                                   "PILOT_EFP", "ROVER", "STATION", "TENDER", "TOWER"}));
    }

    // The fighter class counts its pods from its model: the first object
    // reads them, the second finds them in the class.
    constexpr int16_t kFighter = 1;
    ASSERT_EQ(objdefs[kFighter].pod_count, -1);
    region space;
    dynamic first, second;
    first.init(&space, kFighter, nullptr, 0, 0);
    second.init(&space, kFighter, nullptr, 0, 0);
    ASSERT_NE(first.group, nullptr);
    EXPECT_EQ(second.group, first.group);
    EXPECT_EQ(first.pod_count, 2);
    EXPECT_EQ(second.pod_count, 2);
    EXPECT_EQ(objdefs[kFighter].pod_count, 2);
    kvModel* model = seam_dynamic_get_model(&first);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetBaseName(), "FIGHTER");
    EXPECT_NE(model->GetMesh(), nullptr) << "a copy of the preloaded prototype";
    first.free_members(false);
    second.free_members(false);

    // The terrain started with the program: viewing the demo's planet makes
    // its base scene's hut and tower objects of the region, standing on the
    // ground, once each.
    region* terra = region_by_name(test_support::kDemoPlanetRegion);
    ASSERT_NE(terra, nullptr);
    const auto structures = [terra] {
        std::vector<dynamic*> out;
        for (dynamic* d = terra->objects; d; d = d->next_dynamic())
            if (d->group_entry) out.push_back(d);
        return out;
    };
    // Near the zone's corner, where the base scene stands (players land in
    // the zone's middle, beyond the scene's reach).
    views().view_focus = vec3d(-5000.0, 3000.0, 3000.0);
    ASSERT_EQ(pte_update_surface(terra, mat3{}, false, true), 1);
    const std::vector<dynamic*> made = structures();
    ASSERT_EQ(made.size(), 2u);
    for (dynamic* d : made) {
        EXPECT_NE(d->model, nullptr);
        EXPECT_FLOAT_EQ(static_cast<float>(d->position.z), pte_ground_height(d->position));
    }
    views().view_focus.x += 200000.0;
    ASSERT_EQ(pte_update_surface(terra, mat3{}, false, true), 1);
    views().view_focus.x -= 200000.0;
    pte_request_refresh();
    ASSERT_EQ(pte_update_surface(terra, mat3{}, false, true), 1);
    EXPECT_EQ(structures(), made) << "moving away and back makes nothing new";
    region_free_objects(terra);

    game_shutdown();
    game_shutdown_reset_for_tests();
    window_cleanup();
}

TEST_F(Installed, TheCraftSoundsFollowTheSettingsAndThePlayersCraft) {
    for (int i = 0; i < 10; ++i) dir_.write("comms_chatter" + std::to_string(i) + ".wav", test_support::wav_tone(0.5));
    dir_.write("cc_engine_on.wav", test_support::wav_tone(0.5));
    dir_.write("fc_engine1.wav", test_support::wav_tone(0.5));
    fs_init();
    wiring_.emplace();
    local_player = true;
    player_ships_set_roles();
    // The manager keeps the device it finds: a mixer that plays without a sound card.
    sound_device = new sndDevice(platform::AudioDevice::open_loopback(8000));

    struct sound_case {
        const char* settings;  // lines of the [config] section
        int craft;             // player ship slot
        bool effects, music, chatter;
        const char* engine;    // slot 3, "" for none
    };
    const sound_case cases[] = {
        {"", kSlotCarrier, true, true, true, "cc_engine_on.wav"},
        {"", 1, true, true, true, "fc_engine1.wav"},  // a fighter
        {"", 17, true, true, false, "fc_engine1.wav"},  // a shuttle: no chatter
        {"CommsChatter=FALSE\r\nMusic=FALSE\r\n", kSlotCarrier, true, false, false, "cc_engine_on.wav"},
        {"SoundFX=FALSE\r\n", kSlotCarrier, false, true, false, ""},
    };
    for (const sound_case& c : cases) {
        SCOPED_TRACE(std::string(c.settings) + " craft " + std::to_string(c.craft));
        dir_.write("game_config.ini", std::string("[config]\r\n") + c.settings);
        g_config.BuildDefaults("game_config.ini");
        shell_seams.sound_init();
        EXPECT_EQ(sound_effects_on != 0, c.effects);
        EXPECT_EQ(music_on != 0, c.music);
        player_craft = &player_ships[c.craft];
        player_craft->engine_on = 1;
        shell_seams.sound_craft_loops();
        shell_seams.sound_listener_update();
        ASSERT_NE(sound_manager, nullptr);
        const sound_slot& chatter = sound_manager->slots[1];
        EXPECT_EQ(chatter.sound != nullptr && chatter.state == 1, c.chatter);
        if (c.chatter && chatter.sound) {
            EXPECT_EQ(std::string(chatter.sound->name).rfind("comms_chatter", 0), 0u);
        }
        const sound_slot& engine = sound_manager->slots[3];
        EXPECT_EQ(engine.sound ? engine.sound->name : "", std::string(c.engine));
        player_craft->engine_on = 0;
        sound_effects_on = 1;
        shell_seams.sound_shutdown();
    }
    shell_seams.sound_device_delete();
    fs_shutdown();
}

TEST_F(Installed, RestoredModelsMakeTheirTexturesResidentOnTheHardwareDevice) {
    D3DDevice d;
    ASSERT_EQ(d.created, 1);
    d.dir.write("hull.tga", test_support::tga_file(4, 4, test_support::solid_rgba(4, 4, 0x00ff00ff)));
    test_support::ModelSpec spec;
    spec.root.mesh = test_support::quad_strip_mesh("hull", 1);
    spec.root.mesh.materials.at(0).textures[0] = "hull.tga";
    d.dir.write("ship.3D", test_support::write_model(spec));
    d.remount();
    wiring_.emplace();

    kvModel model("ship.3D", nullptr, true);
    int texture = -1;
    for (int i = 0; i < d.device->GetTextureCount(); ++i)
        if (GfxTexture* t = d.device->GetTextureRecord(i); t && platform::iequals(t->name, "hull.tga")) texture = i;
    ASSERT_GE(texture, 0) << "the mesh's material loads its texture";
    ASSERT_FALSE(d.device->GetTextureRecord(texture)->resident) << "streamed: not resident until used";
    model.RestoreTextures();
    EXPECT_TRUE(d.device->GetTextureRecord(texture)->resident);
    EXPECT_EQ(d.device->GetTextureWidth(texture), 4);
}
