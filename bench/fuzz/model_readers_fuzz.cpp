// libFuzzer target for the model file reader and the animation frame reader:
// every input must be refused or read without reading or writing out of
// bounds, and must leave no mesh in the cache once its model is gone.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   bench/fuzz/model_readers_fuzz -max_total_time=600 -max_len=8192 -rss_limit_mb=4096
// The first byte picks the reader: even bytes read a model file, odd bytes
// read animation data against a fixed three-node model with vertex keyframes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/model/mesh.h"
#include "engine/model/model.h"
#include "engine/model/model_stream.h"
#include "tests/support/writers/model_writer.h"

namespace {

// The fixed model's file, written once for each kind: writing it again for
// every input cost more than the animation reading it serves.
std::string animated_model_bytes(bool skinned) {
    using namespace test_support;
    ModelSpec spec;
    spec.skinned = skinned;
    spec.root.mesh = quad_strip_mesh("body", 2);
    if (skinned) {
        spec.root.mesh.weights.assign(spec.root.mesh.positions.size(), {{{0, 1.0f}, {1, 0.0f}, {0, 0}, {0, 0}}});
        spec.root.mesh.bones = {BoneSpec{"a", -1, 1, {0, 0, 0}, {}}, BoneSpec{"b", 0, 0, {0, 1, 0}, {}}};
    }
    NodeSpec door;
    door.mesh = quad_strip_mesh("door", 1);
    door.mesh.flags = 0x4 | 0x1;
    NodeSpec flap;
    flap.mesh = quad_strip_mesh("flap", 1);
    flap.mesh.flags = 0x4 | 0x2;
    flap.mesh.normal_indices.assign(flap.mesh.positions.size(), 11);
    door.children.push_back(flap);
    spec.root.children.push_back(door);
    return write_model(spec);
}

std::unique_ptr<kvModel> animated_model(bool skinned) {
    static const std::string plain = animated_model_bytes(false), with_bones = animated_model_bytes(true);
    const std::string& bytes = skinned ? with_bones : plain;
    auto m = std::make_unique<kvModel>();
    kvMemStream s(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    m->Load(s, skinned ? "fuzzskin.3D" : "fuzz.3D", nullptr);
    return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t cached = mesh_cache_size();
    if ((data[0] & 1) == 0) {
        kvMemStream s(data + 1, size - 1);
        auto m = std::make_unique<kvModel>();
        m->Load(s, "input.3D", nullptr);
        m->SetAnimation(0, 1);
        m->Animate(0.1f);
    } else {
        auto m = animated_model(data[0] & 2);
        const int frames = 1 + (data[0] >> 2) % 16;
        m->AllocateAnimationTree(2, frames * 2);
        kvMemStream s(data + 1, size - 1);
        for (int a = 0; a < 2 && s.good(); ++a) {
            if (!m->ReadAnimationTree(s, frames)) break;
            m->GetMesh()->ReadExtension(s, a);
        }
        m->SetAnimation(0, 1);
        for (int i = 0; i < 3; ++i) {
            m->Animate(0.3f);
            for (int c = 0; c < m->GetChildCount(); ++c) {
                kvModel* child = m->GetChild(c);
                child->GetMesh()->BlendFrames(child->GetFrameA(), child->GetFrameB(), child->GetBlend());
            }
        }
        m->GetMesh()->BlendFrames(0, frames - 1, 0.5f);
    }
    if (mesh_cache_size() != cached) std::abort();
    return 0;
}
