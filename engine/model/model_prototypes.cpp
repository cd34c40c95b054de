// Prototypes live in the device's preloader; models by name copy them.
#include "engine/model/model_prototypes.h"

#include "engine/gfx/model_preloader.h"
#include "engine/gfx/seams.h"
#include "engine/model/model.h"

namespace {

kvModel* load_prototype(const char* /*directory*/, const char* file) {
    // The file layer finds data files by bare name in any case.
    return new kvModel(file, nullptr, true);
}

void free_prototype(kvModel* model) { delete model; }

}  // namespace

namespace {
GfxModelPreloader* g_source = nullptr;
}  // namespace

void set_prototype_preloader(GfxModelPreloader* preloader) { g_source = preloader; }

namespace {

// Runs `use` on the first loaded prototype named base_name, under the
// preloader's lock; false when there is none.
template <typename Use>
bool with_prototype(const std::string& base_name, Use use) {
    GfxModelPreloader& preloader = g_source ? *g_source : gfx_model_preloader();
    auto hold = preloader.lock();
    for (kvModel* prototype : preloader.loaded())
        if (prototype && prototype->GetBaseName() == base_name) {
            use(*prototype);
            return true;
        }
    return false;
}

}  // namespace

bool copy_from_prototype(kvModel& into, const std::string& base_name) {
    return with_prototype(base_name, [&into](const kvModel& prototype) { into.CopyFrom(prototype); });
}

bool prototype_base_matrix(const std::string& base_name, kvMatrix& out) {
    return with_prototype(base_name, [&out](const kvModel& prototype) { prototype.GetBaseMatrix(out); });
}

void install_model_preloader_steps() {
    g_gfx_model_load = &load_prototype;
    g_gfx_model_free = &free_prototype;
}
