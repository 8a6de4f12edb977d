// The least a window of the game's size costs on this stack.
//   mimbo_floor                 one clear and present, a line on standard output, exit
//   mimbo_floor --idle          the same, then kept open: events pumped at 60 Hz, nothing presented
//   mimbo_floor --frames N      N frames at 60 Hz, each a full-window picture and 130 tiles drawn
//                               and presented; then the median and the longest frame
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 750, kHeight = 1334;
constexpr int kTiles = 130, kTileSide = 80;

using Clock = std::chrono::steady_clock;

SDL_Texture* makePicture(SDL_Renderer* r, int w, int h, Uint8 seed) {
    std::vector<Uint32> px(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[size_t(y) * size_t(w) + size_t(x)] =
                0xff000000u | Uint32((x + seed) & 0xff) << 16 | Uint32((y * 3) & 0xff) << 8 | Uint32(seed);
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (t) {
        SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }
    return t;
}

bool pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (e.type == SDL_QUIT)
            return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool idle = false;
    long frames = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--idle"))
            idle = true;
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::atol(argv[++i]);
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "floor: no video (%s)\n", SDL_GetError());
        return 2;
    }
    // The context the game asks for.
    const SDL_GLattr attrs[6] = {SDL_GL_RED_SIZE,   SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE,
                                 SDL_GL_ALPHA_SIZE, SDL_GL_DEPTH_SIZE, SDL_GL_STENCIL_SIZE};
    const int bits[6] = {8, 8, 8, 8, 24, 8};
    for (int i = 0; i < 6; ++i)
        SDL_GL_SetAttribute(attrs[i], bits[i]);
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                          kHeight, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "floor: no accelerated renderer (%s)\n", SDL_GetError());
        return 2;
    }
    SDL_SetRenderDrawColor(renderer, 30, 60, 90, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    std::printf("floor: presented\n");
    std::fflush(stdout);

    const auto interval = std::chrono::microseconds(16667);
    if (frames > 0) {
        SDL_Texture* back = makePicture(renderer, kWidth, kHeight, 1);
        SDL_Texture* tile = makePicture(renderer, kTileSide, kTileSide, 2);
        std::vector<double> ms;
        Clock::time_point deadline = Clock::now();
        for (long f = 0; f < frames && pump(); ++f) {
            Clock::time_point start = Clock::now();
            SDL_RenderClear(renderer);
            SDL_RenderCopy(renderer, back, nullptr, nullptr);
            for (int i = 0; i < kTiles; ++i) {
                // A board of 10 columns, the tiles overlapping a little as a board's do.
                const SDL_Rect at{15 + (i % 10) * 72, 150 + (i / 10) * 80, kTileSide, kTileSide};
                SDL_RenderCopy(renderer, tile, nullptr, &at);
            }
            SDL_RenderPresent(renderer);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            deadline += interval;
            std::this_thread::sleep_until(deadline);
        }
        std::sort(ms.begin(), ms.end());
        std::printf("floor: %zu frames, median %.2f ms, the longest %.2f ms\n", ms.size(),
                    ms.empty() ? 0 : ms[ms.size() / 2], ms.empty() ? 0 : ms.back());
        std::fflush(stdout);
    } else if (idle) {
        Clock::time_point deadline = Clock::now();
        while (pump()) {
            deadline += interval;
            std::this_thread::sleep_until(deadline);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
