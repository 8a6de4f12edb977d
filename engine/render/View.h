#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/system/Color4B.h"
#include "engine/system/Size.h"
#include "engine/system/Vec2.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

class Renderer;
class Scene;

// Where frames go: a desktop window, or offscreen (a hidden window on SDL's offscreen video
// driver, which renders with OpenGL on llvmpipe, falling back to SDL's software renderer on a
// surface). The frame size is the emulated device's size in pixels; a window may be shown
// scaled. Both kinds read the frame back and write PNG screenshots.
class View {
public:
    // Null (and one log line) when no window can be opened (no display). The name is also the
    // window's first title. A window scale of 0 or less picks the largest scale, at most 1, at
    // which the window fits the display.
    static std::unique_ptr<View> createWindow(const std::string& name, const Size& framePixels,
                                              float windowScale = 1);
    // Never null: falls back to the software renderer.
    static std::unique_ptr<View> createOffscreen(const Size& framePixels);
    // Connects to the display ahead of createWindow; false (and one log line) without one, or when
    // none opens and SDL could only fall back to a driver that shows nothing. Call it
    // before any thread starts: the video start may fork (D-Bus launches a session bus when there
    // is none), and a forked child that finds another thread holding the allocator's lock hangs
    // before it can exec, and the start waits on it for ever.
    static bool connectDisplay();
    // Bits per colour channel, depth and stencil asked of the GL context of views created after
    // the call (the default is what the driver offers).
    static void setContextAttributes(int red, int green, int blue, int alpha, int depth, int stencil);
    ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    const Size& getFrameSize() const { return frameSize_; }
    const std::string& getName() const { return name_; }
    // The window's title and icon (an image file, shown at most kIconPixels a side); nothing
    // offscreen.
    static constexpr int kIconPixels = 128;
    void setTitle(const std::string& title);
    bool setIcon(const std::string& imagePath);
    SDL_Window* getWindow() const { return window_; }
    bool isOffscreen() const { return offscreen_; }
    // SDL's name of the renderer in use ("opengl", "software", ...).
    std::string getRendererName() const;
    // SDL's name of the video driver ("x11", "wayland", "offscreen", ...), "none" without one.
    static std::string getVideoDriverName();
    // Pixels the renderer draws into (a scaled window's size; the frame size offscreen).
    Size getOutputSize() const;

    void setClearColor(const Color4B& c) { clearColor_ = c; }
    // Draws a scene (none: just the clear colour) and shows it.
    void render(Scene* scene);
    // Draws without showing (also what render() does first).
    void draw(Scene* scene);
    // Waits until an input or window event comes (left in the queue for pollEvents), wake() is
    // called or the seconds are up.
    void waitForEvents(double seconds);
    // Any thread: ends a waitForEvents under way (or the next one) at once.
    static void wake();
    // Waits until the GPU has finished the submitted frame (benchmarks).
    void finish();
    Renderer& getRenderer() { return *renderer_; }

    // Reads the last frame: RGBA, top row first. False when the read-back fails.
    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);
    bool saveScreenshot(const std::string& pngPath);

    // Window events: gathers them; closing the window ends the director, focus loss and
    // minimising are told to the application listener. Input waits for dispatchInput(), except
    // that focus loss and minimising first cancel every touch still down (a button or finger
    // lifted elsewhere is never seen) and deliver the input gathered so far.
    void pollEvents();
    // Delivers gathered touches and keys to the event dispatcher (during Director::tick).
    void dispatchInput();

    // Frame pixel (origin top left) to design units and back.
    Vec2 frameToDesign(const Vec2& pixel) const;
    Vec2 designToFrame(const Vec2& point) const;

    // Puts a left-button press, drag or release at a frame pixel into the window system's event
    // queue, where pollEvents finds it as it finds the real mouse's (a player driven by a program).
    // False when the view has no window to send it to.
    enum class MouseAction { Press, Drag, Release };
    bool postMouseEvent(MouseAction action, const Vec2& framePixel);

private:
    View() = default;
    bool createRenderer(bool allowAccelerated);
    // Whether the target still holds a frame's pixels when the next frame starts, so that only
    // what changed need be drawn again; false while the first frames are still to tell.
    bool targetKeepsPixels();
    // Presents a frame drawn whole and finds whether the window kept it; partial redraws follow
    // once kProbeFrames frames have been kept.
    void presentProbing();
    void dropProbeMark();
    // Ends every touch still down as cancelled.
    void cancelTouches();
    struct InputEvent {
        enum class Kind { Began, Moved, Ended, Cancelled, KeyDown, KeyUp } kind;
        int id;
        Vec2 pixel;
        KeyCode key;
    };

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // software fallback target
    std::unique_ptr<Renderer> renderer_;
    std::string name_;
    Size frameSize_;
    bool offscreen_ = false;
    std::set<int> down_;  // touches begun and not yet ended: 0 the mouse, fingers from 1
    bool background_ = false;
    Color4B clearColor_{0, 0, 0, 255};
    void* glFinish_ = nullptr;  // the GL driver's glFinish, when the renderer is OpenGL
    bool glFinishLooked_ = false;
    std::deque<InputEvent> input_;
    static constexpr int kProbeFrames = 3;
    int probesLeft_ = 0;                // presented frames still to be checked
    std::uint8_t lastMark_[3] = {};     // the corner's colour the last checked frame presented
    SDL_Texture* probeMark_ = nullptr;  // the one texel the checks draw the mark with
};

}  // namespace engine
