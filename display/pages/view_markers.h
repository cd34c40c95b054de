// The cockpit view's markers: the radar target's box, weapon-lead and label
// markers over the 3D view, and the navigation target and approach point.
// The cockpit runs both once a frame, the view markers before the display
// textures, the navigation markers after them.
#pragma once

struct placement;

void cockpit_view_markers(const placement& view);
void cockpit_nav_markers(const placement& view);
