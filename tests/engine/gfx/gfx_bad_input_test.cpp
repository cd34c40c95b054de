// Every operation of the base and console devices takes whatever a caller can
// pass (null pointers, unknown ids, negative sizes, out-of-range indexes)
// without crashing or writing outside its buffers.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "engine/gfx/gfx.h"
#include "tests/engine/gfx/bare_gfx.h"
#include "engine/gfx/gfx_con.h"

namespace {

// Puts the same id, number, float and text wherever an operation takes such a value. Results are
// ignored: the check is that each call returns. The device is created first and released last, and
// a new operation belongs between the two.
void call_everything(Gfx& g, int id, int n, float f, const char* text) {
    kvMatrix m;
    kvVector v;
    // Full-sized arrays, four corners with two texture coordinates each, because QueueQuad takes
    // no count that could limit its reading.
    const kvVector corners[4];
    const float uv[8] = {};
    int i = 0;
    unsigned u = 0;
    float a = 0, b = 0, c = 0;
    bool on = false;
    std::uint32_t colour = 0;
    GfxViewport vp;
    // The sizes and angles come from the row too, so SetViewport meets negative sizes and NaN
    // planes even when the id is a valid one.
    vp.width = n;
    vp.height = n;
    vp.fov = f;
    vp.znear = f;
    vp.zfar = f;

    g.CreateDevice(nullptr, nullptr);
    g.IsDeviceAvailable();
    g.GetDeviceName();
    g.GetLastError();
    g.QueueViewportItem(id, m, m, nullptr);
    g.WaitForModel(text);
    g.LoadTexture(text, n, u, n, n);
    g.FindTexture(text, true, n, n, u);
    g.CloneTexture(id);
    g.CreateTextureFromBitmap(nullptr, n, u);
    g.CreateTexture(n, n, text, n, u);
    // Once with null outputs and once with real ones, so that both the null case and the writing
    // of results are reached.
    g.LockTexture(id, nullptr, nullptr);
    g.LockTexture(id, &i, &i);
    g.UnlockTexture(id, n);
    g.FreeTexture(id);
    g.SetTexture(id, n);
    g.ReloadTextures();
    g.AddTextureRef(id);
    g.GetTextureRecord(id);
    g.GetTextureCount();
    g.GetTextureWidth(id);
    g.GetTextureHeight(id);
    g.GetTextureBytes(id);
    g.GetTextureFormat(id);
    g.SetViewport(id, vp);
    g.SelectViewport(id);
    g.IsSphereVisible(m, v, f, f);
    g.Flip(id, n, n);
    // Unsigned arithmetic wraps, so while u is 0 this passes a value with all bits set.
    g.Clear(u - 1);
    g.SaveScreenshot(text);
    g.ResetDevice(nullptr);
    // Paired at once, so that the calls after it do not go on drawing into a texture.
    g.BeginRenderToTexture(id, true);
    g.EndRenderToTexture();
    g.IsInScene();
    g.SetPerspective(f, f, f);
    g.SetOrtho(f, f, f);
    g.CopyPM(m);
    g.GetPM(m);
    g.LoadPM(m);
    g.SetPM(m);
    g.IdentityPM();
    // This pop comes before any push and meets a stack at its bottom; the push and pop after it
    // balance each other. The other two matrix stacks get the same treatment below.
    g.PopPM();
    g.PushPM();
    g.PopPM();
    g.IdentityMWM();
    g.MultMWM(m);
    g.PopMWM();
    g.PushMWM();
    g.PopMWM();
    g.CopyMWM(m);
    g.GetMWM(m);
    g.LoadMWM(m);
    g.SetMWM(m);
    g.MultWVM(m);
    g.CopyWVM(m);
    g.GetWVM(m);
    g.LoadWVM(m);
    g.SetWVM(m);
    g.IdentityWVM();
    g.PopWVM();
    g.PushWVM();
    g.PopWVM();
    // Input and output are the same vector, so an implementation that writes its result before it
    // has finished reading would be working on changed input.
    g.Unproject(v, v);
    g.Project(v, v);
    g.BeginScene();
    g.EndScene();
    g.SetFog(n, f, f, f, colour, true);
    g.SetClearValue(n, nullptr);
    // A real value this time, since the null pointer above may end the call early.
    g.SetClearValue(1, &i);
    g.Is3D();
    g.SetRenderOption(n);
    g.SetSpecular(true);
    g.SetKeepTexturesLoaded(true);
    g.GetPixelShaderVersion();
    g.GetVertexShaderVersion();
    g.SetTextureFactor(colour);
    g.FlushStates();
    g.SetTextureStageState(n, n, u);
    g.SetSamplerState(n, n, u);
    g.HasWBuffer();
    g.SetBuffers(id, id);
    g.DrawIndexedRaw(n, n, n, n, n, n);
    g.DrawVertexBuffer(id, n, n, n, true);
    g.DrawIndexedWithShader(id, n, n, id, n, n, nullptr, n);
    g.DrawIndexed(id, n, n, id, n, n, n, n);
    // Null data together with counts from the row: the pointer has to be checked before the count
    // is used.
    g.DrawUserPrimitiveA(nullptr, n, n, u, n);
    g.DrawUserPrimitiveB(nullptr, n, n, nullptr, n);
    g.DrawTriangle(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    g.DrawLine3DV(v, v, colour);
    g.DrawLine2D(f, f, f, f, colour);
    g.DrawLine3D(f, f, f, f, f, f, colour);
    g.DrawBox3D(v, v, colour);
    g.QueueQuad(m, id, true, true, corners, uv);
    g.DrawQueuedQuads();
    g.DropQueuedQuads();
    g.DrawAxes(m, f);
    g.DrawAxesAlt(m, f);
    // The new id is not used here; the calls below take the row's id, which matches a light only
    // if one with that number exists.
    g.CreateLight();
    g.GetLightCount();
    g.GetLightId(n);
    g.DeleteLight(id);
    g.SetLightDirection(id, v);
    g.SetLightDiffuse(id, colour);
    g.SetLightSpecular(id, colour);
    g.SetLightAmbient(id, colour);
    g.SetLightRange(id, f);
    g.SetLightFalloff(id, f);
    g.SetLightAttenuation(id, f, f, f);
    g.SetLightCone(id, f, f);
    g.EnableLight(id, true);
    g.SetLightType(id, n);
    g.SetLightPosition(id, v);
    g.GetLightType(id, i);
    g.GetLightDirection(id, v);
    g.GetLightPosition(id, v);
    g.GetLightDiffuse(id, colour);
    g.GetLightSpecular(id, colour);
    g.GetLightAmbient(id, colour);
    g.GetLightRange(id, a);
    g.GetLightFalloff(id, a);
    g.GetLightAttenuation(id, a, b, c);
    g.GetLightCone(id, a, b);
    g.IsLightEnabled(id, on);
    g.CreateVertexBuffer(n, n, u, n);
    // Only the first argument comes from the row here, so the other values cannot be the reason
    // for a refusal.
    g.CreateVertexBuffer(n, 9, u, 0);
    g.FreeVertexBuffer(id);
    g.LockVertexBuffer(id, n, n, u, true);
    g.UnlockVertexBuffer(id);
    g.GetVertexBufferCount(id);
    g.GetVertexBufferFormat(id);
    g.CreateIndexBuffer(n);
    g.CreateDynamicIndexBuffer(n);
    g.FreeIndexBuffer(id);
    g.LockIndexBuffer(id, n, n);
    g.UnlockIndexBuffer(id);
    g.GetIndexBufferCount(id);
    g.CreatePixelShader(text, n);
    g.SetPixelShader(id);
    g.SetPixelShaderConstants(n, nullptr, n);
    g.HasPixelShaders();
    g.RegisterShaderProgram(nullptr);
    g.UnregisterShaderProgram(nullptr);
    g.DrawIndexedFVF(id, n, n, id, n, n, n);
    g.DrawIndexedUserPrimitive(nullptr, n, n, nullptr, n, n, false);
    g.SetMaterial(GfxMaterial{});
    g.DrawText(text, n, n, colour, n, n, nullptr, colour);
    g.GetTextWidth(text, n);
    g.GetTextHeight(text, n);
    g.DeleteFont(id);
    g.SelectFont(id);
    g.CreateFontIndirect(text, nullptr);
    g.CreateFont(text, n, n);
    g.FlushText();
    g.Blit(id, n, n, n, n, n, n, colour, f);
    g.CopyScreenToTexture(id, n, n, n, n, n, n);
    g.CopyTextureRect(id, id, n, n, n, n, n, n, colour);
    g.StretchTexture(id, id);
    g.ConvertTexture(id, id);
    g.FillTexture(id, colour);
    g.DrawRect(n, n, n, n, colour);
    g.FillRect(n, n, n, n, colour);
    g.SetCursorImage(text, n, n);
    g.ShowCursor(true);
    g.SetCursorPos(n, n);
    g.GetTextureMemory();
    g.SetState(id, n);
    // The push is followed by a pop of the same state, so a valid id ends where it started.
    g.PushState(id, n);
    g.PopState(id);
    g.SetMode(true, n, n, n);
    g.StartLoaders(nullptr, true);
    g.StopLoaders();
    // Has to stay last: the calls above are meant to meet a created device, and the next run on
    // the same object starts with CreateDevice again.
    g.ReleaseDevice();
}

TEST(GfxBadInputTest, EveryOperationAcceptsAnyArgument) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Args {
        int id, n;
        float f;
        const char* text;
    };
    // Each row aims at a different mistake. NaN makes every ordered comparison false, so it slips
    // past a check such as f < 0. INT_MAX overflows when anything is added or multiplied, and
    // INT_MIN cannot be negated. The fourth text climbs out of its folder, and the last holds
    // printf conversions that would read or write memory if it were used as a format.
    const Args table[] = {
        {-1, -1, -1.0f, nullptr},
        {0, 0, 0.0f, ""},
        {8, 8, nan, "no such file.3d"},
        {INT_MAX, INT_MAX, inf, "\\..\\..\\etc\\passwd"},
        {INT_MIN, INT_MIN, -inf, "%s%n%s%n"},
    };
    for (const Args& a : table) {
        // New devices for each row, so that what one row leaves behind cannot hide or cause a
        // failure in another.
        BareGfx bare;
        call_everything(bare, a.id, a.n, a.f, a.text);
        // Declared before the console device that receives its address, so it is destroyed after
        // it.
        GfxModelPreloader preloader;
        GfxCon con(&preloader);
        call_everything(con, a.id, a.n, a.f, a.text);
        // Runs on a device that has already been released once, so creating it again is covered as
        // well.
        call_everything(con, 0, a.n, a.f, a.text);  // ids that may now exist
        // SelectViewport was given ids such as INT_MIN and INT_MAX; the stored index must still
        // lie within the viewport table.
        EXPECT_GE(con.current_viewport, 0);
        EXPECT_LT(con.current_viewport, kGfxViewportCount);
        // The extra pop must not have moved the stack below its bottom, and the pushes must all
        // have been undone.
        EXPECT_EQ(con.stacks().pm.top_index(), 0);
    }
}

}  // namespace
