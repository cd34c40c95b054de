// AI gunfire, missile tubes, turrets and the turret animation installed into
// the seams of movement, combat, the region pass and the player's controls.
#pragma once

void install_gunnery();
