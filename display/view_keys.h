// The six view keys of the player's station and the view's shake.
#pragma once

struct player_ship;

// Key 1-6: forward (again: HUD style or on-foot HUD), left, right, rear, up,
// down of the player craft's station. Always leaves the external camera.
void camera_view_key(int key);

// Every byte of the craft's three jitter arrays becomes a random 0..amount.
void player_ship_jitter(player_ship* craft, int amount);
