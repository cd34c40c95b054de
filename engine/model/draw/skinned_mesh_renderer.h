// SkinnedMeshRenderer: draws skinned meshes on the GPU through "skelanim.fx"
// with the bone matrices as effect constants. One process-wide instance owns
// the program, its vertex declaration and the three dissolve textures, and
// sets up the lit, entropy or dissolve pass before a mesh issues its draws.
#pragma once
#include <memory>

class kvMesh;
class ShaderProgram;

class SkinnedMeshRenderer {
public:
    static SkinnedMeshRenderer& Instance();

    void Init();
    void Release();
    void BeginLit(kvMesh* mesh);
    void BeginEntropy(kvMesh* mesh, float t);
    void BeginDissolve(kvMesh* mesh, float t);
    void End();
    void SetConstants();

    ShaderProgram* Program() const { return program_.get(); }
    int DecayTexture() const { return decay_; }
    int DeathTexture() const { return death_; }
    int TransportTexture() const { return transport_; }
    // What the last entropy or dissolve pass set: "entropy" and the alpha reference.
    float Entropy() const { return entropy_; }
    int AlphaRef() const { return alpha_ref_; }
    // Bone constants the last pass set.
    int BonesSet() const { return bones_set_; }

private:
    void set_bones(kvMesh* mesh);

    std::unique_ptr<ShaderProgram> program_;
    int decay_ = -1, death_ = -1, transport_ = -1;
    float entropy_ = 0.0f;
    int alpha_ref_ = 0;
    int bones_set_ = 0;
};

