/*
 * Shows one of up to three sprites, all children of the button, according to the enabled and
 * pressed state. The normal sprite is made at once; the other two wait as paths until made() turns
 * them into sprites, on first display or on request. Every state change and image swap ends in
 * updateImagesVisibility(), which picks the sprite and hides the rest.
 */
#include "engine/scene/MenuItemImage.h"

#include <algorithm>
#include <utility>

namespace engine {

RefPtr<MenuItemImage> MenuItemImage::create(const std::string& normal, const std::string& selected,
                                            const Callback& callback) {
    return create(normal, selected, "", callback);
}

RefPtr<MenuItemImage> MenuItemImage::create(const std::string& normal, const std::string& selected,
                                            const std::string& disabled, const Callback& callback) {
    RefPtr<MenuItemImage> m(new MenuItemImage);
    m->initWithNormalImage(normal, selected, disabled, callback);
    return m;
}

bool MenuItemImage::initWithNormalImage(const std::string& normal, const std::string& selected,
                                        const std::string& disabled, const Callback& callback) {
    init();
    callback_ = callback;
    setNormalImage(Sprite::create(normal));
    selectedPath_ = selected;
    disabledPath_ = disabled;
    // A missing picture stands in at the size of one that is there, so the button keeps its
    // size and stays tappable: without the normal one, the others tell the size at once.
    if (normal_->isPlaceholder()) {
        // The getters make both other images right away, as their sizes are needed now. The
        // selected one is preferred over the disabled one.
        const Sprite* found = nullptr;
        for (Sprite* image : {getSelectedImage(), getDisabledImage()})
            if (image && !image->isPlaceholder() && !found)
                found = image;
        if (found) {
            normal_->setTextureRect(Rect(Vec2::ZERO, found->getContentSize()));
            setContentSize(normal_->getContentSize());
            // made() could not size these, since the normal image was itself a placeholder then.
            for (Sprite* image : {selected_.get(), disabled_.get()})
                if (image && image->isPlaceholder())
                    image->setTextureRect(Rect(Vec2::ZERO, found->getContentSize()));
        }
    }
    return true;
}

Sprite* MenuItemImage::made(RefPtr<Sprite>& slot, std::string& path) {
    // Null means that the button has no such image, and the caller falls back to the normal one.
    if (slot || path.empty())
        return slot.get();
    // Emptying the path as it is used means the picture is made from it only once.
    RefPtr<Sprite> image = Sprite::create(std::exchange(path, std::string()));
    if (image->isPlaceholder() && normal_ && !normal_->isPlaceholder())
        image->setTextureRect(Rect(Vec2::ZERO, normal_->getContentSize()));
    image->setAnchorPoint(Vec2::ZERO);
    image->setPosition(Vec2::ZERO);
    // Hidden at first, so that merely asking for the image does not show it over the normal one.
    image->setVisible(false);
    addChild(image);
    // Where it would have been had it been made with the button: after the normal image (and the
    // pressed one), under anything added since.
    const size_t after = selected_ && &slot == &disabled_ ? 2 : 1;
    auto mine = std::find(children_.begin(), children_.end(), image);
    auto normalAt = std::find(children_.begin(), children_.end(), normal_);
    if (mine != children_.end() && normalAt != children_.end() &&
        size_t(normalAt - children_.begin()) + after < children_.size()) {
        const size_t to = size_t(normalAt - children_.begin()) + after;
        // addChild() put the image after its equals in z-order; the rotation moves it back and
        // keeps the others in order. With normal, label, new the target index is 1, giving normal,
        // new, label.
        if (size_t(mine - children_.begin()) > to)
            std::rotate(children_.begin() + long(to), mine, mine + 1);
    }
    slot = image;
    return slot.get();
}

void MenuItemImage::adopt(RefPtr<Sprite>& slot, const RefPtr<Sprite>& image) {
    if (slot == image)
        return;
    if (slot)
        removeChild(slot, true);
    slot = image;
    if (image) {
        // Images sit with their lower-left corner on the button's, so the normal image fills the
        // content size exactly.
        image->setAnchorPoint(Vec2::ZERO);
        image->setPosition(Vec2::ZERO);
        addChild(image);
    }
    updateImagesVisibility();
}

void MenuItemImage::setNormalImage(const RefPtr<Sprite>& image) {
    adopt(normal_, image);
    // Without a normal image the button keeps its last size.
    if (normal_)
        setContentSize(normal_->getContentSize());
}
void MenuItemImage::setSelectedImage(const RefPtr<Sprite>& image) {
    // Cleared first: with the path left, setting null would bring the old picture back at the next
    // getSelectedImage().
    selectedPath_.clear();
    adopt(selected_, image);
}
void MenuItemImage::setDisabledImage(const RefPtr<Sprite>& image) {
    disabledPath_.clear();
    adopt(disabled_, image);
}

void MenuItemImage::updateImagesVisibility() {
    // The getters are called only for the state that needs them, so the other pictures stay
    // unloaded; the loop below reads the fields directly for the same reason.
    Sprite* shown = normal_.get();
    if (Sprite* disabled = enabled_ ? nullptr : getDisabledImage())
        shown = disabled;
    else if (Sprite* pressed = enabled_ && MenuItem::isSelected() ? getSelectedImage() : nullptr)
        shown = pressed;
    for (Sprite* s : {normal_.get(), selected_.get(), disabled_.get()})
        if (s)
            s->setVisible(s == shown);
}

void MenuItemImage::selected() {
    // The base call sets pressed_, which the update then reads.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemImage::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

}  // namespace engine
