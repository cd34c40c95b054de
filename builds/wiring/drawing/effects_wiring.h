// Installs the effects manager and the fast effects: the frame's screen
// effects and sun flare, the device's effect resources, the models' effect
// hooks and the explosions, flashes, shield hits and trails of combat.
#pragma once

void install_effects();
// The start of every world step: the hyperspace tunnel waits to be renewed.
void effects_step_begin();
// Graphics start-up: the effect data files and the hyperspace switch.
void effects_graphics_start();
// The effects' device objects, unless a device reset has made them already.
void effects_device_objects_make();
// The effects' device objects and anomalies freed, with the device they were made on.
void effects_device_objects_release();
