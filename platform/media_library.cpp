/*
 * Opens four shared libraries and fills one table of function pointers by name, handing out the
 * table only when every library and function was found.
 */
#include "platform/media_library.h"

#include <dlfcn.h>

#include <iterator>

namespace platform {

namespace {

// The versions the decoder was written against: another major version may
// lay out its structures differently.
const char* const kLibraries[] = {
    "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
    "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
    "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
};

// The handles are searched in the order of kLibraries and the first hit wins; without one, the
// target keeps its old value.
template <typename F>
bool find(void* const* handles, const char* name, F& to) {
    for (int i = 0; i < int(std::size(kLibraries)); ++i)
        if (void* p = dlsym(handles[i], name)) {
            to = reinterpret_cast<F>(p);
            return true;
        }
    return false;
}

const media_library* load() {
    void* handles[std::size(kLibraries)] = {};
    for (int i = 0; i < int(std::size(kLibraries)); ++i)
        if (!(handles[i] = dlopen(kLibraries[i], RTLD_NOW | RTLD_LOCAL))) return nullptr;
    static media_library library;
    bool all = true;
// find stands before the && so that it still runs for the remaining names after one has failed.
#define PLATFORM_MEDIA_FIND(name) all = find(handles, #name, library.name) && all;
    PLATFORM_MEDIA_FUNCTIONS(PLATFORM_MEDIA_FIND)
#undef PLATFORM_MEDIA_FIND
    return all ? &library : nullptr;
}

}  // namespace

const media_library* media_library_get() {
    // The language runs this initialiser once even when several threads arrive together, so load
    // needs no lock.
    static const media_library* const library = load();
    return library;
}

}  // namespace platform
