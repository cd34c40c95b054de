// Installs the carrier's systems on the movement, combat, AI and data-table
// seams: the reactors' output and the power channels, the radiation zones,
// the carrier's and its craft's system records and their damage, and the
// services and repairs of the system records.
#pragma once

void install_ship_systems();
