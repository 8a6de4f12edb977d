#include "engine/scene/MenuItem.h"

#include "engine/scene/MenuItemImage.h"
#include "engine/scene/MenuItemToggle.h"

namespace engine {

MenuItem::MenuItem() {
    anchor_ = Vec2::ANCHOR_MIDDLE;
    cascadeColor_ = true;
    cascadeOpacity_ = true;
}

RefPtr<MenuItem> MenuItem::create(const Callback& callback) {
    RefPtr<MenuItem> m(new MenuItem);
    m->init();
    m->callback_ = callback;
    return m;
}

void MenuItem::activate() {
    if (enabled_ && callback_) {
        RefPtr<MenuItem> keep(this);
        Callback fn = callback_;
        fn(this);
    }
}

// --- MenuItemImage ----------------------------------------------------------------------------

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
    if (!selected.empty())
        setSelectedImage(Sprite::create(selected));
    if (!disabled.empty())
        setDisabledImage(Sprite::create(disabled));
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

// --- MenuItemToggle ---------------------------------------------------------------------------

RefPtr<MenuItemToggle> MenuItemToggle::createWithCallback(const Callback& callback,
                                                          const std::vector<RefPtr<MenuItem>>& items) {
    RefPtr<MenuItemToggle> t(new MenuItemToggle);
    t->init();
    t->callback_ = callback;
    for (auto& i : items)
        t->addSubItem(i);
    t->setSelectedIndex(0);
    return t;
}

void MenuItemToggle::addSubItem(const RefPtr<MenuItem>& item) {
    if (!item)
        return;
    items_.push_back(item);
    if (items_.size() == 1)
        setSelectedIndex(0);
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    return index_ < items_.size() ? items_[index_].get() : nullptr;
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (index >= items_.size())
        return;
    if (MenuItem* old = getSelectedItem(); old && old->getParent() == this)
        removeChild(old, false);
    index_ = index;
    MenuItem* item = items_[index_].get();
    addChild(item);
    Size s = item->getContentSize();
    setContentSize(s);
    item->setPosition(Vec2(s.width / 2, s.height / 2));
}

void MenuItemToggle::activate() {
    if (!enabled_)
        return;
    if (!items_.empty())
        setSelectedIndex(unsigned((index_ + 1) % items_.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* i = getSelectedItem())
        i->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* i = getSelectedItem())
        i->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    for (auto& i : items_)
        i->setEnabled(enabled);
}

}  // namespace engine
