#include "shell/seams.h"

namespace {
const palette_pulse_seam* g_palette_pulse_seam = nullptr;
}

void set_palette_pulse_seam(const palette_pulse_seam* seam) { g_palette_pulse_seam = seam; }

const palette_pulse_seam* get_palette_pulse_seam() { return g_palette_pulse_seam; }
