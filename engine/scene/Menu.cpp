/*
 * Routes one finger at a time to the items among the menu's children. The listener made in init()
 * forwards its four callbacks to the onTouch methods, which share selectedItem_: it holds the
 * pressed item from touch down until the finger leaves it, lifts or is cancelled, or the menu
 * exits. The align methods only set the positions of the children, so they are called again after
 * items change.
 */
#include "engine/scene/Menu.h"

#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/VisibleRect.h"

namespace engine {

RefPtr<Menu> Menu::create() {
    return createWithArray({});
}

RefPtr<Menu> Menu::createWithArray(const std::vector<RefPtr<MenuItem>>& items) {
    RefPtr<Menu> m(new Menu);
    m->init();
    for (auto& i : items)
        m->addChild(i);
    return m;
}

bool Menu::init() {
    Layer::init();
    cascadeColor_ = true;
    cascadeOpacity_ = true;
    setPosition(VisibleRect::center());
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    // The callbacks hold a bare this pointer: the menu owns the listener, so a counted reference
    // back would keep both alive for good.
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    return true;
}

void Menu::onEnter() {
    // Registered on entry, so a menu that was cleaned up and added again still listens.
    if (!listener_->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_,
                                                                                              this);
    // Comes after the registration, so that the resume() in Node::onEnter() covers the new
    // listener too.
    Layer::onEnter();
}

void Menu::holdForAFrame() {
    setEnabled(false);
    scheduleOnce([this](float) { setEnabled(true); }, 0, "hold-for-a-frame");
}

void Menu::onExit() {
    releaseSelected();
    Layer::onExit();
}

RefPtr<MenuItem> Menu::releaseSelected() {
    // The local reference keeps the item alive through unselected() and on to the caller.
    RefPtr<MenuItem> item = std::move(selectedItem_);
    if (item)
        item->unselected();
    return item;
}

MenuItem* Menu::itemForTouch(const Touch* touch) const {
    // Item rectangles are in the menu's space, so one conversion of the touch serves them all.
    Vec2 p = convertToNodeSpace(touch->getLocation());
    // Children are stored in draw order; walking backwards finds the one drawn on top first.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        if (item->rect().containsPoint(p))
            return item;
    }
    return nullptr;
}

bool Menu::isShown() const {
    if (!enabled_ || !running_)
        return false;
    // Hiding an ancestor leaves this node's own flag as it was, so the whole chain is asked.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible())
            return false;
    return true;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    // While an item is held, a second finger is refused.
    if (selectedItem_ || !isShown())
        return false;
    selectedItem_ = RefPtr<MenuItem>(itemForTouch(touch));
    if (!selectedItem_)
        return false;
    selectedItem_->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    // The finger may slide from one item to another; the new one becomes the pressed item and the
    // one a lift can activate.
    MenuItem* now = itemForTouch(touch);
    if (now == selectedItem_.get())
        return;
    if (selectedItem_)
        selectedItem_->unselected();
    selectedItem_ = RefPtr<MenuItem>(now);
    if (selectedItem_)
        selectedItem_->selected();
}

void Menu::onTouchEnded(Touch* touch, Event*) {
    // The item's callback may remove the menu from the scene; this reference keeps it alive until
    // the method returns.
    RefPtr<Menu> keep(this);
    RefPtr<MenuItem> item = releaseSelected();
    // The item may have been hidden, disabled or taken away since the finger went down, and the
    // finger may lift elsewhere without a move in between: only a live item under it activates.
    if (item && isShown() && itemForTouch(touch) == item.get())
        item->activate();
}

void Menu::onTouchCancelled(Touch*, Event*) {
    releaseSelected();
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    // Starting at minus one padding cancels the gap added after the last item. Two items 100 wide
    // with padding 10 give 210, so x starts at -105 and the centres land at -55 and 55.
    float width = -padding;
    for (auto& c : children_)
        width += c->getContentSize().width * c->getScaleX() + padding;
    float x = -width / 2;
    for (auto& c : children_) {
        float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(Vec2(x + w / 2, 0));
        x += w + padding;
    }
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    float height = -padding;
    for (auto& c : children_)
        height += c->getContentSize().height * c->getScaleY() + padding;
    // Rows run downwards from the top edge. Two items 40 high with padding 20 make 100, so y
    // starts at 50 and the centres are 30 and -30.
    float y = height / 2;
    for (auto& c : children_) {
        float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(Vec2(0, y - h / 2));
        y -= h + padding;
    }
}

}  // namespace engine
