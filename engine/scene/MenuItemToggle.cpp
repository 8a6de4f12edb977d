/*
 * Keeps a list of items but has only the one at index_ as its child. Switching swaps that child
 * and takes over its size, so the tappable area follows the shown item. Presses are passed on to
 * the shown item, while the enabled state goes to them all.
 */
#include "engine/scene/MenuItemToggle.h"

namespace engine {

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
    // Removed without cleanup, so its actions and timers are kept for its next turn; items_ still
    // owns it.
    if (MenuItem* old = getSelectedItem(); old && old->getParent() == this)
        removeChild(old, false);
    index_ = index;
    MenuItem* item = items_[index_].get();
    addChild(item);
    Size s = item->getContentSize();
    setContentSize(s);
    // Menu items are anchored in the middle, so this fills the button exactly.
    item->setPosition(Vec2(s.width / 2, s.height / 2));
}

void MenuItemToggle::activate() {
    if (!enabled_)
        return;
    // Moves on before the callback, which thus reads the new index. With two items, index 1 goes
    // to (1 + 1) % 2 = 0.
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
