// The cockpit definitions file "cockpits.ini": per cockpit, its name (the
// carrier model's base name in lower case) and the eye of each of the six
// views inside its model.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/math/kv_vector.h"

// Eyes by view: forward, up, down, left, right, rear.
enum cockpit_eye : int { kEyeForward, kEyeUp, kEyeDown, kEyeLeft, kEyeRight, kEyeRear, kEyeCount };

struct cockpit_def {
    std::string name;
    kvVector eye[kEyeCount];
};

// Records of seven lines: the name, then the forward, left, right, up, down
// and rear eyes. "#" lines are comments; a vector line with fewer than three
// numbers does not count; an incomplete last record is dropped.
std::vector<cockpit_def> cockpit_parse_definitions(std::string_view text);

// Reads "cockpits.ini" once a run; a missing file is logged and retried on
// the next call. True once the definitions are loaded.
bool cockpit_load_definitions();
const std::vector<cockpit_def>& cockpit_definitions();
// Forgets the definitions (the next selection reads the file again; tests).
void cockpit_definitions_reset();
