/*
 * Opens a library at construction and looks up its symbols, keeping the text of the first failure.
 */
#include "engine/system/SharedLibrary.h"

#include <dlfcn.h>

namespace engine {

SharedLibrary::SharedLibrary(const char* soname) : soname_(soname) {
    handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        // Read at once, since a later dl call can replace the message.
        const char* why = dlerror();
        error_ = soname_ + " cannot be loaded: " + (why ? why : "unknown");
    }
}

void* SharedLibrary::symbol(const char* name) {
    void* address = handle_ ? dlsym(handle_, name) : nullptr;
    if (handle_ && !address && error_.empty())
        error_ = soname_ + " lacks " + name;
    return address;
}

}  // namespace engine
