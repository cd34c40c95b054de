/*
 * Draws beams and branching bolts as textured ribbons of two triangles per segment. Update ages
 * the effect and reports whether it still lives, RenderBatched computes the vertices, and Draw
 * submits what RenderBatched left. The laser builds its quad in the space GetWVM leads to and
 * draws it under an identity matrix. Electricity and lightning share kvBoltTree: they grow a node
 * tree on the first RenderBatched, write one quad per edge in the anchor's local space, and draw
 * it through the anchor's frame.
 */
#include "scene/effects/particles/beam_kinds.h"

#include <algorithm>
#include <cmath>

#include "scene/effects/effect_states.h"
#include "scene/effects/particles/effect_tree.h"
#include "scene/effects/particles/particle_manager.h"
#include "engine/gfx/gfx.h"
#include "platform/clock.h"

using namespace model_draw;

namespace {

constexpr int kCmpLessEqual = 4;
constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
// 16-bit indices address 65536 vertices, four per edge.
constexpr int kMaxTreeNodes = 16000;

// The same value goes into all four bytes, so the colour dims together with the alpha: 128 gives
// 0x80808080.
uint32_t grey_alpha(float a) {
    const uint32_t b = uint32_t(std::clamp(RoundToInt(a), 0, 255));
    return b << 24 | b << 16 | b << 8 | b;
}

}  // namespace

// --- laser ---------------------------------------------------------------------

kvLaser::kvLaser(kvVector offset, const LaserParams* p, int blend, const char* texture, int kind_)
    : kvParticleSystem(0, offset, blend, texture, kind_) {
    // The parameters must be in place before Create, which loads the flare texture they name.
    if (p) params = *p;
    kvLaser::Create();
}

kvLaser::~kvLaser() { FreeFlare(); }

// An id of -1 stands for no flare, so calling this twice frees the texture once.
void kvLaser::FreeFlare() {
    if (flareTextureId >= 0 && g_gfx) g_gfx->FreeTexture(flareTextureId);
    flareTextureId = -1;
}

int kvLaser::Create() {
    kvParticleSystem::Create();
    // The beam counts as a single live particle, which Update clears once it has faded out.
    liveCount = 1;
    scroll = 0.0f;
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) flareQuad[k].u = uv[k][0], flareQuad[k].v = uv[k][1];
    // Create also runs again after LoadParams, so a flare already held is released before the next
    // one is loaded.
    FreeFlare();
    if (!params.FlareTexture.empty() && g_gfx) {
        flareTextureId = g_gfx->LoadTexture(params.FlareTexture.c_str(), 0, 0, 0, 0);
        if (flareTextureId < 0) flareTextureId = -1;
    }
    particles.clear();
    quads.clear();
    return 0;
}

bool kvLaser::Update() {
    const float dt = kvParticleManager::Instance().FrameTime();
    // Speeds are in alpha units per second: a start alpha of 255 with speed 85 is gone after 3
    // seconds. A negative speed brightens that end, up to 255.
    params.StartAlpha = std::clamp(params.StartAlpha - params.StartAlphaSpeed * dt, 0.0f, 255.0f);
    params.EndAlpha = std::clamp(params.EndAlpha - params.EndAlphaSpeed * dt, 0.0f, 255.0f);
    scroll += dt * params.ScrollSpeed;
    // Both ends must be dark before the beam dies, so a beam with one faded end lives on.
    if (params.StartAlpha <= 0.0f && params.EndAlpha <= 0.0f) liveCount = 0;
    return liveCount > 0;
}

void kvLaser::RenderBatched() {
    if (!g_gfx) return;
    kvMatrix V;
    g_gfx->GetWVM(V);
    const kvVector S = V.Transform(anchor.position);
    // End is local to the anchor and goes through its frame first, whereas anchor.position goes
    // straight through V.
    const kvVector E = V.Transform(anchor.frame.Transform(params.End));
    kvVector l = E.Sub(S);
    l.Normalize();
    // The cross product is perpendicular to both the beam and the line from the eye at the origin
    // to E, which turns the ribbon's flat side to the viewer. Thickness is applied to either side,
    // so it is half the width.
    kvVector h = l.Cross(E);
    h.Normalize();
    h.ScaleInPlace(params.Thickness);
    kvVector toStart = S;
    toStart.Normalize();
    // B is the cosine between the beam and the direction from its start to the eye. With S at (0,
    // 0, 10) and the beam running along (0, 0, -1), B is 1: the beam points at the viewer.
    const float B = -toStart.Dot(l);
    const float fade = facing_fade(B);
    const uint32_t far = grey_alpha(params.EndAlpha * fade), near = grey_alpha(params.StartAlpha * fade);
    // Scroll shifts both ends alike, so the texture slides without stretching. With Tiling 4 and
    // scroll 0.3, v runs from 0.31 to 4.29.
    const float vFar = params.Tiling + scroll - 0.01f, vNear = scroll + 0.01f;
    // The corners go round the quad, two at the end and two at the start, because kQuadIndices
    // splits it along the diagonal from corner 0 to corner 2.
    beamQuad[0] = {E.x - h.x, E.y - h.y, E.z, far, 0.01f, vFar};
    beamQuad[1] = {E.x + h.x, E.y + h.y, E.z, far, 0.99f, vFar};
    beamQuad[2] = {S.x + h.x, S.y + h.y, S.z, near, 0.99f, vNear};
    beamQuad[3] = {S.x - h.x, S.y - h.y, S.z, near, 0.01f, vNear};
    if (flareTextureId < 0) return;
    if (params.FadeFlare) {
        // Here the flare follows the angle directly and vanishes once the beam points sideways or
        // away.
        flareAlpha = 255.0f * std::max(B, 0.0f);
    } else {
        const float step = kvParticleManager::Instance().FrameTime() * 1000.0f;
        // Here the angle only switches the flare on or off, and the alpha ramps by 1000 per
        // second, about a quarter of a second from dark to full. The ramp advances in this method,
        // so it must run once per frame to keep that pace.
        flareAlpha = std::clamp(flareAlpha + (B > 0.0f ? step : -step), 0.0f, 255.0f);
    }
    // The flare grows with the beam: FlareSize 4 and Thickness 0.5 give a side of 2, so corners 1
    // unit either side of S. Offsets in x and y alone keep it facing the viewer.
    const float side = params.FlareSize * params.Thickness;
    const float sx[4] = {-0.5f, 0.5f, 0.5f, -0.5f}, sy[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
    for (int k = 0; k < 4; ++k) {
        flareQuad[k].x = S.x + sx[k] * side;
        flareQuad[k].y = S.y + sy[k] * side;
        flareQuad[k].z = S.z;
        flareQuad[k].colour = particle_colour(flareAlpha, 0xFFFFFF);
    }
}

void kvLaser::Draw() {
    if (!g_gfx || !g_gfx->Is3D()) return;
    g_gfx->SetTexture(textureId, 0);
    effects::StateScope states{{GfxState_ZWriteEnable, 0}, {GfxState_CullMode, kCullNone},
                               {GfxState_ZFunc, kCmpLessEqual}, {GfxState_AlphaBlendEnable, 1},
                               {GfxState_DestBlend, -1}, {GfxState_SrcBlend, -1}};
    set_device_state(kZWriteEnable, 0);
    set_device_state(kAlphaTestEnable, 0);
    set_device_state(kAlphaBlendEnable, 1);
    SetParticleBlendMode(blendMode);
    g_gfx->PushWVM();
    // The vertices already went through this transform in RenderBatched; leaving it set would
    // apply it twice.
    g_gfx->IdentityWVM();
    g_gfx->FlushStates();
    g_gfx->DrawIndexedUserPrimitive(beamQuad, GfxVertex_1, 4, kQuadIndices, 2, kTriangleList, false);
    if (flareTextureId >= 0) {
        // Clamping stops the flare's borders from picking up the opposite edge. Wrapping is set
        // again afterwards, since a tiled beam needs v beyond 1.
        g_gfx->SetSamplerState(0, kAddressU, kClamp);
        g_gfx->SetSamplerState(0, kAddressV, kClamp);
        // The flare skips the depth comparison, so geometry near the beam's start does not cut
        // into it.
        g_gfx->SetState(GfxState_ZFunc, kCmpAlways);
        g_gfx->FlushStates();
        g_gfx->SetTexture(flareTextureId, 0);
        g_gfx->SetTextureStageState(0, kAlphaOp, kOpSelectArg2);
        g_gfx->DrawIndexedUserPrimitive(flareQuad, GfxVertex_1, 4, kQuadIndices, 2, kTriangleList, false);
        g_gfx->SetSamplerState(0, kAddressU, kWrap);
        g_gfx->SetSamplerState(0, kAddressV, kWrap);
    }
    // Runs with or without a flare, so the alpha operation ends in the same state either way.
    g_gfx->SetTextureStageState(0, kAlphaOp, kOpSelectArg1);
    g_gfx->PopWVM();
}

int kvLaser::LoadParams(const char* model, const char* mod) {
    // The effect data holds a length but no direction, so End has to survive the reset to
    // defaults. If the node is not found, the parameters are left at those defaults with End kept.
    const kvVector end = params.End;
    params = LaserParams{};
    params.End = end;
    sfxMod* node = EffectTree::Find(model, particle_kind_name(kind), mod);
    if (!node) return -1;
    Clear();
    FreeFlare();
    kvParticleSystem::LoadParams(model, mod);
    using namespace EffectTree;
    GetFloat(node, "EndAlpha", &params.EndAlpha);
    // The odd capital in this key is matched by SaveParams; changing it in one place would lose
    // the value.
    GetFloat(node, "StartALpha", &params.StartAlpha);
    GetFloat(node, "Thickness", &params.Thickness);
    GetFloat(node, "StartAlphaSpeed", &params.StartAlphaSpeed);
    GetFloat(node, "EndAlphaSpeed", &params.EndAlphaSpeed);
    GetFloat(node, "Tiling", &params.Tiling);
    GetFloat(node, "ScrollSpeed", &params.ScrollSpeed);
    GetBool(node, "FadeFlare", &params.FadeFlare);
    GetFloat(node, "FlareSize", &params.FlareSize);
    const char* flare = GetString(node, "FlareTexture");
    params.FlareTexture = flare ? flare : "";
    // Without a "Length" the end point stays where it was.
    if (GetString(node, "Length")) {
        float L = 0.0f;
        GetFloat(node, "Length", &L);
        // Only the distance changes, not the direction: from offset (0, 0, 0), End (0, 0, 2) and
        // Length 10 give (0, 0, 10).
        kvVector d = params.End.Sub(anchor.offset);
        d.Normalize();
        params.End = anchor.offset.Add(d.Scale(L));
    }
    // Comes last because it loads the flare texture just read and brings the beam back to life
    // with scroll at 0.
    Create();
    return 0;
}

int kvLaser::SaveParams(const char* model, const char* mod) {
    kvParticleSystem::SaveParams(model, mod);
    sfxMod* node = EffectTree::Find(model, particle_kind_name(kind), mod);
    using namespace EffectTree;
    SetString(node, "Texture", textureName.c_str());
    SetFloat(node, "EndAlpha", params.EndAlpha);
    SetFloat(node, "StartALpha", params.StartAlpha);
    SetFloat(node, "Thickness", params.Thickness);
    SetFloat(node, "StartAlphaSpeed", params.StartAlphaSpeed);
    SetFloat(node, "EndAlphaSpeed", params.EndAlphaSpeed);
    SetFloat(node, "Tiling", params.Tiling);
    SetFloat(node, "ScrollSpeed", params.ScrollSpeed);
    SetString(node, "FlareTexture", params.FlareTexture.c_str());
    SetBool(node, "FadeFlare", params.FadeFlare);
    SetFloat(node, "FlareSize", params.FlareSize);
    // Just the distance is written, so LoadParams relies on the End already held for the
    // direction.
    SetFloat(node, "Length", params.End.Sub(anchor.offset).Length());
    return 0;
}

// --- the shared tree -------------------------------------------------------------

kvBoltTree::~kvBoltTree() {
    free_tree();
    kvBoltTree::ReleaseDeviceBuffers();
    // ReleaseDeviceBuffers drops only the vertex buffer, so the index buffer is freed separately.
    if (indexBuffer >= 0 && g_gfx) g_gfx->FreeIndexBuffer(indexBuffer);
    indexBuffer = -1;
}

// The counts go with the nodes: a vertexCount of 0 makes draw_edges skip until write_edges has run
// again.
void kvBoltTree::free_tree() {
    delete root;
    root = nullptr;
    nodeCount = 0;
    vertexCount = indexCount = 0;
}

// The index buffer is sized for one tree and is not resized by write_edges, so it must go together
// with that tree.
int kvBoltTree::Clear() {
    free_tree();
    ReleaseDeviceBuffers();
    if (indexBuffer >= 0 && g_gfx) g_gfx->FreeIndexBuffer(indexBuffer);
    indexBuffer = -1;
    return kvParticleSystem::Clear();
}

// The tree and the index buffer stay, and write_edges makes a new vertex buffer when it finds the
// id at -1. The bolt therefore keeps its shape.
void kvBoltTree::ReleaseDeviceBuffers() {
    if (vertexBuffer >= 0 && g_gfx) g_gfx->FreeVertexBuffer(vertexBuffer);
    vertexBuffer = -1;
}

// A null parent makes a root. The position starts equal to basePosition, which later stays fixed
// as the centre for animation.
BoltTreeNode* kvBoltTree::new_node(BoltTreeNode* parent, const kvVector& at) {
    auto* n = new BoltTreeNode;
    n->position = n->basePosition = at;
    if (parent) parent->children.push_back(n);
    ++nodeCount;
    return n;
}

// Turns the tree into ribbons, creating the buffers on first use and rewriting the vertices on
// each call. The buffers are sized from the edge count at creation, so no nodes may be added while
// they exist.
void kvBoltTree::write_edges(float halfWidth, uint32_t colour, float v_near, float v_far, bool electric,
                             float scroll) {
    const int edges = EdgeCount();
    if (edges <= 0 || !g_gfx) return;
    if (vertexBuffer < 0) {
        vertexBuffer = g_gfx->CreateVertexBuffer(edges * 4, GfxVertex_1, kUsageWriteOnly | kUsageDynamic, 24);
        if (vertexBuffer < 0) vertexBuffer = -1;
    }
    if (indexBuffer < 0) {
        indexBuffer = g_gfx->CreateIndexBuffer(edges * 6);
        if (indexBuffer < 0) {
            indexBuffer = -1;
        } else if (uint16_t* ix = g_gfx->LockIndexBuffer(indexBuffer, 0, edges * 6)) {
            // The index pattern depends only on the quad number, so it is written once: edge 2
            // uses 8, 9, 10 and 8, 10, 11. The node cap keeps the highest index within 16 bits.
            for (int e = 0; e < edges; ++e) {
                const uint16_t b = uint16_t(4 * e);
                const uint16_t six[6] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
                std::copy(six, six + 6, ix + 6 * e);
            }
            g_gfx->UnlockIndexBuffer(indexBuffer);
        }
    }
    if (vertexBuffer < 0 || indexBuffer < 0) return;
    // The old contents are discarded, so the walk has to write the quads of all edges again.
    auto* v = static_cast<ParticleVertex24*>(g_gfx->LockVertexBuffer(vertexBuffer, 0, edges * 4, kLockDiscard, true));
    if (!v) return;
    int e = 0;
    // Goes depth first through the tree. Every node except the root is the child of one parent, so
    // e counts the edges and numbers their quads without gaps.
    auto walk = [&](auto&& self, const BoltTreeNode* node) -> void {
        for (const BoltTreeNode* child : node->children) {
            // This is the edge turned by 90 degrees in the xy plane; its z is ignored. An edge of
            // (3, 4) with half width 0.5 gives the offset (-0.4, 0.3).
            kvVector w(-(child->position.y - node->position.y), child->position.x - node->position.x, 0);
            w.Normalize();
            w.ScaleInPlace(halfWidth);
            const kvVector& c = child->position;
            const kvVector& n = node->position;
            // The texture repeats v_far times on each edge, whatever its length. With v_far 2 and
            // scroll 0.25, an electric edge runs from 0.25 at the child to 2.25 at the parent.
            const float u0 = electric ? scroll : 0.0f, u1 = electric ? v_far + scroll : v_far;
            (void)v_near;
            v[4 * e + 0] = {c.x - w.x, c.y - w.y, c.z, colour, 0, u0};
            v[4 * e + 1] = {c.x + w.x, c.y + w.y, c.z, colour, 1, u0};
            v[4 * e + 2] = {n.x + w.x, n.y + w.y, n.z, colour, 1, u1};
            v[4 * e + 3] = {n.x - w.x, n.y - w.y, n.z, colour, 0, u1};
            ++e;
            self(self, child);
        }
    };
    if (root) walk(walk, root);
    g_gfx->UnlockVertexBuffer(vertexBuffer);
    // Set only after the vertices are written, since draw_edges takes these counts as what is
    // ready to draw.
    vertexCount = 4 * e;
    indexCount = 6 * e;
}

void kvBoltTree::draw_edges(bool additive) {
    if (!g_gfx || !g_gfx->Is3D() || vertexCount <= 0) return;
    g_gfx->SetTexture(textureId, 0);
    effects::StateScope states{{GfxState_ZWriteEnable, 0}, {GfxState_CullMode, kCullNone},
                               {GfxState_ZFunc, kCmpLessEqual}, {GfxState_AlphaBlendEnable, 1},
                               {GfxState_DestBlend, -1}, {GfxState_SrcBlend, -1}};
    // One plus one blending adds the bolt to the picture behind it and bypasses the system's own
    // blend mode.
    if (additive) {
        g_gfx->SetTextureStageState(1, kAlphaOp, kOpDisable);
        g_gfx->SetTextureStageState(1, kColourOp, kOpDisable);
        g_gfx->SetTextureStageState(0, kAlphaOp, kOpDisable);
        g_gfx->SetState(GfxState_SrcBlend, kBlendOne);
        g_gfx->SetState(GfxState_DestBlend, kBlendOne);
    } else {
        SetParticleBlendMode(blendMode);
    }
    g_gfx->FlushStates();
    g_gfx->PushMWM();
    // Node positions are relative to the anchor, so its frame must be applied here; this also lets
    // the bolt follow the anchor without a new tree.
    g_gfx->SetMWM(anchor.frame);
    g_gfx->DrawIndexed(vertexBuffer, 0, vertexCount, indexBuffer, 0, indexCount / 3, kTriangleList, 0);
    g_gfx->PopMWM();
    g_gfx->SetTextureStageState(0, kAlphaOp, kOpSelectArg1);
}

// --- electricity ---------------------------------------------------------------

kvElectricity::kvElectricity(kvVector offset, const ElectricityParams* p, int blend, const char* texture, int kind_)
    : kvBoltTree(0, offset, blend, texture, kind_) {
    if (p) params = *p;
    kvElectricity::Create();
}

int kvElectricity::Create() {
    kvParticleSystem::Create();
    liveCount = 1;
    scroll = 0.0f;
    // These assignments release nothing, so an existing tree and its buffers must go through Clear
    // first, as LoadParams does.
    root = end = nullptr;
    nodeCount = vertexCount = indexCount = 0;
    vertexBuffer = indexBuffer = -1;
    particles.clear();
    quads.clear();
    return 0;
}

// Alpha and scroll run per second, so the arc fades at the same pace at any frame rate.
bool kvElectricity::Update() {
    const float dt = kvParticleManager::Instance().FrameTime();
    params.StartAlpha -= params.AlphaSpeed * dt;
    scroll += params.ScrollSpeed * dt;
    // Death depends on the alpha alone: 255 with AlphaSpeed 510 lasts half a second, and a speed
    // of 0 keeps the arc alive.
    if (params.StartAlpha <= 0.0f) liveCount = 0;
    return liveCount > 0;
}

// Grows a side branch as a single chain without forks. With even random values it goes on after a
// node in about 78 of 100 cases (200 / 256), and depth caps it: a depth of 3 gives one to three
// nodes.
void kvElectricity::Branch(BoltTreeNode* node, int depth) {
    if (depth < 1 || nodeCount >= kMaxTreeNodes) return;
    BoltTreeNode* c = new_node(node, node->position.Add(RandomDirection(1.0f).Scale(params.Spread)));
    if (rand_float(256.0f) < 200.0f) Branch(c, depth - 1);
}

void kvElectricity::RenderBatched() {
    if (!g_gfx || !g_gfx->Is3D()) return;
    if (!root) {
        kvVector p = anchor.offset;
        // The path has one more segment than inner nodes: MainSubDivs 3 makes each step a quarter
        // of the way. The maximum with 0 keeps the divisor at 1 or more for a negative count,
        // which the constructor does not clamp.
        const kvVector step = params.Target.Sub(p).Scale(1.0f / float(std::max(params.MainSubDivs, 0) + 1));
        root = new_node(nullptr, p);
        BoltTreeNode* prev = root;
        for (int i = 0; i < params.MainSubDivs && nodeCount < kMaxTreeNodes; ++i) {
            p = p.Add(step);
            // Only the node is scattered; p stays on the straight line, so the offsets do not add
            // up along the path.
            BoltTreeNode* n = new_node(prev, p.Add(RandomDirection(1.0f).Scale(params.Spread)));
            prev = n;
            if (rand_float(256.0f) < 200.0f) Branch(n, params.MaxTreeDepth);
        }
        // The last node is set exactly on the target, without scatter, and is added even when the
        // cap ended the loop early.
        end = new_node(prev, params.Target);
    } else if (params.Animate) {
        auto jitter = [&](auto&& self, BoltTreeNode* n) -> void {
            // The offset is taken from basePosition, not from the last position, so the arc
            // trembles in place instead of drifting apart. The edges stay the same, which keeps
            // the index buffer valid.
            n->position = n->basePosition.Add(RandomDirection(1.0f).Scale(params.AnimStrength));
            for (BoltTreeNode* c : n->children) self(self, c);
        };
        jitter(jitter, root);
    }
    write_edges(params.Thickness, particle_colour(params.StartAlpha, 0xFFFFFF), 0, params.Tiling, true, scroll);
}

void kvElectricity::Draw() { draw_edges(false); }

int kvElectricity::LoadParams(const char* model, const char* mod) {
    // The target is not part of the effect data, so it is carried over the reset to defaults.
    const kvVector target = params.Target;
    params = ElectricityParams{};
    params.Target = target;
    sfxMod* node = EffectTree::Find(model, particle_kind_name(kind), mod);
    if (!node) return -1;
    Clear();
    kvParticleSystem::LoadParams(model, mod);
    using namespace EffectTree;
    GetFloat(node, "Thickness", &params.Thickness);
    GetFloat(node, "StartAlpha", &params.StartAlpha);
    GetFloat(node, "AlphaSpeed", &params.AlphaSpeed);
    GetFloat(node, "Tiling", &params.Tiling);
    GetFloat(node, "ScrollSpeed", &params.ScrollSpeed);
    GetInt(node, "MaxTreeDepth", &params.MaxTreeDepth);
    GetInt(node, "MainSubDivs", &params.MainSubDivs);
    // Limits the recursion in Branch and the length of the main path. The two limits together
    // still allow far more nodes than kMaxTreeNodes (1000 * 65 = 65000), so the node cap is needed
    // as well.
    params.MaxTreeDepth = std::clamp(params.MaxTreeDepth, 0, 64);
    params.MainSubDivs = std::clamp(params.MainSubDivs, 0, 1000);
    GetBool(node, "Animate", &params.Animate);
    GetFloat(node, "AnimStrength", &params.AnimStrength);
    GetFloat(node, "Spread", &params.Spread);
    GetBool(node, "AnimateStart", &params.AnimateStart);
    GetBool(node, "AnimateEnd", &params.AnimateEnd);
    Create();
    return 0;
}

// The keys must match those in LoadParams. The target is left out, as it is kept from the running
// effect on loading.
int kvElectricity::SaveParams(const char* model, const char* mod) {
    kvParticleSystem::SaveParams(model, mod);
    sfxMod* node = EffectTree::Find(model, particle_kind_name(kind), mod);
    using namespace EffectTree;
    SetFloat(node, "Thickness", params.Thickness);
    SetFloat(node, "StartAlpha", params.StartAlpha);
    SetFloat(node, "AlphaSpeed", params.AlphaSpeed);
    SetFloat(node, "Tiling", params.Tiling);
    SetFloat(node, "ScrollSpeed", params.ScrollSpeed);
    SetInt(node, "MaxTreeDepth", params.MaxTreeDepth);
    SetInt(node, "MainSubDivs", params.MainSubDivs);
    SetBool(node, "Animate", params.Animate);
    SetFloat(node, "AnimStrength", params.AnimStrength);
    SetFloat(node, "Spread", params.Spread);
    SetBool(node, "AnimateStart", params.AnimateStart);
    SetBool(node, "AnimateEnd", params.AnimateEnd);
    return 0;
}

// --- lightning -----------------------------------------------------------------

kvLightning::kvLightning(kvVector offset, const LightningParams* p, int blend, const char* texture, int kind_)
    : kvBoltTree(0, offset, blend, texture, kind_) {
    if (p) params = *p;
    kvLightning::Create();
}

int kvLightning::Create() {
    kvParticleSystem::Create();
    liveCount = 1;
    // As in kvElectricity, nothing is freed here, so a tree already grown must be cleared
    // beforehand.
    root = nullptr;
    nodeCount = vertexCount = indexCount = 0;
    vertexBuffer = indexBuffer = -1;
    startTime = 0;
    return 0;
}

bool kvLightning::Update() {
    const uint32_t now = platform::now_ms();
    // Zero marks a bolt whose clock has not started, so its life counts from the first Update
    // rather than from creation.
    if (startTime == 0) startTime = now;
    // The unsigned difference stays right when the millisecond counter wraps. A lifeTime of 0.5
    // keeps the bolt alive up to and including 500 ms.
    return float(now - startTime) <= params.lifeTime * 1000.0f;
}

// Extends one strand until it reaches groundY or the node cap, which all strands share. groundY is
// compared with node positions, so it is measured in the anchor's local space.
void kvLightning::Grow(BoltTreeNode* node) {
    while (params.groundY < node->position.y && nodeCount < kMaxTreeNodes) {
        const float a = rand_float(2.0f * float(M_PI));
        // The y part is zero or negative, so a segment does not climb and the strand works its way
        // down to the ground.
        kvVector d(std::sin(a) * rand_float(1.0f), -std::sin(rand_float(1.0f)), std::cos(a) * rand_float(1.0f));
        d.Normalize();
        d.ScaleInPlace(params.segmentMin + rand_float(params.segmentMax - params.segmentMin));
        BoltTreeNode* child = new_node(node, node->position.Add(d));
        // The chance is a whole percentage, cut down: a draw of 17.8 between branchMin 10 and
        // branchMax 20 counts as 17.
        const int chance = int(params.branchMin + rand_float(params.branchMax - params.branchMin));
        // The recursive strand runs to its end first; then the loop goes on from the same child,
        // which thereby gets a second child and becomes a fork.
        if (rand_float(100.0f) < float(chance)) Grow(child);
        node = child;
    }
}

void kvLightning::RenderBatched() {
    if (!g_gfx || !g_gfx->Is3D()) return;
    // The shape is grown once and kept for the bolt's whole life. A start at or below groundY
    // leaves only the root, and write_edges then has no edge to write.
    if (!root) {
        root = new_node(nullptr, anchor.offset);
        Grow(root);
    }
    write_edges(params.halfWidth, 0xFFFFFFFFu, 0, params.vTiling, false, 0);
}

// Additive drawing makes the bolt brighten what lies behind it, whatever blend mode the system was
// given.
void kvLightning::Draw() { draw_edges(true); }
