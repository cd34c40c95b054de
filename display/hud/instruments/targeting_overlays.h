// The HUD's elements for the radar target and the weapons: the pointer to a
// target outside the instrument area, the target information block, the
// contact marks of the on-foot views, the weapon seeker with its range ring
// and one diamond per active weapon group, and the test behind "FATAL".
#pragma once
#include <cstdint>

struct dynamic;
struct placement;

// The two phases of each weapon group's search pattern (16-bit angles; nine
// groups on the carrier). The diamond's screen point is kept in the group's
// selection record.
struct seeker_point {
    int32_t phase_a = 0, phase_b = 0;
};
inline constexpr int kSeekerGroups = 9;
extern seeker_point hud_seekers[kSeekerGroups];

void hud_draw_target_pointer(int centre_row, const placement& camera, int left, int top, int right, int bottom);
void hud_draw_target_info(dynamic* object, int x, int y, int flags, int colour);
void hud_mark_contacts(const placement& camera);
void hud_draw_seeker(int cx, int cy, int radius);
// A triangle on the ring at the angle of value (110,000 the full turn).
void hud_draw_range_marker(int cx, int cy, int r, int value, int colour, bool filled);
bool hud_fatal_armed();
