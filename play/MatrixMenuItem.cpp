/*
 * Draws one board tile and passes its activation on to the game. A tile has a normal and a
 * highlight background plus a picture sprite; reset() may replace the normal background with a
 * face that already contains the picture, and showImages() picks what is visible from selectable_,
 * the pressed state and baked_. Presses pass through selected(), unselected() and activate(),
 * which leads to the callback that selects the square or clears the selection. The layout must set
 * the scale before reset(), since the face is made for the tile's size on screen.
 */
#include "play/MatrixMenuItem.h"

#include <cstdio>
#include <string>

#include "core/GameManager.h"
#include "core/MatrixController.h"
#include "core/MatrixManager.h"
#include "core/Square.h"
#include "engine/render/PictureDiskCache.h"
#include "engine/scene/Director.h"
#include "engine/system/FileUtils.h"
#include "play/TileFace.h"
#include "screens/Defines.h"
#include "storage/ImageDecypt.h"

// The configured name serves as the printf format, so it must take exactly one int. A result
// longer than 127 characters is cut off.
std::string MatrixMenuItem::picturePath(int value) {
    char path[128];
    std::snprintf(path, sizeof path, Defines::id.character.c_str(), value);
    return path;
}

engine::ImagePrefetcher::ShownSize MatrixMenuItem::pictureShownSize() {
    const std::string full = engine::FileUtils::getInstance()->fullPathForFilename(Defines::id.blockNormal);
    int width = 0, height = 0;
    if (!engine::PictureDiskCache::probeFileSize(full, width, height))
        return nullptr;
    engine::Director* d = engine::Director::getInstance();
    // The tile's height in screen pixels at a board's scale of one.
    const float tile = float(height) / d->getContentScaleFactor() * d->getFrameScale();
    // The picture's width is set from the tile's height and its own height follows in proportion,
    // so a 100 by 50 picture comes out half as high as wide. An empty size is returned unchanged
    // to avoid dividing by zero.
    return [tile](const engine::Size& pixels) {
        if (pixels.width <= 0)
            return pixels;
        const float across = TileFace::kPictureHeight * tile;
        return engine::Size(across, across * pixels.height / pixels.width);
    };
}

engine::RefPtr<MatrixMenuItem> MatrixMenuItem::create(Square* square) {
    engine::RefPtr<MatrixMenuItem> item(new MatrixMenuItem);
    item->init(square);
    return item;
}

bool MatrixMenuItem::init(Square* square) {
    data_ = square;
    selectable_ = true;
    autoHint_ = false;
    state_ = MatrixMenuItemState::ACTIVE;
    initWithNormalImage(Defines::id.blockNormal, Defines::id.blockHighlight, Defines::id.blockHighlight,
                        [this](engine::Ref* sender) { matrixMenuItemCallback(sender); });
    // Only the separate picture sprite is made here; the baked face waits for reset(), when the
    // board's scale is known.
    showImages();
    addCharacter();
    return true;
}

bool MatrixMenuItem::isValid() const {
    return data_ && data_->getIndex() != Square::kEmpty;
}

bool MatrixMenuItem::isMyLocation(int row, int column) const {
    return isValid() && data_->isEqualsRC(row, column);
}

void MatrixMenuItem::addCharacter() {
    if (!data_ || data_->getIndex() < 0) {
        setVisible(false);
        setEnabled(false);
        return;
    }
    engine::RefPtr<engine::Sprite> picture =
        pelm::idea::ImageDecypt::getSprite(picturePath(data_->getIndex()));
    // The scale is based on the picture's width, matching pictureShownSize: on a tile 100 high, a
    // picture 160 wide is scaled by kPictureHeight * 100 / 160.
    float width = picture->getContentSize().width;
    if (width > 0)
        picture->setScale(TileFace::kPictureHeight * getContentSize().height / width);
    picture->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    // The old picture goes first, since both carry the same tag. The new one is not part of any
    // face yet, so baked_ is cleared until reset() sets it.
    removeChildByTag(kPictureTag);
    addChild(picture, kPictureZOrder, kPictureTag);
    picture_ = picture.get();
    baked_ = false;
}

void MatrixMenuItem::reset() {
    if (!isValid())
        return;
    addCharacter();
    if (engine::Sprite* normal = getNormalImage()) {
        // One quad for background and picture where both are loaded.
        // At the screen pixels the board shows the tile at (the board scales its tiles to fit).
        const float pixels = getScale() * engine::Director::getInstance()->getFrameScale();
        // For example, a 100 by 120 tile at scale 0.75 and frame scale 2 asks for a face of 150 by
        // 180 pixels. Without a face the plain background returns and showImages() keeps the
        // picture sprite visible.
        const engine::Size shown(getContentSize().width * pixels, getContentSize().height * pixels);
        engine::RefPtr<engine::Texture2D> face =
            TileFace::get(Defines::id.mainChar, picturePath(data_->getIndex()), shown);
        baked_ = face != nullptr;
        if (face)
            normal->setTexture(face);
        else
            normal->setTexture(Defines::id.mainChar);
    }
    autoHint_ = false;
    showImages();
}

void MatrixMenuItem::letGoOfFace() {
    engine::Sprite* normal = getNormalImage();
    if (!baked_ || !normal)
        return;
    normal->setTexture(Defines::id.mainChar);
    baked_ = false;
}

bool MatrixMenuItem::acceptsInput() const {
    return state_ != MatrixMenuItemState::LOCKED &&
           GameManager::getInstance()->getState() != GameState::PAUSED &&
           MatrixManager::getInstance()->numberOfSelectedItems() < 2;
}

void MatrixMenuItem::selected() {
    if (!acceptsInput())
        return;
    MenuItemImage::selected();
    showImages();
}

// Has no input check, unlike selected(): a press that began before a pause must still be released.
void MatrixMenuItem::unselected() {
    MenuItemImage::unselected();
    showImages();
}

void MatrixMenuItem::activate() {
    if (!acceptsInput()) {
        // A swipe that was refused must not leave the tile unable to be deselected later.
        if (state_ == MatrixMenuItemState::SWIPED)
            state_ = MatrixMenuItemState::ACTIVE;
        return;
    }
    // A swipe over the tile that is already selected skips the callback, which would deselect it.
    // The state is written after the callback has run, so callers hold a reference to the tile.
    if (!(state_ == MatrixMenuItemState::SWIPED && !selectable_))
        MenuItemImage::activate();
    state_ = MatrixMenuItemState::ACTIVE;
}

void MatrixMenuItem::matrixMenuItemCallback(engine::Ref*) {
    if (!acceptsInput() || !isValid())
        return;
    if (selectable_) {
        // Highlighted before the selection is reported, so that a setEnabled(true) made in
        // response to it is not overwritten.
        setEnabled(false);
        MatrixController::getInstance()->onItemSelected(data_);
    } else {
        MatrixManager::getInstance()->clearSelectedItems();
        setEnabled(true);
    }
}

void MatrixMenuItem::setEnabled(bool enabled) {
    selectable_ = enabled;
    // The base item stays enabled in both cases; only selectable_ records the request, and the
    // callback reads it to choose between selecting and deselecting.
    MenuItemImage::setEnabled(true);
    showImages();
}

void MatrixMenuItem::setVisible(bool visible) {
    MenuItemImage::setVisible(visible && data_ && data_->getIndex() >= 0);
}

void MatrixMenuItem::showImages() {
    // The disabled image is never shown, as a tile that is not selectable uses the highlight. The
    // highlight does not contain the picture, so the sprite is drawn over it even when the normal
    // face is baked.
    bool highlight = !selectable_ || isSelected();
    if (engine::Sprite* normal = getNormalImage())
        normal->setVisible(!highlight);
    if (engine::Sprite* pressed = getSelectedImage())
        pressed->setVisible(highlight);
    if (engine::Sprite* disabled = getDisabledImage())
        disabled->setVisible(false);
    // The normal face already shows the picture once it is baked into it.
    if (picture_)
        picture_->setVisible(highlight || !baked_);
}
