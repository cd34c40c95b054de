// The in-game menus' share of the programs' wiring: the keys that the open
// chain owns and the cursor it shows, and the multiplayer client's closing
// of every menu.
#include "builds/install_subsystems.h"
#include "builds/wiring/screens/ingame_menus_wiring.h"
#include "menus/menu_panel.h"
#include "shell/seams.h"

void install_menus() {
    shell_seams.menu_open = [] { return menu_root != nullptr; };
    install_ingame_menus();
}
