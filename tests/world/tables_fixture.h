// A scratch data directory for the data-table tests: tables are written
// first, then mounted; every table and seam is reset afterwards.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "shell/files/vfs.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/writers/table_writers.h"
#include "world/tables/asset_classes.h"
#include "world/tables/data_tables.h"
#include "world/tables/fp_gear_table.h"
#include "world/tables/market.h"
#include "world/tables/tables_seams.h"

class TablesTest : public ::testing::Test {
protected:
    void write(const std::string& name, const std::string& content) {
        test_support::write_table(dir_.path(), name, content);
    }
    // A file written as it stands, without a signature line.
    void write_raw(const std::string& name, const std::string& bytes) { dir_.write(name, bytes); }
    void mount() {
        fs_init();
        mounted_ = true;
    }
    std::string fatal_log() const { return dir_.exists("FatalError.log") ? dir_.read("FatalError.log") : ""; }

    void TearDown() override {
        game_data_free();
        fp_gear_table.clear();
        asset_manager.Clear();
        markets.clear();
        tables_seams::current_market = [] { return static_cast<market*>(nullptr); };
        tables_seams::game_minutes = nullptr;
        tables_seams::game_date_to_minutes = nullptr;
        tables_seams::repair_crew_skill = [] { return -1; };
        tables_seams::service_system = [](int16_t, int16_t) {};
        tables_seams::location_name_index = [](const char*) { return -1; };
        tables_seams::system_name_index = [](const char*) { return -1; };
        if (mounted_) fs_shutdown();
    }

    test_support::ScratchDir dir_;
    bool mounted_ = false;
};
