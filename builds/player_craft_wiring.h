// Installs what a fresh launch and the object update ask of the player's
// craft: the player object's record of the craft flown, the weapons
// efficiency of the player's armed craft and the motion reset of a launch.
#pragma once

void install_player_craft();
