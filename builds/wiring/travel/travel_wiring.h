// Docking, towing, speed and hyperspace jumps and going home installed into
// the seams that wait for them.
#pragma once

void install_travel();
