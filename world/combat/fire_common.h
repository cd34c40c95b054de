// What the fire and launch steps share inside this library.
#pragma once
#include <cstdint>

struct dynamic;
struct object_head;
struct region;

// Flag of a shot fired on this machine (not by an object driven by another).
inline constexpr uint32_t kShotLocal = 0x2000000;

// An object's label for the debug log ("" when none).
const char* label_of_object(const dynamic* d);
// The first record from index 1 whose model file name is the name, any case; 0 when none.
int16_t class_by_model_name(const char* name);

object_head* fire_gun(region* r, int g, dynamic* target, dynamic* shooter);
object_head* fire_turret(region* r, int kind, int t, dynamic* target, dynamic* shooter);
object_head* fire_hand_shot(region* r, int kind, int variant, dynamic* shooter, int16_t shot_class,
                            float beam_scale);
object_head* launch_object(region* r, int kind, int index, dynamic* target, dynamic* shooter, int class_arg,
                           int16_t named_class, int16_t crew_index, float beam_scale);
