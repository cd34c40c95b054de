#include "display/view_keys.h"

#include "scene/view_state.h"
#include "shell/debug_log.h"
#include "shell/run_mode.h"
#include "world/player_ship.h"
#include "world/random.h"

namespace {

// Key 1 in the station's forward view: the next HUD style. The alternate
// layout is a debugging aid, skipped unless the debug log or keys are on.
void next_hud_style(view_state& v) {
    ++v.hud_style;
    if (!debug_log && !debug_keys && v.hud_style == kHudAlternate) ++v.hud_style;
    v.hud_style %= 3;
    if (v.hud_style == kHudAlternate && player_craft) {
        player_craft->nid_on = 1;  // the left display
        player_craft->trs_on = 1;  // the centre display
    }
}

}  // namespace

void camera_view_key(int key) {
    view_state& v = views();
    v.camera_external = false;
    v.camera_subject = nullptr;
    v.spectator_region = nullptr;
    const int base = view_station_base(player_craft);
    if (base < 0) return;
    switch (key) {
    case 1:
        if (v.view_slot != base) v.view_slot = base;
        else if (base == kViewOnFoot) v.hud_hidden = !v.hud_hidden;
        else next_hud_style(v);
        break;
    case 2: v.view_slot = base == kViewVehicle ? kViewVehicleLeft : base + kLookLeft; break;
    case 3: v.view_slot = base + kLookRight; break;
    case 4: v.view_slot = base + kLookRear; break;
    case 5: v.view_slot = base + kLookUp; break;
    case 6: v.view_slot = base + kLookDown; break;
    default: break;
    }
}

void player_ship_jitter(player_ship* craft, int amount) {
    if (amount < 0) amount = 0;  // a modulo by zero or less would trap
    for (int i = 0; i < 5; ++i)
        for (auto& row : craft->jitter) row[i] = static_cast<uint8_t>(game::rand() % (amount + 1));
}
