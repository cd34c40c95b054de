// Installs the radar contacts, target and weapon selection of the display
// into the world, the shell, transit and the order menus, and the player
// record's loadout and scan services into the display.
#pragma once

void install_targeting();
