// The two effect data files read at graphics start-up: "contrails.ini" (the
// laser trails by model node name) and "specialfx.ini" (the explosion
// definitions and their flares and shock waves).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/math/kv_vector.h"

struct TrailDefinition {
    std::string name, flareTexture, trailTexture, unused;
    float width = 0.0f, length = 0.0f, sizeScale = 0.0f;
};

struct SpecialFxInstance {
    float start = 0.0f, duration = 0.0f;
    kvVector position{0.0f, 0.0f, 0.0f};
};

struct SpecialFxComponent {
    std::string name;
    int count = 1;
    int kind = 1;  // 2 shock wave, 1 everything else
    std::vector<SpecialFxInstance> instances;
    int texture = -1;
};

struct SpecialFxDefinition {
    std::string name;
    std::vector<SpecialFxComponent> components;
};

// The file's lines as the game reads them: at most 253 characters each.
std::vector<std::string> effect_ini_lines(std::string_view text);

std::vector<TrailDefinition> parse_contrails_ini(std::string_view text);
std::vector<SpecialFxDefinition> parse_specialfx_ini(std::string_view text);

// The program-wide lists, filled by the loaders from the file layer.
std::vector<TrailDefinition>& trail_definitions();
std::vector<SpecialFxDefinition>& specialfx_definitions();
void LoadContrailsIni();
void LoadSpecialFxIni();
