// The gamma ramp of the hardware device: one 256-entry table for red, green
// and blue, applied as the last pass of each frame.
#pragma once
#include <array>
#include <cstdint>

using GammaRamp = std::array<uint16_t, 256>;

// Entry i = i * 257 at gamma 1.0 exactly, else pow(i / 256, gamma) * 65535 + 0.5
// truncated and limited to 65535.
GammaRamp gamma_ramp(float gamma);
