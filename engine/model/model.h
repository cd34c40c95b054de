// kvModel: one node of a model tree; the root stands for the whole model.
// Nodes own their children (unless attached as borrowed), share their meshes,
// own their tags, and carry transforms, bounds and animation playback state.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gfx/math/kv_matrix.h"
#include "engine/gfx/math/kv_vector.h"
#include "engine/model/model_tag.h"

class kvMesh;
class kvMemStream;
class kvFastEffects;
class AnomalyEffect;
class ModelHandle;

constexpr int kMaxModelChildren = 100;

class kvModel {
public:
    // An empty node: no mesh, no parent, no children, no tags, identity matrices.
    kvModel();
    // A model by name: a copy of the preloaded prototype of that name, or,
    // with load_from_file, read from the file itself (the preloader's way).
    kvModel(const char* name, const char* texture_override, bool load_from_file);
    // A copy of another node's tree that shares its meshes.
    explicit kvModel(const kvModel* other);
    kvModel(const kvModel&) = delete;
    kvModel& operator=(const kvModel&) = delete;
    virtual ~kvModel();

    virtual bool Load(kvMemStream& s, const char* file_name, const char* texture_override);
    virtual bool LoadFile(const char* file_name, const char* texture_override);
    virtual void SetBaseMatrix(const kvMatrix& m) { base_matrix_ = m; }
    virtual void SetModelMatrix(const kvMatrix& m) { model_matrix_ = m; }
    virtual void SetLocalMatrix(const kvMatrix& m) { local_matrix_ = m; }
    virtual void GetBaseMatrix(kvMatrix& out) const { out = base_matrix_; }
    virtual void GetModelMatrix(kvMatrix& out) const { out = model_matrix_; }
    virtual void GetLocalMatrix(kvMatrix& out) const { out = local_matrix_; }

    void CopyFrom(const kvModel& prototype);

    // Tree.
    void AddChild(kvModel* node);
    void AttachChild(kvModel* node);
    void RemoveChild(kvModel* node);
    int GetChildCount() const { return child_count_; }
    kvModel* GetChild(int index) const;
    bool IsBorrowed(int index) const { return index >= 0 && index < child_count_ && borrowed_[index]; }
    kvModel* GetParent() const { return parent_; }
    void ReleaseMeshes();
    void RestoreTextures();

    // Tags.
    ModelNodeTag* GetTag(int i) const;
    int GetTagCount() const { return tag_count_; }
    void AddTag(const ModelNodeTag& tag);

    // Transforms.
    void GetRotation(kvVector& out) const { out = rotation_; }
    void GetPosition(kvVector& out) const { out = position_; }
    void SetRotation(const kvVector& r);
    void SetPosition(const kvVector& p);
    void UpdateLocalMatrix();

    kvModel* FindNodeByMeshName(const char* name);
    kvMesh* GetMesh() const { return mesh_; }
    const char* GetMeshName() const;

    // Bounds.
    void GetBounds(kvVector& min, kvVector& max) const;
    void GetTransformedBounds(kvVector& min, kvVector& max) const;
    void GetMeshBounds(kvVector& min, kvVector& max) const;
    void ComputeBounds(kvVector& acc_min, kvVector& acc_max);
    void UpdateBoundingCorners();
    float GetRadius() const { return radius_; }
    const kvVector& GetBoxCentre() const { return box_centre_; }
    const kvVector& GetTopCentre() const { return top_centre_; }
    const kvVector& GetCorner(int i) const { return corners_[i & 7]; }
    void GetTagBounds(kvVector& min, kvVector& max) const {
        min = tag_min_;
        max = tag_max_;
    }
    bool IsHidden() const { return hidden_ != 0; }

    // Animation files.
    void LoadAnimation(const char* model_file_name);
    void ReadAnimationIni(const char* model_file_name);
    void AllocateAnimationTree(int animation_count, int total_frames);
    bool ReadAnimationTree(kvMemStream& s, int frame_count);

    // Playback.
    void Animate(float dt);
    void UpdateAnimation(float dt);
    void SetAnimation(int index, int loop);
    int FindAnimation(const char* name) const;
    const char* GetAnimationName(int index) const;
    int GetAnimationLength(int index) const;
    void SetAnimationFrame(int frame);
    int GetAnimationFrame(bool relative) const;
    float GetAnimationPhase() const;
    int GetCurrentAnimation() const { return current_anim_; }
    int GetNextAnimation() const { return next_anim_; }
    int GetFrameA() const { return frame_a_; }
    int GetFrameB() const { return frame_b_; }
    float GetBlend() const { return blend_; }
    float GetPlaybackSpeed() const { return speed_; }
    int GetTotalFrames() const { return total_frames_; }
    int GetAnimationCount() const { return anim_count_; }

    // Identity and effects.
    const std::string& GetBaseName() const { return base_name_; }
    int GetAnomalyKind() const { return anomaly_kind_; }
    AnomalyEffect* GetAnomalyVisual() const { return anomaly_visual_; }
    bool IsSkinnedFile() const { return skinned_file_ != 0; }
    void AttachFastEffect(kvFastEffects* effect) { fast_effects_.push_back(effect); }
    void SetModelHandle(ModelHandle* handle) { handle_ = handle; }
    void ResetMotion();

private:
    struct ReadContext;
    bool ReadNode(kvMemStream& s, ReadContext& ctx, const std::string& path, bool is_root);
    void ReadNodeTags(kvMemStream& s);
    void ClearTree();
    void AnimateNode(float dt, const kvMatrix& parent_matrix);
    void FreeTags();
    void SetDefaults();
    void BuildTreeBuffers(float radius, bool& ok);

    uint8_t skinned_file_ = 0;
    uint8_t byte_flags_[2] = {};
    int32_t anomaly_kind_ = 0;
    int32_t tag_count_ = 0;
    ModelNodeTag* tags_ = nullptr;
    ModelNodeTag* tags_tail_ = nullptr;
    int32_t hidden_ = 0;
    std::string base_name_;

    // Motion and break-up state.
    kvVector spin_axis_{0.0f, 1.0f, 0.0f};
    float explosion_scale_ = 1.0f;

    kvMatrix model_matrix_;
    kvMatrix second_matrix_;
    kvMatrix local_matrix_;
    kvVector rotation_;
    kvVector position_;
    kvMatrix base_matrix_;

    kvVector box_min_, box_max_;
    kvVector tag_min_, tag_max_;
    float radius_ = 0.0f;
    kvVector corners_[8];
    kvVector top_centre_, box_centre_;
    int32_t flag11_ = 1;

    std::vector<kvFastEffects*> fast_effects_;
    kvFastEffects* single_effect_a_ = nullptr;
    kvFastEffects* single_effect_b_ = nullptr;

    kvMesh* mesh_ = nullptr;
    kvModel* parent_ = nullptr;
    uint16_t child_count_ = 0;
    kvModel* children_[kMaxModelChildren] = {};
    uint8_t borrowed_[kMaxModelChildren] = {};

    int32_t frame_a_ = 0, frame_b_ = 0;
    float blend_ = 0.0f;
    int32_t current_anim_ = -1;
    int32_t total_frames_ = 0;
    int32_t anim_count_ = 0;
    int32_t switch_pending_ = 0, switching_ = 0;
    float speed_ = 0.6f;
    int32_t next_anim_ = -1;
    int32_t node_anims_read_ = 0;

    int32_t texture_override_id_ = -1;
    float opacity_ = 1.0f;

    float entropy_duration_ = 5.0f;
    int32_t ramp_texture_ = -1;
    std::string electricity_texture_ = "electricity.tga";
    int32_t electricity_state_ = -1;

    AnomalyEffect* anomaly_visual_ = nullptr;
    ModelHandle* handle_ = nullptr;
    kvMatrix world_matrix_;
};

// Component-wise: min = min(min, a), max = max(max, b).
void GrowBounds(kvVector& min, kvVector& max, const kvVector& a, const kvVector& b);
