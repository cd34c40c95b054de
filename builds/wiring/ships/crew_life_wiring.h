// Installs life aboard the carrier: the game tick runs the player tick, and
// combat reads, sets and ends the crew's health.
#pragma once

void install_crew_life();
