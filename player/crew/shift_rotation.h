// The shift rotation of the carrier's working crews, run by their officers:
// tired and hurt people are relieved by rested ones, a watch stays on
// station, marines search while boarders are loose, medics make rounds,
// flight engineers service the fighters being readied and the chief
// engineer sends the system engineers to the most urgent repair.
#pragma once

struct player_state;

enum class rotation_crew { marines, medics, system_engineers, flight_engineers };

void crew_rotation(player_state& ps, rotation_crew crew);
