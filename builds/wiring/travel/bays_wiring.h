// The launch bays of motherships that are not the player's: launches on
// demand, response forces, rescue shuttles and tugs, and the bays' and
// objects' resupply.
#pragma once

void install_bays();
