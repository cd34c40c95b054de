// The map zones on the left display's surface map: each MZONE cell of the
// planet as a pale yellow outline, and inside each the site boxes of its
// scenes, white, dark while the slow blink is off.
#pragma once

void nav_map_zones(int left, int right, int top, int bottom);
