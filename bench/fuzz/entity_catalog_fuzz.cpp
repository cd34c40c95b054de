// libFuzzer target for the entity catalogue's reader ("entity.ini" behind its
// signature line): the input is the catalogue text. Every count must stay
// within the file's limits, every name within 63 and every type within 255
// characters, and every career must hold at least its common entry.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   bench/fuzz/entity_catalog_fuzz -max_total_time=600 -max_len=8192 <corpus>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frontend/entity_catalog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    EntityCatalog catalog;
    entity_read_castes(catalog, text.c_str());
    if (catalog.count() > kEntityCastesMax) std::abort();
    for (const EntityCaste& caste : catalog.castes) {
        if (caste.name.size() > kEntityNameMax || caste.count() > kEntityCareersMax) std::abort();
        for (const EntityCareer& career : caste.careers) {
            if (career.name.size() > kEntityNameMax || career.count() > kEntityRaceBlocksMax + 1) std::abort();
            if (career.count() == 0) std::abort();  // the common entry is always there
            for (const EntityRaceEntry& race : career.races) {
                if (race.name.size() > kEntityNameMax || race.count() > kEntityTypesMax) std::abort();
                for (const std::string& type : race.types)
                    if (type.empty() || type.size() > kEntityTypeMax) std::abort();
            }
        }
    }
    return 0;
}
