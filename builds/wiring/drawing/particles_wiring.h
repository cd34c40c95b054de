// Installs the particle systems, the animated textures, the weapon visuals
// and the weather: the frame's particle step, the device's buffer release,
// the models' particle, image-sequence and video hooks, blast fragments'
// trails, and the world pass's weapon visuals and surface weather.
#pragma once

void install_particles();
// Graphics start-up and shut-down: the particle manager made current and,
// at the end, emptied with its device buffers.
void particles_graphics_start();
void particles_graphics_stop();
