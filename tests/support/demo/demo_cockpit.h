// The demo tree's cockpit: the definition of the demo carrier's cockpit in
// "cockpits.ini" and a generated cockpit model (a dashboard with the five
// screens whose textures the cockpit replaces by its live displays), English
// texts for the cockpit view's keys and a galaxy map picture.
#pragma once
#include <filesystem>
#include <string>

#include "tests/support/writers/language_writer.h"
#include "tests/support/writers/model_writer.h"

namespace test_support {

// The demo carrier's asset name "CARRIER" less its last three characters,
// as the cockpit names its definition and model.
inline constexpr const char* kDemoCockpitName = "carr";
inline constexpr const char* kDemoCockpitModel = "carr_cockpit.3D";

// The dashboard's colour and the five screens' places (model units, the
// camera at the origin looking down +z; the cockpit mirrors x).
inline constexpr uint32_t kDemoPanelRgba = 0x807050FF;  // 0xRRGGBBAA
struct DemoScreenQuad {
    float x0, x1, y0, y1, z;  // model x0 shows on the screen's right
    const char* texture;
    // The share of the texture's height the screen shows, from its top row:
    // a wide screen shows the top of its square texture at the texels'
    // own proportions, as the page it carries is laid out along its top.
    float rows_shown = 1.0f;
};
// The dashboard, then the right, left, STATUS1, STATUS2 and STATUS3 screens.
// Each shows its texture the way a painted one would be: its top row at the
// quad's top, its left column on the screen's left. The screens end above
// the fighter's system row, which the HUD draws across the bottom of the view.
// STATUS3's strip (its hyperdrive label and gauge along the texture's top
// rows) shows as many rows as its width keeps square.
inline constexpr DemoScreenQuad kDemoCockpitQuads[] = {
    {-1.2f, 1.2f, -0.62f, -0.18f, 1.0f, "cockpit_panel.tga"},
    {-0.62f, -0.24f, -0.5f, -0.22f, 0.98f, "TEXTURE_RMFD.TGA"},
    {0.24f, 0.62f, -0.5f, -0.22f, 0.98f, "TEXTURE_LMFD.TGA"},
    {0.02f, 0.2f, -0.36f, -0.22f, 0.98f, "TEXTURE_STATUS1.TGA"},
    {-0.2f, -0.02f, -0.36f, -0.22f, 0.98f, "TEXTURE_STATUS2.TGA"},
    {-0.2f, 0.2f, -0.5f, -0.37f, 0.98f, "TEXTURE_STATUS3.TGA", 0.13f / 0.4f}};
// How far inside the texture's edges the screens' corners sample: half a
// texel of the 256-texel display textures.
inline constexpr float kDemoScreenTexelInset = 0.5f / 256.0f;
ModelSpec demo_cockpit_model();
// A definition with CR LF line ends and all six eyes at the origin.
std::string demo_cockpits_ini(const std::string& name = kDemoCockpitName);

LanguageWriter& add_demo_cockpit_texts(LanguageWriter& language);
void write_demo_cockpit(const std::filesystem::path& dir);

}  // namespace test_support
