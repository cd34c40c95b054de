// Installs the physics of craft on planet surfaces and in water into the
// craft physics, with the water-landing triggers of the mission scripts and
// the shut-down of the player's craft that come down in water.
#pragma once

void install_surfaces();
