// The cloak and hyper-jump passes the mesh renderer wraps round a ship's
// draw: the program of the kind, its parameters for the mesh's box, the
// shader manager's material values and the model's full transform.
#include "scene/effects/effects_manager.h"
#include "engine/gfx/gfx.h"
#include "scene/shader_manager.h"
#include "engine/gfx/shader_program.h"

namespace {
constexpr int kJumpPass = 1;
}  // namespace

bool kvEffectsManager::BeginShipPass(int kind, const kvVector& box_min, const kvVector& box_max, float t) {
    EndShipPass();
    ShaderProgram* program = kind == kJumpPass ? hyperJumpShipProgram : cloakProgram;
    if (!g_gfx || !program || !program->Effect()) return false;
    if (kind == kJumpPass) {
        SetModelJumpParams(box_min, box_max, t);
        g_gfx->SetTexture(hjFlareTexture, 1);
    } else {
        SetModelCloakParams(box_min, box_max, t);
    }
    // The shader manager's values under the current matrices; it begins the program.
    program->SetTechnique(kind == kJumpPass ? "HJump" : "Cloak");
    kvShaderManager::Instance().SetMaterialParams(program, nullptr);
    ship_pass = program;
    return true;
}

void kvEffectsManager::EndShipPass() {
    if (!ship_pass) return;
    ship_pass->End();
    ship_pass = nullptr;
    RestoreFixedFunctionStages();
}

void kvEffectsManager::SetJumpDirection(bool reverse) {
    if (hyperJumpShipProgram && hyperJumpShipProgram->Effect())
        hyperJumpShipProgram->Effect()->SetBool("direction", reverse);
}
