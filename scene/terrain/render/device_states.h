// The fixed-function device values the terrain passes set (the numbers of the
// graphics layer's render, texture-stage and sampler states), and the few
// states a 3D pass sets on the device directly.
#pragma once
#include <cstdint>

inline constexpr int kTriangleList = 4, kTriangleStrip = 5, kTriangleFan = 6;
// Texture-stage states and values.
inline constexpr int kTssColorOp = 1, kTssColorArg1 = 2, kTssColorArg2 = 3, kTssAlphaOp = 4, kTssAlphaArg1 = 5,
                     kTssAlphaArg2 = 6, kTssTexCoordIndex = 11, kTssTextureTransformFlags = 24;
inline constexpr int kTopDisable = 1, kTopSelectArg1 = 2, kTopSelectArg2 = 3, kTopModulate = 4;
inline constexpr int kTaDiffuse = 0, kTaCurrent = 1, kTaTexture = 2, kTaTFactor = 3;
inline constexpr int kSampAddressU = 1, kSampAddressV = 2, kAddressWrap = 1;
// Blend factors, cull modes, compare functions.
inline constexpr int kBlendZero = 1, kBlendOne = 2, kBlendSrcAlpha = 5, kBlendInvSrcAlpha = 6;
inline constexpr int kCullNone = 1, kCullClockwise = 2, kCullCounterClockwise = 3;
// The terrain's meshes come out mirrored on our screen against the world's
// models (the terrain's frame runs its z against the world's, and our view
// keeps the side axis turned right), so each terrain draw culls the other
// winding: the grid and distant mesh clockwise, the detail meshes (wound the
// other way) counter-clockwise.
inline constexpr int kTerrainCullGrid = kCullClockwise;
inline constexpr int kTerrainCullDetail = kCullCounterClockwise;
inline constexpr int kCmpLessEqual = 4, kCmpNotEqual = 6, kCmpGreaterEqual = 7, kCmpAlways = 8;
inline constexpr int kStencilKeep = 1, kStencilReplace = 3;
// Device render states set outside the cache.
inline constexpr int kRsZEnable = 7, kRsZWriteEnable = 14, kRsAlphaTestEnable = 15, kRsSrcBlend = 19,
                     kRsDestBlend = 20, kRsAlphaRef = 24, kRsAlphaFunc = 25, kRsAlphaBlendEnable = 27,
                     kRsStencilEnable = 52, kRsStencilPass = 55, kRsStencilFunc = 56, kRsStencilRef = 57,
                     kRsColorWriteEnable = 168, kRsSeparateAlphaBlendEnable = 206, kRsSrcBlendAlpha = 207,
                     kRsDestBlendAlpha = 208;
// Colour write masks: every channel, or red, green and blue with alpha kept.
inline constexpr uint32_t kWriteAll = 0xF, kWriteColourOnly = 0x7;

// A device render state on the hardware device; other devices keep none but
// may watch them through the hook (a recording device's frame trace).
extern void (*device_render_state_hook)(int state, uint32_t value);
void device_render_state(int state, uint32_t value);
// One texture stage's colour and alpha operations with their arguments.
void set_stage(int stage, int colour_op, int colour_arg1, int colour_arg2, int alpha_op, int alpha_arg1, int alpha_arg2);
