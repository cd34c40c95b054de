// Per-frame data of a mesh: storage, reading from animation data, and the
// blend of two frames (vertex keyframes, or bone keys of the skinned mesh).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/gfx/kv_debug_log.h"
#include "engine/model/mesh.h"
#include "engine/model/model_stream.h"
#include "engine/model/quaternion.h"

namespace {

kvVector read_vector(kvMemStream& s) {
    float x = s.f32(), y = s.f32(), z = s.f32();
    return {x, y, z};
}

// Divides by the same 2047 and 1023 as pack, so that Unpack reverses it. A flat axis gives a step
// of 0 and unpacks to min.
kvVector steps_of(const kvVector& min, const kvVector& max) {
    return {std::fabs(min.x - max.x) / 2047.0f, std::fabs(min.y - max.y) / 2047.0f,
            std::fabs(min.z - max.z) / 1023.0f};
}

// Packs a point into the box; a flat axis packs to 0 and points outside the
// box are held at its faces so that one axis never spills into another.
uint32_t pack(const kvVector& p, const kvVector& min, const kvVector& max) {
    // Rounds down: with a range of 0 to 10 and a top of 1023, the value 5 gives 511.5, is stored
    // as 511 and unpacks to about 4.995. The negated comparisons also send NaN to 0, keeping it
    // from the integer conversion.
    auto axis = [](float v, float lo, float hi, uint32_t top) -> uint32_t {
        float extent = std::fabs(lo - hi);
        if (!(extent > 0.0f)) return 0;
        float q = std::floor((v - lo) / extent * float(top));
        if (!(q >= 0.0f)) return 0;
        return q > float(top) ? top : static_cast<uint32_t>(q);
    };
    // The shifts have to agree with those in Unpack.
    return (axis(p.x, min.x, max.x, 2047) << 21) | (axis(p.y, min.y, max.y, 2047) << 10) | axis(p.z, min.z, max.z, 1023);
}

// The stream holds twelve floats, 48 bytes, as four rows of three. The fourth column stays as
// Identity set it.
void read_matrix_rows(kvMemStream& s, kvMatrix& m) {
    m.Identity();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) m.m[r * 4 + c] = s.f32();
}

}  // namespace

// Sizes all frame storage up front, for f frames across all animations together; the frame readers
// only write into it. Counts of zero or less leave everything as it was.
void kvMesh::AllocateAnimation(int a, int f) {
    if (a <= 0 || f <= 0) return;
    animations.assign(a, kvAnimation{});
    node_matrices.assign(f, kvMatrix{});
    const size_t V = vertex_count;
    // Skinned meshes store a pose per bone and frame instead of vertices per frame.
    if (skinned) {
        bone_keys.assign(f, kvBoneKey{});
        for (kvBoneKey& k : bone_keys) {
            k.positions.assign(bone_count, kvVector{});
            k.rotations.assign(bone_count, kvQuat{});
        }
        frame_min.assign(f, kvVector{});
        frame_max.assign(f, kvVector{});
    } else if (flags & kMeshKeyframes) {
        frame_min.assign(f, kvVector{});
        frame_max.assign(f, kvVector{});
        // The storage follows the mesh's own flags, not those of the animation data, which
        // ReadFrames converts to fit.
        if (flags & kMeshPacked) {
            frame_step.assign(f, kvVector{});
            frame_packed.assign(size_t(f) * V, 0);
        } else {
            frame_positions.assign(size_t(f) * V * 3, 0.0f);
        }
        if (flags & kMeshIndexedNormals)
            frame_normal_indices.assign(size_t(f) * V, 0);
        else
            frame_normals.assign(size_t(f) * V * 3, 0.0f);
    }
}

// Each call reads one animation: header_animations says which, and frame_b where its frames begin.
// Both move on at the end, so animations have to be read in stream order.
bool kvMesh::ReadFrames(kvMemStream& s, int n) {
    if (skinned) return ReadSkinnedFrames(s, n);
    if (s.failed()) return false;
    const uint32_t frame_flags = s.u32();
    const int current = header_animations;
    // Frames and animation records were sized from the list; data beyond them
    // (a damaged or mismatched file) is refused rather than written past.
    if (current < 0 || current >= AnimationCount() || n < 0 || frame_b + n > TotalFrames()) return false;
    kvAnimation& anim = animations[current];
    // first is inclusive and end exclusive: starting at frame 30 with n of 20 stores 30 and 50,
    // and the next animation begins at 50.
    anim.first = static_cast<int16_t>(frame_b);
    // A mesh whose name begins with '~' has only node matrices in its frames, even if the keyframe
    // flag is set.
    const bool vertex_data = (flags & kMeshKeyframes) && name[0] != '~';
    const size_t V = vertex_count;
    const bool mesh_packed = flags & kMeshPacked, frame_packed_data = frame_flags & 0x1;
    const bool mesh_indexed = flags & kMeshIndexedNormals, frame_indexed = frame_flags & 0x2;
    // The matrix is 48 bytes and the box 24, followed by positions, normals and a closing vector
    // of 12. For 100 vertices with packed positions and indexed normals that makes 48 + 24 + 400 +
    // 200 + 12 = 684 bytes per frame.
    const uint64_t per_frame = 48 + (vertex_data ? 24 + V * (frame_packed_data ? 4 : 12) +
                                                       V * (frame_indexed ? 2 : 12) + 12
                                                 : 0);
    if (!s.has(uint64_t(n), per_frame)) return false;
    if (vertex_data) {
        // A mismatch is only reported; the loops below convert each value to the form the mesh
        // stores.
        if (mesh_packed && !frame_packed_data) g_kv_debug_log.Print("Mesh is packed, animation is not!");
        if (!mesh_packed && frame_packed_data) g_kv_debug_log.Print("Mesh is NOT packed, animation IS!");
        if (mesh_indexed && !frame_indexed) g_kv_debug_log.Print("Mesh normals INDEXED, animation is NOT!");
        if (!mesh_indexed && frame_indexed) g_kv_debug_log.Print("Mesh NOT indexed, animation IS!");
    }
    for (int i = 0; i < n; ++i) {
        const size_t frame = size_t(frame_b + i);
        read_matrix_rows(s, node_matrices[frame]);
        node_matrices[frame].RemoveScale();
        if (!vertex_data) continue;
        const kvVector mn = read_vector(s), mx = read_vector(s);
        frame_min[frame] = mn;
        frame_max[frame] = mx;
        // Needed even if the mesh is not packed, because packed frame data is unpacked with it.
        const kvVector st = steps_of(mn, mx);
        if (mesh_packed) frame_step[frame] = st;
        for (size_t v = 0; v < V; ++v) {
            if (mesh_packed) {
                // Ready-made words are taken over as they are, since the data and the mesh use the
                // same frame box. Plain points are packed into that box.
                uint32_t word = frame_packed_data ? s.u32() : pack(read_vector(s), mn, mx);
                frame_packed[frame * V + v] = word;
            } else {
                kvVector p = frame_packed_data ? Unpack(s.u32(), mn, st) : read_vector(s);
                float* out = &frame_positions[(frame * V + v) * 3];
                out[0] = p.x, out[1] = p.y, out[2] = p.z;
            }
        }
        // A separate loop, because all normals of a frame follow all of its positions in the
        // stream.
        for (size_t v = 0; v < V; ++v) {
            if (mesh_indexed) {
                frame_normal_indices[frame * V + v] = frame_indexed ? s.u16() : NearestNormalIndex(read_vector(s));
            } else {
                kvVector d = frame_indexed ? normal_direction(s.u16()) : read_vector(s);
                float* out = &frame_normals[(frame * V + v) * 3];
                out[0] = d.x, out[1] = d.y, out[2] = d.z;
            }
        }
        // Read in every frame to keep the stream in step; the value of the last frame is the one
        // that remains.
        anim.unused = read_vector(s);
    }
    frame_b += n;
    anim.end = static_cast<int16_t>(frame_b);
    ++header_animations;
    return s.good();
}

// Unlike plain frames, this data starts with no flags word; ReadFrames passes the stream on before
// reading one.
bool kvMesh::ReadSkinnedFrames(kvMemStream& s, int n) {
    if (s.failed()) return false;
    const int current = header_animations;
    if (current < 0 || current >= AnimationCount() || n < 0 || frame_b + n > TotalFrames()) return false;
    const bool has_box = name[0] != '~';
    // A bone takes 28 bytes, a rotation of 16 and a position of 12. With a box and 30 bones a
    // frame is 48 + 24 + 840 = 912 bytes.
    if (!s.has(uint64_t(n), 48 + (has_box ? 24 : 0) + uint64_t(bone_count) * 28)) return false;
    kvAnimation& anim = animations[current];
    anim.first = static_cast<int16_t>(frame_b);
    for (int i = 0; i < n; ++i) {
        const size_t frame = size_t(frame_b + i);
        read_matrix_rows(s, node_matrices[frame]);
        node_matrices[frame].RemoveScale();
        if (has_box) {
            frame_min[frame] = read_vector(s);
            frame_max[frame] = read_vector(s);
        }
        kvBoneKey& key = bone_keys[frame];
        for (uint32_t b = 0; b < bone_count; ++b) {
            kvQuat& q = key.rotations[b];
            q.x = s.f32(), q.y = s.f32(), q.z = s.f32(), q.w = s.f32();
            key.positions[b] = read_vector(s);
        }
    }
    frame_b += n;
    anim.end = static_cast<int16_t>(frame_b);
    ++header_animations;
    return s.good();
}

// Adds data to an animation that already exists and leaves the frame counters alone. The size
// covers a matrix per bone, the box, and 16 bytes per vertex: a packed position and a plain
// normal.
bool kvMesh::ReadExtension(kvMemStream& s, int index) {
    if (index < 0 || index >= AnimationCount()) return false;
    const uint64_t V = vertex_count;
    if (!s.has(1, uint64_t(bone_count) * 64 + 24 + V * 16)) return false;
    kvAnimation& a = animations[index];
    a.ext_bone_matrices.assign(bone_count, kvMatrix{});
    for (kvMatrix& m : a.ext_bone_matrices)
        for (float& e : m.m) e = s.f32();
    a.ext_min = read_vector(s);
    a.ext_max = read_vector(s);
    a.ext_rest_positions.resize(V);
    for (uint32_t& p : a.ext_rest_positions) p = s.u32();
    a.ext_rest_normals.resize(V * 3);
    for (float& f : a.ext_rest_normals) f = s.f32();
    a.ext_step = steps_of(a.ext_min, a.ext_max);
    // Set after all arrays have their size, because BlendSkinnedFrames relies on it before
    // touching them.
    a.has_ext = true;
    return s.good();
}

// Mixes two frames into the built vertices and uploads them.
void kvMesh::BlendFrames(int A, int B, float t) {
    if (skinned) {
        BlendSkinnedFrames(A, B, t, false);
        return;
    }
    // Overwrites frame_b, which the frame readers use as their running counter, so all animations
    // must be read before the first blend. The values are noted even when the mesh has no vertex
    // frames to blend.
    frame_a = A;
    frame_b = B;
    blend = t;
    if (!HasAnimations() || !(flags & kMeshKeyframes)) return;
    if (A < 0 || B < 0 || A >= TotalFrames() || B >= TotalFrames() || frame_min.empty()) return;
    const size_t V = vertex_count;
    const bool packed = flags & kMeshPacked, indexed = flags & kMeshIndexedNormals;
    for (size_t u = 0; u < vertices.size(); ++u) {
        // Frame data is numbered by source vertex, so several built vertices may read the same
        // entry.
        const size_t s = remap[u];
        kvVector pa, pb, na, nb;
        if (packed) {
            // Each frame was packed into its own box, so the words have to be unpacked before they
            // can be mixed.
            pa = Unpack(frame_packed[A * V + s], frame_min[A], frame_step[A]);
            pb = Unpack(frame_packed[B * V + s], frame_min[B], frame_step[B]);
        } else {
            const float* a = &frame_positions[(A * V + s) * 3];
            const float* b = &frame_positions[(B * V + s) * 3];
            pa = {a[0], a[1], a[2]};
            pb = {b[0], b[1], b[2]};
        }
        if (indexed) {
            na = normal_direction(frame_normal_indices[A * V + s]);
            nb = normal_direction(frame_normal_indices[B * V + s]);
        } else {
            const float* a = &frame_normals[(A * V + s) * 3];
            const float* b = &frame_normals[(B * V + s) * 3];
            na = {a[0], a[1], a[2]};
            nb = {b[0], b[1], b[2]};
        }
        kvVertex& out = vertices[u];
        // t of 0 gives frame A and 1 gives frame B; with 2 and 6 at t of 0.25 the result is 3.
        kvVector p = pa.Add(pb.Sub(pa).Scale(t)), n = na.Add(nb.Sub(na).Scale(t));
        out.pos[0] = p.x, out.pos[1] = p.y, out.pos[2] = p.z;
        out.normal[0] = n.x, out.normal[1] = n.y, out.normal[2] = n.z;
    }
    UploadVertices();
    // The box is blended with the same t, so it moves along with the vertices.
    box_min = frame_min[A].Add(frame_min[B].Sub(frame_min[A]).Scale(t));
    box_max = frame_max[A].Add(frame_max[B].Sub(frame_max[A]).Scale(t));
}

// Computes a pose per bone from two frames. Without rebuild the result goes to skinning; with it,
// to animated, position and rotation, and skinning is left alone.
void kvMesh::BlendSkinnedFrames(int A, int B, float t, bool rebuild) {
    // Repeating the last blend costs nothing. A rebuild always computes, since it stores different
    // results for the same frames.
    if (blended_once_ && A == blend_a_ && B == blend_b_ && t == blend_t_ && !rebuild) return;
    if (A < 0 || B < 0 || A >= static_cast<int>(bone_keys.size()) || B >= static_cast<int>(bone_keys.size())) return;
    blended_once_ = true;
    // Noted only once the frames are known to exist, so a refused call does not disturb the
    // remembered blend.
    blend_a_ = A, blend_b_ = B, blend_t_ = t;
    const kvBoneKey& ka = bone_keys[A];
    const kvBoneKey& kb = bone_keys[B];
    // The animation of frame A supplies the base for both frames.
    const kvAnimation* anim = Animation(ka.animation);
    const bool ext = anim && anim->has_ext && anim->ext_bone_matrices.size() == bones.size();
    for (size_t i = 0; i < bones.size(); ++i) {
        kvBone& bone = bones[i];
        // Bones that influence no vertex keep their earlier pose.
        if (bone.influenced.empty()) continue;
        kvQuat q;
        QuatSlerp(q, ka.rotations[i], kb.rotations[i], t);
        bone.rotation = q;
        // Positions mix linearly, 0.75 of A and 0.25 of B at t of 0.25, while rotations go through
        // QuatSlerp.
        bone.position = ka.positions[i].Scale(1.0f - t).Add(kb.positions[i].Scale(t));
        kvMatrix animated = QuatToMatrix(q);
        animated.SetTranslation(bone.position);
        // Extension data brings base matrices of its own, which then replace the bone's reference
        // matrix.
        const kvMatrix& base = ext ? anim->ext_bone_matrices[i] : bone.reference;
        // base first, then the animated pose.
        kvMatrix skin = animated.Multiply(base);
        if (!rebuild) {
            bone.skinning = skin;
        } else {
            bone.animated = animated;
            // Replaces the blended position and rotation stored above with those of the combined
            // matrix.
            bone.position = skin.GetTranslation();
            bone.rotation = QuatFromMatrix(skin);
        }
    }
    // Vertices hold the unposed shape, which depends on the animation and not on the frame, so
    // they are rewritten only when the animation changes.
    if (ka.animation != last_skinned_upload) {
        for (size_t u = 0; u < skinned_vertices.size(); ++u) {
            kvSkinnedVertex& out = skinned_vertices[u];
            const size_t s = remap[u];
            if (anim && anim->has_ext && s < anim->ext_rest_positions.size()) {
                kvVector p = Unpack(anim->ext_rest_positions[s], anim->ext_min, anim->ext_step);
                out.pos[0] = p.x, out.pos[1] = p.y, out.pos[2] = p.z;
                std::memcpy(out.normal, &anim->ext_rest_normals[s * 3], sizeof out.normal);
            } else {
                // Goes back to the built shape, which matters when the previous animation had put
                // extension positions here.
                std::memcpy(out.pos, vertices[u].pos, sizeof out.pos);
                std::memcpy(out.normal, vertices[u].normal, sizeof out.normal);
            }
        }
        // Follows the loop because the upload copies skinned_vertices as they stand.
        UploadVertices();
        last_skinned_upload = ka.animation;
    }
}
