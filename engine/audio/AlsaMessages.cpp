#include "engine/audio/AlsaMessages.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include "engine/system/Log.h"

namespace engine {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
namespace {
// ALSA's error handler type and the two functions looked up (alsa/error.h).
using ErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt,
                              ...);
using SetErrorHandler = int (*)(ErrorHandler handler);
using ErrorText = const char* (*)(int err);
ErrorText errorText = nullptr;

__attribute__((format(printf, 5, 6))) void toLog(const char* file, int line, const char* function, int err,
                                                 const char* fmt, ...) {
    // The line ALSA's default handler prints.
    std::va_list args;
    va_start(args, fmt);
    char text[512];
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    std::string reason = err && errorText ? std::string(": ") + errorText(err) : std::string();
    Log::write(Log::Level::Trace, "ALSA lib %s:%i:(%s) %s%s", file ? file : "", line,
               function ? function : "", text, reason.c_str());
}
}  // namespace

bool AlsaMessages::routeToLog() {
    // The library stays loaded: SDL's own load of it finds this copy, handler included.
    static void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return false;
    auto set = reinterpret_cast<SetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
    errorText = reinterpret_cast<ErrorText>(dlsym(library, "snd_strerror"));
    return set && set(&toLog) == 0;
}
#else
bool AlsaMessages::routeToLog() {
    return false;
}
#endif

}  // namespace engine
