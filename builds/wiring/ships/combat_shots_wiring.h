// Combat's steps in the seams of the world and movement.
#pragma once

// Installs the shot, weapon-flight and fire steps into the seams of the
// world and movement, and movement's surface query for falling weapons.
void install_combat_shots();
