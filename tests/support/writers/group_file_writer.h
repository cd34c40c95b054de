// Writer of object group files (".3DC"): a header, points, static objects and
// children, either shared (a ".3D" name) or embedded in the same file.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

struct GroupStatic {
    uint32_t flags = 0x80000000u;  // a group object
    double position[3] = {};
    float radius = 0.0f;
    uint32_t child_index = 0;
    float axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double origin[3] = {};
    uint16_t id = 0;  // the region entry number it stands for
    int8_t status = -128;
    uint8_t race = 0, caste = 0;
    int16_t stored_length = 194;  // the length prefix written; the body is padded or cut to it
};

struct GroupChild;

struct GroupSpec {
    int16_t point_count = -1;   // -1: the number of points given
    int16_t object_count = -1;  // -1: the number of statics given
    int16_t child_count = -1;   // -1: the number of children given
    double corner_a[3] = {};
    double corner_b[3] = {};
    float radius = 0.0f;
    uint16_t flags = 0;
    std::vector<std::array<double, 3>> points;
    std::vector<GroupStatic> statics;
    std::vector<GroupChild> children;
    int64_t data_size = -1;  // -1: the size the contents need
};

struct GroupChild {
    std::string name;  // containing ".3D": shared, nothing more follows
    std::vector<GroupSpec> embedded;  // one group when the child is embedded
};

// The group data (size, header and contents) of one group, as in a file or
// after an embedded child's name.
std::string group_data_bytes(const GroupSpec& group, bool embedded);
// A whole group file: magic, name text and the group.
std::string group_file_bytes(const GroupSpec& group, const std::string& name = "group",
                             uint32_t magic = 0x0B6AD3D5);

}  // namespace test_support
