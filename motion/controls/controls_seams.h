// What the player's flight controls need of subsystems built above them: the
// external camera and the views, the displays, crew questions, the carrier's
// systems and power, turrets, wheels and walking on foot. Each hook is
// installed by its owner; until then the defaults below stand.
#pragma once
#include <cstdint>

struct dynamic;
struct model_node;
struct player_ship;

// --- Camera and views -----------------------------------------------------------
// The external camera is active. Default: no.
extern bool (*seam_external_camera)();
// Turns the external camera by 32-bit angle units about one of its angles:
// 0 yaw, 1 pitch, 2 roll. Default: nothing.
inline constexpr int kCameraYaw = 0, kCameraPitch = 1, kCameraRoll = 2;
extern void (*seam_camera_turn)(int angle, int32_t units);
// The external camera's distance scale, read and written. Defaults: 1, nothing.
extern float (*seam_camera_distance)();
extern void (*seam_camera_distance_set)(float scale);
// The camera watches a person. Default: no.
extern bool (*seam_camera_on_person)();
// Drops the camera's automatic framing. Default: nothing.
extern void (*seam_camera_framing_clear)();
// `camera_set_view` (preset 0-3, kind, distance). Default: nothing.
extern void (*seam_camera_set_view)(int preset, int kind, float distance);

// --- Displays and the crew -------------------------------------------------------
// The VDD's sub-mode goes from 2 to 0 and its select flag to 1. Default: nothing.
extern void (*seam_vdd_select)();
// A crew question awaits the player's answer. Default: no.
extern bool (*seam_question_pending)();
// `dynamic::announce_once` of the craft. Default: nothing.
extern void (*seam_announce_once)(dynamic* d);

// --- The carrier's systems and the craft's power ---------------------------------
// `player_state::system_level` of a carrier system kind (3 the engine).
// Default: 10, a carrier without system records runs at full level.
extern int (*seam_carrier_system_level)(int kind);
// `player_ship::request_power` (consumer 0-4, amount). Default: nothing.
extern void (*seam_request_power)(player_ship* craft, int consumer, int amount);

// --- Turrets, wheels and walking ------------------------------------------------
// `model_mount_turn` of one model mount by pitch and yaw (degrees) over a
// step in seconds. Default: nothing.
extern void (*seam_model_mount_turn)(dynamic* d, int group, int index, float pitch, float yaw, float dt_s);
// Poses a wheel node: its matrix reset to identity with its translation
// kept, a front wheel (positive third coordinate) steered about y, then
// spun about x, both in degrees. Default: nothing.
extern void (*seam_wheel_pose)(model_node* node, float steer_degrees, float spin_degrees);
// `dynamic::fp_control`: the player on foot, one frame in ms. Default: nothing.
extern void (*seam_fp_control)(dynamic* d, int32_t ms);

// Puts every hook back to its default.
void controls_seams_reset();
// Names of the hooks still at their defaults.
const char* const* controls_seams_missing(int* count);
