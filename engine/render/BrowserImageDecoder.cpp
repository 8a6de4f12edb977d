#include "engine/render/BrowserImageDecoder.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

struct Job {
    engine::BrowserImageDecoder::Target target;
    engine::BrowserImageDecoder::Done done;
};

std::unordered_map<int, Job>& jobs() {
    static std::unordered_map<int, Job> all;
    return all;
}

}  // namespace

// The file's bytes become an ImageBitmap (decoded off the main thread), drawn at the size the
// game keeps into an offscreen canvas whose pixels are copied into the module's memory. Colours
// are taken as they are stored, as the game's own decoder does.
// clang-format off
EM_JS(void, mimbo_browser_image_start, (int id, const char* path), {
    var finish = function(ptr, w, h, sw, sh) { _mimbo_browser_image_done(id, ptr, w, h, sw, sh); };
    var bytes;
    try {
        bytes = FS.readFile(UTF8ToString(path));
    } catch (e) {
        setTimeout(function() { finish(0, 0, 0, 0, 0); }, 0);
        return;
    }
    createImageBitmap(new Blob([bytes], {type: "image/jpeg"}),
                      {colorSpaceConversion: "none", premultiplyAlpha: "none"}).then(function(bitmap) {
        var sw = bitmap.width, sh = bitmap.height;
        var size = _mimbo_browser_image_size(id, sw, sh);
        if (size == 0) {  // no longer wanted
            bitmap.close();
            return;
        }
        var w = size >>> 16, h = size & 0xffff;
        var canvas = new OffscreenCanvas(w, h);
        var context = canvas.getContext("2d");
        context.imageSmoothingQuality = "high";
        context.drawImage(bitmap, 0, 0, w, h);
        bitmap.close();
        var pixels = context.getImageData(0, 0, w, h).data;
        var ptr = _malloc(pixels.length);
        if (!ptr) {
            finish(0, 0, 0, 0, 0);
            return;
        }
        HEAPU8.set(pixels, ptr);
        finish(ptr, w, h, sw, sh);
    }, function() { finish(0, 0, 0, 0, 0); });
});
// clang-format on

extern "C" {

// The size to draw at, as width << 16 | height; 0 when the picture is no longer wanted.
EMSCRIPTEN_KEEPALIVE int mimbo_browser_image_size(int id, int width, int height) {
    auto it = jobs().find(id);
    if (it == jobs().end())
        return 0;
    engine::Size keep{float(width), float(height)};
    if (it->second.target)
        keep = it->second.target(width, height);
    const int w = std::clamp(int(std::lround(keep.width)), 1, 0xffff);
    const int h = std::clamp(int(std::lround(keep.height)), 1, 0xffff);
    return w << 16 | h;
}

// Takes the pixels (malloc'd by the page) and hands them on; ptr 0 when decoding failed.
EMSCRIPTEN_KEEPALIVE void mimbo_browser_image_done(int id, std::uint8_t* ptr, int width, int height,
                                                   int sourceWidth, int sourceHeight) {
    auto it = jobs().find(id);
    std::vector<std::uint8_t> rgba;
    if (ptr) {
        rgba.assign(ptr, ptr + size_t(width) * size_t(height) * 4);
        std::free(ptr);
    } else {
        width = height = sourceWidth = sourceHeight = 0;
    }
    if (it == jobs().end())
        return;
    Job job = std::move(it->second);
    jobs().erase(it);
    job.done(width, height, sourceWidth, sourceHeight, std::move(rgba));
}

}  // extern "C"

namespace engine {

bool BrowserImageDecoder::handles(const std::string& path) {
    auto endsWith = [&](const char* ext) {
        const size_t n = std::char_traits<char>::length(ext);
        if (path.size() < n)
            return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(path[path.size() - n + i])) != ext[i])
                return false;
        return true;
    };
    return endsWith(".jpg") || endsWith(".jpeg");
}

void BrowserImageDecoder::decode(const std::string& path, Target target, Done done) {
    static int nextId = 0;
    const int id = ++nextId;
    jobs()[id] = Job{std::move(target), std::move(done)};
    mimbo_browser_image_start(id, path.c_str());
}

}  // namespace engine
