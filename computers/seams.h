// What the ship computers need of the computers and screens not built yet.
// Each is installed by its owner; until then the hook logs "<name>: not
// built" and does nothing.
#pragma once

// TRADCOM's short message: a text shown under the trade computer's panels,
// which the TACTICAL loadout panels use for their refusals. Default: nothing.
extern void (*seam_tradcom_notice)(const char* text);

void computers_seams_reset();
// Names of the hooks still at their defaults.
const char* const* computers_seams_missing(int* count);
