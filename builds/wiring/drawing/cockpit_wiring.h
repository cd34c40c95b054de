// Installs the cockpit: the player record's carrier model, fighter systems,
// caste names and personnel scanner, the mission scripts' campaign, the key
// commands' orders panel and the terrain's place names into the display's
// seams; the cockpit's release, shake, screen flash and countdowns into the
// seams of the subsystems built before it.
#pragma once

void install_cockpit();
