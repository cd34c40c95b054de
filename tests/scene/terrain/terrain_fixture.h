// A scratch data tree with the terrain files written into it, the file layer
// mounted on it and the engine's tables loaded from it.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/terrain/craters.h"
#include "scene/terrain/planet_types.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/scene_templates.h"
#include "platform/message_box.h"
#include "shell/files/vfs.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/writers/terrain_writers.h"

class TerrainTest : public ::testing::Test {
protected:
    void SetUp() override {
        pte2InitState();
        platform::set_message_box_handler([this](const std::string& title, const std::string& text) {
            boxes.push_back(title + ": " + text);
        });
    }
    void TearDown() override {
        platform::set_message_box_handler({});
        if (mounted) fs_shutdown();
    }
    // Writes the files and mounts the tree, loading nothing.
    void write(const test_support::terrain_files& files) {
        test_support::write_terrain_files(dir.path(), files);
        if (mounted) fs_shutdown();
        fs_init();
        mounted = true;
    }
    // Writes the files and runs the engine's configuration start-up.
    void load(const test_support::terrain_files& files = test_support::basic_terrain_files()) {
        write(files);
        pte2LoadObjects();
        pte2LoadScenes();
        pte2LoadPlanetTypes();
        pte2LoadCraterProfiles();
    }

    test_support::ScratchDir dir;
    std::vector<std::string> boxes;
    bool mounted = false;
};
