// Shared set-up of the model tests: a scratch data tree, the console device
// with its own preloader (textures counted per id), and the file layer mounted
// after the fixture files are written.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/gfx/gfx_con.h"
#include "engine/gfx/model_preloader.h"
#include "engine/model/mesh.h"
#include "engine/model/model.h"
#include "engine/model/model_prototypes.h"
#include "shell/files/vfs.h"
#include "tests/support/writers/model_writer.h"
#include "tests/support/scratch_dir.h"

// The console device with a texture table of its own: ids by file name with
// reference counts, so that tests see every load, reference and free.
class CountingGfx : public GfxCon {
public:
    explicit CountingGfx(GfxModelPreloader* p) : GfxCon(p) {}
    int LoadTexture(const char* file, int, unsigned, int, int) override {
        auto it = ids.find(file);
        int id = it != ids.end() ? it->second : static_cast<int>(ids.size());
        ids[file] = id;
        refs[id] += 1;
        return id;
    }
    void AddTextureRef(int id) override { refs[id] += 1; }
    void FreeTexture(int id) override { refs[id] -= 1; }
    bool Is3D() override { return is_3d; }
    int live_refs() const {
        int n = 0;
        for (auto& [id, r] : refs) n += r;
        return n;
    }
    std::map<std::string, int> ids;
    std::map<int, int> refs;
    bool is_3d = false;
};

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_gfx = &gfx_;
        set_prototype_preloader(&preloader_);
        install_model_preloader_steps();
    }
    void TearDown() override {
        models_.clear();
        preloader_.stop();
        set_prototype_preloader(nullptr);
        g_gfx = nullptr;
        if (mounted_) fs_shutdown();
    }
    void write(const std::string& name, const std::string& bytes) { dir_.write(name, bytes); }
    void write_model(const std::string& name, const test_support::ModelSpec& spec) {
        write(name, test_support::write_model(spec));
    }
    void mount() {
        if (mounted_) fs_shutdown();
        fs_init();
        mounted_ = true;
    }
    // A model read from its file, owned by the fixture.
    kvModel* load(const std::string& name) {
        models_.push_back(std::make_unique<kvModel>(name.c_str(), nullptr, true));
        return models_.back().get();
    }

    test_support::ScratchDir dir_;
    GfxModelPreloader preloader_;
    CountingGfx gfx_{&preloader_};
    bool mounted_ = false;
    std::vector<std::unique_ptr<kvModel>> models_;
};

// A root with one triangle-strip child: the smallest two-node model.
inline test_support::ModelSpec two_node_model(const std::string& root = "hull", const std::string& child = "turret") {
    test_support::ModelSpec spec;
    spec.root.mesh = test_support::quad_strip_mesh(root, 2);
    test_support::NodeSpec c;
    c.rows = test_support::translation_rows(0, 2, 0);
    c.mesh = test_support::quad_strip_mesh(child, 1);
    spec.root.children.push_back(c);
    return spec;
}
