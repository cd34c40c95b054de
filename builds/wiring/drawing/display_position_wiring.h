// Installs the display position of objects into the world's position
// queries, and the session clock as the time stamp of committed positions.
#pragma once

void install_display_position();
