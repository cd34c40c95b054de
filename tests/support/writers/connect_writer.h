// Writer of "connect.dat" files: the region table with entries and links.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

struct ConnectEntry {
    int16_t number = 0;
    int16_t kind = 0;
    int16_t value = 0;
    std::array<uint8_t, 24> geometry{};
    std::vector<int16_t> links;  // region indexes
    std::string label;
    std::string label2;
    // Bodies (kinds 1-3) and asteroid fields (10, 12) only:
    float radius = 0.0f;
    uint32_t body_value = 0;
    uint8_t body_byte = 0;
    int16_t inner_percent = 0, outer_percent = 0, third_percent = 0;
    std::string body_type;
};

struct ConnectRegion {
    std::string name;
    std::string display_name;
    std::array<std::string, 3> texts;
    uint8_t surface = 0;
    uint8_t routing = 0;
    int16_t parent = 0;  // surfaces only
    std::array<std::string, 3> surface_texts;
    int16_t first_entry = 0;
    std::vector<ConnectEntry> entries;
};

std::string connect_dat_bytes(const std::vector<ConnectRegion>& regions);

// A jump connection (kind 4) from entry `number` to region `to`.
ConnectEntry connect_jump(int16_t number, int16_t to, const std::string& label = "gate");

}  // namespace test_support
