// Contact reports and turret targets installed into the AI's decisions, the
// per-frame update of the player's craft and the region moves; arrival and
// planet-entry actions into the craft tactics.
#pragma once

void install_arrivals();
