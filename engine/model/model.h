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
class kvModel;
class kvFastEffects;
class AnomalyEffect;
class ModelHandle;

// One bolt of the lightning pass, in node space.
struct LightningBolt {
    kvVector start, end, normal;
    uint32_t expiry = 0, birth = 0;
};

// One per model tree, shared by its owned nodes and by effects that must learn
// whether the model still exists. The root clears the model link when it goes;
// the record itself goes with the last outside holder.
class ModelHandle {
public:
    explicit ModelHandle(kvModel* root) : model(root) {}
    void AddHolder() { ++holders; }
    // An outside holder lets go; frees the handle once the model is gone too.
    static void Drop(ModelHandle* handle);
    // The root lets go: the model link is cleared, the record freed unless held.
    static void ReleaseByRoot(ModelHandle* handle);
    kvModel* model;
    int32_t holders = 0;
};

// Display flags of a node that record which entropy coordinates its mesh holds.
constexpr uint32_t kEntropyCoordsZ = 0x1000;
constexpr uint32_t kEntropyCoordsY = 0x2000;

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
    void SetModelHandle(ModelHandle* handle) { handle_ = handle; }
    ModelHandle* GetModelHandle() const { return handle_; }
    void ResetMotion();

    // Drawing: the node and its subtree at the MWM top the caller placed.
    virtual void Draw(bool draw_effects, bool draw_mesh, float min_screen_size, int mesh_option, bool deferred);
    void PropagateWorldMatrix(const kvMatrix& m);
    const kvMatrix& GetWorldMatrix() const { return world_matrix_; }
    void SetWorldMatrix(const kvMatrix& m) { world_matrix_ = m; }
    int GetEntropyTexture();
    static void FillEntropyRamp(int texture, int level, bool inverted);
    static void FillEntropyLevel(int texture, float fraction);
    // The level last given to FillEntropyRamp (process-wide).
    static int LastRampLevel();
    void DrawTags(int ignored);
    // Set around the draw of the viewer's own model from its own eye point
    // (the cockpit views leave its mesh out): its trail and contrails would
    // start at the eye and cover the view, so they are not queued then.
    static void SetDrawnFromOwnEye(bool on);
    void DrawAnimatedTag(ModelNodeTag* tag, const kvMatrix& model_view, int queue_flag);
    void QueueTagItem(ModelNodeTag* tag, const kvMatrix& model_view);
    void DrawLightning();
    kvVector RandomSurfacePoint(kvVector& point, kvVector* normal);
    void SetTrail(kvFastEffects* trail) { trail_ = trail; }
    kvFastEffects* GetTrail() const { return trail_; }
    uint32_t GetDisplayFlags() const { return display_flags_; }
    float GetOpacity() const { return opacity_; }
    const std::vector<LightningBolt>& GetBolts() const { return bolts_; }
    float GetBoltWidth() const { return bolt_width_; }

    // Entropy effect.
    void SetEntropyEffect(int mode, float f, int n, const char* texture, int direction, int axis, int third);
    void SetEntropyDuration(float seconds);
    float GetEntropyProgress() const;
    float GetEntropyProgressAlias() const { return GetEntropyProgress(); }
    void SetEntropyActive(bool on);
    void SetEntropyTree(bool on);
    void SetEntropyFade(bool on);
    void SetEntropyFlagTree(bool on);
    void SpawnEntropyParticles(bool on);
    int GetEntropyMode() const { return entropy_mode_; }
    int GetEntropyPhase() const { return entropy_phase_; }
    uint32_t GetEntropyOptions() const { return entropy_options_; }
    bool IsEntropyActive() const { return entropy_active_ != 0; }
    bool IsEntropyFading() const { return entropy_fade_ != 0; }
    bool IsParticleVariantOn() const { return particle_flag_ != 0; }
    float GetEntropyDuration() const { return entropy_duration_; }
    int GetLightningState() const { return electricity_state_; }

    // Break-up.
    void SetExplosionScaleTree(float scale);
    void StartBreakUp();
    void AdvanceBreakUp(int32_t ms, bool smoke_allowed);
    void SetOpacity(float opacity, bool recursive);
    void SetFallFactor(float fall) { fall_factor_ = fall; }
    int32_t GetBreakUpClock() const { return breakup_clock_; }
    void SetBreakUpClock(int32_t ms) { breakup_clock_ = ms; }
    // The break-up's end (explosion time) and start (one millisecond later).
    int32_t GetExplosionTime() const { return explosion_time_; }
    int32_t GetBreakUpStart() const { return explosion_time2_; }
    void SetFallFactorTree(float fall);
    int32_t GetStartDelay() const { return start_delay_; }
    const kvVector& GetBreakUpVelocity() const { return velocity_; }
    const kvVector& GetSpinAxis() const { return spin_axis_; }
    float GetSpinRate() const { return spin_rate_; }

    // Links.
    void SetHandleTree(bool on);
    void SetHandle(ModelHandle* handle) { handle_ = handle; }
    ModelNodeTag* FindCockpitTag(kvModel** node);
    void StartCockpitContrail();
    void StopCockpitContrail();
    void AttachFastEffect(kvFastEffects* effect);
    void DetachFastEffect(kvFastEffects* effect);
    void RenderAttachedEffects();
    const std::vector<kvFastEffects*>& GetAttachedEffects() const { return fast_effects_; }
    kvFastEffects* GetEffectA() const { return single_effect_a_; }
    kvFastEffects* GetEffectB() const { return single_effect_b_; }

private:
    void DrawMirrored(bool draw_mesh, int mesh_option, bool deferred);
    struct ReadContext;
    bool ReadNode(kvMemStream& s, ReadContext& ctx, const std::string& path, bool is_root);
    void ReadNodeTags(kvMemStream& s);
    void ClearTree();
    void AnimateNode(float dt, const kvMatrix& parent_matrix);
    void FreeTags();
    void SetDefaults();
    void BuildTreeBuffers(float radius, bool& ok);
    // Drawing steps (model drawing, entropy and break-up).
    kvModel* Root();
    // Advances the entropy effect of a root; returns the elapsed time it used.
    float RunEntropyTiming(uint32_t now, float elapsed);
    void UpdateEntropyCoords();
    void DrawEntropy(uint32_t now, float elapsed, int mesh_option);
    void DrawGlowQuad(int b);
    void ApplyBreakUpMotion(kvMatrix& t);
    void EndEntropyEffect();

    uint8_t skinned_file_ = 0;
    uint8_t byte_flags_[2] = {};
    int32_t anomaly_kind_ = 0;
    int32_t tag_count_ = 0;
    ModelNodeTag* tags_ = nullptr;
    ModelNodeTag* tags_tail_ = nullptr;
    int32_t hidden_ = 0;
    std::string base_name_;

    // Motion and break-up state.
    int32_t breakup_clock_ = 0;
    int32_t explosion_time_ = 0, explosion_time2_ = 0;
    int32_t start_delay_ = 0;
    int32_t motion_restart_ = 0;
    kvVector offset_, velocity_;
    kvVector spin_axis_{0.0f, 1.0f, 0.0f};
    float spin_rate_ = 0.0f;
    float fall_factor_ = 0.0f;
    float explosion_scale_ = 1.0f;
    uint8_t smoke_started_ = 0;
    uint32_t display_flags_ = 0;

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

    // Entropy (dissolve) effect.
    int32_t entropy_mode_ = 0;
    uint32_t entropy_options_ = 0;
    float entropy_fparam_ = 0.0f;
    int32_t entropy_iparam_ = 0;
    int32_t entropy_phase_ = 0;
    uint32_t entropy_start_ = 0;
    uint8_t entropy_restart_ = 0;
    float entropy_duration_ = 5.0f;
    uint8_t entropy_active_ = 0, entropy_fade_ = 0, lightning_flag_ = 0;
    int32_t mode6_flag_ = 0;
    float particle_timer_ = 0.0f;
    uint32_t particle_last_ = 0;
    uint8_t particle_flag_ = 0;
    int32_t ramp_texture_ = -1;

    // Electricity (lightning) visual.
    std::string electricity_texture_ = "electricity.tga";
    int32_t electricity_state_ = -1;
    int32_t bolt_count_ = 0;
    float bolt_width_ = 0.0f;
    std::vector<uint32_t> spark_times_;
    std::vector<LightningBolt> bolts_;
    kvFastEffects* trail_ = nullptr;

    AnomalyEffect* anomaly_visual_ = nullptr;
    ModelHandle* handle_ = nullptr;
    kvMatrix world_matrix_;
};

// Component-wise: min = min(min, a), max = max(max, b).
void GrowBounds(kvVector& min, kvVector& max, const kvVector& a, const kvVector& b);

// 0 .. n-1 from the game's generator; 0 when n < 1 or n > 32766.
int RandomIndex(int n);
