#include <gtest/gtest.h>

#include "world/regions/region.h"

#include <optional>
#include <string>
#include <vector>

#include "builds/install_subsystems.h"
#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/d3d/gfx_d3d_gamma.h"
#include "engine/gfx/twod/bitmap.h"
#include "engine/gfx/twod/g2d_frame.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "platform/image_decode.h"
#include "platform/window.h"
#include "shell/config/customized_config.h"
#include "shell/game_clocks.h"
#include "shell/message_pump.h"
#include "shell/program_entry.h"
#include "shell/redraw.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/session_loop.h"
#include "shell/startup.h"
#include "shell/window_proc.h"
#include "shell/window_resize.h"
#include "player/base_dir.h"
#include "player/compartments.h"
#include "player/hostiles.h"
#include "player/location.h"
#include "player/player_state.h"
#include "tests/support/installed_wiring.h"
#include "world/tables/tables_seams.h"
#include "world/seams.h"
#include "world/player_ship.h"
#include "world/session/restart.h"
#include "world/timed_events.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/writers/image_files.h"
#include "tests/builds/wired_window.h"
#include "tests/support/scratch_dir.h"

using test_support::ScratchDir;

namespace {

// A windowed local game on the demo tree, started in this process with the
// programs' own installation of the subsystems.
class Wiring : public testing::Test {
protected:
    void SetUp() override {
        test_support::write_demo_data(dir.path());
        dir.write("game_configMP.ini", "[config]\nResolution=800x600\nFullScreenAA=4\nGamma=1.5\n");
        std::string reason;
        ASSERT_TRUE(window_.open("wiring", &reason)) << reason;
    }
    void TearDown() override {
        window_.close();
    }
    GfxD3D* device() { return dynamic_cast<GfxD3D*>(g_gfx); }

    ScratchDir dir;
    test_support::wired_window window_;
};

}  // namespace

TEST_F(Wiring, InitAppliesTheDeviceSettingsAndShowsTheCursor) {
    init();
    GfxD3D* d3d = device();
    ASSERT_NE(d3d, nullptr);
    EXPECT_EQ(d3d->GetMultisample(), 4);
    EXPECT_EQ(d3d->GetGammaRamp(), gamma_ramp(1.5f));
    EXPECT_TRUE(d3d->CursorVisible());
    EXPECT_STREQ(g_config.GetResolution(), "800x600");  // the device got the size asked for

    cursor_show(false);
    EXPECT_FALSE(d3d->CursorVisible());

    // A new size takes the sample count as it stands then.
    g_config.SetString("FullScreenAA", "2");
    WindowResize(1100, 800);
    EXPECT_EQ(d3d->GetMultisample(), 2);
    EXPECT_EQ(d3d->width, 800);  // the setting still names the windowed size
}

TEST_F(Wiring, FullScreenResizeSetsTheDevicesMode) {
    init();
    ASSERT_NE(device(), nullptr);
    full_screen = true;
    WindowResize(1280, 800);
    EXPECT_EQ(device()->fullscreen, 1);
    EXPECT_EQ(device()->width, 1280);
    EXPECT_EQ(device()->height, 800);
}

TEST_F(Wiring, DeviceOfAnotherSizeRewritesTheResolutionSetting) {
    // The window keeps 800 x 600 while the setting asks for nothing: the
    // device takes the window's size and the setting follows it.
    g_config.SetString("Resolution", "");
    client_width = client_height = 1;
    ASSERT_EQ(shell_seams.graphics_kernel_init(platform::window_handle(), false), 0);
    EXPECT_STREQ(g_config.GetResolution(), "800x600");
}

TEST_F(Wiring, InitMakesTheStartUpTablesAndShutdownFreesThem) {
    init();
    ASSERT_NE(random_table(), nullptr);
    int distinct = 0;
    for (int i = 1; i < kRandomTableSize; ++i) distinct += random_table()[i] != random_table()[0];
    EXPECT_GT(distinct, 0);

    for (int slot : {0, 1, 33, 66}) {
        SCOPED_TRACE(slot);
        const player_ship& s = player_ships[slot];
        ASSERT_NE(s.launch_records, nullptr);
        for (int r = 0; r < launch_record_count(slot); ++r) EXPECT_EQ(s.launch_records[r * kLaunchRecordSize], 0xFF);
        EXPECT_EQ(s.readiness[2], slot == 0 ? 0 : 1);
        EXPECT_EQ(s.flight_state, 0);
        EXPECT_EQ(s.craft_slot, slot);
    }
    EXPECT_EQ(launch_record_count(0), 9);

    game_shutdown();
    EXPECT_EQ(random_table(), nullptr);
    EXPECT_EQ(player_ships[0].launch_records, nullptr);
}

TEST_F(Wiring, InitMakesThePlayerObjectAndShutdownFreesIt) {
    init();
    EXPECT_EQ(std::string(base_dir()), dir.path().string());
    ASSERT_NE(g_player_state, nullptr);
    EXPECT_TRUE(shell_seams.player_object_exists());
    EXPECT_EQ(g_player_state->pay, 75000u);
    EXPECT_EQ(shell_seams.player_status(), 0);
    shell_seams.player_status_set(3);
    EXPECT_EQ(g_player_state->status, 3);
    g_player_state->game_minute = 18544140;
    EXPECT_EQ(seam_player_game_minute(), 18544140);
    EXPECT_EQ(tables_seams::game_minutes(), 18544140);
    EXPECT_EQ(tables_seams::game_date_to_minutes(4, 4, 3035, 21, 0), 18544140);

    // The compartments and crew the record owns: systems know their
    // compartment through the data tables' seam, and shut-down frees them.
    compartments_build(*g_player_state);
    compartments_attach_systems(*g_player_state);
    EXPECT_EQ(g_player_state->systems[17].compartment_id, 17);
    for (PERSON_CLASS*& person : g_player_state->crew) person = new INTRUDER_CLASS;
    PERSON_CLASS* visitor = g_player_state->crew_member(200);
    visitor->setup(200, false);
    visitor->enter(compartment_by_id(*g_player_state, 17));
    EXPECT_EQ(compartment_by_id(*g_player_state, 3)->find_person_holder(200), compartment_by_id(*g_player_state, 17));

    game_shutdown();
    EXPECT_EQ(g_player_state, nullptr);
    EXPECT_FALSE(shell_seams.player_object_exists());
    EXPECT_EQ(shell_seams.player_status(), -1);
}

TEST_F(Wiring, WorldStepFiresBothTimedEventQueues) {
    static std::vector<std::string> played;
    played.clear();
    void (*saved_play)(const char*, float) = event_sound_play;
    event_sound_play = [](const char* name, float) { played.push_back(name); };

    event_set_sound("MINUTE.WAV", 1, &event_queue, 1, 0, 50, 0);
    event_set_sound("CLOCK.WAV", 150, &sound_event_queue, 1, 0, 60, 0);
    step_ms = 100;
    minute_left_ms = 50;
    world_step();  // a game minute passes; the sound clock reads 100
    EXPECT_EQ(played, std::vector<std::string>{"MINUTE.WAV"});
    world_step();  // the sound clock reads 200
    EXPECT_EQ(played, (std::vector<std::string>{"MINUTE.WAV", "CLOCK.WAV"}));
    EXPECT_EQ(event_queue, nullptr);
    EXPECT_EQ(sound_event_queue, nullptr);
    event_sound_play = saved_play;
}

TEST_F(Wiring, FlightFrameOnTheDeviceSavesTheRequestedScreenshot) {
    init();
    ASSERT_NE(device(), nullptr);
    screen_id = kScreenInFlight;
    // A world already under way: no restart is due.
    save_slot_current = 0;
    player_craft = &player_ships[kSlotCarrier];
    // The frame draws the craft's region: an empty one here.
    region space;
    region* const home = player_craft->region;
    player_craft->region = &space;
    // The player's keys are not built: a stand-in ends the session after one frame.
    shell_seams.key_commands = [] { session_result = 1; };
    screenshot_request();
    EXPECT_EQ(session_loop(), 1);
    player_craft->region = home;
    player_craft = nullptr;
    save_slot_current = -1;
    ASSERT_TRUE(dir.exists("Shots/PHOTO000.PNG"));
    EXPECT_EQ(dir.read("Shots/PHOTO000.PNG").substr(1, 3), "PNG");
    set_game_state(0, nullptr, 0);
}

// The session's frame steps are the 2D layer's frames: the screen is cleared
// to the running flash, 2D drawing lands in the frame, and the per-frame
// upkeep expires unused bitmaps.
TEST_F(Wiring, SessionFramesAreTwoDFramesAndExpireUnusedBitmaps) {
    dir.write("Art/panel.tga", test_support::tga_file(2, 2, test_support::solid_rgba(2, 2, 0xFFFFFFFF)));
    init();
    ASSERT_NE(device(), nullptr);
    screen_flash_colour = 0x0000FF00u;  // blue
    screen_flash_ms = 1000;
    shell_seams.frame_begin();
    EXPECT_NE(g2d_current_frame, nullptr);
    g2d_fill_box(10, 10, 19, 19, 0xFFFF0000u, false);
    ASSERT_TRUE(shell_seams.screen_save("frame.png"));
    shell_seams.frame_end();
    EXPECT_EQ(g2d_current_frame, nullptr);
    screen_flash_ms = 0;
    screen_flash_colour = 0;
    const std::string png = dir.read("frame.png");
    platform::RgbaImage shot;
    ASSERT_TRUE(platform::image_decode(reinterpret_cast<const uint8_t*>(png.data()), png.size(), shot));
    auto rgb = [&](int x, int y) {
        const uint8_t* p = &shot.pixels[(size_t(y) * shot.width + x) * 4];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    };
    EXPECT_EQ(rgb(15, 15), 0xFF0000u);
    EXPECT_EQ(rgb(40, 40), 0x0000FFu);

    ASSERT_NE(bitmap_load("PANEL.TGA", bitmap_from_tga, bitmap_format_8888, bitmap_purgeable), nullptr);
    shell_seams.frame_upkeep(30000);
    EXPECT_NE(bitmap_list_head(), nullptr);
    shell_seams.frame_upkeep(1);
    EXPECT_EQ(bitmap_list_head(), nullptr);
}

// Full screen at a size the display does not list (the headless display offers
// 1024 x 768 only): the device runs at 1024 x 768 and the setting follows it.
TEST_F(Wiring, FullScreenAtAnUnlistedSizeRunsAt1024x768) {
    platform::window_destroy();
    full_screen = true;
    std::string reason;
    ASSERT_TRUE(platform::window_create("wiring", 800, 600, true, true, &reason)) << reason;
    platform::window_client_size(&client_width, &client_height);
    init();
    ASSERT_NE(device(), nullptr);
    EXPECT_EQ(device()->fullscreen, 1);
    EXPECT_EQ(device()->width, 1024);
    EXPECT_EQ(device()->height, 768);
    EXPECT_EQ(device()->BackBufferWidth(), 1024);
    EXPECT_STREQ(g_config.GetResolution(), "1024x768");
}
