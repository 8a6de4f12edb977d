#include "engine/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/Texture2D.h"
#include "engine/system/Log.h"

namespace engine {

static_assert(sizeof(Renderer::Vertex) == sizeof(SDL_Vertex), "vertex layout must match SDL_Vertex");
static_assert(offsetof(Renderer::Vertex, r) == offsetof(SDL_Vertex, color),
              "vertex layout must match SDL_Vertex");
static_assert(offsetof(Renderer::Vertex, u) == offsetof(SDL_Vertex, tex_coord),
              "vertex layout must match SDL_Vertex");

namespace {

// Texture coordinates computed for snapped edges are kept on a grid, so the rounding noise of that
// computation does not make a frame differ from the last one.
constexpr float kUvStep = 1.f / 65536;
// A quad found again in the last frame more than this many quads ahead is taken as a new one
// (every quad passed over would count as changed).
constexpr int kMaxSkip = 64;
// Groups of quads looked back at for one of the same picture.
constexpr size_t kMaxLookBack = 16;
// Changed areas are drawn one by one up to this many; more are drawn as one rectangle.
constexpr size_t kMaxAreas = 8;
// Two areas are drawn as one when that draws at most this many pixels more.
constexpr long kMergeSlack = 64 * 64;
// A blended quad with at least this many pixels that read opaque texels only is drawn in parts:
// copied there, blended around (a blended pixel costs llvmpipe far more than a copied one).
constexpr long kMinCopiedPart = 128 * 128;

// SDL refuses a batch with any texture coordinate outside 0..1: an edge rounded outwards past the
// picture's border keeps the border's coordinate.
float onUvGrid(float v) {
    return std::clamp(std::nearbyint(v / kUvStep) * kUvStep, 0.f, 1.f);
}

// Rounds a quad's edges a and b to whole pixels, and the place where its texture coordinate t is
// 0 too, so the picture keeps its scale and lands on whole pixels: a move or a crop by a fraction
// of a pixel draws the same pixels. Rounding an edge to the nearest pixel boundary covers the
// same pixel centres the unrounded edge did.
void snapEdges(float& a, float& b, float& ta, float& tb) {
    const float ra = std::nearbyint(a), rb = std::nearbyint(b);
    if (a != b && ta != tb) {
        const float perPixel = (tb - ta) / (b - a);
        const float origin = std::nearbyint(a - ta / perPixel);
        ta = onUvGrid((ra - origin) * perPixel);
        tb = onUvGrid((rb - origin) * perPixel);
    }
    a = ra;
    b = rb;
}

// Along one axis of an upright quad on whole pixels: whether each of its pixels' centres falls in
// a texel of its own, in order, none skipped or read twice (within a small fraction of a texel of
// the texels' edges, the rounding of texture coordinates to their grid). Then the nearest texel
// shows the picture texel for pixel. That holds at one texel a pixel with texel edges on pixel
// edges, where a linear filter reads the same, and also when the picture is shown a fraction of a
// texel larger or smaller than its texels across the whole quad (a background scaled to cover the
// screen by 1.0003): there a linear filter would blur it by the part of a texel each pixel is off.
bool texelPerPixel(float p0, float p1, float t0, float t1, int texels) {
    constexpr float kSlack = 1.f / 1024;
    if (p0 == p1 || t0 == t1)
        return false;
    const float a = t0 * float(texels), b = t1 * float(texels);
    const float pixels = std::fabs(p1 - p0), perPixel = std::fabs(b - a) / pixels;
    const float start = std::min(a, b);
    // Where the first and the last pixel's centres fall, less their index: both in one texel.
    const float first = start + 0.5f * perPixel, last = start + (pixels - 0.5f) * perPixel - (pixels - 1);
    const float lo = std::min(first, last), hi = std::max(first, last);
    return std::floor(lo - kSlack) == std::floor(hi + kSlack);
}

// Along one axis of an upright quad from pixel edge p0 to p1 with texture coordinates t0 to t1:
// the pixels [first, last) whose centres read, filtered, only texels o0 <= texel < o1.
bool pixelsReading(float p0, float p1, float t0, float t1, int texels, int o0, int o1, int& first,
                   int& last) {
    if (p0 == p1 || t0 == t1)
        return false;
    const float at = t0 * float(texels), perPixel = (t1 - t0) * float(texels) / (p1 - p0);
    // A texel's width of room on both sides for the filter and the rounding.
    float lo = p0 + (float(o0) + 1 - at) / perPixel, hi = p0 + (float(o1) - 1 - at) / perPixel;
    if (perPixel < 0)
        std::swap(lo, hi);
    first = int(std::ceil(lo - 0.5f));
    last = int(std::floor(hi - 0.5f)) + 1;
    return first < last;
}

std::uint64_t hashWords(std::uint64_t h, const std::uint32_t* words, size_t n) {
    // FNV-1a.
    for (size_t i = 0; i < n; ++i) {
        h ^= words[i];
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

Renderer::Renderer(SDL_Renderer* sdl) : sdl_(sdl) {
    vertices_.reserve(4 * 512);
}

Renderer::~Renderer() {
    Texture2D::releaseDeviceTextures(this);
}

void Renderer::begin(const Color4B& clear, int outputWidth, int outputHeight) {
    quads_ = 0;
    batches_ = 0;
    draws_ = 0;
    vertices_.clear();
    textures_.clear();
    solid_.clear();
    exact_.clear();
    upright_.clear();
    keys_.clear();
    boxes_.clear();
    tight_.clear();
    covers_.clear();
    clear_ = clear;
    if (outputWidth != outputWidth_ || outputHeight != outputHeight_)
        haveLast_ = false;
    outputWidth_ = outputWidth;
    outputHeight_ = outputHeight;
}

void* Renderer::deviceTexture(Texture2D* texture) {
    if (!sdl_ || !texture)
        return nullptr;
    if (void* t = texture->deviceTexture(this))
        return t;
    SDL_Texture* t = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       texture->getPixelsWide(), texture->getPixelsHigh());
    if (!t) {
        MLOG_WARN("engine: cannot create texture (%s)", SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, texture->getPixels().data(), texture->getPixelsWide() * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    texture->setDeviceTexture(this, t);
    // (A sparse picture's atlas has no place of its own on the screen.)
    if (!texture->getCells() &&
        long(texture->getPixelsWide()) * texture->getPixelsHigh() >= Texture2D::kOpaqueAreaFrom)
        texture->measureOpaqueArea();  // unless the worker that decoded it did
    // The GPU holds the picture now; a picture from a file reads it again if it is ever needed.
    texture->releasePixels();
    return t;
}

void Renderer::addQuad(Texture2D* texture, const Vertex input[4]) {
    Vertex corners[4] = {input[0], input[1], input[2], input[3]};
    Vertex &bl = corners[0], &br = corners[1], &tr = corners[2], &tl = corners[3];
    // Upright (u along x, v along y, as sprites, glyphs and bars are): on whole pixels.
    const bool upright = bl.y == br.y && tl.y == tr.y && bl.x == tl.x && br.x == tr.x && bl.u == tl.u &&
                         br.u == tr.u && bl.v == br.v && tl.v == tr.v;
    if (upright) {
        snapEdges(bl.x, br.x, bl.u, br.u);
        snapEdges(bl.y, tl.y, bl.v, tl.v);
        tl.x = bl.x;
        tr.x = br.x;
        br.y = bl.y;
        tr.y = tl.y;
        tl.u = bl.u;
        tr.u = br.u;
        br.v = bl.v;
        tr.v = tl.v;
    }
    // A texel for each pixel: the nearest texel shows the picture as it is, for much less.
    const bool exact = upright && texture &&
                       texelPerPixel(bl.x, br.x, bl.u, br.u, texture->getPictureWide()) &&
                       texelPerPixel(bl.y, tl.y, bl.v, tl.v, texture->getPictureHigh());
    if (texture && texture->getCells())
        addCells(texture, corners, upright, exact);
    else
        record(texture, corners, upright, exact);
}

void Renderer::record(Texture2D* texture, const Vertex corners[4], bool upright, bool exact) {
    const bool fullAlpha =
        corners[0].a == 0xff && corners[1].a == 0xff && corners[2].a == 0xff && corners[3].a == 0xff;
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (int i = 1; i < 4; ++i) {
        const Vertex& c = corners[i];
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    // The pixels whose centres the quad can cover; for what it changes, a pixel more on every side.
    auto clampPixel = [](float v) { return int(std::clamp(v, -16777216.f, 16777216.f)); };
    const Box tight{clampPixel(std::floor(x0)), clampPixel(std::floor(y0)), clampPixel(std::ceil(x1)),
                    clampPixel(std::ceil(y1))};
    tight_.push_back(tight);
    boxes_.push_back(Box{tight.x0 - 1, tight.y0 - 1, tight.x1 + 1, tight.y1 + 1});
    // Opaque pixels at full opacity cover what is under them: a plain copy, no blending.
    const bool solid = fullAlpha && (!texture || texture->isOpaque());
    // An upright solid quad hides everything under it, whole pixels from edge to edge.
    if (upright && solid)
        covers_.push_back(Box{int(x0), int(y0), int(x1), int(y1)});
    else
        covers_.push_back(Box{0, 0, 0, 0});
    static_assert(sizeof(Vertex) % sizeof(std::uint32_t) == 0);
    const std::uint32_t what[3] = {std::uint32_t(texture ? texture->getSerial() : 0),
                                   std::uint32_t(texture ? texture->getSerial() >> 32 : 0),
                                   texture ? texture->getRevision() : 0u};
    std::uint64_t key = hashWords(1469598103934665603ull, what, 3);
    keys_.push_back(hashWords(key, reinterpret_cast<const std::uint32_t*>(corners),
                              4 * sizeof(Vertex) / sizeof(std::uint32_t)));
    if (quads_ == 0 || textures_.back() != texture || solid_.back() != solid || exact_.back() != exact)
        ++batches_;
    textures_.push_back(texture);
    solid_.push_back(solid);
    exact_.push_back(exact);
    upright_.push_back(upright);
    vertices_.insert(vertices_.end(), corners, corners + 4);
    ++quads_;
}

void Renderer::addCells(Texture2D* texture, const Vertex corners[4], bool upright, bool exact) {
    const SparseCells& cells = *texture->getCells();
    const Vertex &bl = corners[0], &br = corners[1], &tl = corners[3];
    // The picture's texels run along the quad's sides (as a sprite's do): u from bl to br, v from
    // bl to tl.
    if (corners[0].u != corners[3].u || corners[1].u != corners[2].u || corners[0].v != corners[1].v ||
        corners[3].v != corners[2].v) {
        static bool told = false;
        if (!told)
            MLOG_WARN("engine: a sparse picture's quad is drawn only along its texture's axes");
        told = true;
        return;
    }
    const float u0 = bl.u * float(cells.width()), u1 = br.u * float(cells.width());
    const float v0 = bl.v * float(cells.height()), v1 = tl.v * float(cells.height());
    if (u0 == u1 || v0 == v1)
        return;
    const float uLow = std::min(u0, u1), uHigh = std::max(u0, u1);
    const float vLow = std::min(v0, v1), vHigh = std::max(v0, v1);
    constexpr int kCell = SparseCells::kCellSize;
    const int r0 = std::max(0, int(vLow) / kCell), r1 = std::min(cells.rows() - 1, int(vHigh) / kCell);
    const float atlasW = float(cells.atlasWidth()), atlasH = float(cells.atlasHeight());
    // A point of the picture (in its texels) where the whole quad puts it, read from the atlas:
    // every pixel centre inside a run's quad gets the texture coordinate the whole quad gave it.
    auto at = [&](float u, float v, const SparseCells::Run& run) {
        const float fx = (u - u0) / (u1 - u0), fy = (v - v0) / (v1 - v0);
        auto mix = [&](std::uint8_t a, std::uint8_t b, std::uint8_t c) {
            return std::uint8_t(
                std::clamp(std::nearbyint(float(a) + fx * float(b - a) + fy * float(c - a)), 0.f, 255.f));
        };
        return Vertex{bl.x + fx * (br.x - bl.x) + fy * (tl.x - bl.x),
                      bl.y + fx * (br.y - bl.y) + fy * (tl.y - bl.y),
                      mix(bl.r, br.r, tl.r),
                      mix(bl.g, br.g, tl.g),
                      mix(bl.b, br.b, tl.b),
                      mix(bl.a, br.a, tl.a),
                      (float(run.x) + u - float(run.column * kCell)) / atlasW,
                      (float(run.y) + v - float(run.row * kCell)) / atlasH};
    };
    for (int row = r0; row <= r1; ++row) {
        const auto [first, last] = cells.runsOfRow(row);
        for (size_t i = first; i < last; ++i) {
            const SparseCells::Run& run = cells.runs()[i];
            // The part of the run the quad shows, its ends in the quad's own direction.
            float a = std::max(uLow, float(run.column * kCell));
            float b = std::min(uHigh, float((run.column + run.count) * kCell));
            float c = std::max(vLow, float(row * kCell)), d = std::min(vHigh, float((row + 1) * kCell));
            if (b <= a || d <= c)
                continue;
            if (u1 < u0)
                std::swap(a, b);
            if (v1 < v0)
                std::swap(c, d);
            const Vertex q[4] = {at(a, c, run), at(b, c, run), at(b, d, run), at(a, d, run)};
            record(texture, q, upright, exact);
        }
    }
}

bool Renderer::oneColour(size_t q) const {
    const Vertex* v = &vertices_[4 * q];
    for (int i = 1; i < 4; ++i)
        if (v[i].r != v[0].r || v[i].g != v[0].g || v[i].b != v[0].b || v[i].a != v[0].a)
            return false;
    return true;
}

Renderer::Box Renderer::opaqueInside(size_t q) const {
    Texture2D* t = textures_[q];
    const Vertex* v = &vertices_[4 * q];  // bottom-left, bottom-right, top-right, top-left
    if (!t || solid_[q] || !upright_[q] || v[0].a != 0xff || v[1].a != 0xff || v[2].a != 0xff ||
        v[3].a != 0xff)
        return Box{0, 0, 0, 0};
    const Texture2D::Area o = t->getOpaqueArea();
    Box b{0, 0, 0, 0};
    if (!pixelsReading(v[0].x, v[1].x, v[0].u, v[1].u, t->getPixelsWide(), o.x0, o.x1, b.x0, b.x1) ||
        !pixelsReading(v[0].y, v[3].y, v[0].v, v[3].v, t->getPixelsHigh(), o.y0, o.y1, b.y0, b.y1))
        return Box{0, 0, 0, 0};
    return b.within(tight_[q]);
}

bool Renderer::findChanges(std::vector<Box>& areas) {
    areas.clear();
    if (!haveLast_ || outputWidth_ <= 0 || outputHeight_ <= 0 || clear_.r != lastClear_.r ||
        clear_.g != lastClear_.g || clear_.b != lastClear_.b || clear_.a != lastClear_.a)
        return false;
    if (keys_ == lastKeys_)
        return true;  // the usual frame: nothing moved
    const Box screen{0, 0, outputWidth_, outputHeight_};
    std::vector<Box>& raw = raw_;
    raw.clear();
    auto changed = [&](const Box& b) {
        if (const Box c = b.within(screen); !c.empty())
            raw.push_back(c);
    };
    // The quads found in the same order in both frames draw the same pixels in the same order;
    // outside the boxes of all others, both frames show the same.
    int next = 0;
    for (size_t j = 0; j < keys_.size(); ++j) {
        auto it = std::lower_bound(lastSorted_.begin(), lastSorted_.end(), std::make_pair(keys_[j], next));
        if (it != lastSorted_.end() && it->first == keys_[j] && it->second - next <= kMaxSkip) {
            for (int k = next; k < it->second; ++k)
                changed(lastBoxes_[size_t(k)]);
            next = it->second + 1;
        } else {
            changed(boxes_[j]);
        }
    }
    for (size_t k = size_t(next); k < lastBoxes_.size(); ++k)
        changed(lastBoxes_[k]);

    // Neighbouring areas drawn as one: each costs a pass over the quads that meet it. Areas that
    // only touch or overlap a little (the bands around a popup) stay apart: one rectangle around
    // them would draw far more pixels, and an overlap drawn twice draws the same pixels.
    for (const Box& b : raw) {
        Box add = b;
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t i = 0; i < areas.size(); ++i) {
                Box u = areas[i].unite(add);
                if (u.area() <= areas[i].area() + add.area() + kMergeSlack) {
                    add = u;
                    areas.erase(areas.begin() + long(i));
                    merged = true;
                    break;
                }
            }
        }
        areas.push_back(add);
    }
    if (areas.size() > kMaxAreas) {
        Box all = areas.front();
        for (const Box& b : areas)
            all = all.unite(b);
        areas.assign(1, all);
    }
    long pixels = 0;
    for (const Box& b : areas)
        pixels += b.area();
    // Most of the screen: one whole redraw costs less than clipped passes.
    return pixels * 10 <= screen.area() * 6;
}

void Renderer::keepAsLast() {
    const bool same = haveLast_ && keys_ == lastKeys_;
    lastKeys_.swap(keys_);
    lastBoxes_.swap(boxes_);
    lastClear_ = clear_;
    haveLast_ = true;
    if (same)
        return;  // the same keys in the same places

    lastSorted_.resize(lastKeys_.size());
    for (size_t i = 0; i < lastKeys_.size(); ++i)
        lastSorted_[i] = {lastKeys_[i], int(i)};
    std::sort(lastSorted_.begin(), lastSorted_.end());
}

void Renderer::end() {
    const bool comparable = findChanges(areas_);
    if (comparable && areas_.empty()) {
        redraw_ = Redraw::Unchanged;
        redrawnPixels_ = 0;
    } else if (comparable && partialAllowed_) {
        redraw_ = Redraw::Partial;
        redrawnPixels_ = 0;
        for (const Box& b : areas_) {
            submit(&b);
            redrawnPixels_ += b.area();
        }
        if (sdl_)
            SDL_RenderSetClipRect(sdl_, nullptr);
    } else {
        redraw_ = Redraw::Full;
        redrawnPixels_ = long(std::max(outputWidth_, 0)) * long(std::max(outputHeight_, 0));
        submit(nullptr);
    }
    keepAsLast();
}

void Renderer::submit(const Box* clip) {
    if (!sdl_)
        return;
    // What lies under the last quad that hides the whole area is never seen: drawn from there on.
    const Box area = clip ? *clip : Box{0, 0, outputWidth_, outputHeight_};
    size_t first = 0;
    bool hidden = false;
    // Else the quad that hides most of it (a background that leaves a bar uncovered): the clear
    // colour is needed only beside it, and quads under it wholly are never seen.
    size_t largest = 0;
    Box part{0, 0, 0, 0};
    for (size_t q = covers_.size(); q-- > 0 && area.area() > 0;) {
        if (covers_[q].holds(area)) {
            first = q;
            hidden = true;
            break;
        }
        if (const Box in = covers_[q].within(area); in.area() > part.area()) {
            part = in;
            largest = q;
        }
    }
    const bool beside = !hidden && part.area() * 2 >= area.area();
    // A colour alone hiding the whole frame (a screen's backdrop) is a clear in that colour: the
    // same pixels, and the driver needs no program for untextured quads.
    Color4B clear = clear_;
    if (hidden && !clip && !textures_[first] && oneColour(first)) {
        const Vertex& v = vertices_[4 * first];
        clear = Color4B(v.r, v.g, v.b, v.a);
        hidden = false;
        ++first;
    }
    SDL_SetRenderDrawColor(sdl_, clear.r, clear.g, clear.b, clear.a);
    if (clip) {
        const SDL_Rect rect{clip->x0, clip->y0, clip->x1 - clip->x0, clip->y1 - clip->y0};
        SDL_RenderSetClipRect(sdl_, &rect);
    }
    if (beside) {
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
        for (const Box& band : area.around(part))
            if (!band.empty()) {
                const SDL_Rect rect{band.x0, band.y0, band.x1 - band.x0, band.y1 - band.y0};
                SDL_RenderFillRect(sdl_, &rect);
            }
    } else if (clip && !hidden) {
        // The clear colour put back in the area alone (a clear would ignore the clip).
        const SDL_Rect rect{clip->x0, clip->y0, clip->x1 - clip->x0, clip->y1 - clip->y0};
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(sdl_, &rect);
    } else if (!hidden) {
        SDL_RenderClear(sdl_);
    }
    // The quads to draw, gathered by picture and blend mode: a quad joins an earlier group of its
    // picture when no quad of the groups drawn after that one touches its pixels (so every pixel
    // sees its quads in the same order). A board's tiles of one picture become one draw.
    for (Group& g : groups_)
        g.quads.clear();
    size_t used = 0;
    for (size_t q = first; q < quads_; ++q) {
        // Off the area (the map's next page waiting beside the screen): no pixel to draw.
        if (!boxes_[q].meets(area))
            continue;
        const Box& mine = tight_[q];
        if (beside && q < largest && part.holds(mine))
            continue;
        const Box inner = mine.area() >= kMinCopiedPart ? opaqueInside(q) : Box{0, 0, 0, 0};
        const bool parts = inner.area() >= kMinCopiedPart;
        size_t into = used;
        for (size_t g = used; g-- > 0 && used - g <= kMaxLookBack && !parts;) {
            Group& group = groups_[g];
            if (group.texture == textures_[q] && group.solid == solid_[q] && group.exact == exact_[q] &&
                group.inner.area() == 0) {
                into = g;
                break;
            }
            if (group.bounds.meets(mine) && std::any_of(group.quads.begin(), group.quads.end(),
                                                        [&](int o) { return tight_[size_t(o)].meets(mine); }))
                break;
        }
        if (into == used) {
            if (groups_.size() == used)
                groups_.emplace_back();
            Group& fresh = groups_[used++];
            fresh.texture = textures_[q];
            fresh.solid = solid_[q];
            fresh.exact = exact_[q];
            fresh.inner = parts ? inner : Box{0, 0, 0, 0};
            fresh.bounds = mine;
        }
        Group& group = groups_[into];
        group.quads.push_back(int(q));
        group.bounds = group.bounds.unite(mine);
    }
    draws_ += used;
    for (size_t g = 0; g < used; ++g) {
        const Group& group = groups_[g];
        indices_.clear();
        for (int q : group.quads) {
            const int base = 4 * q;
            const int idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
            indices_.insert(indices_.end(), idx, idx + 6);
        }
        auto* tex = static_cast<SDL_Texture*>(deviceTexture(group.texture));
        const SDL_BlendMode mode = group.solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        if (tex) {
            SDL_SetTextureBlendMode(tex, mode);
            const SDL_ScaleMode filter = group.exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
            SDL_ScaleMode now = filter;
            if (SDL_GetTextureScaleMode(tex, &now) == 0 && now != filter) {
                // The filter is set at once, not queued as the blend mode is: what was queued is
                // drawn first. (SDL binds the picture to set it; this group's draw follows, so
                // the picture bound is the one drawn.)
                SDL_RenderFlush(sdl_);
                SDL_SetTextureScaleMode(tex, filter);
            }
        } else
            SDL_SetRenderDrawBlendMode(sdl_, mode);
        if (group.inner.area() > 0 && tex) {
            drawInParts(tex, group.inner, tight_[size_t(group.quads.front())], clip);
            continue;
        }
        SDL_RenderGeometry(sdl_, tex, reinterpret_cast<const SDL_Vertex*>(vertices_.data()),
                           int(vertices_.size()), indices_.data(), int(indices_.size()));
    }
}

void Renderer::drawInParts(void* texture, const Box& inner, const Box& quad, const Box* clip) {
    auto* tex = static_cast<SDL_Texture*>(texture);
    const Box area = clip ? *clip : Box{0, 0, outputWidth_, outputHeight_};
    // The same triangles each time, so every pixel reads what it would have read drawn whole.
    const std::array<Box, 4> bands = quad.around(inner);
    const Box parts[5] = {inner, bands[0], bands[1], bands[2], bands[3]};
    for (size_t i = 0; i < 5; ++i) {
        const Box c = parts[i].within(area);
        if (c.empty())
            continue;
        SDL_SetTextureBlendMode(tex, i == 0 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        const SDL_Rect rect{c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0};
        SDL_RenderSetClipRect(sdl_, &rect);
        SDL_RenderGeometry(sdl_, tex, reinterpret_cast<const SDL_Vertex*>(vertices_.data()),
                           int(vertices_.size()), indices_.data(), int(indices_.size()));
        ++draws_;
    }
    --draws_;  // counted once with its group
    if (clip) {
        const SDL_Rect rect{clip->x0, clip->y0, clip->x1 - clip->x0, clip->y1 - clip->y0};
        SDL_RenderSetClipRect(sdl_, &rect);
    } else {
        SDL_RenderSetClipRect(sdl_, nullptr);
    }
}

}  // namespace engine
