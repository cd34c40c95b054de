// Installs the player's career and stores: rank, pay, credits, violations,
// the selected market, the profile's copy into the configuration, and what
// the loss of the carrier writes off.
#pragma once

void install_career();
