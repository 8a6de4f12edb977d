#pragma once

#include "core/BoardPoint.h"

// One cell of the board. Its position and serial number never change; reshuffling only moves
// tile values (index) between squares.
class Square final {
public:
    static constexpr int kEmpty = -1;

    explicit Square(int index) : index_(index) {}

    virtual int getIndex() const { return index_; }
    virtual void setIndex(int index) { index_ = index; }
    virtual int getSIndex() const { return sIndex_; }
    virtual void setSIndex(int sIndex) { sIndex_ = sIndex; }
    virtual BoardPoint getPosition() const { return position_; }
    virtual void setPosition(BoardPoint position) { position_ = position; }

    bool isEnable() const { return getIndex() != kEmpty; }
    bool isEquals(const Square& other) const { return getIndex() == other.getIndex(); }
    bool isEqualsRC(int row, int column) const { return position_ == BoardPoint{row, column}; }

private:
    int index_;
    int sIndex_ = 0;
    BoardPoint position_;
};
