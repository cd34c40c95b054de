// The player's transit sequences: the climb to orbit, the arrival after a
// restart, the losses of the craft and of the carrier, the atmospheric entry
// with descent and touchdown, and the dock approach. The program flies the
// craft and drives the camera while one runs; `transit_update` advances it
// once a frame and `transit_end_sequence` chains the next or hands control back.
#pragma once
#include <cstdint>

#include "engine/gfx/math/vec3d.h"

struct dynamic;
struct player_ship;

void transit_update();
void transit_end_sequence();

// Start a sequence for `player_craft`.
void transit_start_orbit_climb();
void transit_start_atmosphere_entry(const vec3d& centre);
void transit_start_dock_approach();
void transit_start_loss_camera();
void transit_start_loss_camera2();
void transit_start_death_camera();

// The move from the entry orbit into the planet's surface region.
void transit_enter_atmosphere();

// The smoke trail at the model's /COCKPIT node, started and stopped once each.
void cockpit_trail_on(dynamic* d);
void cockpit_trail_off(dynamic* d);

// The view slot of `player_craft`'s kind, after the player changed craft.
void transit_set_view_slot(player_ship* previous_craft, int previous_slot);
// Takes over another of the player's craft records (0-48); false when refused.
bool transit_switch_craft(int slot);
