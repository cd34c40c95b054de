// The bay operations of the player's craft, the crew station tally and fleet
// command installed into the seams that wait for them.
#pragma once

void install_bay_ops();
