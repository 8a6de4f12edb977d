/*
 * Sets up a button node and runs its callback when activated.
 */
#include "engine/scene/MenuItem.h"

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
        // The callback may drop this item or replace callback_; the two locals outlive the call.
        RefPtr<MenuItem> keep(this);
        Callback fn = callback_;
        fn(this);
    }
}

}  // namespace engine
