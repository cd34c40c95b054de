// The game controller's share of the programs' wiring: the pad read with the
// other devices, named when the player rebinds a command, and its rumble
// motors. The console build (pellowar) installs none of it, so that it
// carries no game-controller code at all.
#include "builds/install_subsystems.h"
#include "platform/input_pad.h"
#include "shell/input/pad_link.h"
#include "world/combat/combat_seams.h"

void install_game_controller() {
    pad_link.init = platform::pad_init;
    pad_link.read = platform::pad_read;
    pad_link.rumble = platform::pad_rumble;
    seam_pad_motors = [](int low, int high) { platform::pad_rumble(low, high); };
}
