// libFuzzer target for the effect parameter tree's text form: the input is
// read as a parameter file; every section found must be reachable by its
// names, each stored key and value must be non-empty and trimmed, and what
// the writer gives back must read again into the same text.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   bench/fuzz/effect_tree_fuzz -max_total_time=600 -max_len=4096
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "scene/effects/particles/effect_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    EffectTree::Load(in);
    for (const sfxModel& m : EffectTree::Models())
        for (const sfxEffect& e : m.effects)
            for (const sfxMod& mod : e.mods) {
                if (EffectTree::Find(m.name.c_str(), e.name.c_str(), mod.name.c_str()) == nullptr) std::abort();
                for (const sfxParamData& p : mod.params)
                    if (p.name.empty() || p.value.empty() || p.value.front() == ' ' || p.value.back() == ' ') std::abort();
            }
    std::ostringstream first;
    EffectTree::Save(first);
    std::istringstream again(first.str());
    EffectTree::Load(again);
    std::ostringstream second;
    EffectTree::Save(second);
    if (first.str() != second.str()) std::abort();
    EffectTree::Models().clear();
    return 0;
}
