// The kinds that draw ribbons instead of particles: the laser (a straight,
// scrolling, fading beam with a flare at its start), electricity (a jagged
// arc to a target with random branches, re-jittered each frame) and
// lightning (a bolt grown downwards in random segments with branches until
// it reaches the ground height, shown for a fixed time).
#pragma once
#include <string>
#include <vector>

#include "scene/effects/particles/particle_system.h"

struct LaserParams {
    kvVector End{0, 0, 0};
    float Thickness = 2.0f;
    float StartAlpha = 255.0f, EndAlpha = 255.0f;
    float StartAlphaSpeed = 250.0f, EndAlphaSpeed = 250.0f;
    float Tiling = 10.0f, ScrollSpeed = 0.0f;
    std::string FlareTexture;
    bool FadeFlare = true;
    float FlareSize = 1.0f;
};

class kvLaser : public kvParticleSystem {
public:
    kvLaser(kvVector offset, const LaserParams* params, int blendMode, const char* textureName, int kind);
    ~kvLaser() override;
    int Create() override;
    bool Update() override;
    void RenderBatched() override;
    void Render() override {}
    void Draw() override;
    int LoadParams(const char* model, const char* mod) override;
    int SaveParams(const char* model, const char* mod) override;

    // The factor both end alphas take when the beam turns toward the viewer
    // (B = -dot(direction to the start, beam direction)).
    static float facing_fade(float B) { return B > 0.97f ? 1.0f - (B - 0.97f) / 0.03f : 1.0f; }

    LaserParams params;
    int flareTextureId = -1;
    ParticleVertex24 flareQuad[4] = {};
    ParticleVertex24 beamQuad[4] = {};
    float scroll = 0.0f;
    float flareAlpha = 0.0f;

private:
    void FreeFlare();
};

// A node of an arc or bolt tree.
struct BoltTreeNode {
    kvVector position{0, 0, 0}, basePosition{0, 0, 0};
    std::vector<BoltTreeNode*> children;
    ~BoltTreeNode() {
        for (BoltTreeNode* c : children) delete c;
    }
};

// What electricity and lightning share: the tree, its edge quads in one
// dynamic vertex buffer and an index buffer written once.
class kvBoltTree : public kvParticleSystem {
public:
    using kvParticleSystem::kvParticleSystem;
    ~kvBoltTree() override;
    int Clear() override;
    void Render() override {}
    void ReleaseDeviceBuffers() override;
    int EdgeCount() const { return nodeCount > 0 ? nodeCount - 1 : 0; }

    BoltTreeNode* root = nullptr;
    int nodeCount = 0;
    int vertexCount = 0, indexCount = 0;
    int vertexBuffer = -1, indexBuffer = -1;

protected:
    BoltTreeNode* new_node(BoltTreeNode* parent, const kvVector& at);
    // Makes the buffers (once) and writes one quad per edge, depth first.
    void write_edges(float halfWidth, uint32_t colour, float v_near, float v_far, bool scroll_uv, float scroll);
    void draw_edges(bool additive);
    void free_tree();
};

struct ElectricityParams {
    kvVector Target{0, 0, 0};
    float Thickness = 1.0f;
    float StartAlpha = 255.0f;
    float AlphaSpeed = 150.0f;  // per second
    float Tiling = 2.0f;
    float ScrollSpeed = 1.0f;   // per second
    int MaxTreeDepth = 10;
    int MainSubDivs = 8;
    bool Animate = true;
    float AnimStrength = 0.5f;
    float Spread = 2.0f;
    bool AnimateStart = true, AnimateEnd = true;
};

class kvElectricity : public kvBoltTree {
public:
    kvElectricity(kvVector offset, const ElectricityParams* params, int blendMode, const char* textureName, int kind);
    int Create() override;
    bool Update() override;
    void RenderBatched() override;
    void Draw() override;
    int LoadParams(const char* model, const char* mod) override;
    int SaveParams(const char* model, const char* mod) override;

    ElectricityParams params;
    float scroll = 0.0f;
    BoltTreeNode* end = nullptr;

private:
    void Branch(BoltTreeNode* node, int depth);
};

struct LightningParams {
    float groundY = 0.0f, halfWidth = 1.0f, unused = 0.0f, lifeTime = 1.0f, vTiling = 1.0f;
    float segmentMin = 10.0f, segmentMax = 30.0f, branchMin = 10.0f, branchMax = 30.0f;
};

class kvLightning : public kvBoltTree {
public:
    kvLightning(kvVector offset, const LightningParams* params, int blendMode, const char* textureName, int kind);
    int Create() override;
    bool Update() override;
    void RenderBatched() override;
    void Draw() override;

    LightningParams params;
    uint32_t startTime = 0;

private:
    void Grow(BoltTreeNode* node);
};
