// The device states that model drawing sets outside the render-state cache:
// render states straight on the hardware device (nothing on the console
// device), and the texture-stage and sampler values it uses.
#pragma once
#include <cstdint>

namespace model_draw {

// Render states set directly on the device.
enum DeviceState : int {
    kZEnable = 7,
    kZWriteEnable = 14,
    kAlphaTestEnable = 15,
    kSrcBlend = 19,
    kDestBlend = 20,
    kAlphaRef = 24,
    kAlphaFunc = 25,
    kAlphaBlendEnable = 27,
    kStencilEnable = 52,
    kStencilFail = 53,
    kStencilFunc = 56,
};
// Texture-stage states and operations.
enum StageState : int { kColourOp = 1, kColourArg1 = 2, kColourArg2 = 3, kAlphaOp = 4, kAlphaArg1 = 5, kAlphaArg2 = 6, kTexCoordIndex = 11 };
enum StageOp : int { kOpDisable = 1, kOpSelectArg1 = 2, kOpSelectArg2 = 3, kOpModulate = 4 };
enum StageArg : int { kArgDiffuse = 0, kArgTexture = 2 };
// Sampler states and address modes.
enum SamplerState : int { kAddressU = 1, kAddressV = 2 };
enum AddressMode : int { kWrap = 1, kClamp = 3 };
// Comparison functions and blend factors.
enum : int { kCmpEqual = 3, kCmpGreater = 5, kCmpAlways = 8 };
enum : int { kBlendZero = 1, kBlendOne = 2, kBlendSrcColour = 3, kBlendSrcAlpha = 5, kBlendInvSrcAlpha = 6 };
enum : int { kCullNone = 1, kCullCW = 2, kCullCCW = 3 };
// Primitive type of an indexed triangle list.
constexpr int kTriangleList = 4;

// A render state on the hardware device; the console device keeps none.
void set_device_state(int state, uint32_t value);
// Texture filtering of a sampler from the configured texture quality (the
// shader manager's setting; linear with mipmaps until it is built).
void apply_texture_filter(int sampler);
// The millisecond clock that entropy, lightning and anomaly visuals run on.
uint32_t now_ms();

}  // namespace model_draw
