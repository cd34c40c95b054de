// A headless multiplayer client for the end-to-end test: the programs' own
// wiring and start-up on the null graphics device, then straight into the
// client session, which the front end (not built yet) would choose. The
// player's start (the player subsystem, not built yet either) puts the
// demo tree's fighter into the region the server watches.
#include <cstdio>
#include <string>

#include "builds/install_subsystems.h"
#include "shell/command_line.h"
#include "shell/msgtree.h"
#include "shell/program_entry.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/startup.h"
#include "world/seams.h"

int main(int argc, char** argv) {
    install_subsystems();
    seam_player_start = [] {
        player_start_view v;
        v.exists = true;
        v.model_name = "FIGHTER.3D";
        v.start_region = "EARTHZ";
        v.current_region = "EARTHZ";
        v.race_code = 1;
        v.caste_code = 1;
        return v;
    };
    program_configure(command_line_join(argc, argv).c_str());
    console_device = true;  // the null device: nothing is drawn
    window_ready = true;
    game_directory();
    msgtree_reset();
    msgtree_init();
    init();
    const int result = shell_seams.mp_client_main ? shell_seams.mp_client_main() : -3;
    std::printf("client session ended with %d\n", result);
    game_shutdown();
    return result;
}
