// Installs the sound layer's seams on the world model and the models
// subsystem: the player's craft and its loop inputs, the source objects'
// models and velocities.
#pragma once

void install_audio_world_bridge();
