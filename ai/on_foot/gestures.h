// Gestures of a person on foot and the care it takes of itself while it rests.
#pragma once

struct dynamic;

// Starts one step of a gesture (codes 1-18: 3 salute, 6 wave, 9 stay there,
// 12 follow me, 15 and 18 rest, each after a holster and a stand step);
// direct for one the player asks for. False when the step did not start.
bool fp_gesture(dynamic* d, int code, bool direct);
// Needs treatment, is hungry or has low armour.
bool fp_wants_care(const dynamic* d);
// One care step after a rest: armour repair, else a medical kit, else a meal.
bool fp_treat_once(dynamic* d);
// The posture, gait and item saved when the gesture began, back.
void fp_restore_stance(dynamic* d);
