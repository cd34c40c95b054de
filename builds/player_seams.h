// Installs the player object's seams on the shell, the world model and the
// data tables: the record's life, the base directory and the game minute.
#pragma once

void install_player_seams();
