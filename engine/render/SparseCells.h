#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// A picture that is mostly fully transparent (a few sparkles over nothing), kept as the square
// cells of it that hold a visible pixel, packed into an atlas. Kept cells side by side in a row
// lie side by side in the atlas too (a run, drawn as one quad), and each run's slot keeps a texel
// of the picture around it (the picture's edge texel repeated beyond its border, as a sampler
// clamps), so a filtered sample anywhere inside a kept cell reads what it reads in the whole
// picture. A pixel drawn from a cell left out would read only texels of zero alpha: it draws
// nothing. Immutable once made, so a texture and the worker that made it may share it.
class SparseCells {
public:
    static constexpr int kCellSize = 16;
    // Texels kept around each cell: a bilinear sample inside a cell reaches one texel beyond it.
    static constexpr int kPadding = 1;
    static constexpr int kSlotHeight = kCellSize + 2 * kPadding;
    // The atlas texels across the slot of a run of count cells.
    static constexpr int slotWidth(int count) { return count * kCellSize + 2 * kPadding; }
    // A kept cell: its column and row in the picture, and the atlas texel its first texel lies at.
    struct Cell {
        int column = 0, row = 0;
        int x = 0, y = 0;
    };
    // Kept cells columns column .. column + count of a row, in the atlas from texel x, y on.
    struct Run {
        int column = 0, row = 0, count = 0;
        int x = 0, y = 0;
    };

    // Splits width × height RGBA pixels: rgba becomes the atlas of the cells kept (atlasWidth() ×
    // atlasHeight()), and the layout is answered. Null, and nothing changes, when the atlas would
    // not save at least half of the pixels (or the sizes do not match). Safe on any thread.
    static std::shared_ptr<const SparseCells> split(int width, int height, std::vector<std::uint8_t>& rgba);

    // The atlas made again from the whole picture (read again from its file); false when its size
    // is not this layout's.
    bool gather(int width, int height, const std::vector<std::uint8_t>& whole,
                std::vector<std::uint8_t>& atlas) const;

    // The whole picture's size in texels.
    int width() const { return width_; }
    int height() const { return height_; }
    int atlasWidth() const { return atlasWidth_; }
    int atlasHeight() const { return atlasHeight_; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    const std::vector<Cell>& cells() const { return cells_; }
    // Row by row, left to right.
    const std::vector<Run>& runs() const { return runs_; }
    // The runs of a row: runs()[first, last).
    std::pair<size_t, size_t> runsOfRow(int row) const {
        return row < 0 || row >= rows_
                   ? std::pair<size_t, size_t>{0, 0}
                   : std::pair<size_t, size_t>{rowRuns_[size_t(row)], rowRuns_[size_t(row) + 1]};
    }
    // The kept cell at column, row; null when it was left out or lies outside.
    const Cell* at(int column, int row) const {
        if (column < 0 || row < 0 || column >= columns_ || row >= rows_)
            return nullptr;
        const int i = index_[size_t(row) * size_t(columns_) + size_t(column)];
        return i < 0 ? nullptr : &cells_[size_t(i)];
    }

private:
    SparseCells() = default;

    int width_ = 0, height_ = 0;
    int columns_ = 0, rows_ = 0;
    int atlasWidth_ = 0, atlasHeight_ = 0;
    std::vector<Cell> cells_;
    std::vector<Run> runs_;
    std::vector<size_t> rowRuns_;  // per row, where its runs start in runs_ (and one past the last)
    std::vector<int> index_;       // per cell of the picture, row by row: its place in cells_, or -1
};

}  // namespace engine
