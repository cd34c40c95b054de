// The order and station menus in the programs: registered by name, opened by
// the menu key and the order menus, and given the craft switches of the key
// commands and the portal key.
#pragma once

void install_ingame_menus();
