// The heads-up display over the 3D cockpit: the cockpit with its live
// displays, the instrument group, the fighter's system row, the status group
// and, on foot, the item strip and portrait. Where the cockpit does not apply
// it hands the frame to the alternate layout, or draws nothing in style 2.
#pragma once

struct placement;
struct region;
struct hand_strip;

void hud_draw(const placement& camera, region* r);
// The fighter's fourteen system icons centred in the rectangle (pixels); a
// damaged row flickers, a wrecked one is not drawn.
void hud_draw_fc_systems(int left, int right, int top, int bottom);
// The standard layout's own item strip.
hand_strip& standard_hand_strip();
