// Writers for model files (".3D"), animation data, ".3DM" containers and
// instance files, laid out field by field as the engine reads them. Tests and
// the demo data make every model fixture with these.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

using Vec3 = std::array<float, 3>;
using Rows = std::array<Vec3, 4>;  // X, Y, Z axes and translation

Rows identity_rows();
Rows translation_rows(float x, float y, float z);

struct MaterialSpec {
    std::array<uint32_t, 3> colour = {0x00112233, 0x00445566, 0x00778899};
    float opacity = 1.0f;
    uint32_t flags = 0;
    // Texture names of slots 0-5; none writes the absent string (length 0).
    std::array<std::optional<std::string>, 6> textures;
};

struct FaceSpec {
    std::array<uint16_t, 3> vertex = {0, 1, 2};
    std::array<uint16_t, 3> texcoord = {0, 1, 2};
    uint16_t material = 0;
};

struct BoneSpec {
    std::string name = "bone";
    int32_t parent = -1;
    uint32_t child_count = 0;
    Vec3 rest = {0, 0, 0};
    std::array<float, 16> reference = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct MeshSpec {
    std::string name = "mesh";
    bool absent_name = false;  // writes length 0 ("NULLSTRING")
    uint32_t flags = 0;
    std::optional<Vec3> box_min, box_max;  // default: the positions' box
    std::vector<Vec3> positions;           // packed by the writer with flag 0x1
    std::vector<std::array<float, 2>> texcoords;
    std::vector<Vec3> normals;             // per vertex, or per corner with 0x100
    std::vector<uint16_t> normal_indices;  // with flag 0x2
    std::vector<FaceSpec> faces;
    std::vector<MaterialSpec> materials;
    std::vector<uint32_t> extras;
    uint32_t animation_count = 0;
    // Skinned root mesh: four (bone, weight) per vertex and the bones.
    std::vector<std::array<std::pair<int32_t, float>, 4>> weights;
    std::vector<BoneSpec> bones;
    // Damaged files: header counts that differ from the arrays written.
    std::optional<uint32_t> vertex_count, texcoord_count, face_count, material_count;
};

struct TagSpec {
    std::string text;
    uint32_t value = 0;
    std::vector<std::array<int32_t, 3>> points;  // thousandths
};

struct NodeSpec {
    Rows rows = identity_rows();
    MeshSpec mesh;
    std::vector<TagSpec> tags;
    std::vector<NodeSpec> children;
    std::optional<uint16_t> child_count;  // damaged files
};

struct ModelSpec {
    bool skinned = false;
    int16_t version = 11;
    uint32_t magic = 0;  // 0: the plain or skinned magic
    NodeSpec root;
    bool write_tags = true;
};

std::string write_model(const ModelSpec& model);

// A mesh of n quads side by side in x, two triangles each, one material.
MeshSpec quad_strip_mesh(const std::string& name, int quads, float z = 0.0f);
// A closed block of those half-sizes round the node's origin (y is up): a
// hull that shots from every side can strike.
MeshSpec block_mesh(const std::string& name, float hx, float hy, float hz);

// One frame of one node in animation data.
struct FrameSpec {
    Rows rows = identity_rows();
    Vec3 box_min = {0, 0, 0}, box_max = {1, 1, 1};
    std::vector<Vec3> positions;  // vertex keyframes (packed with frame flag 0x1)
    std::vector<Vec3> normals;    // unless frame flag 0x2
    std::vector<uint16_t> normal_indices;
    std::vector<std::array<float, 4>> bone_rotations;  // skinned root
    std::vector<Vec3> bone_positions;
};

struct NodeFramesSpec {
    uint32_t frame_flags = 0;
    std::vector<FrameSpec> frames;  // N + 1 of them
};

struct AnimationSpec {
    uint32_t rate = 10;
    std::optional<uint32_t> frame_count;  // N; default frames - 1
    std::vector<NodeFramesSpec> nodes;    // depth-first order of the model
    std::string header = "ANIM";
    bool ext = false;  // skinned: write an "EXT1" block
};

// Animation data for a model (an animation file, or one container block).
// Which nodes carry vertex data, box and bones follows the model's meshes.
std::string write_animation(const ModelSpec& model, const AnimationSpec& anim);
// The same frame count for every node, each frame at the identity (or the
// given translation per frame) with vertex data copied from the mesh.
AnimationSpec simple_animation(const ModelSpec& model, int frames, uint32_t rate = 10);
// ".3DM": a u32 size before each block.
std::string write_container(const std::vector<std::string>& blocks);

struct InstanceSpec {
    std::string name;  // "file.3D" or "file.3D:tag"
    Vec3 rotation = {0, 0, 0};
    Vec3 position = {0, 0, 0};
};
std::string write_instances(const std::vector<InstanceSpec>& records, std::optional<int> count = std::nullopt);

}  // namespace test_support
