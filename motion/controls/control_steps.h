// Steps of the flight controls kept in their own files. Internal.
#pragma once
#include <cstdint>

struct player_ship;

namespace control_steps {

// The thrust requests of the frame's keys and buttons.
struct thrust_request {
    bool up = false;
    bool down = false;
};

// Requested speed, thrust bits and the engine start of a craft that flies
// or rolls on the ground.
void speed_control(player_ship& p, int32_t ms, thrust_request keys);
// The look placement of gun mode, or the ground vehicle's turret aim.
// Rudder and first axis as the steering read them.
void look_and_aim(player_ship& p, int32_t ms, int rudder, int first_axis);

}  // namespace control_steps
