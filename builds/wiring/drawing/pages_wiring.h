// Installs the lower displays' pages, the first-person heading read-out and
// map into the HUD layouts' seams, with the player record's bays, crew,
// power and career figures they show.
#pragma once

void install_pages();
