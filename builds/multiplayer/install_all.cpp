// brellis's installation: the game, the multiplayer and the game controller.
// A file of its own so that pellowar, which leaves the controller out, does
// not link it.
#include "builds/install_subsystems.h"

void install_subsystems() {
    install_game_subsystems();
    install_multiplayer();
    install_game_controller();
}
