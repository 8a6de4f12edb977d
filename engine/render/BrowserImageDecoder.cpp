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

// A worker of the page decodes: the file's bytes become an ImageBitmap, the game says the size it
// keeps, and the bitmap is drawn at that size into an offscreen canvas whose pixels come back to
// be copied into the module's memory. Only the copies and the size run on the main thread (drawing
// and reading the canvas there took 50 ms for one background). Colours are taken as they are
// stored, as the game's own decoder does.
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
    if (!Module.mimboImageWorker) {
        var source = [
            "var bitmaps = {};",
            "onmessage = function(e) {",
            "  var m = e.data;",
            "  if (m.bytes) {",
            "    createImageBitmap(new Blob([m.bytes], {type: 'image/jpeg'}),",
            "                      {colorSpaceConversion: 'none', premultiplyAlpha: 'none'}).then(function(b) {",
            "      bitmaps[m.id] = b;",
            "      postMessage({id: m.id, width: b.width, height: b.height});",
            "    }, function() { postMessage({id: m.id, failed: true}); });",
            "    return;",
            "  }",
            "  var b = bitmaps[m.id];",
            "  delete bitmaps[m.id];",
            "  if (!b) return;",
            "  if (!m.width) { b.close(); return; }",
            "  try {",
            "    var canvas = new OffscreenCanvas(m.width, m.height);",
            "    var context = canvas.getContext('2d', {willReadFrequently: true});",
            "    context.imageSmoothingQuality = 'high';",
            "    context.drawImage(b, 0, 0, m.width, m.height);",
            "    var pixels = context.getImageData(0, 0, m.width, m.height).data.buffer;",
            "    postMessage({id: m.id, pixels: pixels, width: m.width, height: m.height}, [pixels]);",
            "  } catch (error) {",  // a browser without a 2-D OffscreenCanvas in workers
            "    postMessage({id: m.id, failed: true});",
            "  }",
            "  b.close();",
            "};"].join("\n");
        var worker;
        try {
            worker = new Worker(URL.createObjectURL(new Blob([source], {type: "text/javascript"})));
        } catch (e) {  // no workers here: the game decodes the picture itself when it needs it
            setTimeout(function() { finish(0, 0, 0, 0, 0); }, 0);
            return;
        }
        var sources = {};
        worker.onmessage = function(e) {
            var m = e.data;
            var done = function(ptr, w, h) {
                var s = sources[m.id] || [0, 0];
                delete sources[m.id];
                _mimbo_browser_image_done(m.id, ptr, w, h, s[0], s[1]);
            };
            if (m.failed) {
                done(0, 0, 0);
            } else if (m.pixels) {
                var pixels = new Uint8Array(m.pixels);
                var ptr = _malloc(pixels.length);
                if (ptr)
                    HEAPU8.set(pixels, ptr);
                done(ptr, m.width, m.height);
            } else {
                var size = _mimbo_browser_image_size(m.id, m.width, m.height);  // 0: no longer wanted
                sources[m.id] = [m.width, m.height];
                if (size == 0)
                    delete sources[m.id];
                worker.postMessage({id: m.id, width: size >>> 16, height: size & 0xffff});
            }
        };
        Module.mimboImageWorker = worker;
    }
    var buffer = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
    Module.mimboImageWorker.postMessage({id: id, bytes: buffer}, [buffer]);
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
