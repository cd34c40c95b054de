// Model, animation, container and instance file writers.
#include "tests/support/writers/model_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

namespace test_support {
namespace {

// Little-endian byte sink that the binary writers here share. The bytes member is public so that
// they can also append raw text without a length.
class Out {
public:
    void u16(uint16_t v) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>(v >> 8));
    }
    void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void f32(float f) {
        uint32_t b;
        std::memcpy(&b, &f, 4);
        u32(b);
    }
    void vec(const Vec3& v) {
        for (float f : v) f32(f);
    }
    void rows(const Rows& r) {
        for (const Vec3& v : r) vec(v);
    }
    // Length with the zero byte, then the text and the zero byte.
    void string(const std::string& s) {
        u32(static_cast<uint32_t>(s.size() + 1));
        bytes += s;
        bytes.push_back('\0');
    }
    std::string bytes;
};

// Packs a point into 32 bits as 11 bits of x, 11 of y and 10 of z, each a fraction of the box. In
// a box from 0 to 1, the value 0.5 becomes 1023 in x or y and 511 in z. An axis without extent
// gives 0, and values past the upper side are held at the top. Points must not lie below mn, since
// a negative float has no defined conversion to unsigned.
uint32_t pack(const Vec3& p, const Vec3& mn, const Vec3& mx) {
    auto axis = [](float v, float lo, float hi, uint32_t top) -> uint32_t {
        float extent = std::fabs(lo - hi);
        if (extent <= 0) return 0;
        return std::min<uint32_t>(top, static_cast<uint32_t>(std::floor((v - lo) / extent * top)));
    };
    return (axis(p[0], mn[0], mx[0], 2047) << 21) | (axis(p[1], mn[1], mx[1], 2047) << 10) |
           axis(p[2], mn[2], mx[2], 1023);
}

// Takes the box of the positions, or all zeros for an empty mesh. Each explicit corner replaces
// its computed one separately, so a spec may set just one of them.
void box_of(const MeshSpec& m, Vec3& mn, Vec3& mx) {
    mn = {0, 0, 0};
    mx = {0, 0, 0};
    if (!m.positions.empty()) {
        mn = mx = m.positions[0];
        for (const Vec3& p : m.positions)
            for (int k = 0; k < 3; ++k) {
                mn[k] = std::min(mn[k], p[k]);
                mx[k] = std::max(mx[k], p[k]);
            }
    }
    if (m.box_min) mn = *m.box_min;
    if (m.box_max) mx = *m.box_max;
}

// Writes the header with its counts, then the body arrays in a fixed order. The body has no counts
// for vertices, faces or extras, so the order of the calls is the format. skinned_root adds the
// bone count, the weights and the bones.
void write_mesh(Out& o, const MeshSpec& m, bool skinned_root) {
    // Header.
    if (m.absent_name)
        o.u32(0);
    else
        o.string(m.name);
    o.u32(m.flags);
    // An override changes only the number in the header. The loops below still write the arrays in
    // full, which is how a test makes a file whose counts disagree with its data.
    o.u32(m.vertex_count.value_or(static_cast<uint32_t>(m.positions.size())));
    o.u32(m.texcoord_count.value_or(static_cast<uint32_t>(m.texcoords.size())));
    o.u32(m.face_count.value_or(static_cast<uint32_t>(m.faces.size())));
    o.u32(static_cast<uint32_t>(m.extras.size()));
    o.u32(m.animation_count);
    o.u32(0);
    if (skinned_root) o.u32(static_cast<uint32_t>(m.bones.size()));

    // Body.
    Vec3 mn, mx;
    box_of(m, mn, mx);
    o.vec(mn);
    o.vec(mx);
    // Either bit of 0x18 drops the whole material part, its count included.
    if (!(m.flags & 0x18)) {
        o.u32(m.material_count.value_or(static_cast<uint32_t>(m.materials.size())));
        for (const MaterialSpec& mat : m.materials) {
            for (int i = 0; i < 6; ++i) o.u32(0xDEADBEEF);  // ignored by the reader
            o.u32(7);
            o.u32(8);
            for (uint32_t c : mat.colour) o.u32(c);
            o.f32(mat.opacity);
            o.u32(9);
            o.u32(mat.flags);
            for (const auto& t : mat.textures) {
                if (t)
                    o.string(*t);
                else
                    o.u32(0);
            }
        }
    }
    for (const Vec3& p : m.positions) {
        // Packed positions are relative to the box written just above, so both must come from the
        // same mn and mx.
        if (m.flags & 0x1)
            o.u32(pack(p, mn, mx));
        else
            o.vec(p);
    }
    for (const auto& t : m.texcoords) {
        o.f32(t[0]);
        o.f32(t[1]);
    }
    // A mesh without positions gets no normals, even if the spec lists some.
    if (!m.positions.empty()) {
        if (m.flags & 0x2)
            for (uint16_t n : m.normal_indices) o.u16(n);
        else
            for (const Vec3& n : m.normals) o.vec(n);
    }
    // Four pairs of bone and weight, 32 bytes per vertex. No count goes with them, so m.weights
    // needs one entry for each position.
    if (skinned_root)
        for (const auto& w : m.weights)
            for (const auto& [bone, weight] : w) {
                o.i32(bone);
                o.f32(weight);
            }
    // Each face is seven 16-bit values, 14 bytes: three vertex indices, three texcoord indices and
    // the material.
    for (const FaceSpec& f : m.faces) {
        for (uint16_t v : f.vertex) o.u16(v);
        for (uint16_t t : f.texcoord) o.u16(t);
        o.u16(f.material);
    }
    for (uint32_t e : m.extras) {
        o.u32(e);
        o.u32(0);
        o.u32(0);
    }
    if (skinned_root)
        for (const BoneSpec& b : m.bones) {
            // Bone and key names have a length without a closing zero, unlike Out::string, so
            // "bone" is stored as length 4 and four characters.
            o.u32(static_cast<uint32_t>(b.name.size()));
            o.bytes += b.name;
            o.u32(1);  // one key, read and dropped
            o.u32(3);
            o.bytes += "key";
            for (int i = 0; i < 16; ++i) o.f32(0.0f);
            o.i32(b.parent);
            o.u32(b.child_count);
            o.vec(b.rest);
            for (float f : b.reference) o.f32(f);
        }
}

// Writes a node before its children, depth first. Children get false because only the root can
// carry the skinned parts. A child_count override leaves the number of children written unchanged.
void write_node(Out& o, const NodeSpec& n, bool skinned_root) {
    o.rows(n.rows);
    o.u16(n.child_count.value_or(static_cast<uint16_t>(n.children.size())));
    write_mesh(o, n.mesh, skinned_root);
    for (const NodeSpec& c : n.children) write_node(o, c, false);
}

// Walks the nodes in the same order as write_node. A node without tags still writes its marker,
// name and a tag count of 0.
void write_tags(Out& o, const NodeSpec& n) {
    o.u32(0x0023441E);
    o.string(n.mesh.absent_name ? std::string("NULLSTRING") : n.mesh.name);  // the name the reader gives it
    o.u32(static_cast<uint32_t>(n.tags.size()));
    for (const TagSpec& t : n.tags) {
        o.string(t.text);
        o.u32(0);
        o.u32(t.value);
        o.u32(static_cast<uint32_t>(t.points.size()));
        for (const auto& p : t.points)
            for (int32_t c : p) o.i32(c);
    }
    o.u32(static_cast<uint32_t>(n.children.size()));
    for (const NodeSpec& c : n.children) write_tags(o, c);
}

// Lists the nodes in the order write_node writes them, so that index i matches entry i of an
// AnimationSpec. The pointers refer into the model, which must outlive the list.
void flatten(const NodeSpec& n, std::vector<const NodeSpec*>& out) {
    out.push_back(&n);
    for (const NodeSpec& c : n.children) flatten(c, out);
}

}  // namespace

Rows identity_rows() { return Rows{Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}, Vec3{0, 0, 0}}; }

Rows translation_rows(float x, float y, float z) {
    Rows r = identity_rows();
    r[3] = {x, y, z};
    return r;
}

// The skinned flag decides the layout as well as the default magic. A nonzero magic replaces just
// the number and leaves the layout as it was.
std::string write_model(const ModelSpec& model) {
    Out o;
    o.u32(model.magic ? model.magic : (model.skinned ? 0x3000CEA5u : 0x0B6AD3D6u));
    o.i16(model.version);
    write_node(o, model.root, model.skinned);
    if (model.write_tags) write_tags(o, model.root);
    return o.bytes;
}

// Column q holds vertex 2q at y = 0 and 2q + 1 at y = 1, so 2 quads give 6 vertices and 4
// triangles. quads must be at least 1, since the texcoords divide by it, and at most 32767 for the
// indices to fit 16 bits.
MeshSpec quad_strip_mesh(const std::string& name, int quads, float z) {
    MeshSpec m;
    m.name = name;
    for (int q = 0; q <= quads; ++q) {
        m.positions.push_back({float(q), 0, z});
        m.positions.push_back({float(q), 1, z});
        m.texcoords.push_back({float(q) / quads, 0});
        m.texcoords.push_back({float(q) / quads, 1});
        m.normals.push_back({0, 0, -1});
        m.normals.push_back({0, 0, -1});
    }
    for (int q = 0; q < quads; ++q) {
        uint16_t a = uint16_t(q * 2), b = uint16_t(q * 2 + 1), c = uint16_t(q * 2 + 2), d = uint16_t(q * 2 + 3);
        m.faces.push_back({{a, b, c}, {a, b, c}, 0});
        // The order c, b, d makes this triangle turn the same way as a, b, c, in line with the
        // normals along -z.
        m.faces.push_back({{c, b, d}, {c, b, d}, 0});
    }
    MaterialSpec mat;
    mat.textures[0] = name + ".tga";
    m.materials.push_back(mat);
    return m;
}

MeshSpec block_mesh(const std::string& name, float hx, float hy, float hz) {
    MeshSpec m;
    m.name = name;
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the signs of x, y and z: corner 5 is (hx, -hy, hz).
        m.positions.push_back({i & 1 ? hx : -hx, i & 2 ? hy : -hy, i & 4 ? hz : -hz});
        m.texcoords.push_back({float(i & 1), float((i >> 1) & 1)});
        m.normals.push_back({0, 0, 1});
    }
    // Corner indices of the sides at -z, +z, -y, +y, -x and +x. By the right-hand rule all six
    // wind towards the inside of the block, so a changed row must keep that turn.
    const uint16_t quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& q : quads) {
        m.faces.push_back({{q[0], q[1], q[2]}, {q[0], q[1], q[2]}, 0});
        m.faces.push_back({{q[0], q[2], q[3]}, {q[0], q[2], q[3]}, 0});
    }
    MaterialSpec mat;
    mat.textures[0] = name + ".tga";
    m.materials.push_back(mat);
    return m;
}

// Writes the frames of each node in model order, then the extension part. What a frame holds
// depends on the node's mesh, so anim must belong to this model. The shorter of the two node lists
// ends the loop.
std::string write_animation(const ModelSpec& model, const AnimationSpec& anim) {
    std::vector<const NodeSpec*> nodes;
    flatten(model.root, nodes);
    Out o;
    o.bytes += anim.header.substr(0, 4);
    const size_t frames = anim.nodes.empty() ? 0 : anim.nodes[0].frames.size();
    // The stored number is the last frame's index, so 5 frames store 4. It is taken from the first
    // node, and the other nodes should have as many frames.
    o.u32(anim.frame_count.value_or(frames ? static_cast<uint32_t>(frames - 1) : 0));
    o.u32(anim.rate);
    for (size_t i = 0; i < anim.nodes.size() && i < nodes.size(); ++i) {
        const MeshSpec& mesh = nodes[i]->mesh;
        const NodeFramesSpec& nf = anim.nodes[i];
        const bool skinned_root = model.skinned && i == 0;
        // A mesh name starting with '~' leaves out the box and the vertex data. Absent and empty
        // names count as named, and testing for empty first keeps name[0] valid.
        const bool named = mesh.absent_name || mesh.name.empty() || mesh.name[0] != '~';
        if (!skinned_root) o.u32(nf.frame_flags);
        for (const FrameSpec& f : nf.frames) {
            o.rows(f.rows);
            if (skinned_root) {
                if (named) {
                    o.vec(f.box_min);
                    o.vec(f.box_max);
                }
                // bone_positions is indexed alongside the rotations and must be at least as long.
                for (size_t b = 0; b < f.bone_rotations.size(); ++b) {
                    for (float q : f.bone_rotations[b]) o.f32(q);
                    o.vec(f.bone_positions[b]);
                }
                continue;
            }
            // Vertex keyframes need mesh flag 0x4. Other nodes write just their rows, 48 bytes per
            // frame.
            if (!(mesh.flags & 0x4) || !named) continue;
            o.vec(f.box_min);
            o.vec(f.box_max);
            for (const Vec3& p : f.positions) {
                // The node's frame flags choose the encoding here, not the mesh flags, and packing
                // uses this frame's box.
                if (nf.frame_flags & 0x1)
                    o.u32(pack(p, f.box_min, f.box_max));
                else
                    o.vec(p);
            }
            if (nf.frame_flags & 0x2)
                for (uint16_t n : f.normal_indices) o.u16(n);
            else
                for (const Vec3& n : f.normals) o.vec(n);
            o.vec({0, 0, 0});
        }
    }
    if (anim.ext && model.skinned) {
        o.bytes += "EXT1";
        const MeshSpec& root = model.root.mesh;
        // One identity matrix per bone: k % 5 is 0 at elements 0, 5, 10 and 15, the diagonal.
        for (size_t b = 0; b < root.bones.size(); ++b)
            for (int k = 0; k < 16; ++k) o.f32(k % 5 == 0 ? 1.0f : 0.0f);
        Vec3 mn, mx;
        box_of(root, mn, mx);
        o.vec(mn);
        o.vec(mx);
        // Positions are packed here whatever mesh flag 0x1 says.
        for (const Vec3& p : root.positions) o.u32(pack(p, mn, mx));
        for (size_t v = 0; v < root.positions.size(); ++v) o.vec({0, 1, 0});
    } else {
        o.bytes += "NONE";
    }
    return o.bytes;
}

// Frame f moves each node by f along x, so 3 frames give shifts of 0, 1 and 2. Normals and normal
// indices are both filled, so a test can set frame flag 0x2 afterwards without supplying more
// data.
AnimationSpec simple_animation(const ModelSpec& model, int frames, uint32_t rate) {
    std::vector<const NodeSpec*> nodes;
    flatten(model.root, nodes);
    AnimationSpec a;
    a.rate = rate;
    for (const NodeSpec* n : nodes) {
        NodeFramesSpec nf;
        for (int f = 0; f < frames; ++f) {
            FrameSpec fr;
            fr.rows = translation_rows(float(f), 0, 0);
            Vec3 mn, mx;
            box_of(n->mesh, mn, mx);
            fr.box_min = mn;
            fr.box_max = mx;
            fr.positions = n->mesh.positions;
            fr.normals = n->mesh.normals;
            // Keyframes need one normal per vertex. A mesh with another number, such as one per
            // corner, gets a uniform replacement.
            if (fr.normals.size() != fr.positions.size()) fr.normals.assign(fr.positions.size(), {0, 1, 0});
            fr.normal_indices.assign(fr.positions.size(), 11);
            for (size_t b = 0; b < n->mesh.bones.size(); ++b) {
                fr.bone_rotations.push_back({0, 0, 0, 1});
                fr.bone_positions.push_back({0, float(f), 0});
            }
            nf.frames.push_back(fr);
        }
        a.nodes.push_back(nf);
    }
    return a;
}

// Each size leaves out its own 4 bytes, and there is no block count or end mark: blocks of 10 and
// 20 bytes make 38 bytes.
std::string write_container(const std::vector<std::string>& blocks) {
    Out o;
    for (const std::string& b : blocks) {
        o.u32(static_cast<uint32_t>(b.size()));
        o.bytes += b;
    }
    return o.bytes;
}

// Writes text, with the count on the first line. Names are not quoted, so a space in one would
// split it into two words. Floats have the stream's default six significant digits: 1234567 comes
// out as 1.23457e+06.
std::string write_instances(const std::vector<InstanceSpec>& records, std::optional<int> count) {
    std::ostringstream out;
    out << count.value_or(static_cast<int>(records.size())) << "\n";
    for (const InstanceSpec& r : records)
        out << "{ " << r.name << " " << r.rotation[0] << " " << r.rotation[1] << " " << r.rotation[2] << " "
            << r.position[0] << " " << r.position[1] << " " << r.position[2] << " }\n";
    return out.str();
}

}  // namespace test_support
