// The terrain's programs: our GLSL pairs under the terrain's program names,
// their vertex layouts, the full-screen blend effect, two screen-sized render
// targets and the quality levels. Each begin uploads the program's matrices,
// sun light, ambient colour, specular power and time.
#pragma once
#include <cstdint>

class ShaderProgram;
class kvMatrix;

struct pte4_shaders {
    ShaderProgram* fade_terrain = nullptr;
    ShaderProgram* fade = nullptr;
    ShaderProgram* fade_unlit = nullptr;
    ShaderProgram* caustics = nullptr;
    ShaderProgram* fade_reflect = nullptr;
    ShaderProgram* ground_mesh = nullptr;
    int refract_texture = -1;
    uint8_t use_bump = 0;
    float weather_factor = 0.0f;
    uint8_t loaded = 0;
    uint8_t reflection = 0;
    int water_reflection = 1;
    int cloud_quality = 1;
    ShaderProgram* current = nullptr;
    int target_a = -1;
    int target_width = 0, target_height = 0;  // the screen size the targets were made for
    ShaderProgram* blend = nullptr;
    ShaderProgram* glow = nullptr;
    ShaderProgram* water_program = nullptr;
    ShaderProgram* fade_out = nullptr;
    ShaderProgram* bump = nullptr;
    // Set by the surface scene pass: the terrain passes run (off while the
    // reflection is drawn), and the first pass builds its coverage in target A's alpha.
    uint8_t pass_enabled = 1;
    uint8_t coverage_in_alpha = 0;
};

pte4_shaders& pte4GetShaders();
void pte4LoadShaders();
// Drops every program and target (program exit and tests); a later load makes them again.
void pte4UnloadShaders();
void pte4BeginFadeTerrain(float value);
void pte4BeginFade(float value);
void pte4BeginGroundMesh(float value);
void pte4BeginCaustics(float value);
// Ends the program begun last, so later draws go through the fixed stages.
void pte4EndProgram();
ShaderProgram* pte4CurrentProgram();
void pte4SetBumpEnabled(bool on);
// The fade-out program's mirror for the objects in the water's reflection:
// the ground's view matrix (the terrain's frame into view space) and the
// current projection. False without the program.
bool pte4SetWaterMatrices(const kvMatrix& ground_view);
void pte4SetCloudQuality(int level);
void pte4SetWeatherFactor(float value);
void pte4BlendTerrain();
// Marks the screen's stencil where the coverage target is full and leaves the
// stencil test on, passing only the unmarked pixels: there the blend lays the
// ground's colour whole, so what lies under it need not be drawn.
void pte4MarkCoveredGround();
// Binds the two targets for the blend (stage 0 colour, stage 1 coverage).
void pte4BindBlendTextures();
// Makes the targets again when the screen size changed since they were made.
void pte4EnsureTargets();
// A float constant of the program begun last; "bumpMapping" of the bump program.
void pte4SetFloatConstant(const char* name, float value);
void pte4SetVectorConstant(const char* name, const float value[4]);
void pte4SetBumpMappingConstant(bool on);

int pte4CloudQualityFromSetting(const char* text);
int pte4WaterReflectionFromSetting(const char* text);
// The system clock in milliseconds that the caustics' "time" and the flat
// cloud layer's and the water's "Time" run on (tests set their own). It is
// wall time on purpose: unlike the engine's frame clock (game time, which the
// volumetric clouds and the weather follow) it goes on while the game is paused.
extern uint32_t (*pte4_milliseconds)();
// Forgets the caustics' start, so the next begin starts "time" at 0.
void pte4ResetCausticsClock();
// The time value the last caustics begin uploaded.
float pte4LastCausticsTime();
