#pragma once

#include <string>

#include "engine/render/ImagePrefetcher.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "play/MatrixMenuItemState.h"

class Square;

// One tile of the board view: the tile background (normal, or the highlight while it is the
// selected first tile of a move) and the tile's picture. Removed tiles are only hidden.
class MatrixMenuItem : public engine::MenuItemImage {
public:
    static constexpr int kPictureTag = 999;
    static constexpr int kPictureZOrder = 9;

    [[nodiscard]] static engine::RefPtr<MatrixMenuItem> create(Square* square);
    // The most screen pixels a tile picture is shown at on any board in this window: a board
    // shrinks its tiles to fit and never grows them, and the picture spans kPictureHeight of the
    // tile background (whose size the file's header tells). Null when that size is not known.
    static engine::ImagePrefetcher::ShownSize pictureShownSize();
    // The file of the tile picture of value (0 .. the number of animals - 1).
    static std::string picturePath(int value);

    void activate() override;
    void selected() override;
    void unselected() override;
    // Shows the normal background (true) or the highlight (false); the item itself stays enabled
    // so that a tap on the highlighted tile can deselect it.
    void setEnabled(bool enabled) override;
    // Only a cell that holds a tile can be shown.
    void setVisible(bool visible) override;

    using engine::MenuItemImage::init;
    virtual bool init(Square* square);
    // The picture follows the square's current value (after a reshuffle); no hint mark.
    virtual void reset();
    virtual bool isMyLocation(int row, int column) const;
    virtual Square* getData() const { return data_; }
    virtual void setData(Square* square) { data_ = square; }
    virtual int getIndex() const { return index_; }
    virtual void setIndex(int index) { index_ = index; }
    virtual MatrixMenuItemState getState() const { return state_; }
    virtual void setState(MatrixMenuItemState state) { state_ = state; }

    // The cell still holds a tile (not empty, not removed).
    bool isValid() const;
    bool isSelectable() const { return selectable_; }
    bool isAutoHint() const { return autoHint_; }
    void setAutoHint(bool on) { autoHint_ = on; }
    engine::Sprite* getPicture() const { return picture_; }
    // The normal image shows the picture itself, so the picture sprite is only drawn over the
    // highlight.
    bool isFaceBaked() const { return baked_; }
    // A tile gone from a finished board lets go of its face (the plain block shows, were it shown).
    void letGoOfFace();

protected:
    MatrixMenuItem() = default;

private:
    void addCharacter();
    void matrixMenuItemCallback(engine::Ref* sender);
    // Taps are ignored on a locked tile, while the game is paused and while a move is complete.
    bool acceptsInput() const;
    void showImages();

    Square* data_ = nullptr;  // the board owns it
    int index_ = 0;
    MatrixMenuItemState state_ = MatrixMenuItemState::ACTIVE;
    engine::Sprite* picture_ = nullptr;  // child with kPictureTag
    bool selectable_ = true;
    bool autoHint_ = false;
    // The normal image is the tile's face with the picture drawn in (TileFace).
    bool baked_ = false;
};
