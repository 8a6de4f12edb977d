#include "web/WebHost.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <SDL.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "BuildSettings.h"
#include "core/AppDelegate.h"
#include "engine/audio/AudioEngine.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "engine/system/FileUtils.h"
#include "engine/system/Log.h"
#include "engine/system/UserDefault.h"
#include "engine/system/WebStorage.h"
#include "screens/Defines.h"
#include "storage/GameConfig.h"
#include "web/WebHostBridge.h"
#include "web/WebProbe.h"

using namespace engine;

// The content server named by the page's address (?server=http://host:port/), else "". Only an
// http or https address is taken.
// clang-format off
EM_JS(char*, mimbo_query_server, (), {
    var url = new URLSearchParams(window.location.search).get("server") || "";
    if (url.indexOf("http://") != 0 && url.indexOf("https://") != 0)
        url = "";
    var size = lengthBytesUTF8(url) + 1;
    var out = _malloc(size);
    stringToUTF8(url, out, size);
    return out;
});
// clang-format on

// SDL hears of visibility changes as window events, which wait for the next frame; a hidden page
// gets none, so one is run at once. The probe is offered to the page's tests.
// clang-format off
EM_JS(void, mimbo_install_page_hooks, (), {
    document.addEventListener(
        "visibilitychange", function() { _mimbo_web_frame(); });
    Module["mimboProbe"] = function() {
        var p = _mimbo_web_probe();
        var text = UTF8ToString(p);
        _free(p);
        return JSON.parse(text);
    };
    Module["mimboResetFrameStats"] = function() { _mimbo_web_reset_frame_stats(); };
    Module["mimboHttpCheck"] = function(url, maxBody, connectMs, totalMs) {
        var size = lengthBytesUTF8(url) + 1;
        var text = _malloc(size);
        stringToUTF8(url, text, size);
        _mimbo_web_http_check(text, maxBody, connectMs, totalMs);
        _free(text);
    };
    Module["mimboStorageUnsaved"] = function() {
        return _mimbo_web_unsaved() != 0;
    };
});
// clang-format on

// The page's own words (its notices) are set in the game's font, once the data file holds it.
// clang-format off
EM_JS(void, mimbo_page_font, (const char* path), {
    try {
        var face = new FontFace("Mimbo Kid", FS.readFile(UTF8ToString(path)));
        document.fonts.add(face);
        face.load();
    } catch (e) {
        console.warn("mimbo: the page cannot use the game's font: " + e);
    }
});
// clang-format on

// A start that cannot go on: the page says so instead of leaving its canvas blank.
// clang-format off
EM_JS(void, mimbo_page_failed, (), {
    if (Module["onStartFailed"])
        Module["onStartFailed"]();
});
// clang-format on

// clang-format off
EM_JS(void, mimbo_page_ready, (), {
    if (Module["onGameStarted"])
        Module["onGameStarted"]();
});

// The page loads what the first screens do not show once the lobby answers; it tells the game
// when those files are there (Module.mimboFilesArrived).
EM_JS(void, mimbo_page_interactive, (), {
    Module["mimboFilesArrived"] = function() { _mimbo_web_files_arrived(); };
    if (Module["onInteractive"])
        Module["onInteractive"]();
});

// An engine line to the browser's console at its level.
EM_JS(void, mimbo_log_to_console, (int level, const char* text), {
    var line = UTF8ToString(text);
    if (level >= 3)
        console.error(line);
    else if (level == 2)
        console.warn(line);
    else if (level == 1)
        console.log(line);
    else
        console.debug(line);
});

// The canvas's size on the page times the screen's pixels per CSS pixel, as [width, height] in
// the two ints at out (0 when the canvas is not laid out).
EM_JS(void, mimbo_canvas_device_size, (int* out), {
    var r = Module["canvas"].getBoundingClientRect();
    var ratio = window.devicePixelRatio || 1;
    HEAP32[out >> 2] = Math.round(r.width * ratio);
    HEAP32[(out >> 2) + 1] = Math.round(r.height * ratio);
});
// clang-format on

extern "C" {
EMSCRIPTEN_KEEPALIVE void mimbo_web_frame() {
    web::WebHost::getInstance()->frame();
}

EMSCRIPTEN_KEEPALIVE char* mimbo_web_probe() {
    std::string text = web::WebHost::getInstance()->describe();
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    std::copy(text.c_str(), text.c_str() + text.size() + 1, out);
    return out;
}

EMSCRIPTEN_KEEPALIVE int mimbo_web_unsaved() {
    return WebStorage::hasUnsavedChanges() ? 1 : 0;
}

// Sends one GET through the engine's HTTP client with the given body cap and timeouts and logs
// the answer as "http-check: {json}" (the browser tests compare it with the desktop client's).
EMSCRIPTEN_KEEPALIVE void mimbo_web_http_check(const char* url, int maxBody, int connectMs, int totalMs) {
    HttpClient* client = HttpClient::getInstance();
    const size_t oldBody = client->getMaxBodySize();
    const auto oldConnect = client->getConnectTimeout();
    const auto oldTotal = client->getTimeout();
    client->setMaxBodySize(size_t(maxBody));
    client->setConnectTimeout(std::chrono::milliseconds(connectMs));
    client->setTimeout(std::chrono::milliseconds(totalMs));
    static std::vector<RequestHandle> checks;  // live as long as the page
    checks.push_back(client->get(url, "check", [](HttpClient&, const HttpResponse& r) {
        rapidjson::StringBuffer buf;
        rapidjson::Writer<rapidjson::StringBuffer> w(buf);
        w.StartObject();
        w.Key("url");
        w.String(r.url.c_str());
        w.Key("succeeded");
        w.Bool(r.succeeded);
        w.Key("status");
        w.Int64(r.statusCode);
        w.Key("body");
        w.String(reinterpret_cast<const char*>(r.body.data()), rapidjson::SizeType(r.body.size()));
        w.Key("error");
        w.String(r.errorBuffer.c_str());
        w.EndObject();
        MLOG("http-check: %s", buf.GetString());
    }));
    client->setMaxBodySize(oldBody);
    client->setConnectTimeout(oldConnect);
    client->setTimeout(oldTotal);
}

EMSCRIPTEN_KEEPALIVE void mimbo_web_reset_frame_stats() {
    web::WebHost::getInstance()->resetFrameStats();
}

EMSCRIPTEN_KEEPALIVE void mimbo_web_files_arrived() {
    AudioEngine::getInstance()->filesArrived();
}
}

namespace web {

namespace {
void loopThunk() {
    WebHost::getInstance()->frame();
}
}  // namespace

WebHost* WebHost::getInstance() {
    static WebHost* host = new WebHost;  // lives as long as the page
    return host;
}

void WebHost::start() {
    // Below the configured level nothing is written, as on a desktop's standard error.
    Log::setSink([](Log::Level level, const std::string& line) {
        if (level >= Log::stderrLevel())
            mimbo_log_to_console(int(level), line.c_str());
    });
    // The music and a level's end sounds come in a second package, after the lobby.
    AudioEngine::setFilesStillArriving(true);
    char* server = mimbo_query_server();
    serverUrl_ = *server ? server : build::kContentServerUrl;
    std::free(server);
    FileUtils* files = FileUtils::getInstance();
    files->setWritablePath(kWritableDir);
    files->setAssetRoot(kAssetDir);
    files->setSearchPaths({"common"});
    // The first screens' pictures are asked for ahead now, so the browser decodes the photographs
    // while the saved files load; frames with time over decode the rest.
    AppDelegate::prepare(Size(kFrameWidth, kFrameHeight));
    WebStorage::mount(kWritableDir, UserDefault::kFileName, [this](bool) { launch(); });
}

void WebHost::launch() {
    HostBridge::install(std::make_unique<WebHostBridge>());
    GameConfig::setContentServerUrl(serverUrl_);

    Director* d = Director::getInstance();
    View::setContextAttributes(8, 8, 8, 8, 24, 8);
    auto view = View::createWindow(AppDelegate::kViewTitle, Size(kFrameWidth, kFrameHeight));
    if (!view) {
        MLOG_ERROR("mimbo: no canvas to draw on");
        mimbo_page_failed();
        return;
    }
    d->setView(std::move(view));
    mimbo_page_font(FileUtils::getInstance()->fullPathForFilename(Defines::id.font).c_str());
    // SDL names the page after the window; the tab and an installed app show the game's name.
    emscripten_set_window_title(kPageTitle);
    delegate_ = std::make_unique<AppDelegate>();
    if (!delegate_->applicationDidFinishLaunching()) {
        mimbo_page_failed();
        return;
    }
    // Without WebGL every frame that moves is slow; said once here rather than once a frame.
    softwareDrawing_ = d->getView()->getRendererName() == "software";
    if (softwareDrawing_)
        MLOG_WARN("mimbo: no WebGL, so the game draws in software and its frames are slow");
    MLOG("mimbo %s: frame %.0fx%.0f, video %s, renderer %s, content server %s", build::kVersion, kFrameWidth,
         kFrameHeight, View::getVideoDriverName().c_str(), d->getView()->getRendererName().c_str(),
         serverUrl_.empty() ? "(none)" : serverUrl_.c_str());
    mimbo_install_page_hooks();
    launched_ = true;
    lastMs_ = emscripten_get_now();
    // The browser's own frame rate (requestAnimationFrame); the director's tick is the same as on
    // the desktop, with the measured time.
    emscripten_set_main_loop(&loopThunk, 0, 0);
    mimbo_page_ready();
}

void WebHost::frame() {
    if (!launched_)
        return;
    const double start = emscripten_get_now();
    // A long stall (a hidden tab, a debugger) must not fast-forward the game.
    const double dt = std::min((start - lastMs_) / 1000.0, 0.25);
    lastMs_ = start;
    Director* d = Director::getInstance();
    fitDrawingBuffer();
    d->mainLoop(float(dt));
    WebStorage::saveIfChanged();
    if (emscripten_get_now() - start < kDecodeAheadBelowMs)
        TextureCache::getInstance()->decodeAheadStep();
    const double end = emscripten_get_now();
    if (frames_ > 0)  // the first frame includes the launch's own work
        worstFrameMs_ = std::max(worstFrameMs_, end - start);
    if (interactiveMs_ >= 0 && end - start > kSlowFrameMs && !softwareDrawing_)
        MLOG_WARN("mimbo: a frame took %.0f ms (%s)", end - start, WebProbe::screenName().c_str());
    ++frames_;
    // performance.now() counts from the navigation's start.
    if (firstFrameMs_ < 0) {
        firstFrameMs_ = end;
        MLOG("mimbo: first frame %.0f ms after navigation", end);
    }
    if (interactiveMs_ < 0) {
        const std::string screen = WebProbe::screenName();
        if (screen == "lobby" || screen == "map") {
            interactiveMs_ = end;
            MLOG("mimbo: interactive (%s) %.0f ms after navigation", screen.c_str(), end);
            mimbo_page_interactive();
        }
    }
}

void WebHost::fitDrawingBuffer() {
    // The GL renderer's window; the software fallback draws at the frame's size (more pixels
    // would only cost it more).
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window)
        return;
    int device[2] = {0, 0};
    mimbo_canvas_device_size(device);
    if (device[0] <= 0 || device[1] <= 0)
        return;
    const double scale = std::min(double(device[0]) / kFrameWidth, kMaxBufferScale);
    const int width = int(std::lround(kFrameWidth * scale));
    const int height = int(std::lround(kFrameHeight * scale));
    int now[2] = {0, 0};
    SDL_GetWindowSize(window, &now[0], &now[1]);
    if (now[0] == width && now[1] == height)
        return;
    // The page's canvas keeps its size on the page (CSS); SDL sets its drawing buffer, and a new
    // buffer starts blank, so the whole frame is drawn again.
    SDL_SetWindowSize(window, width, height);
    Director::getInstance()->getView()->getRenderer().invalidate();
}

void WebHost::resetFrameStats() {
    frames_ = 1;  // the next frame counts
    worstFrameMs_ = 0;
}

std::string WebHost::describe() const {
    return WebProbe::describe(firstFrameMs_, interactiveMs_, frames_, worstFrameMs_);
}

}  // namespace web
