// The transit sequences, launches and docking installed into the seams that
// wait for them, and the player object's bay records that transit reads.
#pragma once

void install_transit();
