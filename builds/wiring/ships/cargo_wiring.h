// Installs the cargo tally: arrivals and cargo sweeps load goods, a docking
// hands its cargo over, a revived or resupplied craft gets its launchable
// stock back, and shuttles and vehicles learn their free hold space.
#pragma once

void install_cargo();
