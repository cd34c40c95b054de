// Render states the effects push around their draws through the device's
// state cache, popped in reverse when the scope ends.
#pragma once
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/gfx/gfx.h"
#include "engine/model/draw/device_states.h"

namespace effects {

using namespace model_draw;

class StateScope {
public:
    StateScope(std::initializer_list<std::pair<GfxState, int>> states) {
        for (const auto& [state, value] : states) Push(state, value);
    }
    void Push(GfxState state, int value) {
        if (!g_gfx) return;
        g_gfx->PushState(state, value);
        pushed_.push_back(state);
    }
    ~StateScope() {
        if (!g_gfx) return;
        for (auto it = pushed_.rbegin(); it != pushed_.rend(); ++it) g_gfx->PopState(*it);
    }
    StateScope(const StateScope&) = delete;
    StateScope& operator=(const StateScope&) = delete;

private:
    std::vector<GfxState> pushed_;
};

// Additive, additive by alpha and alpha blending.
inline StateScope blend_scope(int source, int destination, bool z_test, int cull = kCullNone) {
    return StateScope{{GfxState_CullMode, cull}, {GfxState_ZEnable, z_test ? 1 : 0}, {GfxState_ZWriteEnable, 0},
                      {GfxState_AlphaBlendEnable, 1}, {GfxState_SrcBlend, source}, {GfxState_DestBlend, destination}};
}

}  // namespace effects
