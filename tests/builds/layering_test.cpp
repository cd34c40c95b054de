// Includes run only downward, in the order the subsystems are built: a file
// may include the headers of its own folder's layer and of the layers below,
// never of one built later. A folder that calls a later layer declares the
// hook in its own seams file and the programs install it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct layer {
    const char* folder;
    double rank;
};
// Longer folders first: world/combat is its own library, built on movement,
// the world behaviours on the AI, the 3D scene on the models, the
// multiplayer screens on the multiplayer kernel, the weapon visuals and the
// weather on the effects, and the key commands on
// everything they command.
const layer kLayers[] = {
    {"shell/keys", 17},    {"engine/gfx/scene", 7.5}, {"frontend/multiplayer", 16.5}, {"engine/gfx/visuals", 13.5},
    {"platform", 0},       {"engine/gfx/math", 0.5}, {"shell", 1},          {"audio", 2},
    {"world/combat", 4.5}, {"world/behaviours", 5.5}, {"world", 3},         {"motion", 4},
    {"ai", 5},             {"engine/gfx", 6},        {"engine/model", 7},   {"display", 8},
    {"player", 9},         {"menus", 10},            {"mission", 11},       {"engine/terrain", 12},
    {"engine/effects", 13}, {"frontend", 14},        {"computers", 15},     {"enginemp", 16},
    {"builds", 99},
};
// The on-foot gear animates the person's model: the AI's library is built on
// the models' (its CMake dependencies say so). The surface and probe menus
// list a planet's zones, scenes and probes from the terrain's tables: the
// menus' library is built on the terrain's, which needs no menu. The tactical
// map reads the same tables for its planet and MZONE maps.
const std::pair<const char*, const char*> kAllowed[] = {
    {"ai", "engine/model"}, {"menus", "engine/terrain"}, {"mission", "engine/terrain"}};

const layer* layer_of(const std::string& path) {
    for (const layer& l : kLayers) {
        const std::string f = l.folder;
        if (path == f || path.rfind(f + "/", 0) == 0) return &l;
    }
    return nullptr;
}

bool allowed(const layer& from, const layer& to) {
    if (to.rank <= from.rank) return true;
    for (const auto& [a, b] : kAllowed)
        if (std::string(from.folder) == a && std::string(to.folder) == b) return true;
    return false;
}

TEST(Layering, NoSourceIncludesALayerBuiltAfterItsOwn) {
    const fs::path root = GAME_SOURCE_DIR;
    const std::regex include(R"re(^\s*#\s*include\s+"([^"]+)")re");
    std::vector<std::string> upward;
    for (const layer& l : kLayers) {
        const fs::path dir = root / l.folder;
        if (!fs::exists(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            const std::string path = fs::relative(entry.path(), root).generic_string();
            const layer* from = layer_of(path);
            if (from != &l) continue;  // a sub-folder with a layer of its own
            std::ifstream in(entry.path());
            std::string line;
            std::smatch m;
            while (std::getline(in, line)) {
                if (!std::regex_search(line, m, include)) continue;
                const layer* to = layer_of(m[1].str());
                if (to && !allowed(*from, *to)) upward.push_back(path + " -> " + m[1].str());
            }
        }
    }
    std::string listed;
    for (const std::string& u : upward) listed += "\n  " + u;
    EXPECT_TRUE(upward.empty()) << "includes of a later layer:" << listed;
}

}  // namespace
