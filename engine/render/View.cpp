#include "engine/render/View.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Renderer.h"
#include "engine/render/SanitizerSupport.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ApplicationListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/system/FileUtils.h"
#include "engine/system/Log.h"

namespace engine {

namespace {
bool initVideo(const char* preferredDriver) {
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    if (preferredDriver && !std::getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, preferredDriver);
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SanitizerSupport::keepGraphicsLibrariesLoaded();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        MLOG("engine: no video (%s)", SDL_GetError());
        return false;
    }
    return true;
}

// GL context bits asked for: red, green, blue, alpha, depth, stencil; -1 leaves SDL's default.
int contextBits[6] = {-1, -1, -1, -1, -1, -1};

void applyContextAttributes() {
    static constexpr SDL_GLattr attrs[6] = {SDL_GL_RED_SIZE,   SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE,
                                            SDL_GL_ALPHA_SIZE, SDL_GL_DEPTH_SIZE, SDL_GL_STENCIL_SIZE};
    for (int i = 0; i < 6; ++i)
        if (contextBits[i] >= 0)
            SDL_GL_SetAttribute(attrs[i], contextBits[i]);
}

KeyCode mapKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::BACK;
        case SDLK_RETURN:
            return KeyCode::ENTER;
        case SDLK_SPACE:
            return KeyCode::SPACE;
        case SDLK_LEFT:
            return KeyCode::LEFT_ARROW;
        case SDLK_RIGHT:
            return KeyCode::RIGHT_ARROW;
        case SDLK_UP:
            return KeyCode::UP_ARROW;
        case SDLK_DOWN:
            return KeyCode::DOWN_ARROW;
        case SDLK_MENU:
            return KeyCode::MENU;
        default:
            return KeyCode::OTHER;
    }
}
// The largest scale, at most 1, at which a window of the frame fits the first display's usable
// area with room for the window's title bar; 1 when the display cannot be asked.
float fitDisplayScale(const Size& framePixels) {
    SDL_Rect usable;
    if (framePixels.width <= 0 || framePixels.height <= 0 || SDL_GetDisplayUsableBounds(0, &usable) != 0 ||
        usable.w <= 0 || usable.h <= 0)
        return 1;
    constexpr float kDecoration = 48;  // title bar and borders the window manager adds
    float room = std::max(float(usable.h) - kDecoration, float(usable.h) * 0.5f);
    return std::min({1.f, float(usable.w) / framePixels.width, room / framePixels.height});
}
}  // namespace

void View::setContextAttributes(int red, int green, int blue, int alpha, int depth, int stencil) {
    int bits[6] = {red, green, blue, alpha, depth, stencil};
    for (int i = 0; i < 6; ++i)
        contextBits[i] = bits[i];
}

bool View::connectDisplay() {
    if (!initVideo(nullptr))
        return false;
    // When no display opens, SDL goes on to drivers that show nothing; a window wants a display,
    // unless the caller picked such a driver itself.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    std::string driver = getVideoDriverName();
    if ((asked && *asked) || (driver != "offscreen" && driver != "dummy"))
        return true;
    MLOG("engine: no display (SDL found only its %s video driver)", driver.c_str());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
}

std::unique_ptr<View> View::createWindow(const std::string& name, const Size& framePixels,
                                         float windowScale) {
    if (!initVideo(nullptr))
        return nullptr;
    if (windowScale <= 0)
        windowScale = fitDisplayScale(framePixels);
    std::unique_ptr<View> v(new View);
    v->name_ = name;
    v->frameSize_ = framePixels;
    applyContextAttributes();
    v->window_ = SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  int(framePixels.width * windowScale), int(framePixels.height * windowScale),
                                  SDL_WINDOW_SHOWN);
    if (!v->window_) {
        MLOG_WARN("engine: cannot open a window (%s)", SDL_GetError());
        return nullptr;
    }
    if (!v->createRenderer(true))
        return nullptr;
    return v;
}

std::unique_ptr<View> View::createOffscreen(const Size& framePixels) {
    std::unique_ptr<View> v(new View);
    v->frameSize_ = framePixels;
    v->offscreen_ = true;
    if (initVideo("offscreen")) {
        applyContextAttributes();
        v->window_ = SDL_CreateWindow("offscreen", 0, 0, int(framePixels.width), int(framePixels.height),
                                      SDL_WINDOW_HIDDEN);
        if (!v->window_)
            MLOG("engine: no offscreen window (%s)", SDL_GetError());
    }
    if (!v->createRenderer(v->window_ != nullptr)) {
        MLOG_WARN("engine: no renderer at all");
    }
    return v;
}

bool View::createRenderer(bool allowWindow) {
    if (allowWindow && window_)
        sdlRenderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!sdlRenderer_) {
        if (window_ && !offscreen_) {
            sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        } else {
            surface_ = SDL_CreateRGBSurfaceWithFormat(0, int(frameSize_.width), int(frameSize_.height), 32,
                                                      SDL_PIXELFORMAT_RGBA32);
            if (surface_)
                sdlRenderer_ = SDL_CreateSoftwareRenderer(surface_);
        }
    }
    if (!sdlRenderer_) {
        MLOG_WARN("engine: cannot create a renderer (%s)", SDL_GetError());
        renderer_ = std::make_unique<Renderer>(nullptr);
        return false;
    }
    SDL_SetRenderDrawBlendMode(sdlRenderer_, SDL_BLENDMODE_BLEND);
    renderer_ = std::make_unique<Renderer>(sdlRenderer_);
    renderer_->setPartialRedraw(targetKeepsPixels());
    return true;
}

bool View::targetKeepsPixels() {
    // The software renderer draws clipped rectangles its own way, not always to the same pixels.
    const std::string name = getRendererName();
    if (name.rfind("opengl", 0) != 0)
        return false;
#ifdef __EMSCRIPTEN__
    // A page's drawing buffer is cleared once shown unless the context was asked to preserve it.
    // A read-back cannot tell: the buffer is only shown when the frame's code has returned.
    EmscriptenWebGLContextAttributes attrs;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
    return context && emscripten_webgl_get_context_attributes(context, &attrs) == EMSCRIPTEN_RESULT_SUCCESS &&
           attrs.preserveDrawingBuffer;
#else
    // Offscreen, frames stay in the back buffer: nothing is ever presented.
    if (offscreen_)
        return true;
    // A window's back buffer after a present holds what the driver likes: the last frame when it
    // copies (llvmpipe), an older one or nothing when it swaps. The first frames, drawn whole,
    // tell which (presentProbing): a present of its own would cost the start a frame.
    probesLeft_ = kProbeFrames;
    return false;
#endif
}

void View::presentProbing() {
    // A mark one step off the frame's own colour in its corner pixel, presented and read back,
    // differs from what a swapped-in buffer would likely hold: nothing, or the frame before with
    // the mark before.
    const SDL_Rect corner{0, 0, 1, 1};
    auto read = [this, &corner](std::uint8_t(&px)[4]) {
        return SDL_RenderReadPixels(sdlRenderer_, &corner, SDL_PIXELFORMAT_RGBA32, px, 4) == 0;
    };
    // The mark is a one-texel picture drawn as pictures are (blended, filtered): a filled
    // rectangle would have the driver make a program for untextured quads in the first frames,
    // which llvmpipe compiles for longer than the whole loading screen takes to draw.
    if (!probeMark_) {
        probeMark_ = SDL_CreateTexture(sdlRenderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
        if (probeMark_) {
            SDL_SetTextureBlendMode(probeMark_, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(probeMark_, SDL_ScaleModeLinear);
        }
    }
    auto fill = [this, &corner](const std::uint8_t* rgb) {
        const std::uint8_t texel[4] = {rgb[0], rgb[1], rgb[2], 255};
        if (probeMark_ && SDL_UpdateTexture(probeMark_, nullptr, texel, 4) == 0) {
            SDL_RenderCopy(sdlRenderer_, probeMark_, nullptr, &corner);
            return;
        }
        SDL_SetRenderDrawBlendMode(sdlRenderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdlRenderer_, rgb[0], rgb[1], rgb[2], 255);
        SDL_RenderFillRect(sdlRenderer_, &corner);
        SDL_SetRenderDrawBlendMode(sdlRenderer_, SDL_BLENDMODE_BLEND);
    };
    std::uint8_t drawn[4] = {};
    bool kept = read(drawn);
    std::uint8_t mark[3] = {};
    for (std::uint8_t step = 1; step < 8; ++step) {
        for (int i = 0; i < 3; ++i)
            mark[i] = std::uint8_t(drawn[i] ^ ((step >> i) & 1));
        const bool black = (mark[0] | mark[1] | mark[2]) == 0;
        if (!black && std::memcmp(mark, lastMark_, 3) != 0)
            break;
    }
    fill(mark);
    SDL_RenderPresent(sdlRenderer_);
    std::uint8_t shown[4] = {};
    kept = kept && read(shown) && std::memcmp(shown, mark, 3) == 0;
    std::memcpy(lastMark_, mark, 3);
    if (!kept) {
        probesLeft_ = 0;
        dropProbeMark();
        MLOG("engine: the window does not keep its frame between presents; every frame is drawn whole");
        return;
    }
    if (--probesLeft_ > 0)
        return;
    // The frame's own pixel goes back under the mark before the next frame draws only what changed.
    fill(drawn);
    dropProbeMark();
    renderer_->setPartialRedraw(true);
}

void View::dropProbeMark() {
    if (!probeMark_)
        return;
    SDL_DestroyTexture(probeMark_);  // SDL draws what is queued with it first
    probeMark_ = nullptr;
}

View::~View() {
    renderer_.reset();  // drops device textures while the SDL renderer still exists
    dropProbeMark();
    if (sdlRenderer_)
        SDL_DestroyRenderer(sdlRenderer_);
    if (surface_)
        SDL_FreeSurface(surface_);
    if (window_)
        SDL_DestroyWindow(window_);
}

void View::setTitle(const std::string& title) {
    if (window_ && !offscreen_)
        SDL_SetWindowTitle(window_, title.c_str());
}

bool View::setIcon(const std::string& imagePath) {
    if (!window_ || offscreen_)
        return false;
    std::vector<std::uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(imagePath);
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    if (bytes.empty() || !Texture2D::decode(bytes.data(), bytes.size(), w, h, rgba)) {
        MLOG_WARN("engine: cannot read the window icon %s", imagePath.c_str());
        return false;
    }
    // SDL keeps its own copy of the icon for the window's life; a task switcher or title bar shows
    // it far smaller than an application icon file holds it.
    if (w > kIconPixels || h > kIconPixels) {
        const float scale = float(kIconPixels) / float(std::max(w, h));
        Texture2D::shrink(w, h, rgba, std::max(1, int(float(w) * scale + 0.5f)),
                          std::max(1, int(float(h) * scale + 0.5f)));
    }
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon)
        return false;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
    return true;
}

std::string View::getRendererName() const {
    SDL_RendererInfo info;
    if (!sdlRenderer_ || SDL_GetRendererInfo(sdlRenderer_, &info) != 0)
        return "none";
    return info.name;
}

std::string View::getVideoDriverName() {
    const char* name = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    return name ? name : "none";
}

Size View::getOutputSize() const {
    int w = int(frameSize_.width), h = int(frameSize_.height);
    if (sdlRenderer_)
        SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
    return Size(float(w), float(h));
}

void View::draw(Scene* scene) {
    Renderer& r = *renderer_;
    int ow = int(frameSize_.width), oh = int(frameSize_.height);
    if (sdlRenderer_)
        SDL_GetRendererOutputSize(sdlRenderer_, &ow, &oh);
    r.begin(clearColor_, ow, oh);
    if (scene) {
        Director* d = Director::getInstance();
        float s = float(ow) / d->getDesignResolutionSize().width;
        Vec2 origin = d->getVisibleOrigin();
        // Design units (y up) to output pixels (y down).
        AffineTransform root{s, 0, 0, -s, -origin.x * s, float(oh) + origin.y * s};
        scene->visit(r, root, 255, Color3B::WHITE);
    }
    r.end();
}

void View::render(Scene* scene) {
    draw(scene);
    // Nothing moved: the frame on show is still right, and the rasteriser rests.
    if (!sdlRenderer_ || renderer_->frameUnchanged())
        return;
    // A window shows the frame. An offscreen frame stays in the back buffer for read-back and is
    // waited for instead: without a swap nothing holds the GL driver back, and frames drawn
    // faster than it renders pile up in its queue (hundreds of MB within seconds on llvmpipe).
    if (offscreen_)
        finish();
    else if (probesLeft_ > 0)
        presentProbing();
    else
        SDL_RenderPresent(sdlRenderer_);
}

void View::finish() {
    if (!sdlRenderer_)
        return;
    SDL_RenderFlush(sdlRenderer_);
    // Looked up per view: the GL library is unloaded with the last GL window, so an address
    // kept from an earlier view may point nowhere.
    if (!glFinishLooked_) {
        glFinishLooked_ = true;
        if (window_ && getRendererName().rfind("opengl", 0) == 0)
            glFinish_ = SDL_GL_GetProcAddress("glFinish");
    }
    if (glFinish_)
        reinterpret_cast<void (*)()>(glFinish_)();
}

bool View::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    if (!sdlRenderer_)
        return false;
    // A window's last frame has been presented; draw it again into the back buffer.
    if (!offscreen_) {
        renderer_->invalidate();
        draw(Director::getInstance()->getRunningScene());
    }
    SDL_RenderFlush(sdlRenderer_);
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(sdlRenderer_, &w, &h) != 0 || w <= 0 || h <= 0)
        return false;
    rgba.assign(size_t(w) * size_t(h) * 4, 0);
    if (SDL_RenderReadPixels(sdlRenderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) != 0) {
        MLOG_WARN("engine: cannot read the frame back (%s)", SDL_GetError());
        return false;
    }
    width = w;
    height = h;
    return true;
}

namespace {
// An SDL stream that appends what is written to a byte vector (SDL 2 has none of its own).
SDL_RWops* openMemoryWriter(std::vector<std::uint8_t>& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw)
        return nullptr;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* c) {
        return Sint64(static_cast<std::vector<std::uint8_t>*>(c->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
        // Only telling the position (the end) is needed by an encoder that writes straight on.
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(c->hidden.unknown.data1);
        const auto end = Sint64(bytes->size());
        if ((offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) ||
            (whence == RW_SEEK_SET && offset == end))
            return end;
        return SDL_SetError("the PNG buffer cannot seek");
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* c, const void* data, size_t size, size_t count) -> size_t {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(c->hidden.unknown.data1);
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes->insert(bytes->end(), p, p + size * count);
        return count;
    };
    rw->close = [](SDL_RWops* c) {
        SDL_FreeRW(c);
        return 0;
    };
    return rw;
}
}  // namespace

bool View::saveScreenshot(const std::string& pngPath) {
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    if (!readPixels(px, w, h))
        return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s)
        return false;
    // Encoded in memory and written here: SDL's own file stream does not report a write that
    // fails when the file is closed (a full disk), and the PNG would count as written.
    std::vector<std::uint8_t> png;
    SDL_RWops* rw = openMemoryWriter(png);
    bool encoded = ImageCodec::savePng(s, rw);
    SDL_FreeSurface(s);
    if (!encoded) {
        MLOG_WARN("engine: cannot write %s (%s)", pngPath.c_str(), SDL_GetError());
        return false;
    }
    std::ofstream out(pngPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    out.close();
    if (!out) {
        MLOG_WARN("engine: cannot write %s (%s)", pngPath.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

Vec2 View::frameToDesign(const Vec2& pixel) const {
    Director* d = Director::getInstance();
    float s = frameSize_.width / d->getDesignResolutionSize().width;
    Vec2 origin = d->getVisibleOrigin();
    return {origin.x + pixel.x / s, origin.y + (frameSize_.height - pixel.y) / s};
}

Vec2 View::designToFrame(const Vec2& point) const {
    Director* d = Director::getInstance();
    float s = frameSize_.width / d->getDesignResolutionSize().width;
    Vec2 origin = d->getVisibleOrigin();
    return {(point.x - origin.x) * s, frameSize_.height - (point.y - origin.y) * s};
}

bool View::postMouseEvent(MouseAction action, const Vec2& framePixel) {
    if (!window_)
        return false;
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    int x = int(framePixel.x * float(ww) / frameSize_.width);
    int y = int(framePixel.y * float(wh) / frameSize_.height);
    SDL_Event e;
    SDL_zero(e);
    if (action == MouseAction::Drag) {
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(window_);
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.type = action == MouseAction::Press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(window_);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = action == MouseAction::Press ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    return SDL_PushEvent(&e) == 1;
}

void View::waitForEvents(double seconds) {
    if (!window_ || seconds <= 0)
        return;
    SDL_WaitEventTimeout(nullptr, int(seconds * 1000));
}

void View::wake() {
    SDL_Event e{};
    e.type = SDL_USEREVENT;  // pollEvents passes over it
    SDL_PushEvent(&e);
}

void View::pollEvents() {
    // An offscreen view has a hidden window too: it only hears events a program posts to it.
    if (!window_)
        return;
    SDL_Event e;
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    auto toFrame = [&](float x, float y) {
        return Vec2(x * frameSize_.width / float(ww), y * frameSize_.height / float(wh));
    };
    auto setBackground = [this](bool bg) {
        if (bg == background_)
            return;
        background_ = bg;
        if (ApplicationListener* l = Director::getInstance()->getApplicationListener()) {
            if (bg)
                l->applicationDidEnterBackground();
            else
                l->applicationWillEnterForeground();
        }
    };
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                Director::getInstance()->end();
                break;
            case SDL_WINDOWEVENT:
                // The window system may have lost what was shown: the next frame is drawn anew.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED)
                    renderer_->invalidate();
#ifdef __EMSCRIPTEN__
                // In a page, focus comes and goes with clicks beside the canvas; the page being
                // hidden (another tab, the phone's home screen) is what sends the game away.
                if (e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                    cancelTouches();
                    dispatchInput();
                    setBackground(true);
                } else if (e.window.event == SDL_WINDOWEVENT_SHOWN) {
                    setBackground(false);
                }
                break;
#endif
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                    e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    // Handed over at once, before the host hears of it: a host that stops the
                    // frame loop in the background would otherwise hold the press until it returns.
                    cancelTouches();
                    dispatchInput();
                    setBackground(true);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                           e.window.event == SDL_WINDOWEVENT_RESTORED)
                    setBackground(false);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    down_.insert(0);
                    input_.push_back({InputEvent::Kind::Began, 0,
                                      toFrame(float(e.button.x), float(e.button.y)), KeyCode::NONE});
                }
                break;
            case SDL_MOUSEMOTION:
                if (down_.count(0) && e.motion.which != SDL_TOUCH_MOUSEID)
                    input_.push_back({InputEvent::Kind::Moved, 0,
                                      toFrame(float(e.motion.x), float(e.motion.y)), KeyCode::NONE});
                break;
            case SDL_MOUSEBUTTONUP:
                if (down_.count(0) && e.button.which != SDL_TOUCH_MOUSEID &&
                    e.button.button == SDL_BUTTON_LEFT) {
                    down_.erase(0);
                    input_.push_back({InputEvent::Kind::Ended, 0,
                                      toFrame(float(e.button.x), float(e.button.y)), KeyCode::NONE});
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                InputEvent::Kind k = e.type == SDL_FINGERDOWN     ? InputEvent::Kind::Began
                                     : e.type == SDL_FINGERMOTION ? InputEvent::Kind::Moved
                                                                  : InputEvent::Kind::Ended;
                int id = 1 + int(e.tfinger.fingerId & 0xffff);
                if (k == InputEvent::Kind::Began)
                    down_.insert(id);
                else if (!down_.count(id))
                    break;  // a finger whose touch was cancelled
                else if (k == InputEvent::Kind::Ended)
                    down_.erase(id);
                input_.push_back({k, id,
                                  Vec2(e.tfinger.x * frameSize_.width, e.tfinger.y * frameSize_.height),
                                  KeyCode::NONE});
                break;
            }
            case SDL_KEYDOWN:
                if (!e.key.repeat)
                    input_.push_back({InputEvent::Kind::KeyDown, 0, {}, mapKey(e.key.keysym.sym)});
                break;
            case SDL_KEYUP:
                input_.push_back({InputEvent::Kind::KeyUp, 0, {}, mapKey(e.key.keysym.sym)});
                break;
            default:
                break;
        }
    }
}

void View::cancelTouches() {
    for (int id : down_)
        input_.push_back({InputEvent::Kind::Cancelled, id, {}, KeyCode::NONE});
    down_.clear();
}

void View::dispatchInput() {
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    while (!input_.empty()) {
        InputEvent e = input_.front();
        input_.pop_front();
        switch (e.kind) {
            case InputEvent::Kind::Began:
                d->dispatchTouchBegan(e.id, frameToDesign(e.pixel));
                break;
            case InputEvent::Kind::Moved:
                d->dispatchTouchMoved(e.id, frameToDesign(e.pixel));
                break;
            case InputEvent::Kind::Ended:
                d->dispatchTouchEnded(e.id, frameToDesign(e.pixel));
                break;
            case InputEvent::Kind::Cancelled:
                d->dispatchTouchCancelled(e.id);
                break;
            case InputEvent::Kind::KeyDown:
                d->dispatchKeyPressed(e.key);
                break;
            case InputEvent::Kind::KeyUp:
                d->dispatchKeyReleased(e.key);
                break;
        }
    }
}

}  // namespace engine
