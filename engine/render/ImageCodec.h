#pragma once

struct SDL_RWops;
struct SDL_Surface;

namespace engine {

// Picture files through SDL_image, which is loaded by its soname on the first picture decoded or
// written rather than linked: with its TIFF, WebP and JPEG libraries it was a tenth of what a start
// loaded before main, and a start that finds its pictures in the disk cache decodes none. The
// page links it. Any thread. On failure SDL_GetError() says why, as SDL_image's own calls do.
class ImageCodec {
public:
    // The picture in rw (which is closed), or nullptr.
    static SDL_Surface* load(SDL_RWops* rw);
    static SDL_Surface* loadFile(const char* path);
    // Writes the surface to rw (which is closed) as PNG; false on failure.
    static bool savePng(SDL_Surface* surface, SDL_RWops* rw);
};

}  // namespace engine
