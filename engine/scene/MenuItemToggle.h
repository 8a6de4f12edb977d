#pragma once

#include <vector>

#include "engine/scene/MenuItem.h"

namespace engine {

// A button that cycles through items (two states: on and off); each tap shows the next item and
// then calls the callback, which reads getSelectedIndex().
class MenuItemToggle : public MenuItem {
public:
    static RefPtr<MenuItemToggle> createWithCallback(const Callback& callback,
                                                     const std::vector<RefPtr<MenuItem>>& items);

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    void setSelectedIndex(unsigned index);
    unsigned getSelectedIndex() const { return index_; }
    MenuItem* getSelectedItem() const;
    const std::vector<RefPtr<MenuItem>>& getSubItems() const { return items_; }
    void addSubItem(const RefPtr<MenuItem>& item);

protected:
    MenuItemToggle() = default;
    std::vector<RefPtr<MenuItem>> items_;
    unsigned index_ = 0;
};

}  // namespace engine
