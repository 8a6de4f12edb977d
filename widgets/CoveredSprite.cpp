#include "widgets/CoveredSprite.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

using engine::Rect;
using engine::RefPtr;
using engine::Texture2D;
using engine::Vec2;

namespace {

// Sides of the polygon drawn around the picture's circle.
constexpr int kSides = 16;
// Texels a sample reaches beyond the point it is taken at (bilinear filtering), and a little more.
constexpr float kFilterReach = 2;

// Per picture (file and decoded size): the pixels its non-transparent texels reach from its
// centre, and its opaque middle in texels (rows from the top); measured once for the run.
struct Measures {
    float reach = -1;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
using MeasureKey = std::tuple<std::string, int, int>;

std::map<MeasureKey, Measures>& measured() {
    static std::map<MeasureKey, Measures> all;
    return all;
}

std::uint8_t alphaAt(const std::vector<std::uint8_t>& rgba, int w, int x, int y) {
    return rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3];
}

float measureReach(const std::vector<std::uint8_t>& rgba, int w, int h) {
    const float cx = float(w) / 2, cy = float(h) / 2;
    float far = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (alphaAt(rgba, w, x, y) != 0) {
                const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
                far = std::max(far, dx * dx + dy * dy);
            }
    return std::sqrt(far);
}

// The largest rectangle of fully opaque texels around the centre (rows extend from the centre
// column as far as they stay opaque; the best run of rows wins).
void measureOpaque(const std::vector<std::uint8_t>& rgba, int w, int h, Measures& m) {
    const int cx = w / 2, cy = h / 2;
    if (w <= 0 || h <= 0 || alphaAt(rgba, w, cx, cy) != 0xff)
        return;
    std::vector<int> left(size_t(h), 0), right(size_t(h), 0);
    int top = cy, bottom = cy;  // rows [top, bottom] are opaque at the centre column
    while (top > 0 && alphaAt(rgba, w, cx, top - 1) == 0xff)
        --top;
    while (bottom + 1 < h && alphaAt(rgba, w, cx, bottom + 1) == 0xff)
        ++bottom;
    for (int y = top; y <= bottom; ++y) {
        int l = cx, r = cx;
        while (l > 0 && alphaAt(rgba, w, l - 1, y) == 0xff)
            --l;
        while (r + 1 < w && alphaAt(rgba, w, r + 1, y) == 0xff)
            ++r;
        left[size_t(y)] = l;
        right[size_t(y)] = r + 1;
    }
    long best = 0;
    int upL = 0, upR = w;
    for (int y0 = cy; y0 >= top; --y0) {
        upL = std::max(upL, left[size_t(y0)]);
        upR = std::min(upR, right[size_t(y0)]);
        int l = upL, r = upR;
        for (int y1 = cy; y1 <= bottom; ++y1) {
            l = std::max(l, left[size_t(y1)]);
            r = std::min(r, right[size_t(y1)]);
            const long area = long(r - l) * long(y1 + 1 - y0);
            if (area > best) {
                best = area;
                m.x0 = l;
                m.x1 = r;
                m.y0 = y0;
                m.y1 = y1 + 1;
            }
        }
    }
}

const Measures* measuresOf(const Texture2D* t, bool opaqueMiddle) {
    if (!t)
        return nullptr;
    const MeasureKey key{t->getSourceFile(), t->getPixelsWide(), t->getPixelsHigh()};
    auto it = measured().find(key);
    if (it != measured().end() && !t->getSourceFile().empty())
        return &it->second;
    // Never read a picture again for this: one the GPU holds keeps its pixels on the GPU alone.
    if (!t->hasPixels())
        return nullptr;
    Measures m;
    const std::vector<std::uint8_t>& rgba = t->getPixels();
    if (opaqueMiddle)
        measureOpaque(rgba, t->getPixelsWide(), t->getPixelsHigh(), m);
    else
        m.reach = measureReach(rgba, t->getPixelsWide(), t->getPixelsHigh());
    return &(measured()[key] = m);
}

// Keeps the part of a convex polygon where side * (coordinate axis of a point - at) >= 0.
void clipPolygon(const std::vector<Vec2>& in, std::vector<Vec2>& out, int axis, float at, float side) {
    out.clear();
    auto coord = [axis](const Vec2& p) { return axis == 0 ? p.x : p.y; };
    for (size_t i = 0; i < in.size(); ++i) {
        const Vec2& a = in[i];
        const Vec2& b = in[(i + 1) % in.size()];
        const float da = side * (coord(a) - at), db = side * (coord(b) - at);
        if (da >= 0)
            out.push_back(a);
        if ((da < 0) != (db < 0)) {
            const float f = da / (da - db);
            Vec2 p(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f);
            // Exactly on the line, so pieces cut by it meet along it.
            (axis == 0 ? p.x : p.y) = at;
            out.push_back(p);
        }
    }
}

}  // namespace

RefPtr<CoveredSprite> CoveredSprite::create(const std::string& path) {
    RefPtr<CoveredSprite> s(new CoveredSprite);
    RefPtr<Texture2D> t = engine::TextureCache::getInstance()->addImage(path);
    if (t)
        s->initWithTexture(t, Rect(Vec2::ZERO, t->getContentSize()));
    else {
        s->init();
        s->showPlaceholder(path, engine::Size::ZERO);
    }
    return s;
}

void CoveredSprite::measure() {
    const auto* parent = dynamic_cast<const engine::Sprite*>(getParent());
    const Texture2D* parentTexture = parent && !parent->isPlaceholder() ? parent->getTexture() : nullptr;
    if (measured_ && parentTexture == parentTexture_)
        return;
    measured_ = true;
    parentTexture_ = parentTexture;
    reach_ = -1;
    opaque_ = Rect::ZERO;
    if (texture_ && !placeholder_ && rect_.size.equals(texture_->getContentSize()))
        if (const Measures* m = measuresOf(texture_.get(), false); m && m->reach >= 0)
            reach_ = (m->reach + kFilterReach) * std::max(size_.width / float(texture_->getPixelsWide()),
                                                          size_.height / float(texture_->getPixelsHigh()));
    if (!parentTexture || parent->isFlippedX() || parent->isFlippedY() ||
        !parent->getTextureRect().size.equals(parentTexture->getContentSize()))
        return;
    const Measures* m = measuresOf(parentTexture, true);
    if (!m || m->x1 - m->x0 <= 2 * kFilterReach || m->y1 - m->y0 <= 2 * kFilterReach)
        return;
    // In the parent's node space (upwards), kept clear of the texels a sample of the edge reaches.
    const engine::Size size = parent->getContentSize();
    const float sx = size.width / float(parentTexture->getPixelsWide());
    const float sy = size.height / float(parentTexture->getPixelsHigh());
    const float x0 = (float(m->x0) + kFilterReach) * sx, x1 = (float(m->x1) - kFilterReach) * sx;
    const float y0 = (float(parentTexture->getPixelsHigh() - m->y1) + kFilterReach) * sy;
    const float y1 = (float(parentTexture->getPixelsHigh() - m->y0) - kFilterReach) * sy;
    opaque_ = Rect(x0, y0, x1 - x0, y1 - y0);
}

void CoveredSprite::draw(engine::Renderer& renderer, const engine::AffineTransform& t, std::uint8_t opacity,
                         const engine::Color3B& color) {
    // Before the first frame is submitted, while the pictures still have their pixels.
    measure();
    // Upright, the renderer puts the quad's edges and texture on whole pixels: drawn as before.
    if (!trimmed_ || !texture_ || size_.width <= 0 || size_.height <= 0 || (t.b == 0 && t.c == 0)) {
        Sprite::draw(renderer, t, opacity, color);
        return;
    }
    if (opacity == 0)
        return;
    // The drawn shape in node space: the polygon around the picture's circle, inside the picture.
    const Vec2 centre(size_.width / 2, size_.height / 2);
    polygon_.clear();
    if (reach_ > 0) {
        const float corner = reach_ / std::cos(std::numbers::pi_v<float> / kSides);
        for (int i = 0; i < kSides; ++i) {
            const float a = 2 * std::numbers::pi_v<float> * float(i) / kSides;
            polygon_.emplace_back(centre.x + corner * std::cos(a), centre.y + corner * std::sin(a));
        }
        clipPolygon(polygon_, scratch_, 0, 0, 1);
        clipPolygon(scratch_, polygon_, 0, size_.width, -1);
        clipPolygon(polygon_, scratch_, 1, 0, 1);
        clipPolygon(scratch_, polygon_, 1, size_.height, -1);
    } else {
        polygon_ = {Vec2(0, 0), Vec2(size_.width, 0), Vec2(size_.width, size_.height), Vec2(0, size_.height)};
    }
    // In pixels from here on.
    for (Vec2& p : polygon_)
        p = t.apply(p);
    const engine::AffineTransform toNode = t.inverse();
    const std::pair<Vec2, Vec2> uv = texCoords(Rect(0, 0, 1, 1));
    auto emit = [&](const std::vector<Vec2>& shape) {
        if (shape.size() < 3)
            return;
        auto vertex = [&](const Vec2& p) {
            const Vec2 n = toNode.apply(p);
            const float u = uv.first.x + (uv.second.x - uv.first.x) * n.x / size_.width;
            const float v = uv.first.y + (uv.second.y - uv.first.y) * n.y / size_.height;
            return engine::Renderer::Vertex{p.x,
                                            p.y,
                                            color.r,
                                            color.g,
                                            color.b,
                                            opacity,
                                            std::clamp(u, 0.f, 1.f),
                                            std::clamp(v, 0.f, 1.f)};
        };
        // A fan, two triangles a quad (the last one folded when they are odd).
        for (size_t i = 1; i + 1 < shape.size(); i += 2) {
            const size_t last = std::min(i + 2, shape.size() - 1);
            const engine::Renderer::Vertex q[4] = {vertex(shape[0]), vertex(shape[i]), vertex(shape[i + 1]),
                                                   vertex(shape[last])};
            renderer.addQuad(texture_.get(), q);
        }
    };
    // The parent's opaque middle in pixels, on whole pixels inside it (so no pixel centre lies on
    // an edge the pieces share); only while the parent is drawn after this, fully opaque.
    const auto* parent = getParent();
    const engine::AffineTransform toPixels = t * getNodeToParentTransform().inverse();
    const bool upright = std::abs(toPixels.b) < 1e-6f && std::abs(toPixels.c) < 1e-6f;
    if (opaque_.size.width <= 0 || !upright || !parent || !parent->isVisible() || getLocalZOrder() >= 0 ||
        parent->getDisplayedOpacity() != 0xff) {
        emit(polygon_);
        return;
    }
    const Vec2 a = toPixels.apply(opaque_.origin);
    const Vec2 b = toPixels.apply(Vec2(opaque_.getMaxX(), opaque_.getMaxY()));
    const float x0 = std::ceil(std::min(a.x, b.x)), x1 = std::floor(std::max(a.x, b.x));
    const float y0 = std::ceil(std::min(a.y, b.y)), y1 = std::floor(std::max(a.y, b.y));
    if (x1 <= x0 || y1 <= y0) {
        emit(polygon_);
        return;
    }
    // Around the middle: the bands above and below it, and the sides between them.
    clipPolygon(polygon_, piece_, 1, y0, -1);
    emit(piece_);
    clipPolygon(polygon_, piece_, 1, y1, 1);
    emit(piece_);
    clipPolygon(polygon_, scratch_, 1, y0, 1);
    clipPolygon(scratch_, piece_, 1, y1, -1);
    scratch_.swap(piece_);
    clipPolygon(scratch_, piece_, 0, x0, -1);
    emit(piece_);
    clipPolygon(scratch_, piece_, 0, x1, 1);
    emit(piece_);
}
