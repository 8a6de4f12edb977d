#include "engine/scene/MenuItemImage.h"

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
    RefPtr<Sprite> images[3] = {Sprite::create(normal), selected.empty() ? nullptr : Sprite::create(selected),
                                disabled.empty() ? nullptr : Sprite::create(disabled)};
    // A missing picture stands in at the size of one that is there, so the button keeps its
    // size and stays tappable.
    const Sprite* found = nullptr;
    for (auto& image : images)
        if (image && !image->isPlaceholder() && !found)
            found = image.get();
    if (found)
        for (auto& image : images)
            if (image && image->isPlaceholder())
                image->setTextureRect(Rect(Vec2::ZERO, found->getContentSize()));
    setNormalImage(images[0]);
    setSelectedImage(images[1]);
    setDisabledImage(images[2]);
    return true;
}

void MenuItemImage::adopt(RefPtr<Sprite>& slot, const RefPtr<Sprite>& image) {
    if (slot == image)
        return;
    if (slot)
        removeChild(slot, true);
    slot = image;
    if (image) {
        image->setAnchorPoint(Vec2::ZERO);
        image->setPosition(Vec2::ZERO);
        addChild(image);
    }
    updateImagesVisibility();
}

void MenuItemImage::setNormalImage(const RefPtr<Sprite>& image) {
    adopt(normal_, image);
    if (normal_)
        setContentSize(normal_->getContentSize());
}
void MenuItemImage::setSelectedImage(const RefPtr<Sprite>& image) {
    adopt(selected_, image);
}
void MenuItemImage::setDisabledImage(const RefPtr<Sprite>& image) {
    adopt(disabled_, image);
}

void MenuItemImage::updateImagesVisibility() {
    Sprite* shown = normal_.get();
    if (!enabled_ && disabled_)
        shown = disabled_.get();
    else if (enabled_ && selected_ && MenuItem::isSelected())
        shown = selected_.get();
    for (Sprite* s : {normal_.get(), selected_.get(), disabled_.get()})
        if (s)
            s->setVisible(s == shown);
}

void MenuItemImage::selected() {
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
