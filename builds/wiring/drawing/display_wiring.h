// Installs the display's views, external camera and HUD helpers into the
// seams of the subsystems built before it, and the player record's scan
// percentage into the display's own.
#pragma once

void install_display();
