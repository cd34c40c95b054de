/*
 * Fills the shared table gl through SDL, so a context must be current before loading. Pointers are
 * collected in a local table first, and a missing required function leaves gl as it was.
 */
#include "platform/gl_api.h"

#include <SDL.h>

namespace platform {

GlApi gl;

bool gl_load_functions(const char** missing) {
    GlApi loaded;
// Clear, for example, is looked up as "glClear", and that literal is what missing receives.
#define PLATFORM_GL_LOAD(type, name)                                                   \
    loaded.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));           \
    if (!loaded.name) {                                                                \
        if (missing) *missing = "gl" #name;                                            \
        return false;                                                                  \
    }
    PLATFORM_GL_FUNCTIONS(PLATFORM_GL_LOAD)
#undef PLATFORM_GL_LOAD
#define PLATFORM_GL_LOAD_OPTIONAL(type, name) \
    loaded.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));
    PLATFORM_GL_OPTIONAL_FUNCTIONS(PLATFORM_GL_LOAD_OPTIONAL)
#undef PLATFORM_GL_LOAD_OPTIONAL
    gl = loaded;
    return true;
}

}  // namespace platform
