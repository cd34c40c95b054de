// Tactical movement of computer-run persons on foot: the tactic chosen by
// the AI turned into a point to walk to (`scratch_destination`) and handed
// to the on-foot steering, the walk back to the leader after a beam, a team
// member walking out of its craft, and a follower keeping its leader's stance.
#pragma once
#include <cstdint>

struct dynamic;

void dyn_tac_person(dynamic* d, int32_t step_ms);
// A follower takes its leader's posture and draws a weapon when the leader
// holds one.
void dyn_tac_copy_leader_stance(dynamic* d);
