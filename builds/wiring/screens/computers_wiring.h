// The ship computers' seams in the front end, and their own.
#pragma once

void install_computers();
// The single-player program's NAVITRON: its init phase loads the galaxy map.
void install_single_player_computers();
