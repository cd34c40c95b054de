// Installs towing with a tractor lock into the object update, with the
// player's ship systems that a scuttling crew damages.
#pragma once

void install_tow();
