/*
 * Runs the program from start-up to tear-down. run_game reads the language table, calls init, then
 * alternates between the start screen and session_loop until one of them asks to quit, and
 * finishes in game_shutdown. The two sides meet through screen_id and next_screen_id: the menu
 * leaves a destination there, and run_game copies it or puts the new-game screen in its place.
 * Subsystems are reached through the function pointers of shell_seams, which are tested for null
 * before each call, so the sequence still runs when some are absent.
 */
#include "shell/startup.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/file_ops.h"
#include "platform/window.h"
#include "shell/config/customized_config.h"
#include "shell/debug_log.h"
#include "shell/message_pump.h"
#include "shell/msgtree.h"
#include "shell/palette.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/session_loop.h"
#include "shell/files/vfs.h"
#include "shell/window_proc.h"
#include "shell/window_resize.h"

namespace {

// Empty means not looked up yet; game_directory fills it on demand.
std::string g_game_directory;
bool g_shutdown_done = false;
// Belongs to one pass of the loop in run_game: cleared at its top, then set when no usable player
// is found or the menu asks for a new game.
bool g_new_game = false;
std::vector<uint16_t> g_random_table;

// Runs a step whose subsystem may not be built yet; says so in the debug log.
template <typename F, typename... A>
void step(F* fn, const char* name, A... args) {
    // A null pointer is reported and passed over, so the steps after it still run.
    if (fn)
        fn(args...);
    else
        seam_not_built(name, false);
}

}  // namespace

uint8_t start_screen_flag = 0;

const char* game_directory() {
    // The path is kept after the first lookup, so a later change of working directory doesn't move
    // it. If the lookup fails the string stays empty and the next call tries again. The returned
    // pointer lasts only until the string is cleared.
    if (g_game_directory.empty()) {
        std::error_code ec;
        g_game_directory = std::filesystem::current_path(ec).string();
    }
    return g_game_directory.c_str();
}

void delete_temp_saves() {
    const std::string base = game_directory();
    std::error_code ec;
    // The error_code overloads don't throw, and ec is ignored: a file that isn't there is the
    // normal case.
    std::filesystem::remove(base + "/save/player.sav", ec);
    std::filesystem::remove(base + "/save/player.log", ec);
}

void init() {
    const shell_seams_t& s = shell_seams;
    step(s.base_dir_init, "base_dir_init");
    fs_init();
    debug_log_printf("FSMgr loaded ok\n");
    step(s.assets_ini_load, "assets_ini_load", "assets.ini");
    debug_log_printf("assets.ini parsed ok\n");
    step(s.game_srand, "srand", static_cast<uint32_t>(platform::wall_seconds()));
    step(s.class_load, "class_load", "objclass.dat");
    debug_log_printf("objclass.dat loaded ok\n");
    step(s.objdefs_load, "objdefs_load", "objdefs.dat");
    debug_log_printf("objdefs.dat loaded ok\n");
    debug_log_printf("classes verified ok\n");
    step(s.connect_load, "connect_load", "connect.dat");
    debug_log_printf("connect.dat loaded ok\n");

    debug_log_printf("randomising\n");
    // Both functions are needed, since the pair drawn by one is the seed handed to the other.
    if (s.random_seed_pair && s.random_seed) {
        int a = 0, b = 0;
        s.random_seed_pair(&a, &b);
        s.random_seed(a, b);
    } else {
        seam_not_built("random_seed", false);
    }
    // Without game_rand the table stays empty and random_table returns null. Each value keeps only
    // its low 16 bits.
    if (s.game_rand) {
        g_random_table.resize(kRandomTableSize);
        for (uint16_t& v : g_random_table) v = static_cast<uint16_t>(s.game_rand());
    }

    debug_log_printf("Misc allocations\n");
    step(s.misc_allocations, "misc_allocations");
    debug_log_printf("Setup sin() table\n");
    step(s.sin_table_init, "sin_table_init");
    if (local_player) {
        debug_log_printf("Allocate mtd states\n");
        step(s.player_ships_init, "player_ships_init");
        debug_log_printf("Init new player object\n");
        step(s.player_state_reset, "player_state_reset");
    }
    g_config.Load();
    debug_log_printf("System files loaded ok\n");
    step(s.create_devices, "create_devices");
    step(s.alliance_init, "alliance_init");
    debug_log_printf("Race/Caste alliances loaded ok\n");
    debug_log_printf("WindowResize()\n");
    {
        // These sizes stand if resolution_setting leaves them untouched.
        int width = 640, height = 480;
        resolution_setting(&width, &height);
        WindowResize(width, height);
    }

    if (s.graphics_kernel_init) {
        // A nonzero return ends the process here with exit code 1, so none of the later steps run.
        // The second argument is true only for a server on the console device.
        if (s.graphics_kernel_init(platform::window_handle(), server_mode && console_device) != 0) std::exit(1);
    } else {
        seam_not_built("graphics_kernel_init", false);
    }
    debug_log_printf("palette_load()\n");
    palette_load(false);
    debug_log_printf("Initialize Commlink\n");
    step(s.messages_init, "messages_init");
    debug_log_printf("Initializing PTE4\n");
    step(s.pte_start, "pte_start");
    debug_log_printf("sound_init()\n");
    step(s.sound_init, "sound_init");
    debug_log_printf("keyboard_open()\n");
    step(s.keyboard_open, "keyboard_open");
    debug_log_printf("Initialize stars\n");
    step(s.stars_init, "stars_init");
    debug_log_printf("Initialize planet\n");
    step(s.planet_init, "planet_init");
    debug_log_printf("control_open()\n");
    step(s.control_open, "control_open");
    if (!console_device) {
        debug_log_printf("Initialize interface\n");
        step(s.fe_menu_fx_init, "fe_menu_fx_init");
    }
    debug_log_printf("init() completed\n");
    // Asked only after graphics_kernel_init has run; with no device there is no cursor to set.
    if (s.graphics_device && s.graphics_device()) {
        step(s.cursor_image, "cursor_image", "cursor01.tga", 0, 0);
        step(s.device_show_cursor, "device_show_cursor", true);
    }
    step(s.player_image_file, "player_image_file");
}

void run_game() {
    const shell_seams_t& s = shell_seams;
    // Drops a path cached by an earlier call, so the next line fixes the directory as it is at
    // this start.
    g_game_directory.clear();
    game_directory();
    // Unbuffered output appears at once and isn't lost if the process ends abruptly.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);

    msgtree_reset();
    msgtree_init();  // a missing language table ends the program
    step(s.hot_zones_translate, "hot_zones_translate");
    init();
    // A run that ended without reaching game_shutdown can leave these files behind.
    delete_temp_saves();
    // The logo splash shows only with the intro, which these programs skip.

    if (s.launcher_attach) s.launcher_attach();
    if (!local_player) {
        if (s.mp_server_main)
            s.mp_server_main();
        else
            seam_not_built("mp_server_main");
        return;
    }

    // One pass is a start screen followed by a session. Every break leads to game_shutdown below.
    for (;;) {
        if (s.device_session_options && s.graphics_device && s.graphics_device()) s.device_session_options();
        g_new_game = false;
        const bool have_player = s.player_object_exists && s.player_object_exists();
        if (!mp_client) {
            if (!have_player) {
                // A nonzero load result drops the player and starts afresh. Zero, or no loader at
                // all, keeps the player and returns to the pending screen.
                g_new_game = true;
            } else if (s.savegame_load_current && s.savegame_load_current() != 0) {
                debug_log_printf("Loaded player %d, status is %d\n", g_config.GetPlayerProfile(),
                                 s.player_status ? s.player_status() : 0);
                if (s.player_object_delete) s.player_object_delete();
                g_new_game = true;
            } else {
                if (next_screen_id == 25) next_screen_id = kScreenInFlight;
                screen_id = next_screen_id;
            }
        }
        if (s.music_play) s.music_play();

        int result = 0;
        // Here result stays 0 unless the front end asks to quit. A client bound for flight runs
        // mp_client_main instead of session_loop, and its continue skips the saving and world
        // reset below.
        if (connect_front_end || connect_given) {
            if (!s.front_end_from_game) {
                seam_not_built("front_end_from_game");
                break;
            }
            s.front_end_from_game(connect_given);
            if (next_screen_id == kScreenInFlight && mp_client) {
                if (!s.mp_client_main) {
                    seam_not_built("mp_client_main");
                    break;
                }
                if (s.mp_client_main() == 1) break;
                continue;
            }
            if (next_screen_id == kScreenQuit) result = 1;
        } else {
            if (!s.main_menu) {
                seam_not_built("main_menu");
                break;
            }
            result = s.main_menu();
        }
        if (s.music_stop) s.music_stop();
        if (result == 2) g_new_game = true;
        // Opening the pilot screen overrides the new-game flag. With no player the flag is already
        // true; a result of 4 with screen 26 clears it, so screen_id becomes 26 rather than 27.
        if (result == 4 && next_screen_id == kScreenProfiles) g_new_game = false;
        if (result == 1) break;

        if (g_new_game) {
            if (s.player_object_delete) s.player_object_delete();
            screen_id = kScreenNewGame;
        } else {
            screen_id = next_screen_id;
        }
        const int session = session_loop();
        if (s.sound_shutdown) s.sound_shutdown();
        // A career that has ended (state 2) is not saved over.
        const bool player = s.player_object_exists && s.player_object_exists();
        const bool career_over = s.career_state && s.career_state() == 2;
        // Saving must come before world_reset. Result 3 means leaving without saving, and a client
        // doesn't save here either.
        if (session != 3 && !mp_client && player && !career_over && s.world_save_and_profile)
            s.world_save_and_profile();
        if (s.world_reset) s.world_reset();
        // Tested after the save and reset, so quitting gets both; any other result brings the
        // sound back and returns to the start screen.
        if (session == 1) break;
        if (s.sound_init) s.sound_init();
    }
    game_shutdown();
}

void game_shutdown() {
    const shell_seams_t& s = shell_seams;
    // Stands ahead of the once-only test, so it is repeated on later calls while a graphics device
    // exists.
    if (s.cockpit_release && s.graphics_device && s.graphics_device()) s.cockpit_release();
    if (g_shutdown_done) return;
    // Set before the work begins, so a call arriving during the tear-down returns here.
    g_shutdown_done = true;
    debug_log_printf("-- Game shutting down --\n");
    if (s.sound_shutdown) s.sound_shutdown();
    if (s.key_flush) s.key_flush();
    if (s.game_data_free) s.game_data_free();
    if (s.player_object_delete) s.player_object_delete();
    if (s.world_reset) s.world_reset();
    if (s.free_world_data) s.free_world_data();
    g_random_table.clear();
    // clear alone keeps the capacity; this asks for the memory back.
    g_random_table.shrink_to_fit();
    msgtree_free();
    if (s.fe_menu_fx_free) s.fe_menu_fx_free();
    delete_temp_saves();
    if (s.pte_shutdown) s.pte_shutdown();
    debug_log_close();
    if (s.sound_device_delete) s.sound_device_delete();
}

// Counterpart of fs_init in init. game_shutdown does neither of these steps, so it doesn't replace
// this call.
void window_cleanup() {
    if (shell_seams.graphics_release) shell_seams.graphics_release();
    fs_shutdown();
}

// Resets the flag only; data already released isn't brought back.
void game_shutdown_reset_for_tests() { g_shutdown_done = false; }

void game_directory_reset_for_tests() { g_game_directory.clear(); }

int main_menu_zone_hit(int x, int y, int screen_width, int screen_height, bool widescreen) {
    struct zone {
        int id, x1, y1, x2, y2;
    };
    // Corners are inclusive, in 640x480 coordinates here and 1280x720 in the table below.
    static const zone k640[] = {{49, 550, 360, 639, 375}, {19, 533, 378, 639, 392}, {31, 530, 394, 639, 409},
                                {50, 536, 412, 639, 427}, {24, 559, 428, 639, 444}, {16, 564, 446, 639, 462}};
    static const zone k1280[] = {{49, 1100, 484, 1279, 516}, {19, 1067, 520, 1279, 552}, {31, 1059, 556, 1279, 589},
                                 {50, 1072, 594, 1279, 624}, {24, 1120, 630, 1279, 659}, {16, 1127, 668, 1279, 700}};
    const zone* zones = widescreen ? k1280 : k640;
    const int dw = widescreen ? 1280 : 640, dh = widescreen ? 720 : 480;
    // The bound must match the length of both tables, because the pointer carries no size. The
    // first match wins.
    for (int i = 0; i < 6; ++i) {
        const zone& z = zones[i];
        // Multiplying before dividing keeps the precision: 533 / 640 alone would be 0. On a
        // 1280x960 screen without widescreen, zone 19 spans x 1066 to 1278 and y 756 to 784, so
        // (1100, 770) gives 19.
        const int x1 = z.x1 * screen_width / dw, x2 = z.x2 * screen_width / dw;
        const int y1 = z.y1 * screen_height / dh, y2 = z.y2 * screen_height / dh;
        if (x1 <= x && x <= x2 && y1 <= y && y <= y2) return z.id;
    }
    return 0;
}

// The pointer is good until game_shutdown empties the table.
const uint16_t* random_table() { return g_random_table.empty() ? nullptr : g_random_table.data(); }

int main_menu_choice(int choice) {
    const shell_seams_t& s = shell_seams;
    // Only the last two decimal digits count: 119 acts as 19. A negative choice gives zero or a
    // negative code and ends in the default case.
    const int code = choice % 100;
    // These are the codes the switch handles; resume and new game clear the flag again in their
    // own cases. Code 50 is a zone but has no case, so it returns 0.
    if (code == 1 || code == 16 || code == 18 || code == 19 || code == 24 || code == 31 || code == 49)
        start_screen_flag = 1;
    switch (code) {
    case 1: case 16: case 18: return 1;
    case 19: {
        start_screen_flag = 0;
        char text[64];
        std::snprintf(text, sizeof text, "Resume Profile... %d", g_config.GetPlayerProfile());
        debug_log_printf("%s\n", text);
        // With no status available, -1 skips both the log entry and the out-of-play test, and the
        // resume goes ahead.
        const int status = s.player_status ? s.player_status() : -1;
        if (status >= 0 && s.player_log_write) s.player_log_write("System", text);
        // A dead, captured or retired pilot cannot resume: a new game starts.
        if (status >= 2 && status <= 5) return 2;
        next_screen_id = kScreenInFlight;
        return 4;
    }
    case 24:
        if (s.options_apply)
            s.options_apply(1);
        else
            seam_not_built("options_apply", false);
        return 3;
    case 31: next_screen_id = kScreenProfiles; return 4;
    case 49: start_screen_flag = 0; return 2;
    default: return 0;
    }
}
