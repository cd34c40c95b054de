// Installs the player object's seams on the shell, the world model and the
// data tables: the record's life, the base directory, the game clock and the
// compartments' ids.
#pragma once

void install_player_seams();
