// What one of the player's craft (or a crew person put down on a site) does
// at a waypoint of its route, and how the route moves on or ends. The route
// is the AI's waypoint record, reached through the hooks of tactics_seams.h.
#pragma once

struct dynamic;
struct waypoint_record;

// Results of the action at the next waypoint: stay there, done, or done
// with nothing left to do (a shuttle then takes off at once).
inline constexpr int kWaypointStay = 0;
inline constexpr int kWaypointDone = 1;
inline constexpr int kWaypointDoneIdle = 2;

// Runs the action code of the record's next waypoint.
int dyn_tac_waypoint_action(dynamic* d, waypoint_record* rec);

// Results of moving the route on: it ended (the caller stops), it came back
// to the index the caller's loop began at (or a computer craft was sent
// home), or a new waypoint is next.
inline constexpr int kRouteEnded = 0;
inline constexpr int kRouteAtStart = 1;
inline constexpr int kRouteNext = 2;

// `dynamic::next_waypoint`: start is the last reached index where the
// caller's loop began, -1 none.
int dynamic_next_waypoint(dynamic* d, waypoint_record* rec, int start);
