// Reading a model file into a node tree: header, nodes with their shared
// meshes, the tag block, then finishing the load (animations, bounds, buffers).
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "engine/gfx/gfx.h"
#include "engine/gfx/kv_debug_log.h"
#include "engine/model/mesh.h"
#include "engine/model/model.h"
#include "engine/model/model_stream.h"
#include "platform/paths.h"
#include "shell/files/vfs.h"

namespace {

// The two magics lead to the same node layout here; the second one also marks the root mesh as
// skinned.
constexpr uint32_t kModelMagic = 0x0B6AD3D6;
constexpr uint32_t kSkinnedModelMagic = 0x3000CEA5;
constexpr uint32_t kTagMarker = 0x0023441E;

void read_rows(kvMemStream& s, kvMatrix& m) {
    // The file holds 12 floats, three for each of the four rows. Identity supplies the fourth
    // column, which the loop never writes; row 3, column 1 goes to m[13].
    m.Identity();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) m.m[r * 4 + c] = s.f32();
}

}  // namespace

// What stays the same for all nodes of one file, handed down through ReadNode.
struct kvModel::ReadContext {
    std::string file_name;  // as given: part of every mesh cache key
    std::string base_name;
    const char* texture_override = nullptr;
    bool skinned = false;
};

// True means only that the file opened. Load's own result is not passed on; a refused file shows
// as an empty model.
bool kvModel::LoadFile(const char* file_name, const char* texture_override) {
    vfs_file file(file_name);
    if (!file.IsOpen()) return false;
    const int64_t length = file.Length();
    const uint8_t* bytes = file.ReadAll();
    kvMemStream s(bytes, bytes && length > 0 ? static_cast<size_t>(length) : 0);
    Load(s, file_name, texture_override);
    return true;
}

// Reads a node, then its children, depth first. On false the tree may be half built, and Load
// clears it from the root.
bool kvModel::ReadNode(kvMemStream& s, ReadContext& ctx, const std::string& path, bool is_root) {
    read_rows(s, base_matrix_);
    const uint16_t children = s.u16();
    if (s.failed() || children > kMaxModelChildren) return false;

    kvMesh* fresh = new kvMesh;
    fresh->skinned = is_root && ctx.skinned;
    // The header has to be read before the cache is asked, because the name and the counts in it
    // are part of the key.
    if (!fresh->ReadHeader(s)) {
        delete fresh;
        return false;
    }
    // The path grows with depth: a root "hull" with a child "wing" gives "hull." and "hull.wing.".
    // Equal mesh names under different parents therefore get different keys.
    const std::string node_path = path + fresh->name + ".";
    char sizes[64];
    // The address of g_gfx is in the key, so a mesh is not shared between different graphics
    // objects.
    std::snprintf(sizes, sizeof sizes, "(%d,%d):%" PRIxPTR, static_cast<int>(fresh->vertex_count),
                  static_cast<int>(fresh->face_count), reinterpret_cast<uintptr_t>(g_gfx));
    const std::string key = ctx.file_name + ":" + node_path + sizes;

    if (kvMesh* cached = mesh_cache_acquire(key)) {
        delete fresh;
        mesh_ = cached;
        // The cached mesh replaces the body in the file, but the stream must still pass it to
        // reach the first child.
        s.skip(cached->body_size);
        if (s.failed()) return false;
    } else {
        if (!fresh->Read(s, ctx.texture_override)) {
            delete fresh;
            return false;
        }
        mesh_ = mesh_cache_insert(key, fresh);
        if (mesh_ != fresh) delete fresh;  // another thread entered the same mesh first
    }
    box_min_ = mesh_->box_min;
    box_max_ = mesh_->box_max;

    for (int i = 0; i < children; ++i) {
        kvModel* child = new kvModel;
        child->base_name_ = ctx.base_name;
        // Attached before it is read, so that a failure further down leaves the child within reach
        // of ClearTree.
        AddChild(child);
        if (!child->ReadNode(s, ctx, node_path, false)) return false;
    }
    return true;
}

// Tags are optional: a missing marker or another mesh's name ends the call without an error. An
// unnamed mesh accepts any name.
void kvModel::ReadNodeTags(kvMemStream& s) {
    if (s.failed()) return;
    if (s.u32() != kTagMarker) return;
    std::string mesh_name = ReadTagString(s);
    if (mesh_ && !mesh_->name.empty() && !platform::iequals(mesh_->name, mesh_name)) return;
    const uint32_t count = s.u32();
    // Each tag takes at least a string length and three words.
    if (!s.has(count, 16)) return;
    for (uint32_t i = 0; i < count && s.good(); ++i) {
        ModelNodeTag tag;
        // Upper case before parsing, so the spelling in the file does not matter.
        std::string text = platform::to_upper(ReadTagString(s));
        tag.Parse(text.c_str());
        if (tag.kind == ModelNodeTag::kHidden) hidden_ = 1;
        s.u32();
        tag.value = s.u32();
        const uint32_t points = s.u32();
        // Checks that the stream can hold all the points before looping over them, since the count
        // comes straight from the file.
        if (!s.has(points, 12)) {
            s.fail();
            return;
        }
        for (uint32_t p = 0; p < points; ++p) {
            int32_t a = s.i32(), b = s.i32(), c = s.i32();
            // Only the first four points are kept, but the rest are still read so that the stream
            // stays in step with the next tag.
            if (p >= 4) continue;
            // Turns whole thousandths into units and reorders the axes: a = 1000, b = 2000, c =
            // 3000 gives (-2, 3, 1).
            kvVector point(-b * 0.001f, c * 0.001f, a * 0.001f);
            tag.points[p] = point;
            tag.point_count = static_cast<int32_t>(p + 1);
            if (tag.kind == ModelNodeTag::kSingleFrame || (tag.kind == ModelNodeTag::kAnimate && !tag.at))
                GrowBounds(box_min_, box_max_, point, point);
        }
        if (s.failed()) return;
        AddTag(tag);
    }
    s.u32();  // the file's child count; the node tree's own count rules
    for (int i = 0; i < child_count_; ++i) children_[i]->ReadNodeTags(s);
}

// Returns the node to an empty state after a refused load. Borrowed children are unlinked but not
// deleted, as another owner holds them.
void kvModel::ClearTree() {
    ReleaseMeshes();
    for (int i = 0; i < child_count_; ++i) {
        if (!borrowed_[i]) delete children_[i];
        children_[i] = nullptr;
        borrowed_[i] = 0;
    }
    child_count_ = 0;
    FreeTags();
    hidden_ = 0;
}

// ok is only ever cleared, so the caller must set it to true first. The walk goes on after a
// failure.
void kvModel::BuildTreeBuffers(float radius, bool& ok) {
    // A mesh used by two nodes of one file is built once.
    if (mesh_ && mesh_->vertices.empty() && !mesh_->faces.empty())
        if (!mesh_->BuildBuffers(radius)) ok = false;
    for (int i = 0; i < child_count_; ++i) children_[i]->BuildTreeBuffers(radius, ok);
}

bool kvModel::Load(kvMemStream& s, const char* file_name, const char* texture_override) {
    ReadContext ctx;
    ctx.file_name = file_name ? file_name : "";
    const std::string given = ctx.file_name;
    ctx.base_name = platform::to_upper(given.substr(0, given.find('.')));
    ctx.texture_override = texture_override;
    base_name_ = ctx.base_name;

    const uint32_t magic = s.u32();
    if (magic != kModelMagic && magic != kSkinnedModelMagic) return false;
    ctx.skinned = magic == kSkinnedModelMagic;
    skinned_file_ = ctx.skinned ? 1 : 0;
    const int16_t version = s.i16();
    // Version 11 is the lowest accepted; the test comes before any node is read, so there is
    // nothing to clear.
    if (version < 11) {
        g_kv_debug_log.PrintInt("Model file version number lower than 11: ", version);
        return false;
    }
    // A file that breaks the format's limits is refused whole: the model
    // stays empty, as with a wrong magic.
    if (!ReadNode(s, ctx, "", true)) {
        ClearTree();
        return false;
    }
    ReadNodeTags(s);

    kvVector lo(1e20f, 1e20f, 1e20f), hi(-1e20f, -1e20f, -1e20f);
    // A single reference is taken as a newly read mesh, which still needs its frames and buffers.
    // A shared mesh has had them filled by an earlier load, so the other branch sets only this
    // model's counters.
    if (mesh_ && mesh_->RefCount() == 1) {
        LoadAnimation(file_name);
        // A step of zero time builds the model matrices without moving the animation, before the
        // bounds are computed.
        Animate(0.0f);
        ComputeBounds(lo, hi);
        bool ok = true;
        BuildTreeBuffers(radius_, ok);
        if (!ok) {
            ClearTree();
            return false;
        }
    } else {
        ReadAnimationIni(file_name);
        Animate(0.0f);
        ComputeBounds(lo, hi);
    }
    const std::string lower = platform::to_lower(base_name_);
    // CopyFrom reads this value: anything but 0 makes the copy of a root ask for an anomaly visual
    // of that kind.
    anomaly_kind_ = lower == "blackhole" ? 1 : lower == "wormhole" ? 3 : lower == "flux" ? 2 : 0;
    return true;
}
