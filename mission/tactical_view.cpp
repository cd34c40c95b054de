/*
 * Opening keeps a region already on view, else takes the player craft's region.
 */
#include "mission/tactical_view.h"

#include "world/dynamic.h"
#include "world/player_ship.h"

region* tactical_region = nullptr;

void tacops_open() {
    if (!tactical_region && player_craft) tactical_region = player_craft->region;
}

void tacops_init() { tactical_region = nullptr; }
