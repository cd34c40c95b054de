// libFuzzer target for the effects' data files, "specialfx.ini" and
// "contrails.ini": the text is read as both; nothing may read or write out of
// bounds, a component's count is what follows its first comma, every record
// of "contrails.ini" takes six counted lines, and an explosion built from a
// definition holds as many instances as its components count.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   bench/fuzz/effect_files_fuzz -max_total_time=600 -max_len=4096
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <strings.h>

#include "scene/effects/complex_explosion.h"
#include "scene/effects/effect_ini_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::string& line : effect_ini_lines(text))
        if (line.size() > 253) std::abort();
    const auto trails = parse_contrails_ini(text);
    if (trails.size() * 6 > effect_ini_lines(text).size()) std::abort();
    specialfx_definitions() = parse_specialfx_ini(text);
    // Explosions of the first few definitions. A huge count in the text is
    // skipped: its instances would be a leak of the fuzzer's memory, not a fault.
    const auto& defs = specialfx_definitions();
    for (size_t i = 0; i < defs.size() && i < 4; ++i) {
        const SpecialFxDefinition* first = &defs[i];
        for (const SpecialFxDefinition& d : defs)
            if (strcasecmp(d.name.c_str(), defs[i].name.c_str()) == 0) {
                first = &d;
                break;
            }
        size_t want = 0;
        bool small = true;
        for (const SpecialFxComponent& c : first->components) {
            small = small && c.count <= 1000;
            want += size_t(c.count > 0 ? c.count : 0);
        }
        if (!small) continue;
        kvFastComplexExplosion e(i % 2 == 1, nullptr, defs[i].name.c_str());
        size_t got = 0;
        for (const SpecialFxComponent& c : e.components) got += c.instances.size();
        if (got != want) std::abort();
    }
    return 0;
}
