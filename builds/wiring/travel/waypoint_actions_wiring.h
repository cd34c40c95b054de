// The craft tactics reach the AI's waypoint records through their hooks, and
// the waypoint actions reach the hold, the seats and the crew they act on.
#pragma once

void install_waypoint_actions();
