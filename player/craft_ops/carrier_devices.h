// Whether the carrier's special devices (items 435, 437, 441 and 444) are
// ready: aboard, manned by the officers who run them, powered, and with the
// systems they rest on in repair. The debug keys make them ready.
#pragma once

struct player_ship;

bool carrier_device_435_ready(const player_ship* craft);
bool carrier_device_437_ready(const player_ship* craft);
bool carrier_device_441_ready(const player_ship* craft);
bool carrier_device_444_ready(const player_ship* craft);

// Skill of the carrier's tactical officer while aboard and on station; -1
// otherwise (the cloak watch and the power budget ask it).
int tactical_officer_skill();
