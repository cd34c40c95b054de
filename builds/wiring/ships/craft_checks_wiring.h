// Installs the craft checks on the seams of the world, movement, combat,
// gunnery, transit and the player's own craft steps: fitting, firing, power,
// gun charge, integrity, turret strength, the module bonus, the special
// devices and the loadout of the hardpoints; and the personnel scanner's
// groups on the world reset.
#pragma once

void install_craft_checks();
