// The terrain engine's four vertex programs, compiled from our GLSL text at
// engine start: 1 colour fade and 2 lit (made with the detail meshes), 3
// billboard (the trees) and 4 swaying billboard (the grass). No pass of this
// system draws with any of them; only an outside grass draw would use 4.
// The programs read their constants as registers c0..c13, which
// `pte2SetBillboardConstants` fills.
#pragma once
#include <vector>

#include "engine/gfx/shader_program.h"

class effect_interface;

inline constexpr int kProgramColourFade = 1, kProgramLit = 2, kProgramBillboard = 3, kProgramSwayingBillboard = 4;
inline constexpr int kBillboardRegisters = 14;

struct terrain_vertex_program {
    effect_interface* effect = nullptr;  // null when never made or when it failed
    std::vector<GfxVertexElement> declaration;
};

struct terrain_programs_t {
    terrain_vertex_program programs[5];  // by program number, 1-4
    float wind_time = 90.0f;
    float registers[kBillboardRegisters][4] = {};  // c0..c13 as last set
};
extern terrain_programs_t terrain_programs;

// Our GLSL of a program (1-4), in the effect layer's text format.
const char* pte2VertexProgramText(int number);
// Makes the program from the text when the device is 3D and it does not
// exist yet. A text that does not parse or does not compile is reported in
// a message box titled "Error" and start-up goes on without the program.
void pte2AssembleVertexProgram(int number, const char* text);
void pte2AssembleVertexProgram(int number);
// Registers c0..c13 of the billboard programs for this fade scale; the wind
// time grows by 0.01 at every call.
void pte2SetBillboardConstants(float fade);
// Makes the program current with its declaration and registers; false
// without the program.
bool pte2BeginVertexProgram(int number);
void pte2EndVertexProgram(int number);
// Drops the four programs (while the device that made them lives).
void pte2FreeVertexPrograms();
