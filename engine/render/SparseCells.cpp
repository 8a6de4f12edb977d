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
    const size_t count = size_t(std::count(kept.begin(), kept.end(), 1));
    // Slots in rows of a nearly square atlas.
    const int across = std::max(1, int(std::ceil(std::sqrt(double(count)))));
    const int down = std::max(1, int((count + size_t(across) - 1) / size_t(across)));
    s->atlasWidth_ = across * kSlot;
    s->atlasHeight_ = down * kSlot;
    if (long(s->atlasWidth_) * s->atlasHeight_ * 2 > long(width) * height)
        return nullptr;
    s->index_.assign(kept.size(), -1);
    for (int r = 0; r < s->rows_; ++r)
        for (int c = 0; c < s->columns_; ++c) {
            const size_t i = size_t(r) * size_t(s->columns_) + size_t(c);
            if (!kept[i])
                continue;
            const int slot = int(s->cells_.size());
            s->index_[i] = slot;
            s->cells_.push_back({c, r, slot % across * kSlot + kPadding, slot / across * kSlot + kPadding});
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
    for (const Cell& cell : cells_) {
        const int x0 = cell.column * kCellSize - kPadding, y0 = cell.row * kCellSize - kPadding;
        for (int j = 0; j < kSlot; ++j) {
            const int sy = std::clamp(y0 + j, 0, height - 1);
            const std::uint8_t* from = whole.data() + size_t(sy) * size_t(width) * 4;
            std::uint8_t* to =
                atlas.data() +
                (size_t(cell.y - kPadding + j) * size_t(atlasWidth_) + size_t(cell.x - kPadding)) * 4;
            // The texels inside the picture in one copy, the clamped ones beyond its sides apart.
            const int in0 = std::max(x0, 0), in1 = std::min(x0 + kSlot, width);
            std::memcpy(to + size_t(in0 - x0) * 4, from + size_t(in0) * 4, size_t(in1 - in0) * 4);
            for (int i = 0; i < in0 - x0; ++i)
                std::memcpy(to + size_t(i) * 4, from, 4);
            for (int i = in1 - x0; i < kSlot; ++i)
                std::memcpy(to + size_t(i) * 4, from + size_t(width - 1) * 4, 4);
        }
    }
    return true;
}

}  // namespace engine
