// kvMesh: the geometry of one model node, shared between every node that
// reads the same mesh (process-wide mesh cache, reference counted), with its
// materials, built vertex and index buffers and per-frame animation data.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gfx/math/kv_matrix.h"
#include "engine/gfx/math/kv_vector.h"

class kvMemStream;
class Gfx;

enum MeshFlag : uint32_t {
    kMeshPacked = 0x1,
    kMeshIndexedNormals = 0x2,
    kMeshKeyframes = 0x4,
    kMeshNoMaterials = 0x8,
    kMeshNoMaterials2 = 0x10,
    kMeshEmpty = 0x80,
    kMeshCornerNormals = 0x100,
    kMeshNoCull = 0x4000,
};

// 56-byte material record of the file; the texture slots hold device ids.
struct kvMaterial {
    int32_t texture[6] = {-1, -1, -1, -1, -1, -1};
    uint32_t kept_a[2] = {};
    uint32_t colour[3] = {};
    float opacity = 0.0f;
    uint32_t kept_b = 0;
    uint32_t flags = 0;

    bool same_record(const kvMaterial& o) const;
};

struct kvFace {
    uint16_t vertex[3];
    uint16_t texcoord[3];
    uint16_t material;
};

struct kvInfluence {
    int32_t bone;
    float weight;
};

// Built vertex, vertex format 10 (52 bytes).
struct kvVertex {
    float pos[3];
    float normal[3];
    float uv[2];
    float detail[2];
    float tangent[3];
};
static_assert(sizeof(kvVertex) == 52);

// Skinned vertex, vertex format 11 with stride 64.
struct kvSkinnedVertex {
    float pos[3];
    float normal[3];
    float uv[2];
    float bone[4];
    float weight[4];
};
static_assert(sizeof(kvSkinnedVertex) == 64);

struct kvRange {
    int32_t first_index = 0;
    int32_t face_count = 0;
    int32_t lowest_vertex = 0;
    int32_t vertex_span = 0;
    uint8_t flag_a = 0;
    uint8_t flag_b = 0;
};

struct kvQuat {
    float x = 0, y = 0, z = 0, w = 1;
};

struct kvBone {
    int32_t parent = -1;
    uint32_t child_count = 0;
    std::vector<uint32_t> influenced;  // source vertices, in vertex order
    std::vector<float> weights;
    kvVector position;                 // current; starts as the rest position
    std::string name;
    kvQuat rotation;
    kvBone* parent_bone = nullptr;
    kvMatrix reference;
    kvMatrix animated;
    kvMatrix skinning;
    std::vector<kvBone*> children;
};

// One frame of a skinned animation: a position and a rotation per bone.
struct kvBoneKey {
    std::vector<kvVector> positions;
    std::vector<kvQuat> rotations;
    int32_t animation = 0;
};

struct kvAnimation {
    std::string name;
    int32_t rate = 0;
    int16_t first = 0;
    int16_t end = 0;
    kvVector unused;
    int32_t loop = 0;
    // "EXT1" data of skinned models.
    bool has_ext = false;
    std::vector<kvMatrix> ext_bone_matrices;
    std::vector<uint32_t> ext_rest_positions;
    std::vector<float> ext_rest_normals;
    kvVector ext_min, ext_max, ext_step;
};

class kvMesh {
public:
    kvMesh();
    virtual ~kvMesh();
    kvMesh(const kvMesh&) = delete;
    kvMesh& operator=(const kvMesh&) = delete;

    // Header and body of the model file. False when the data breaks the
    // format's limits (the caller refuses the file).
    bool ReadHeader(kvMemStream& s);
    bool Read(kvMemStream& s, const char* texture_override);
    void PrepareGeometry();
    // Tiling factor of the detail coordinates comes from the model's radius.
    bool BuildBuffers(float bounding_radius);
    void UploadVertices();
    // Every material slot whose texture name equals name (case-sensitive)
    // takes the texture, with a reference of its own.
    void ReplaceTexture(const char* name, int32_t texture_id);

    // Draw paths, each over the whole mesh at the device's current matrices,
    // material range by material range. Model drawing picks one per node.
    void Draw(int pass, bool defer);
    void DrawSkinned();
    void DrawPlain();
    void DrawUnlit();
    void DrawCloaked(float t);
    void DrawJumping(float t);
    void DrawSkinnedDissolve(float t);
    void DrawSkinnedEntropy(float t);
    // Flags 0x8 and 0x10: no materials, never drawn.
    bool DrawsNothing() const { return (flags & (kMeshNoMaterials | kMeshNoMaterials2)) != 0; }

    void AddRef();
    // Drops one reference; the last one removes the cache entry and deletes.
    int Release();
    int RefCount() const { return refs_.load(); }

    // Animation storage and frames (animation files).
    void AllocateAnimation(int animation_count, int total_frames);
    bool ReadFrames(kvMemStream& s, int frame_count);
    bool ReadSkinnedFrames(kvMemStream& s, int frame_count);
    bool ReadExtension(kvMemStream& s, int animation);
    void BlendFrames(int frame_a, int frame_b, float t);
    void BlendSkinnedFrames(int frame_a, int frame_b, float t, bool rebuild);

    bool HasAnimations() const { return !animations.empty(); }
    const kvAnimation* Animation(int index) const;
    int AnimationCount() const { return static_cast<int>(animations.size()); }
    int TotalFrames() const { return static_cast<int>(node_matrices.size()); }

    kvVector Unpack(uint32_t packed, const kvVector& min, const kvVector& step) const;
    kvVector SourcePosition(uint32_t v) const;

    // Header.
    uint8_t skinned = 0;
    std::string name = "NULLSTRING";
    uint32_t flags = 0;
    uint32_t vertex_count = 0;    // V
    uint32_t texcoord_count = 0;  // T
    uint8_t named_flag = 0;
    uint32_t face_count = 0;      // F
    uint32_t extra_count = 0;     // E
    int32_t header_animations = 0;
    uint32_t reserved = 0;
    uint32_t bone_count = 0;      // B

    // Playback.
    int32_t anim_index = 0;
    int32_t frame_a = 0;
    int32_t frame_b = 0;  // also the running frame counter while loading
    float blend = 0.0f;
    int32_t last_skinned_upload = -1;

    kvVector box_min, box_max;
    // Source arrays as read.
    std::vector<float> texcoords;
    std::vector<uint32_t> packed_positions;
    std::vector<float> positions;
    kvVector step;
    std::vector<uint16_t> normal_indices;
    std::vector<float> normals;
    std::vector<kvFace> faces;
    std::vector<uint32_t> extras;
    std::vector<kvInfluence> influences;
    kvMatrix matrix;

    // Animations and per-frame data (frames numbered across all animations).
    std::vector<kvAnimation> animations;
    std::vector<kvMatrix> node_matrices;
    std::vector<kvVector> frame_min, frame_max, frame_step;
    std::vector<uint32_t> frame_packed;
    std::vector<float> frame_positions;
    std::vector<uint16_t> frame_normal_indices;
    std::vector<float> frame_normals;
    std::vector<kvBoneKey> bone_keys;

    std::vector<kvMaterial> materials;
    std::vector<std::string> texture_names;  // six per material

    std::vector<kvBone> bones;

    // Built data.
    std::vector<kvVertex> vertices;
    std::vector<kvSkinnedVertex> skinned_vertices;
    std::vector<uint16_t> indices;
    std::vector<uint16_t> remap;
    std::vector<kvRange> ranges;
    int32_t built_faces = 0;

    int32_t vertex_buffer = -1;
    int32_t index_buffer = -1;
    size_t body_size = 0;

private:
    bool read_materials(kvMemStream& s, uint32_t count, const char* texture_override);
    int32_t resolve_texture(const std::string& name, const char* texture_override);
    bool read_bones(kvMemStream& s);
    void apply_frame_positions(int frame_a, int frame_b, float t);

    std::atomic<int> refs_{0};
    int blend_a_ = -1, blend_b_ = -1;
    float blend_t_ = -1.0f;
    bool blended_once_ = false;
};

// Normal direction table: 812 unit vectors of a geodesic sphere.
const kvVector& normal_direction(uint16_t index);
constexpr int kNormalDirections = 812;
uint16_t NearestNormalIndex(const kvVector& direction);

// The mesh cache shared by every model of the process (preloader and window
// thread alike, so it is guarded). Lookups compare keys without regard to case;
// a found mesh gets its reference before the lock is let go.
kvMesh* mesh_cache_acquire(const std::string& key);
// Enters a freshly read mesh with its first reference, unless another thread
// entered one under the key meanwhile: then that one is referenced and returned.
kvMesh* mesh_cache_insert(const std::string& key, kvMesh* mesh);
size_t mesh_cache_size();

// Tiling factor of detail coordinates for a model's bounding radius.
int mesh_tiling_factor(float radius);
