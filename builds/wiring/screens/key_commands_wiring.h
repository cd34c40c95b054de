// Installs the key commands into the session loop, and the craft system
// switches into the world, movement, AI, player and flight-control seams.
#pragma once

void install_key_commands();
