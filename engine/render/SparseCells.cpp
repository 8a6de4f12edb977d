#include "engine/render/SparseCells.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

std::shared_ptr<const SparseCells> SparseCells::split(int width, int height,
                                                      std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4)
        return nullptr;
    std::shared_ptr<SparseCells> s(new SparseCells);
    s->width_ = width;
    s->height_ = height;
    s->columns_ = (width + kCellSize - 1) / kCellSize;
    s->rows_ = (height + kCellSize - 1) / kCellSize;
    // A cell is kept when a visible texel lies within one texel of it: a sample inside it (its
    // border included) reads the two texels nearest to it on each axis.
    std::vector<std::uint8_t> kept(size_t(s->columns_) * size_t(s->rows_), 0);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rgba.data() + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x) {
            if (row[size_t(x) * 4 + 3] == 0)
                continue;
            const int c0 = std::max(0, (x - 1) / kCellSize),
                      c1 = std::min(s->columns_ - 1, (x + 1) / kCellSize);
            const int r0 = std::max(0, (y - 1) / kCellSize), r1 = std::min(s->rows_ - 1, (y + 1) / kCellSize);
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c)
                    kept[size_t(r) * size_t(s->columns_) + size_t(c)] = 1;
        }
    }
    // Runs of kept cells along each row.
    long area = 0;
    int widest = 0;
    s->rowRuns_.assign(size_t(s->rows_) + 1, 0);
    for (int r = 0; r < s->rows_; ++r) {
        s->rowRuns_[size_t(r)] = s->runs_.size();
        for (int c = 0; c < s->columns_; ++c) {
            if (!kept[size_t(r) * size_t(s->columns_) + size_t(c)])
                continue;
            if (s->runs_.empty() || s->runs_.back().row != r ||
                s->runs_.back().column + s->runs_.back().count != c)
                s->runs_.push_back({c, r, 0, 0, 0});
            ++s->runs_.back().count;
        }
        for (size_t i = s->rowRuns_[size_t(r)]; i < s->runs_.size(); ++i) {
            area += long(slotWidth(s->runs_[i].count)) * kSlotHeight;
            widest = std::max(widest, slotWidth(s->runs_[i].count));
        }
    }
    s->rowRuns_.back() = s->runs_.size();
    // The widest runs first, each on the first shelf with room for it; of the atlas widths from the
    // widest run's to twice a square's side, the one that wastes least.
    std::vector<size_t> order(s->runs_.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return s->runs_[a].count > s->runs_[b].count; });
    std::vector<int> shelves;  // texels used along each
    auto pack = [&](int across, bool place) {
        shelves.clear();
        for (size_t i : order) {
            Run& run = s->runs_[i];
            const int w = slotWidth(run.count);
            size_t shelf = 0;
            while (shelf < shelves.size() && shelves[shelf] + w > across)
                ++shelf;
            if (shelf == shelves.size())
                shelves.push_back(0);
            if (place) {
                run.x = shelves[shelf] + kPadding;
                run.y = int(shelf) * kSlotHeight + kPadding;
            }
            shelves[shelf] += w;
        }
        return std::max<int>(1, int(shelves.size())) * kSlotHeight;
    };
    // (At most about 64 widths tried, so a large picture of many runs is packed quickly too.)
    const int narrowest = std::max(widest, kSlotHeight);
    const int broadest = std::max(narrowest, 2 * int(std::ceil(std::sqrt(double(area)))));
    const int step = std::max(1, (broadest - narrowest) / 64);
    long best = -1;
    for (int across = narrowest; across <= broadest; across += step)
        if (const long a = long(across) * pack(across, false); best < 0 || a < best) {
            best = a;
            s->atlasWidth_ = across;
        }
    s->atlasHeight_ = pack(s->atlasWidth_, true);
    if (long(s->atlasWidth_) * s->atlasHeight_ * 2 > long(width) * height)
        return nullptr;
    s->index_.assign(kept.size(), -1);
    for (const Run& run : s->runs_)
        for (int i = 0; i < run.count; ++i) {
            s->index_[size_t(run.row) * size_t(s->columns_) + size_t(run.column + i)] = int(s->cells_.size());
            s->cells_.push_back({run.column + i, run.row, run.x + i * kCellSize, run.y});
        }
    std::vector<std::uint8_t> atlas;
    s->gather(width, height, rgba, atlas);
    rgba.swap(atlas);
    return s;
}

bool SparseCells::gather(int width, int height, const std::vector<std::uint8_t>& whole,
                         std::vector<std::uint8_t>& atlas) const {
    if (width != width_ || height != height_ || whole.size() != size_t(width) * size_t(height) * 4)
        return false;
    // Texels of the atlas outside every slot stay transparent; a slot is filled whole, from the
    // picture clamped to its border.
    atlas.assign(size_t(atlasWidth_) * size_t(atlasHeight_) * 4, 0);
    for (const Run& run : runs_) {
        const int x0 = run.column * kCellSize - kPadding, y0 = run.row * kCellSize - kPadding;
        const int across = slotWidth(run.count);
        for (int j = 0; j < kSlotHeight; ++j) {
            const int sy = std::clamp(y0 + j, 0, height - 1);
            const std::uint8_t* from = whole.data() + size_t(sy) * size_t(width) * 4;
            std::uint8_t* to =
                atlas.data() +
                (size_t(run.y - kPadding + j) * size_t(atlasWidth_) + size_t(run.x - kPadding)) * 4;
            // The texels inside the picture in one copy, the clamped ones beyond its sides apart.
            const int in0 = std::max(x0, 0), in1 = std::min(x0 + across, width);
            std::memcpy(to + size_t(in0 - x0) * 4, from + size_t(in0) * 4, size_t(in1 - in0) * 4);
            for (int i = 0; i < in0 - x0; ++i)
                std::memcpy(to + size_t(i) * 4, from, 4);
            for (int i = in1 - x0; i < across; ++i)
                std::memcpy(to + size_t(i) * 4, from + size_t(width - 1) * 4, 4);
        }
    }
    return true;
}

}  // namespace engine
