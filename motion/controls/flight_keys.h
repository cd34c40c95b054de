// Scan codes of the keys the flight controls read as held, and the held
// states they combine into. Internal to the player controls.
#pragma once

namespace flight_keys {

inline constexpr int kQ = 16, kW = 17, kE = 18, kA = 30, kS = 31, kD = 32, kF = 33, kZ = 44;
inline constexpr int kLeftCtrl = 29, kLeftShift = 42, kLeftAlt = 56;
inline constexpr int kPad7 = 71, kPad8 = 72, kPad9 = 73, kPad4 = 75, kPad5 = 76, kPad6 = 77;
inline constexpr int kPad1 = 79, kPad2 = 80, kPad3 = 81, kPad0 = 82, kPadPoint = 83;

}  // namespace flight_keys
