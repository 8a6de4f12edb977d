// One busy frame of the engine at the phone frame (750 x 1334 pixels, design 375 x 667): 200
// tinted, scaled, rotated sprites of one picture, each turning, and 20 labels.
//   BM_EngineCpuFrame      the engine's own work: tick (scheduler, 200 actions, input), traversal
//                          and building the quads, with nothing submitted to a device.
//   BM_EngineSubmitFrame   the same plus handing the quads to SDL_RenderGeometry (no waiting).
//   BM_OffscreenFrameGL    a whole frame on the offscreen path, waiting until it is drawn.
//   BM_DragOverBusyScene   one finger moving over that scene: a move event handed to the one
//                          node listener that claimed the touch (another node listens too).
//   BM_CountingLabel*      a score label whose text changes every frame: the label's own work,
//                          and the same with the frame handed to the device.
//   BM_Picture*            one photograph of a phone background's size (1242 x 2208), shown at
//                          0.6 of its width: decoded and shrunk, or read from the picture cache.
// Run with SDL_VIDEODRIVER=offscreen; the label of each run names the renderer in use.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL_image.h>

#include "engine/actions/Actions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/render/ImagePrefetcher.h"
#include "engine/render/PictureDiskCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

std::string benchFont() {
    for (const char* p : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                          "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf"})
        if (std::filesystem::exists(p))
            return p;
    return "";
}

RefPtr<Texture2D> tilePicture() {
    const int w = 96, h = 112;  // about one board tile at two pixels per unit
    std::vector<std::uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &px[(size_t(y) * w + size_t(x)) * 4];
            bool rim = x < 4 || y < 4 || x >= w - 4 || y >= h - 4;
            p[0] = rim ? 120 : std::uint8_t(128 + x);
            p[1] = rim ? 120 : std::uint8_t(128 + y);
            p[2] = 200;
            p[3] = 255;
        }
    return Texture2D::createWithPixels(w, h, std::move(px));
}

// A phone frame (750 x 1334 pixels, 375 x 667 units), with the offscreen view when asked.
Director* setUpPhoneFrame(bool withView) {
    if (!std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Director* d = Director::getInstance();
    if (withView)
        d->setView(View::createOffscreen(Size(750, 1334)));
    d->setFrameSize(Size(750, 1334));
    d->setDesignResolutionSize(375, 667);
    d->setContentScaleFactor(2);
    return d;
}

// Builds the scene once per benchmark; `onscreen` gives it the offscreen view.
struct BusyFrame {
    explicit BusyFrame(bool withView) {
        Director* d = setUpPhoneFrame(withView);
        auto scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(30, 60, 100, 255)), -1);
        auto tile = tilePicture();
        TextureCache::getInstance()->addTexture("bench/tile", tile);
        for (int i = 0; i < 200; ++i) {
            auto s = Sprite::create("bench/tile");
            s->setPosition(float(20 + (i % 10) * 37), float(40 + (i / 10) * 30));
            s->setScale(0.6f + 0.002f * float(i), 0.7f);
            s->setRotation(float(i * 7 % 360));
            s->setColor(Color3B(std::uint8_t(100 + i % 155), 200, std::uint8_t(255 - i % 100)));
            s->setOpacity(std::uint8_t(180 + i % 75));
            s->runAction(RepeatForever::create(RotateBy::create(1.5f, 360)));
            scene->addChild(s);
        }
        std::string font = benchFont();
        labels = !font.empty();
        if (labels)
            for (int i = 0; i < 20; ++i) {
                auto l = Label::createWithTTF("Level " + std::to_string(i + 1) + " 12,340", font, 18);
                l->setPosition(float(90 + (i % 2) * 190), float(60 + i * 30));
                l->setColor(Color3B(255, 240, 200));
                scene->addChild(l, 1);
            }
        d->runWithScene(scene);
        d->tick(0);
    }
    ~BusyFrame() { Director::getInstance()->shutdown(); }
    std::string label() const {
        View* v = Director::getInstance()->getView();
        return std::string(v ? v->getRendererName() : "no device") +
               (labels ? "" : ", no font: sprites only");
    }
    bool labels = false;
};

void BM_EngineCpuFrame(benchmark::State& state) {
    BusyFrame frame(false);
    Director* d = Director::getInstance();
    Renderer collector(nullptr);
    AffineTransform root{2, 0, 0, -2, 0, 1334};
    for (auto _ : state) {
        d->tick(1.0f / 60);
        collector.begin(Color4B(0, 0, 0, 255));
        d->getRunningScene()->visit(collector, root, 255, Color3B::WHITE);
        collector.end();
        benchmark::DoNotOptimize(collector.getQuadCount());
    }
    state.counters["quads"] = double(collector.getQuadCount());
    state.counters["budget_ms"] = 0.5;
    state.SetLabel(frame.label());
}
BENCHMARK(BM_EngineCpuFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_EngineSubmitFrame(benchmark::State& state) {
    BusyFrame frame(true);
    Director* d = Director::getInstance();
    View* v = d->getView();
    for (auto _ : state) {
        d->tick(1.0f / 60);
        v->draw(d->getRunningScene());
        state.PauseTiming();
        v->finish();  // the device's work is not the engine's
        state.ResumeTiming();
    }
    state.counters["quads"] = double(v->getRenderer().getQuadCount());
    state.counters["batches"] = double(v->getRenderer().getBatchCount());
    state.counters["budget_ms"] = 0.5;
    state.SetLabel(frame.label());
}
// Fixed iterations: the untimed wait for the device would otherwise make the run take minutes.
BENCHMARK(BM_EngineSubmitFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_OffscreenFrameGL(benchmark::State& state) {
    BusyFrame frame(true);
    Director* d = Director::getInstance();
    View* v = d->getView();
    for (auto _ : state) {
        d->mainLoop(1.0f / 60);
        v->finish();
    }
    state.counters["budget_ms"] = 8;
    state.SetLabel(frame.label());
}
BENCHMARK(BM_OffscreenFrameGL)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_DragOverBusyScene(benchmark::State& state) {
    BusyFrame frame(false);
    Director* d = Director::getInstance();
    Scene* scene = d->getRunningScene();
    int moves = 0;
    auto dragger = EventListenerTouchOneByOne::create();
    dragger->onTouchBegan = [](Touch*, Event*) { return true; };
    dragger->onTouchMoved = [&moves](Touch*, Event*) { ++moves; };
    auto other = EventListenerTouchOneByOne::create();
    other->onTouchBegan = [](Touch*, Event*) { return false; };
    EventDispatcher* input = d->getEventDispatcher();
    input->addEventListenerWithSceneGraphPriority(dragger, scene->getChildren().back());
    input->addEventListenerWithSceneGraphPriority(other, scene);
    input->dispatchTouchBegan(0, Vec2(10, 10));
    float x = 10;
    for (auto _ : state) {
        x = x > 300 ? 10 : x + 1;
        input->dispatchTouchMoved(0, Vec2(x, 10));
    }
    input->dispatchTouchEnded(0, Vec2(x, 10));
    benchmark::DoNotOptimize(moves);
    state.SetLabel(frame.label());
}
BENCHMARK(BM_DragOverBusyScene)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// A score label counting up: its text changes every frame, as the count-up action does it.
struct CountingLabel {
    explicit CountingLabel(bool withView) {
        Director* d = setUpPhoneFrame(withView);
        auto scene = Scene::create();
        std::string font = benchFont();
        if (!font.empty()) {
            label = Label::createWithTTF("0", font, 24);
            label->setPosition(187.5f, 600);
            scene->addChild(label);
        }
        d->runWithScene(scene);
        d->tick(0);
    }
    ~CountingLabel() {
        label = nullptr;
        Director::getInstance()->shutdown();
    }
    void next() {
        score += 7;
        std::string digits = std::to_string(score);
        for (int i = int(digits.size()) - 3; i > 0; i -= 3)
            digits.insert(size_t(i), ",");
        label->setString(digits);
    }
    RefPtr<Label> label;
    long score = 0;
};

// The label's own work per frame: the new text, the tick and building its quads.
void BM_CountingLabelCpu(benchmark::State& state) {
    CountingLabel counting(false);
    if (!counting.label) {
        state.SkipWithError("no font");
        return;
    }
    Director* d = Director::getInstance();
    Renderer collector(nullptr);
    AffineTransform root{2, 0, 0, -2, 0, 1334};
    for (auto _ : state) {
        counting.next();
        d->tick(1.0f / 60);
        collector.begin(Color4B(0, 0, 0, 255));
        d->getRunningScene()->visit(collector, root, 255, Color3B::WHITE);
        collector.end();
        benchmark::DoNotOptimize(collector.getQuadCount());
    }
    state.counters["quads"] = double(collector.getQuadCount());
}
BENCHMARK(BM_CountingLabelCpu)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same with the frame handed to the device (uploads included; waiting for the device not).
void BM_CountingLabelFrame(benchmark::State& state) {
    CountingLabel counting(true);
    if (!counting.label) {
        state.SkipWithError("no font");
        return;
    }
    Director* d = Director::getInstance();
    View* v = d->getView();
    for (auto _ : state) {
        counting.next();
        d->tick(1.0f / 60);
        v->draw(d->getRunningScene());
        state.PauseTiming();
        v->finish();
        state.ResumeTiming();
    }
    state.SetLabel(v->getRendererName());
}
BENCHMARK(BM_CountingLabelFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

namespace {

// A PNG of a background's size with detail everywhere (a flat picture would compress to nothing),
// written once into a folder of its own; the picture cache lives beside it.
const std::string& benchPictureDir() {
    static const std::string dir = [] {
        std::string d = (std::filesystem::temp_directory_path() / "mimbo-engine-bench-pictures/").string();
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d);
        const int w = 1242, h = 2208;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        auto* px = static_cast<std::uint8_t*>(s->pixels);
        unsigned seed = 7;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                seed = seed * 1103515245u + 12345u;
                std::uint8_t* p = px + size_t(y) * size_t(s->pitch) + size_t(x) * 4;
                p[0] = std::uint8_t(x / 5 + (seed >> 28));
                p[1] = std::uint8_t(y / 9 + (seed >> 27));
                p[2] = std::uint8_t((x + y) / 13);
                p[3] = 255;
            }
        IMG_SavePNG(s, (d + "photo.png").c_str());
        SDL_FreeSurface(s);
        return d;
    }();
    return dir;
}

Size shownAtSixTenths(const Size& px) {
    return Size(px.width * 0.6f, px.height * 0.6f);
}

void loadPicture(benchmark::State& state, bool fromCache) {
    const std::string dir = benchPictureDir(), file = dir + "photo.png";
    auto disk = std::make_shared<const PictureDiskCache>(dir + "cache/");
    if (fromCache) {  // a first start writes the entry
        ImagePrefetcher first({{"k", file, shownAtSixTenths}}, true, disk);
        first.take("k");
    }
    for (auto _ : state) {
        ImagePrefetcher p({{"k", file, shownAtSixTenths}}, false, fromCache ? disk : nullptr);
        std::optional<ImagePrefetcher::Decoded> d = p.take("k");
        if (!d || !d->ok || d->fromDiskCache != fromCache) {
            state.SkipWithError("the picture did not load the way asked");
            return;
        }
        benchmark::DoNotOptimize(d->rgba.data());
    }
}

void BM_PictureDecodeAndShrink(benchmark::State& state) {
    loadPicture(state, false);
}
BENCHMARK(BM_PictureDecodeAndShrink)->Unit(benchmark::kMillisecond);

void BM_PictureFromDiskCache(benchmark::State& state) {
    loadPicture(state, true);
}
BENCHMARK(BM_PictureFromDiskCache)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
