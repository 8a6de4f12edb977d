#include "engine/render/ImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "engine/system/Log.h"
#include "engine/system/SharedLibrary.h"

namespace engine {

namespace {

// clang-format off
#define MIMBO_IMAGE_FUNCTIONS(X) X(Init) X(Load_RW) X(SavePNG_RW)
// clang-format on

struct Image {
#define MIMBO_IMAGE_FIELD(name) decltype(&IMG_##name) name = nullptr;
    MIMBO_IMAGE_FUNCTIONS(MIMBO_IMAGE_FIELD)
#undef MIMBO_IMAGE_FIELD
    std::string error;  // why it cannot be used; empty when it can
};

const Image& image() {
    // A function-local static: the first thread to ask loads it, the others wait.
    static const Image loaded = [] {
        Image m;
#ifdef __EMSCRIPTEN__
#define MIMBO_IMAGE_LINKED(name) m.name = &IMG_##name;
        MIMBO_IMAGE_FUNCTIONS(MIMBO_IMAGE_LINKED)
#undef MIMBO_IMAGE_LINKED
#else
        static SharedLibrary library("libSDL2_image-2.0.so.0");
#define MIMBO_IMAGE_RESOLVED(name) library.resolve("IMG_" #name, m.name);
        MIMBO_IMAGE_FUNCTIONS(MIMBO_IMAGE_RESOLVED)
#undef MIMBO_IMAGE_RESOLVED
        if (!library.error().empty()) {
            m.error = library.error();
            MLOG_ERROR("engine: %s", m.error.c_str());
            return m;
        }
#endif
        m.Init(IMG_INIT_PNG | IMG_INIT_JPG);
        return m;
    }();
    return loaded;
}

// The library, or nullptr with rw closed and the error set.
const Image* usable(SDL_RWops* rw) {
    const Image& m = image();
    if (m.error.empty())
        return &m;
    if (rw)
        SDL_RWclose(rw);
    SDL_SetError("%s", m.error.c_str());
    return nullptr;
}

}  // namespace

SDL_Surface* ImageCodec::load(SDL_RWops* rw) {
    if (!rw)
        return nullptr;
    const Image* m = usable(rw);
    return m ? m->Load_RW(rw, 1) : nullptr;
}

SDL_Surface* ImageCodec::loadFile(const char* path) {
    return load(SDL_RWFromFile(path, "rb"));
}

bool ImageCodec::savePng(SDL_Surface* surface, SDL_RWops* rw) {
    if (!rw)
        return false;
    const Image* m = usable(rw);
    return m && m->SavePNG_RW(surface, rw, 1) == 0;
}

}  // namespace engine
