// The left lower display, the navigation display: a map of the
// surroundings (MAP), the waypoint list or the carrier's jump route (WRS),
// the location read-out (LOC) and the carrier's probe status (PRS).
#pragma once
#include <cstddef>
#include <cstdint>

struct placement;

void hud_left_display(int left, int right, int top, int bottom, const placement& view);
void nav_map_page(int left, int right, int top, int bottom, const placement& view);
// In space with a radar target: a grid across the line to the target, with
// chevrons pointing along it, as the craft sees it.
void nav_map_grid(int left, int right, int top, int bottom, int colour);
void nav_waypoint_page(int left, int right, int top, int bottom);
// The carrier's WRS page: its jump route; the waypoint page without one.
void nav_route_page(int left, int right, int top, int bottom);
void nav_location_page(int left, int right, int top, int bottom);
void nav_probe_page(int left, int right, int top, int bottom);

struct player_ship;
struct object_head;
// The maps' radar target read-out ("R", "C", its label and marker), and the
// read-out without one.
void hud_map_target_readout(player_ship* me, object_head* o, int colour, int left, int right, int top,
                            const placement& view);
void hud_map_no_target(int left, int right, int top);

// The time to arrive shown for `distance` metres at the display speed
// `speed` (metres a second): distance x 1000 / speed, only above a speed of
// 1000; -1 for none (also above 7200). With speeds in metres a second the
// figure counts milliseconds, shown as if seconds.
int32_t nav_eta_seconds(double distance, double speed);
// "ETA: %d:%02d:%02d".
void nav_eta_text(int32_t seconds, char* out, std::size_t size);
// The location page's two position rows on a planet: "%d S" or "%d N" of
// the terrain origin's north-south kilometres from the planet's middle, and
// "%d E" or "%d W" of the east-west ones.
void surface_position_rows(int origin_z_km, int origin_x_km, int planet_size, char ns[32], char ew[32]);
// The weather kind of a value 0-255: the last whose threshold is not above it.
const char* weather_kind(int value);
