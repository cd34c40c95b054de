/* Preloaded into the checked test runs (scripts/checked-tests.sh): keeps the
 * GL driver's libraries mapped until the process ends. Mesa unloads them with
 * the last context or display, before the leak check at exit, so what the
 * driver keeps for the process's life was reported with nameless frames that
 * no suppression can name, and drowned a leak of ours. Mapped, the driver's
 * frames carry their library's name (tests/asan/lsan.supp), and what its
 * globals still point at counts as reachable.
 * A process without the address checker (ctest, Xvfb, xdotool) loads
 * nothing, so the runs' helpers pay no start-up for it. */
#define _GNU_SOURCE
#include <dlfcn.h>

__attribute__((constructor)) static void keep_gl_driver_loaded(void)
{
    if (!dlsym(RTLD_DEFAULT, "__lsan_do_leak_check")) return;
    /* The EGL front (offscreen windows), the GLX front (windows on X) and
     * the software driver both load. */
    static const char* const libraries[] = { "libEGL_mesa.so.0", "libGLX_mesa.so.0", GAME_GL_DRIVER };
    for (unsigned i = 0; i < sizeof libraries / sizeof libraries[0]; ++i)
        dlopen(libraries[i], RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
}
