// Bringing the terrain engine up and down: its configuration files and crater
// profiles are read at start and freed at stop. No site is loaded after either.
#pragma once

// Reads pteObjects.ini and pteScene.ini, then ptetypes.ini and ptedefs.ini
// (whose scenes need the templates), then the crater profiles they name. A
// missing file ends the program.
void pte2Init();
// Releases the site and frees every table pte2Init read; the engine can be
// started again afterwards.
void pte2Shutdown();
