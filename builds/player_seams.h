// Installs the player object's seams on the shell, the world model and the
// data tables: the record's life, the base directory, the game clock and the
// compartments' ids; the game tick and the player craft's step routines.
#pragma once

void install_player_seams();
