/*
 * In AddressSanitizer builds, pins the graphics and D-Bus libraries in memory and hands the leak
 * checker suppressions naming them; a library added to one list generally belongs in the other.
 */
#include "engine/render/SanitizerSupport.h"

#include <dlfcn.h>

#include <initializer_list>

#if defined(__SANITIZE_ADDRESS__)
#define MIMBO_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang's route; the test is nested because compilers lacking __has_feature cannot parse it.
#define MIMBO_LEAK_CHECKED 1
#endif
#endif

namespace engine {

void SanitizerSupport::keepGraphicsLibrariesLoaded() {
#if defined(MIMBO_LEAK_CHECKED)
    static bool done = false;
    if (done)
        return;
    done = true;
    // RTLD_NODELETE outlasts any later dlclose, so the returned handles can be dropped.
    for (const char* lib : {"libGLdispatch.so.0", "libGLX.so.0", "libGL.so.1", "libEGL.so.1", "libglapi.so.0",
                            "libEGL_mesa.so.0", "libGLX_mesa.so.0", "libLLVM-15.so.1", "libdbus-1.so.3",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_NOW | RTLD_NODELETE);  // one that is missing is not used here either
#endif
}

}  // namespace engine

#if defined(MIMBO_LEAK_CHECKED)
extern "C" const char* __lsan_default_suppressions() {
    // Patterns match substrings: libLLVM covers libLLVM-15.so.1.
    return "leak:libGLdispatch.so\nleak:libGLX.so\nleak:libGL.so\nleak:libEGL.so\nleak:libglapi.so\n"
           "leak:libEGL_mesa.so\nleak:libGLX_mesa.so\nleak:libLLVM\nleak:libdbus-1.so\nleak:swrast_dri.so\n";
}
#endif
