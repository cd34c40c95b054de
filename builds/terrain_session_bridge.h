// Installs the terrain engine into the world session's planet-surface
// placement (the site of a region, its grid cells and ground) and the
// search-and-destroy order into movement's placement in a cell.
#pragma once

void install_terrain_session_bridge();
