// Installs what a fresh launch and the object update ask of the player's
// craft: the player object's record of the craft flown, the weapons
// efficiency of the player's armed craft, the motion reset of a launch and its
// settling on the object below.
#pragma once

void install_player_craft();
