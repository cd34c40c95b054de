// Entry of brellis, pellowar and talvor: the subsystems that exist install
// their seams, then the program shell runs.
#include "builds/install_subsystems.h"
#include "platform/clock.h"
#include "shell/input/controls.h"
#include "shell/program_entry.h"

int main(int argc, char** argv) {
#ifdef GAME_PROGRAM_PELLOWAR
    game_controller_support = false;
#endif
    platform::settle_time_zone();
    install_subsystems();
#ifdef GAME_PROGRAM_TALVOR
    install_single_player();
#endif
    return program_main(argc, argv);
}
