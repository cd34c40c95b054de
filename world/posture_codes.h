// Posture and gait codes of a person on foot, shared by the person physics,
// the on-foot control and the gear that composes the body animation.
#pragma once

inline constexpr int kPostureStand = 0, kPostureCrouch = 1, kPostureProne = 2, kPostureJump = 3, kPostureWade = 4,
                     kPostureSwim = 5, kPostureDead = 6, kPostureFly = 7, kPostureProneDive = 8;
inline constexpr int kGaitIdle = 0, kGaitWalk = 1, kGaitStepLeft = 2, kGaitStepRight = 3, kGaitWalkBack = 4,
                     kGaitRun = 5, kGaitRunBack = 6, kGaitNone = 7;
