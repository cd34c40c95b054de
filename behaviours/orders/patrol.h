// The area orders: PATROL, LAY (mines), SWEEP and SAR tour the points of the
// object's region, then the regions of its patrol zone list, or go home.
#pragma once

struct dynamic;

// `dynamic::lay_mines`: one step of the four area orders.
void dynamic_lay_mines(dynamic* d);
// `dynamic::build_patrol_route`: the object's points, shuffled, from its region's entries.
void build_patrol_route(dynamic* d);
