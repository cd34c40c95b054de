// The player's assets in the world: drones and ground vehicles put down and
// taken back, the orders and commander-aboard checks, craft taken over on
// foot and the transporter moves of persons, installed into the seams that
// wait for them, with the player object's side of each.
#pragma once

void install_assets();
