// Model drawing on the recording console device: models read from files of a
// scratch tree, the seams emptied afterwards, the clock driven by hand.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/model/draw/model_drawing.h"
#include "engine/model/model.h"
#include "platform/clock.h"
#include "shell/files/vfs.h"
#include "tests/engine/model/draw/recording_gfx.h"
#include "tests/support/writers/model_writer.h"
#include "tests/support/scratch_dir.h"

class DrawTest : public ::testing::Test {
protected:
    // The program's drawing steps: an entropy effect gives a model tree a
    // handle that only they let go with the model.
    DrawTest() { install_model_drawing_steps(); }
    ~DrawTest() override {
        models_.clear();
        fs_shutdown();
    }
    kvModel* load(const std::string& file, const test_support::ModelSpec& spec) {
        dir_.write(file, test_support::write_model(spec));
        fs_init();
        models_.push_back(std::make_unique<kvModel>(file.c_str(), nullptr, true));
        return models_.back().get();
    }
    // The placement of an object in front of the camera (or behind it).
    void place(float z) {
        kvMatrix m;
        m.SetTranslation(kvVector(0, 0, z));
        gfx_.SetMWM(m);
        gfx_.IdentityWVM();
    }

    test_support::ScratchDir dir_;
    platform::ManualClock clock_{1000};
    SeamsGuard seams_;
    RecordingGfx gfx_;
    std::vector<std::unique_ptr<kvModel>> models_;
};

// A root strip with one child strip two units up; names make each mesh its own.
inline test_support::ModelSpec two_strips(const std::string& stem) {
    test_support::ModelSpec spec;
    spec.root.mesh = test_support::quad_strip_mesh(stem + "_root", 2);
    test_support::NodeSpec child;
    child.rows = test_support::translation_rows(0, 2, 0);
    child.mesh = test_support::quad_strip_mesh(stem + "_child", 1);
    spec.root.children.push_back(child);
    return spec;
}
