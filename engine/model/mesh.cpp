// Mesh reading, material merging, face ordering, buffer building and release.
#include "engine/model/mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/gfx/gfx.h"
#include "engine/gfx/kv_debug_log.h"
#include "engine/model/model_stream.h"
#include "platform/paths.h"
#include "shell/files/vfs.h"

namespace {

// Texture names that stand for "no texture".
bool no_texture_name(const std::string& name) {
    return name.empty() || name == kNullString || platform::iequals(name, "null.bmp");
}

// Exchanges the lowest and third bytes, keeps the second and clears the top one: 0x11223344
// becomes 0x00443322.
uint32_t swap_colour(uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// Each declarator finishes before the next one starts, so the floats leave the stream in x, y, z
// order. As arguments of a function call their order would be unspecified.
kvVector read_vector(kvMemStream& s) {
    float x = s.f32(), y = s.f32(), z = s.f32();
    return {x, y, z};
}

constexpr uint32_t kMaxSourceVertices = 65536;  // faces address vertices with 16 bits
// Indices run from 0 to 65535, so exactly 65536 vertices still fit.
constexpr uint32_t kMaxBuiltVertices = 65536;   // the index buffer is 16-bit

}  // namespace

// Compares bit patterns, so an opacity of 0 and one of -0 differ while two identical NaNs match.
// The texture slots compare by device id; texture names take no part.
bool kvMaterial::same_record(const kvMaterial& o) const {
    return std::memcmp(texture, o.texture, sizeof texture) == 0 && std::memcmp(kept_a, o.kept_a, sizeof kept_a) == 0 &&
           std::memcmp(colour, o.colour, sizeof colour) == 0 && std::memcmp(&opacity, &o.opacity, 4) == 0 &&
           kept_b == o.kept_b && flags == o.flags;
}

kvMesh::kvMesh() = default;

// Remaining references are only logged; the device objects are given back regardless. Without a
// device there is nothing to give back.
kvMesh::~kvMesh() {
    if (refs_.load() != 0) g_kv_debug_log.Printf("Deleting mesh %s while references still exist", name.c_str());
    if (g_gfx) {
        // Each slot owns a reference of its own, so an id that sits in two slots is freed twice.
        for (const kvMaterial& m : materials)
            for (int32_t id : m.texture)
                if (id >= 0) g_gfx->FreeTexture(id);
        if (index_buffer >= 0) g_gfx->FreeIndexBuffer(index_buffer);
        if (vertex_buffer >= 0) g_gfx->FreeVertexBuffer(vertex_buffer);
    }
}

// The caller sets skinned beforehand, because bone_count is in the stream only for skinned meshes.
// Stream failure is tested once, after the last field, and before any count is judged.
bool kvMesh::ReadHeader(kvMemStream& s) {
    name = ReadModelString(s);
    flags = s.u32();
    vertex_count = s.u32();
    texcoord_count = s.u32();
    face_count = s.u32();
    extra_count = s.u32();
    header_animations = s.i32();
    reserved = s.u32();
    if (skinned) bone_count = s.u32();
    if (s.failed()) return false;
    // A count of 65536 passes, since its highest index is 65535.
    if (vertex_count > kMaxSourceVertices) return false;
    // ReadFrames uses this value as an index into animations and counts it up, so it must not
    // start below zero.
    if (header_animations < 0) return false;
    return true;
}

// An override replaces whatever name the material gave. The -1 returned without a device is also
// the value of an empty slot, which the freeing loops skip.
int32_t kvMesh::resolve_texture(const std::string& texture, const char* texture_override) {
    if (!g_gfx) return -1;
    const char* file = texture_override ? texture_override : texture.c_str();
    return g_gfx->LoadTexture(file, 0, 0x80, 0, 0);
}

// Fills two parallel arrays: materials[i] and its six names at texture_names[i * 6 + slot]. Every
// later step that drops or moves a material has to treat both alike.
bool kvMesh::read_materials(kvMemStream& s, uint32_t count, const char* texture_override) {
    // Each material takes at least its record and six string lengths.
    if (!s.has(count, 56 + 6 * 4)) return false;
    // Allocation waits for the size check above, so a damaged count cannot ask for more records
    // than the data could hold.
    materials.assign(count, kvMaterial{});
    texture_names.assign(size_t(count) * 6, std::string());
    for (uint32_t i = 0; i < count; ++i) {
        kvMaterial& m = materials[i];
        // These stored ids are read to move the stream on; the slot loop below overwrites all six
        // with -1 or a freshly loaded id.
        for (int32_t& t : m.texture) t = static_cast<int32_t>(s.u32());
        m.kept_a[0] = s.u32();
        m.kept_a[1] = s.u32();
        for (uint32_t& c : m.colour) {
            c = s.u32();
            // With kMeshCornerNormals the colours stay as stored; otherwise the first and third
            // bytes change places.
            if (!(flags & kMeshCornerNormals)) c = swap_colour(c);
        }
        m.opacity = s.f32();
        m.kept_b = s.u32();
        m.flags = s.u32();
        std::string slot0;
        for (int slot = 0; slot < 6; ++slot) {
            std::string text = ReadModelString(s);
            if (s.failed()) return false;
            // Only kNullString counts as absent here. A slot 2 or 4 that holds "null.bmp"
            // therefore still sets its material flag, although no texture gets loaded for it.
            bool present = text != kNullString;
            if (slot == 2 && present) m.flags |= 0x2;
            if (slot == 4 && present) m.flags |= 0x4;
            std::string& recorded = texture_names[i * 6 + slot];
            m.texture[slot] = -1;
            // Kept for slot 5, which builds its default name from it. This relies on slot 0 being
            // read first.
            if (slot == 0) slot0 = present ? text : std::string();
            if (slot == 5 && !present) {
                // No normal map named: the base texture's name with "_NMAP.dds".
                size_t dot = slot0.rfind('.');
                // "wall.bmp" gives "wall_NMAP.dds"; a base name without a dot gives nothing. The
                // derived name is recorded even when the file does not exist, so ReplaceTexture
                // can still find the slot by it.
                if (dot != std::string::npos) {
                    recorded = slot0.substr(0, dot) + "_NMAP.dds";
                    if (fs_exists(recorded.c_str())) m.texture[slot] = resolve_texture(recorded, texture_override);
                }
                continue;
            }
            // The slot keeps its id of -1 and its empty recorded name.
            if (no_texture_name(text)) continue;
            recorded = text;
            m.texture[slot] = resolve_texture(text, texture_override);
        }
    }
    return s.good();
}

// Reads all bones first and links them afterwards, because a parent may come later in the list
// than its child.
bool kvMesh::read_bones(kvMemStream& s) {
    // The smallest bone record is 92 bytes: name length, key count, parent, child count, position
    // and matrix. Name bytes and keys come on top and are caught by the stream's failure state.
    if (!s.has(bone_count, 4 + 4 + 4 + 4 + 12 + 64)) return false;
    bones.assign(bone_count, kvBone{});
    for (kvBone& b : bones) {
        uint32_t length = s.u32();
        if (length > 255) return false;
        // One byte more than the longest accepted name. A name that contains a zero byte is cut
        // there by strnlen.
        char text[256] = {};
        s.read(text, length);
        b.name.assign(text, strnlen(text, length));
        uint32_t keys = s.u32();
        // Testing the stream on every pass ends the loop soon after the data runs out, even if the
        // key count is huge.
        for (uint32_t k = 0; k < keys && s.good(); ++k) {
            uint32_t key_length = s.u32();
            if (key_length > 255) return false;
            // A key's name and its 64 bytes are passed over; nothing of them is stored.
            s.skip(key_length + 64);
        }
        b.parent = s.i32();
        b.child_count = s.u32();
        b.position = read_vector(s);
        for (float& e : b.reference.m) e = s.f32();
        if (s.failed()) return false;
        // -1 marks a bone without a parent. Any other value must be a valid index, since the
        // linking pass below uses it unchecked.
        if (b.parent < -1 || b.parent >= static_cast<int32_t>(bone_count)) return false;
    }
    // The links are raw pointers into bones, so the vector must not be resized or reassigned once
    // they are set. Children end up in index order.
    for (size_t i = 0; i < bones.size(); ++i) {
        kvBone& b = bones[i];
        b.parent_bone = b.parent >= 0 ? &bones[b.parent] : nullptr;
        for (kvBone& other : bones)
            if (other.parent == static_cast<int32_t>(i)) b.children.push_back(&other);
    }
    return true;
}

// ReadHeader has to run first: its counts and flags decide which blocks are in the stream and how
// long each one is. Each block's size is checked before its array is allocated. After a false
// return the mesh may be partly filled.
bool kvMesh::Read(kvMemStream& s, const char* texture_override) {
    if (s.failed()) return false;
    const size_t start = s.tell();
    box_min = read_vector(s);
    box_max = read_vector(s);

    uint32_t material_count = 0;
    // With either flag set the stream has no material count at all, so reading one would shift
    // everything after it.
    if (!(flags & (kMeshNoMaterials | kMeshNoMaterials2))) material_count = s.u32();
    if (material_count && !read_materials(s, material_count, texture_override)) return false;

    const uint32_t V = vertex_count, T = texcoord_count, F = face_count;
    if (V == 0) {
        flags |= kMeshEmpty;
    } else if (flags & kMeshPacked) {
        if (!s.has(V, 4)) return false;
        packed_positions.resize(V);
        for (uint32_t& p : packed_positions) p = s.u32();
        // Packed x and y have 11 bits and z has 10, hence 2047 and 1023 steps across the box. A
        // box 20.47 wide gives an x step of 0.01.
        step = {std::fabs(box_min.x - box_max.x) / 2047.0f, std::fabs(box_min.y - box_max.y) / 2047.0f,
                std::fabs(box_min.z - box_max.z) / 1023.0f};
    } else {
        if (!s.has(V, 12)) return false;
        positions.resize(size_t(V) * 3);
        for (float& f : positions) f = s.f32();
    }
    if (T > 0) {
        if (!s.has(T, 8)) return false;
        texcoords.resize(size_t(T) * 2);
        for (float& f : texcoords) f = s.f32();
    }
    if (V > 0) {
        // Indexed normals take precedence over corner normals when both flags are set;
        // BuildBuffers and PrepareGeometry choose in the same order.
        if (flags & kMeshIndexedNormals) {
            if (!s.has(V, 2)) return false;
            normal_indices.resize(V);
            for (uint16_t& n : normal_indices) n = s.u16();
        } else {
            // Three normals per face or one per vertex. The 64-bit product keeps a large face
            // count from wrapping before the size check sees it.
            uint64_t count = (flags & kMeshCornerNormals) ? uint64_t(F) * 3 : V;
            if (!s.has(count, 12)) return false;
            normals.resize(count * 3);
            for (float& f : normals) f = s.f32();
        }
    }
    if (skinned && V > 0) {
        if (!s.has(V, 32)) return false;
        influences.resize(size_t(V) * 4);
        for (kvInfluence& in : influences) {
            in.bone = s.i32();
            // Turned into bone 0, so that the range check after read_bones accepts it. Its weight
            // stays as read.
            if (in.bone == -1) in.bone = 0;
            in.weight = s.f32();
        }
    }
    if (F > 0) {
        // A face is seven 16-bit values. If T is 0, any face is refused below, because
        // BuildBuffers looks up a texture coordinate for every corner.
        if (!s.has(F, 14)) return false;
        faces.resize(F);
        for (kvFace& f : faces) {
            for (uint16_t& v : f.vertex) v = s.u16();
            for (uint16_t& t : f.texcoord) t = s.u16();
            // Not checked here; PrepareGeometry compares it with the number of materials wherever
            // it is used as an index.
            f.material = s.u16();
            // Corners outside the arrays would be read out of bounds later.
            for (int c = 0; c < 3; ++c)
                if (f.vertex[c] >= V || f.texcoord[c] >= T) return false;
        }
    }
    if (extra_count > 0) {
        if (!s.has(extra_count, 12)) return false;
        extras.resize(size_t(extra_count) * 3);
        for (uint32_t& e : extras) e = s.u32();
    }
    if (skinned) {
        if (!read_bones(s)) return false;
        // A mesh with a bone_count of 0 may keep any non-negative bone number; BuildBuffers then
        // leaves out the per-bone lists.
        for (const kvInfluence& in : influences)
            if (in.bone < 0 || (bone_count > 0 && in.bone >= static_cast<int32_t>(bone_count))) return false;
    }
    if (s.failed()) return false;
    body_size = s.tell() - start;
    // Must come last, as it rearranges faces, normals, materials and names together.
    PrepareGeometry();
    return true;
}

// Afterwards no two materials are alike, faces are grouped by material and each range knows its
// face count. BuildBuffers depends on that grouping to derive the ranges' offsets.
void kvMesh::PrepareGeometry() {
    const size_t M = materials.size();
    // 1. Merge byte-identical materials, keeping the first of each group.
    std::vector<size_t> group(M);
    bool any_twin = false;
    // Scanning from the front finds the first of a group. Materials A, B, A, C give group 0, 1, 0,
    // 3 and new_index 0, 1, 0, 2, so a face with material 2 moves to 0 and one with 3 moves to 2.
    for (size_t i = 0; i < M; ++i) {
        group[i] = i;
        for (size_t j = 0; j < i; ++j)
            if (materials[j].same_record(materials[i])) {
                group[i] = j;
                any_twin = true;
                break;
            }
    }
    if (any_twin) {
        std::vector<kvMaterial> kept;
        std::vector<std::string> kept_names;
        std::vector<int> new_index(M, 0);
        for (size_t i = 0; i < M; ++i)
            if (group[i] == i) {
                new_index[i] = static_cast<int>(kept.size());
                kept.push_back(materials[i]);
                for (int t = 0; t < 6; ++t) kept_names.push_back(texture_names[i * 6 + t]);
            }
        // References for the kept copies are added before the old ones are dropped. The other way
        // round, a texture's count could reach zero and the texture be destroyed while a kept
        // material still names it.
        if (g_gfx) {
            for (const kvMaterial& m : kept)
                for (int32_t id : m.texture)
                    if (id >= 0) g_gfx->AddTextureRef(id);
            for (const kvMaterial& m : materials)
                for (int32_t id : m.texture)
                    if (id >= 0) g_gfx->FreeTexture(id);
        }
        for (kvFace& f : faces)
            if (f.material < M) f.material = static_cast<uint16_t>(new_index[group[f.material]]);
        materials = std::move(kept);
        texture_names = std::move(kept_names);
    }

    // 2. Faces in material order (stable); corner normals travel with them.
    const bool corner_normals = (flags & kMeshCornerNormals) && !(flags & kMeshIndexedNormals) &&
                                normals.size() == faces.size() * 9;
    // Sorting positions instead of the faces themselves gives one permutation that can be applied
    // to faces and corner normals alike.
    std::vector<size_t> order(faces.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return faces[a].material < faces[b].material; });
    std::vector<kvFace> sorted(faces.size());
    std::vector<float> sorted_normals(corner_normals ? normals.size() : 0);
    for (size_t i = 0; i < order.size(); ++i) {
        sorted[i] = faces[order[i]];
        // Nine floats per face: three corners with three components each.
        if (corner_normals)
            std::copy_n(normals.begin() + order[i] * 9, 9, sorted_normals.begin() + i * 9);
    }
    faces = std::move(sorted);
    if (corner_normals) normals = std::move(sorted_normals);

    // 3. One range per material with its face count.
    ranges.assign(materials.size(), kvRange{});
    // Faces with a material number beyond the list are not counted. Having the highest numbers,
    // they sit at the end after the sort and so do not shift the start of any range.
    for (const kvFace& f : faces)
        if (f.material < ranges.size()) ranges[f.material].face_count++;
}

// x is in the top 11 bits, y in the next 11 and z in the lowest 10. The word 0x00200401 unpacks to
// 1, 1, 1, which is min plus one step on each axis.
kvVector kvMesh::Unpack(uint32_t p, const kvVector& min, const kvVector& st) const {
    float X = float(p >> 21), Y = float((p >> 10) & 0x7FF), Z = float(p & 0x3FF);
    return {X * st.x + min.x, Y * st.y + min.y, Z * st.z + min.z};
}

// The caller guarantees that v is below vertex_count; there is no check here.
kvVector kvMesh::SourcePosition(uint32_t v) const {
    if (!packed_positions.empty()) return Unpack(packed_positions[v], box_min, step);
    return {positions[v * 3], positions[v * 3 + 1], positions[v * 3 + 2]};
}

int mesh_tiling_factor(float radius) {
    float f = (radius - 20.0f) * 10.0f / 39980.0f + 10.0f;
    // A radius from damaged coordinates (NaN, infinite, huge) must not reach
    // the float-to-int conversion, which is undefined out of range.
    if (!(f >= 1.0f)) return 1;
    if (f > 1e6f) return 1000000;
    return static_cast<int>(f);
}

// Runs once after Read, since it releases the faces and texture coordinates it consumes.
// Animations must be allocated before the call, because their presence affects both the normals
// and the vertex buffer. False means that welding needed more than 65536 vertices; no device
// buffer has been made by then.
bool kvMesh::BuildBuffers(float bounding_radius) {
    const bool corner_normals = !(flags & kMeshIndexedNormals) && (flags & kMeshCornerNormals);
    // Such a mesh gets its normals from the frames in BlendFrames.
    const bool frame_normals = (flags & kMeshKeyframes) && HasAnimations();

    // 1. Weld corners: a corner reuses the first built vertex with its source
    // vertex and texture coordinate (and corner normal). A hash finds that
    // vertex without comparing against every one made so far.
    struct Key {
        uint32_t v, t;
        uint32_t n[3];
        bool operator==(const Key& o) const { return v == o.v && t == o.t && std::memcmp(n, o.n, sizeof n) == 0; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            // Unsigned arithmetic may wrap without harm. Different keys with equal hashes are told
            // apart by operator==.
            size_t h = k.v * 1000003u ^ k.t;
            for (uint32_t x : k.n) h = h * 31 + x;
            return h;
        }
    };
    auto bits = [](float f) {
        if (f == 0.0f) f = 0.0f;  // -0 equals 0
        uint32_t b;
        std::memcpy(&b, &f, 4);
        return b;
    };
    // Two triangles that share an edge with equal texture coordinates have six corners but four
    // built vertices, with indices such as 0, 1, 2, 0, 2, 3.
    std::unordered_map<Key, uint16_t, KeyHash> seen;
    std::vector<uint32_t> built_corner;   // corner number of each built vertex
    std::vector<uint16_t> built_texcoord;
    remap.clear();
    indices.assign(faces.size() * 3, 0);
    for (size_t f = 0; f < faces.size(); ++f) {
        for (int c = 0; c < 3; ++c) {
            // The normal part stays zero without corner normals, so vertex and texture coordinate
            // alone decide.
            Key key{faces[f].vertex[c], faces[f].texcoord[c], {0, 0, 0}};
            bool comparable = true;
            if (corner_normals && normals.size() >= (f * 3 + c + 1) * 3) {
                for (int k = 0; k < 3; ++k) {
                    float n = normals[(f * 3 + c) * 3 + k];
                    if (n != n) comparable = false;  // NaN never equals itself
                    key.n[k] = bits(n);
                }
            }
            // A corner with a NaN normal is neither looked up nor entered, so it gets a vertex of
            // its own.
            auto it = comparable ? seen.find(key) : seen.end();
            if (it != seen.end()) {
                indices[f * 3 + c] = it->second;
                continue;
            }
            // Tested before the cast, which would otherwise wrap vertex 65536 round to index 0.
            if (remap.size() >= kMaxBuiltVertices) return false;
            uint16_t index = static_cast<uint16_t>(remap.size());
            // remap leads from a built vertex back to its source vertex. The frame blends and the
            // influence lookup need it long after the faces are gone.
            remap.push_back(faces[f].vertex[c]);
            built_corner.push_back(static_cast<uint32_t>(f * 3 + c));
            built_texcoord.push_back(faces[f].texcoord[c]);
            if (comparable) seen.emplace(key, index);
            indices[f * 3 + c] = index;
        }
    }
    const size_t U = remap.size();

    // 2. Fill the built vertices.
    vertices.assign(U, kvVertex{});
    for (size_t u = 0; u < U; ++u) {
        kvVertex& out = vertices[u];
        const uint32_t sv = remap[u];
        kvVector p = SourcePosition(sv);
        out.pos[0] = p.x, out.pos[1] = p.y, out.pos[2] = p.z;
        kvVector n;
        n.Reset();
        if (flags & kMeshIndexedNormals) {
            // With frame normals n stays as Reset left it, until BlendFrames writes the blended
            // one.
            if (!frame_normals) n = normal_direction(normal_indices[sv]);
        } else if (corner_normals) {
            // built_corner numbers corners in sorted face order, which matches normals because
            // PrepareGeometry moved both together.
            size_t at = size_t(built_corner[u]) * 3;
            if (at + 2 < normals.size()) n = {normals[at], normals[at + 1], normals[at + 2]};
        } else if (sv * 3 + 2 < normals.size()) {
            n = {normals[sv * 3], normals[sv * 3 + 1], normals[sv * 3 + 2]};
        }
        n.Normalize();
        out.normal[0] = n.x, out.normal[1] = n.y, out.normal[2] = n.z;
        out.uv[0] = texcoords[built_texcoord[u] * 2];
        // The v axis is turned over: 0.25 becomes 0.75.
        out.uv[1] = 1.0f - texcoords[built_texcoord[u] * 2 + 1];
    }

    // 3. Ranges: each material's faces are contiguous after the sort.
    int32_t faces_before = 0;
    // Face counts of 2, 0 and 3 give first indices 0 and 6 for the first and third range. An empty
    // range is skipped and keeps its zeros, which also avoids a span computed from the starting
    // values of lo and hi.
    for (size_t m = 0; m < ranges.size(); ++m) {
        kvRange& r = ranges[m];
        if (r.face_count == 0) continue;
        r.first_index = faces_before * 3;
        int lo = INT32_MAX, hi = -1;
        for (int32_t i = r.first_index; i < (faces_before + r.face_count) * 3; ++i) {
            lo = std::min<int>(lo, indices[i]);
            hi = std::max<int>(hi, indices[i]);
        }
        r.lowest_vertex = lo;
        // Indices between 4 and 9 give a lowest vertex of 4 and a span of 6, including vertices in
        // between that the range does not use.
        r.vertex_span = hi - lo + 1;
        faces_before += r.face_count;
    }
    built_faces = static_cast<int32_t>(faces.size());

    // 4. The source arrays that only building needed.
    texcoords.clear();
    texcoords.shrink_to_fit();
    faces.clear();
    faces.shrink_to_fit();
    if (!skinned) {
        normals.clear();
        normals.shrink_to_fit();
    }

    // 7. Detail coordinates.
    const float tiling = static_cast<float>(mesh_tiling_factor(bounding_radius));
    for (kvVertex& v : vertices) {
        v.detail[0] = v.uv[0] * tiling;
        v.detail[1] = v.uv[1] * tiling;
    }

    // 8. Tangents from the texture-coordinate gradients of each triangle.
    std::vector<kvVector> sdir(U), tdir(U);
    // Expresses both edges through their texture-coordinate changes and solves for the two
    // directions: s is the movement per unit of v, t per unit of u. With edges (1,0,0) and (0,1,0)
    // and coordinate changes (1,0) and (0,1), den is -1, s is (0,1,0) and t is (1,0,0).
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const kvVertex& a = vertices[indices[i]];
        const kvVertex& b = vertices[indices[i + 1]];
        const kvVertex& c = vertices[indices[i + 2]];
        kvVector e1(b.pos[0] - a.pos[0], b.pos[1] - a.pos[1], b.pos[2] - a.pos[2]);
        kvVector e2(c.pos[0] - a.pos[0], c.pos[1] - a.pos[1], c.pos[2] - a.pos[2]);
        float du1 = b.uv[0] - a.uv[0], dv1 = b.uv[1] - a.uv[1];
        float du2 = c.uv[0] - a.uv[0], dv2 = c.uv[1] - a.uv[1];
        float den = dv1 * du2 - dv2 * du1;
        // A triangle without texture-coordinate area has no tangent direction;
        // taking 1/0 would spread infinities into its vertices.
        if (den == 0.0f) continue;
        float r = 1.0f / den;
        kvVector s = e1.Scale(du2).Sub(e2.Scale(du1)).Scale(r);
        kvVector t = e2.Scale(dv1).Sub(e1.Scale(dv2)).Scale(r);
        for (int k = 0; k < 3; ++k) {
            // Vertices shared by several triangles collect the sum of their directions; the length
            // is evened out later by Normalize.
            sdir[indices[i + k]] += s;
            tdir[indices[i + k]] += t;
        }
    }
    for (size_t u = 0; u < U; ++u) {
        kvVertex& v = vertices[u];
        kvVector n(v.normal[0], v.normal[1], v.normal[2]);
        // Subtracting the part along the normal leaves a tangent perpendicular to it, provided the
        // normal has unit length.
        kvVector tan = sdir[u].Sub(n.Scale(n.Dot(sdir[u])));
        tan.Normalize();
        // h is 1 or -1 according to the handedness of the two directions, so dividing by it only
        // flips the sign.
        float h = n.Cross(sdir[u]).Dot(tdir[u]) < 0.0f ? -1.0f : 1.0f;
        v.tangent[0] = tan.x / h, v.tangent[1] = tan.y / h, v.tangent[2] = tan.z / h;
    }

    // 9. Skinned vertices: the built vertex with its source vertex's influences.
    if (skinned) {
        // Must follow the filling of vertices, from which it copies. Tangent and detail
        // coordinates have no place in this vertex format.
        skinned_vertices.assign(U, kvSkinnedVertex{});
        for (size_t u = 0; u < U; ++u) {
            kvSkinnedVertex& sv = skinned_vertices[u];
            std::memcpy(sv.pos, vertices[u].pos, sizeof sv.pos);
            std::memcpy(sv.normal, vertices[u].normal, sizeof sv.normal);
            std::memcpy(sv.uv, vertices[u].uv, sizeof sv.uv);
            for (int k = 0; k < 4; ++k) {
                size_t at = size_t(remap[u]) * 4 + k;
                if (at < influences.size()) {
                    sv.bone[k] = static_cast<float>(influences[at].bone);
                    sv.weight[k] = influences[at].weight;
                }
            }
        }
        // Makes the next BlendSkinnedFrames treat the vertices as belonging to no animation and
        // write them again.
        last_skinned_upload = -1;
    }

    // 5, 6, 9, 10. Device buffers.
    if (g_gfx && U > 0) {
        // Without a device, or without vertices, both buffer ids stay -1 and later uploads return
        // at once. The size is a number of indices, not bytes.
        index_buffer = g_gfx->CreateIndexBuffer(static_cast<int>(indices.size()));
        if (skinned)
            vertex_buffer = g_gfx->CreateVertexBuffer(static_cast<int>(U), 11, 0x8, 64);
        else if (HasAnimations())
            vertex_buffer = g_gfx->CreateVertexBuffer(static_cast<int>(U), 10, 0x8 | 0x200, 0);
        else
            vertex_buffer = g_gfx->CreateVertexBuffer(static_cast<int>(U), 10, 0x8, 0);
        UploadVertices();
        if (index_buffer >= 0) {
            void* dst = g_gfx->LockIndexBuffer(index_buffer, 0, static_cast<int>(indices.size()));
            // The lock can yield no memory; the copy is then left out, but the unlock is still
            // called.
            if (dst) std::memcpy(dst, indices.data(), indices.size() * sizeof(uint16_t));
            g_gfx->UnlockIndexBuffer(index_buffer);
        }
    }

    // 11. Per bone, the source vertices it influences and their weights.
    if (skinned && !bones.empty()) {
        // influenced and weights grow in step, so equal positions belong together. Slots with zero
        // weight are listed too, and a vertex that names a bone twice appears twice.
        // BlendSkinnedFrames passes over bones whose list is empty.
        for (kvBone& b : bones) {
            b.influenced.clear();
            b.weights.clear();
        }
        for (size_t v = 0; v < influences.size() / 4; ++v)
            for (int k = 0; k < 4; ++k) {
                const kvInfluence& in = influences[v * 4 + k];
                if (in.bone >= 0 && static_cast<size_t>(in.bone) < bones.size()) {
                    bones[in.bone].influenced.push_back(static_cast<uint32_t>(v));
                    bones[in.bone].weights.push_back(in.weight);
                }
            }
    }

    // 12.
    for (kvRange& r : ranges) r.flag_a = r.flag_b = 0;
    return true;
}

// Rewrites the whole buffer from the array that matches its format. Both arrays hold one entry per
// built vertex, so the count from vertices serves for either.
void kvMesh::UploadVertices() {
    if (!g_gfx || vertex_buffer < 0) return;
    const int U = static_cast<int>(vertices.size());
    void* dst = g_gfx->LockVertexBuffer(vertex_buffer, 0, U, 0, true);
    if (dst) {
        if (skinned)
            std::memcpy(dst, skinned_vertices.data(), skinned_vertices.size() * sizeof(kvSkinnedVertex));
        else
            std::memcpy(dst, vertices.data(), vertices.size() * sizeof(kvVertex));
    }
    g_gfx->UnlockVertexBuffer(vertex_buffer);
}

// Recorded names stay unchanged, so the same name finds the slot again for a later replacement. A
// negative id empties the slot.
void kvMesh::ReplaceTexture(const char* texture, int32_t texture_id) {
    for (size_t m = 0; m < materials.size(); ++m)
        for (int slot = 0; slot < 6; ++slot) {
            if (texture_names[m * 6 + slot] != texture) continue;
            int32_t& id = materials[m].texture[slot];
            // Nothing to exchange, so neither the reference counts nor the material flags change.
            if (id == texture_id) continue;
            if (id >= 0 && g_gfx) g_gfx->FreeTexture(id);
            // The mesh frees its ids when it goes, so it holds its own
            // reference on the one it takes, as on the ones it loaded.
            if (texture_id >= 0 && g_gfx) g_gfx->AddTextureRef(texture_id);
            id = texture_id;
            materials[m].flags |= 0x10;
        }
}

// The pointer leads into the animations vector and becomes invalid once AllocateAnimation assigns
// it anew.
const kvAnimation* kvMesh::Animation(int index) const {
    if (index < 0 || index >= AnimationCount()) return nullptr;
    return &animations[index];
}
