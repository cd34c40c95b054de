/*
 * Holds the single shared view state and maps view numbers to look directions and the player's
 * craft to its station's first view.
 */
#include "scene/view_state.h"

#include "world/player_ship.h"

view_state& views() {
    static view_state state;
    return state;
}

view_direction view_direction_of(int view) {
    if (view < 0 || view > kViewVehicleLeft || view == 20) return kLookNone;
    if (view == kViewVehicleLeft) return kLookLeft;
    // View 14 is the shuttle's base 12 plus 2, and 14 % 6 = 2 gives kLookLeft.
    return static_cast<view_direction>(view % kViewsPerStation);
}

int view_station_base(const player_ship* craft) {
    if (!craft) return -1;
    if (craft->is_carrier) return kViewCarrier;
    if (craft->is_fighter) return kViewFighter;
    if (craft->is_shuttle) return kViewShuttle;
    if (craft->is_vehicle) return kViewVehicle;
    if (craft->is_on_foot) return kViewOnFoot;
    return -1;
}
