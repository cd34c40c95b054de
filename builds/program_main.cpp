// Entry of brellis, pellowar and talvor: the subsystems that the program
// carries install their seams, then the program shell runs.
#include "builds/install_subsystems.h"
#include "platform/clock.h"
#include "shell/input/controls.h"
#include "shell/program_entry.h"

int main(int argc, char** argv) {
    platform::settle_time_zone();
#if defined(GAME_PROGRAM_PELLOWAR)
    // The console build: the multiplayer program without the game controller.
    game_controller_support = false;
    install_game_subsystems();
    install_multiplayer();
#elif defined(GAME_PROGRAM_TALVOR)
    install_game_subsystems();
    install_game_controller();
    install_single_player();
#else
    install_subsystems();
#endif
    return program_main(argc, argv);
}
