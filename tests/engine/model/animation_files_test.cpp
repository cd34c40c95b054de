// Animation list files, animation files and containers filling the meshes.
#include <algorithm>
#include <cmath>

#include "tests/engine/model/model_fixture.h"

using namespace test_support;

namespace {

// Each test writes a model, a list file of the same stem ending in .ini, and the animation data,
// then mounts them and loads the model. Loading reads the list and fills the frames of every mesh
// in the node tree.
class AnimationFilesTest : public ModelTest {
protected:
    // Root, an animated child with vertex keyframes, and a '~' grandchild that
    // holds only matrices even with the keyframe flag.
    static ModelSpec animated_model() {
        ModelSpec spec = two_node_model("body", "door");
        // 0x4 is the keyframe flag. The root goes without it here, so it has node matrices but no
        // vertex frames.
        spec.root.children[0].mesh.flags = 0x4;
        NodeSpec decal;
        decal.mesh = quad_strip_mesh("~decal", 1);
        decal.mesh.flags = 0x4;
        spec.root.children[0].children.push_back(decal);
        return spec;
    }
    // An animation whose child frame f is a translation by (first + f) in x,
    // with the door's vertices lifted by f in z.
    static std::string frames(const ModelSpec& spec, int count, int first, uint32_t frame_flags = 0) {
        // The nodes follow the model tree, so nodes[1] is the door. Giving each animation its own
        // value of first makes a stored frame recognisable by its x translation once several
        // animations lie end to end.
        AnimationSpec a = simple_animation(spec, count);
        for (NodeFramesSpec& n : a.nodes) {
            n.frame_flags = frame_flags;
            for (int f = 0; f < count; ++f) n.frames[f].rows = translation_rows(float(first + f), 0, 0);
        }
        for (int f = 0; f < count; ++f) {
            FrameSpec& door = a.nodes[1].frames[f];
            for (Vec3& p : door.positions) p[2] = float(f);
            door.box_min = {0, 0, 0};
            // The box is the same for every frame of the animation, with its top at count, one
            // above the highest lift of count - 1.
            door.box_max = {1, 1, float(count)};
        }
        return write_animation(spec, a);
    }
};

TEST_F(AnimationFilesTest, ListModeLoadsOneFilePerAnimationInOrder) {
    ModelSpec spec = animated_model();
    write_model("door.3D", spec);
    // Each list line gives a file stem and then the animation's name: "walk WALK" reads walk.3D as
    // WALK. Comments and blank lines take no index.
    write("door.ini", "; animations\n[x]\nwalk WALK\n; comment\n\nrun RUN\n");
    write("walk.3D", frames(spec, 3, 100));
    write("run.3D", frames(spec, 5, 200));
    mount();
    kvModel* m = load("door.3D");
    kvMesh* root = m->GetMesh();
    ASSERT_EQ(root->AnimationCount(), 2);
    // Names are matched without regard to case.
    EXPECT_EQ(m->FindAnimation("walk"), 0);
    EXPECT_EQ(m->FindAnimation("RUN"), 1);
    EXPECT_STREQ(m->GetAnimationName(1), "RUN");
    EXPECT_EQ(m->GetAnimationName(2), nullptr);
    EXPECT_EQ(root->animations[0].first, 0);
    // The range is half open: WALK holds frames 0 to 2, and RUN starts at 3, where WALK ends.
    EXPECT_EQ(root->animations[0].end, 3);
    EXPECT_EQ(root->animations[1].first, 3);
    EXPECT_EQ(root->animations[1].end, 8);
    EXPECT_EQ(m->GetAnimationLength(1), 5);
    EXPECT_EQ(m->GetTotalFrames(), 8);
    // Every node holds the frames; the '~' node read only its matrices.
    kvModel* decal = m->GetChild(0)->GetChild(0);
    ASSERT_EQ(decal->GetMesh()->TotalFrames(), 8);
    // Stored frame 4 is frame 1 of RUN, which starts at 3, so x is 200 + 1.
    EXPECT_FLOAT_EQ(decal->GetMesh()->node_matrices[4].m[12], 201.0f);
    EXPECT_EQ(m->GetChild(0)->GetMesh()->animations[1].rate, 10);
}

TEST_F(AnimationFilesTest, ContainerBlocksFillConsecutiveFrames) {
    ModelSpec spec = animated_model();
    write_model("gate.3D", spec);
    // A list that opens with a number takes its animations from one container, here the .3DM file
    // of the model's own stem. The number is the total of frames, 20 + 20.
    write("gate.ini", "40\nopen OPEN\nshut SHUT\n");
    write("gate.3DM", write_container({frames(spec, 20, 0), frames(spec, 20, 20)}));
    mount();
    kvModel* m = load("gate.3D");
    kvMesh* door = m->GetChild(0)->GetMesh();
    ASSERT_EQ(door->AnimationCount(), 2);
    EXPECT_EQ(door->animations[0].first, 0);
    EXPECT_EQ(door->animations[0].end, 20);
    EXPECT_EQ(door->animations[1].first, 20);
    EXPECT_EQ(door->animations[1].end, 40);
    // The second block was written with first = 20, so x equals the stored frame number on both
    // sides of the boundary.
    for (int f : {0, 19, 20, 39}) EXPECT_FLOAT_EQ(door->node_matrices[f].m[12], float(f)) << f;
    // Stored frame 25 is frame 5 of the second block, whose door is lifted by 5. The index counts
    // whole frames of vertices, then the vertex, then three floats each, with z last.
    EXPECT_FLOAT_EQ(door->frame_positions[(25 * door->vertex_count + 1) * 3 + 2], 5.0f);
}

TEST_F(AnimationFilesTest, ContainerListWithoutItsContainerAllocatesNoFrames) {
    ModelSpec spec = animated_model();
    write_model("gate.3D", spec);
    write("gate.ini", "40\nopen OPEN\nshut SHUT\n");
    mount();
    for (int load_count : {1, 2}) {  // the second model takes its meshes from the cache
        SCOPED_TRACE(load_count);
        kvModel* m = load("gate.3D");
        for (kvModel* node : {m, m->GetChild(0)}) {
            EXPECT_EQ(node->GetMesh()->AnimationCount(), 0);
            // The 40 frames announced by the list must not leave empty frames behind on either
            // node.
            EXPECT_EQ(node->GetMesh()->TotalFrames(), 0);
            EXPECT_TRUE(node->GetMesh()->node_matrices.empty());
        }
        EXPECT_EQ(m->GetTotalFrames(), 0);
        EXPECT_EQ(m->GetAnimationCount(), 0);
    }
}

TEST_F(AnimationFilesTest, ABracketLineNamesTheContainerAndBadBlocksAreSkipped) {
    ModelSpec spec = animated_model();
    write_model("lift.3D", spec);
    write("lift.ini", "30\n[shared]\na A\nb B\nc C\n");
    std::string bad = frames(spec, 10, 0);
    // Only the leading tag is spoilt; the block keeps its length, so the reader can still step
    // over it to the third.
    bad.replace(0, 4, "MINA");
    write("shared.3DM", write_container({frames(spec, 10, 0), bad, frames(spec, 10, 50)}));
    mount();
    kvModel* m = load("lift.3D");
    kvMesh* root = m->GetMesh();
    // The count still covers all three lines of the list, although only two blocks were read.
    ASSERT_EQ(root->AnimationCount(), 3);
    EXPECT_EQ(root->animations[1].name, "C");  // the bad block's line takes no index
    // The frames of C follow directly on the 10 of A, with no gap for the bad block, so stored
    // frame 10 holds x = 50.
    EXPECT_FLOAT_EQ(m->GetChild(0)->GetMesh()->node_matrices[10].m[12], 50.0f);
}

TEST_F(AnimationFilesTest, AMissingAnimationFileGivesItsIndexToTheNext) {
    ModelSpec spec = animated_model();
    write_model("arm.3D", spec);
    write("arm.ini", "[x]\nlost LOST\nswing SWING\n");
    write("swing.3D", frames(spec, 4, 0));
    mount();
    kvModel* m = load("arm.3D");
    // Unlike in a container, a file that cannot be found also lowers the count.
    EXPECT_EQ(m->GetMesh()->AnimationCount(), 1);
    EXPECT_EQ(m->FindAnimation("SWING"), 0);
}

TEST_F(AnimationFilesTest, NoListFileClearsTheKeyframeFlagOfTheRoot) {
    ModelSpec spec = animated_model();
    // The root carries the flag only in this test; without a list it has no keyframes to back it,
    // and loading takes the flag away.
    spec.root.mesh.flags = 0x4;
    write_model("bare.3D", spec);
    mount();
    kvModel* m = load("bare.3D");
    EXPECT_EQ(m->GetMesh()->flags & kMeshKeyframes, 0u);
    EXPECT_FALSE(m->GetMesh()->HasAnimations());
}

TEST_F(AnimationFilesTest, PackedAndIndexedFramesConvertToTheMeshsForm) {
    ModelSpec spec = animated_model();  // the door is float positions, float normals
    write_model("mix.3D", spec);
    write("mix.ini", "[x]\npacked P\n");
    // With these flags the frames store packed positions and normals as indices, and loading must
    // turn both into the floats that the door uses.
    write("packed.3D", frames(spec, 2, 0, 0x1 | 0x2));
    mount();
    kvModel* m = load("mix.3D");
    kvMesh* door = m->GetChild(0)->GetMesh();
    ASSERT_EQ(door->TotalFrames(), 2);
    // Frame 1 lifted the door by 1 in z; the packed word unpacks within a step.
    EXPECT_NEAR(door->frame_positions[(1 * door->vertex_count + 0) * 3 + 2], 1.0f, 2.0f / 1023);
    // Index 11 is straight up.
    EXPECT_FLOAT_EQ(door->frame_normals[1], 1.0f);
    // Blending the two frames moves the built vertices and the mesh box.
    door->BlendFrames(0, 1, 0.5f);
    // Both frames have their box top at 2, so the halfway blend gives 2 as well.
    EXPECT_NEAR(door->box_max.z, 2.0f, 1e-5f);
}

TEST_F(AnimationFilesTest, CountsThatDoNotFitTheDataAreNotTrusted) {
    ModelSpec spec = animated_model();
    struct Case {
        const char* label;
        std::string ini;
        std::string data;
        bool container;
    };
    AnimationSpec huge = simple_animation(spec, 2);
    // Doubling this count already passes the signed 32-bit range, so a size worked out from it in
    // 32 bits would wrap.
    huge.frame_count = 0x7FFFFFF0u;
    AnimationSpec longer = simple_animation(spec, 2);
    longer.frame_count = 9;  // says ten frames, holds two
    // In the container cases the list's total disagrees with the blocks (5 against 8 frames held,
    // 30000 against 4), or the block's size field, read as little-endian 0x7FFFFFFF, points far
    // past the end of the file.
    std::vector<Case> cases = {
        {"huge count in a file", "[x]\nhuge H\n", write_animation(spec, huge), false},
        {"short file", "[x]\nlonger L\n", write_animation(spec, longer), false},
        {"list total too small", "5\na A\nb B\n", write_container({frames(spec, 4, 0), frames(spec, 4, 0)}), true},
        {"list total far too large", "30000\na A\n", write_container({frames(spec, 4, 0)}), true},
        {"block size past the end", "4\na A\n", std::string("\xff\xff\xff\x7f", 4) + frames(spec, 4, 0), true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string stem = "c" + std::to_string(i);
        write_model(stem + ".3D", spec);
        write(stem + ".ini", cases[i].ini);
        // A container goes under the model's stem, but a listed animation goes under the name in
        // its list line.
        if (cases[i].container)
            write(stem + ".3DM", cases[i].data);
        else
            write(cases[i].ini.find("huge") != std::string::npos ? "huge.3D" : "longer.3D", cases[i].data);
    }
    mount();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].label);
        kvModel* m = load("c" + std::to_string(i) + ".3D");
        ASSERT_NE(m->GetMesh(), nullptr);
        kvMesh* door = m->GetChild(0)->GetMesh();
        EXPECT_LE(door->frame_b, door->TotalFrames());
        // Asked for even where loading kept no animation, so playback must also cope with an empty
        // mesh.
        m->SetAnimation(0, 1);
        for (int s = 0; s < 30; ++s) m->Animate(0.1f);  // never leaves the stored frames
        // With no frames stored, the bound is frame 0 and not -1.
        EXPECT_LE(m->GetChild(0)->GetFrameA(), std::max(0, door->TotalFrames() - 1));
    }
}

}  // namespace

namespace {

// Covers the skinned path, where the root mesh follows bones. Its two animations differ in one
// point: step has the extended form and sit does not.
class SkinnedAnimationTest : public ModelTest {
protected:
    // A hip and a leg; every vertex weighs the leg with leg_weight, the hip with the rest.
    kvMesh* load_man(const std::string& stem, float leg_weight) {
        ModelSpec spec = two_node_model("body", "hat");
        spec.skinned = true;
        MeshSpec& root = spec.root.mesh;
        // Every vertex has four slots of bone and weight; bone -1 marks a slot as unused.
        root.weights.assign(root.positions.size(),
                            {{{0, 1.0f - leg_weight}, {1, leg_weight}, {-1, 0.0f}, {-1, 0.0f}}});
        // The leg names bone 0, the hip, as its parent, and the hip has none.
        root.bones = {BoneSpec{"hip", -1, 1, {0, 0, 0}, {}}, BoneSpec{"leg", 0, 0, {0, -1, 0}, {}}};
        write_model(stem + ".3D", spec);
        write(stem + ".ini", "[x]\nstep STEP\nsit SIT\n");
        AnimationSpec step = simple_animation(spec, 2);
        step.ext = true;
        step.nodes[0].frames[1].bone_rotations[1] = {0, 1, 0, 0};  // the leg turns half round about y
        write("step.3D", write_animation(spec, step));
        write("sit.3D", write_animation(spec, simple_animation(spec, 3)));
        mount();
        return load(stem + ".3D")->GetMesh();
    }
};

TEST_F(SkinnedAnimationTest, BoneKeysBlendIntoSkinningMatrices) {
    kvMesh* mesh = load_man("man", 0.5f);
    ASSERT_EQ(mesh->TotalFrames(), 5);
    ASSERT_EQ(mesh->bone_keys.size(), 5u);
    // There is one key for each stored frame, 2 of step and then 3 of sit, so key 1 belongs to the
    // first animation and key 3 to the second.
    EXPECT_EQ(mesh->bone_keys[1].animation, 0);
    EXPECT_EQ(mesh->bone_keys[3].animation, 1);
    EXPECT_TRUE(mesh->animations[0].has_ext);
    EXPECT_FALSE(mesh->animations[1].has_ext);
    ASSERT_EQ(mesh->bones[1].influenced.size(), mesh->vertex_count);

    mesh->BlendSkinnedFrames(0, 1, 0.5f, false);
    // Position halfway up; a quarter turn about y halfway through the half turn.
    const kvMatrix& leg = mesh->bones[1].skinning;
    EXPECT_NEAR(leg.m[13], 0.5f, 1e-5f);
    // A quarter turn has cosine 0 and sine 1. The sine is compared without its sign, which depends
    // on the direction of the turn.
    EXPECT_NEAR(leg.m[0], 0.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(leg.m[2]), 1.0f, 1e-5f);
    EXPECT_EQ(mesh->last_skinned_upload, 0);

    mesh->BlendSkinnedFrames(0, 1, 0.5f, true);  // rebuild: current pose from the skinning matrix
    EXPECT_NEAR(mesh->bones[1].position.y, 0.5f, 1e-5f);
    // The quaternion of a quarter turn about y has y = sin 45°, the root of 0.5. The sign is
    // dropped because a quaternion and its negative are the same rotation.
    EXPECT_NEAR(std::fabs(mesh->bones[1].rotation.y), std::sqrt(0.5f), 1e-4f);
}

TEST_F(SkinnedAnimationTest, ABoneNamedWithWeightZeroStillCountsItsVertices) {
    // The slot still names bone 1 with weight 0, which is not the same as an unused slot of -1.
    kvMesh* mesh = load_man("idle", 0.0f);
    const kvBone& leg = mesh->bones[1];
    ASSERT_EQ(leg.influenced.size(), mesh->vertex_count);
    // The list holds vertex numbers, and the weights run parallel to it.
    EXPECT_EQ(leg.influenced[1], 1u);
    EXPECT_EQ(leg.weights, std::vector<float>(mesh->vertex_count, 0.0f));
    mesh->BlendSkinnedFrames(0, 1, 0.5f, false);
    EXPECT_NEAR(leg.skinning.m[13], 0.5f, 1e-5f);  // its pose is kept up like any other bone's
}

}  // namespace
