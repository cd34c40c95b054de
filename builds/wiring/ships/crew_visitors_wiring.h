// Installs the crew's shift rotation on the officers' reports, and the
// player object's visitors and moves between compartments on the world's
// boarders and the docking and transit code.
#pragma once

void install_crew_visitors();
