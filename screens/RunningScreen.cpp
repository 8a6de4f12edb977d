/*
 * Inspects the running scene and reports what it shows: the topmost open popup, a short name for
 * the screen, and where a node's centre lies in the world. Everything is looked up afresh on each
 * call, so no state is kept between them.
 */
#include "screens/RunningScreen.h"

#include "engine/scene/Director.h"
#include "play/MainGameLayer.h"
#include "screens/HelpPopup.h"
#include "screens/LoadingLayer.h"
#include "screens/LobbyLayer.h"
#include "screens/LosePopup.h"
#include "screens/MapLayer.h"
#include "screens/ParentalGatePopup.h"
#include "screens/PausePopup.h"
#include "screens/RecordPopup.h"
#include "screens/SettingPopup.h"
#include "screens/WonPopup.h"

engine::Node* RunningScreen::runningScene() {
    return engine::Director::getInstance()->getRunningScene();
}

PopupLayer* RunningScreen::topPopup() {
    engine::Node* scene = runningScene();
    if (!scene)
        return nullptr;
    // Searches the scene's direct children from the last one back, so of several open popups the
    // latest in the list wins. One that is closing is skipped, though it is still drawn.
    const auto& children = scene->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto* popup = dynamic_cast<PopupLayer*>(it->get()); popup && !popup->isHiding())
            return popup;
    return nullptr;
}

std::string RunningScreen::currentName() {
    std::string name;
    if (find<LoadingLayer>())
        name = "loading";
    else if (find<MapLayer>())
        name = "map";
    else if (find<LobbyLayer>())
        name = "lobby";
    else if (find<MainGameLayer>())
        name = "game";
    // A null popup fails every cast below and leaves the name without a suffix, as does a popup of
    // another type. A record popup over the map gives "map-record".
    PopupLayer* popup = topPopup();
    if (dynamic_cast<SettingPopup*>(popup))
        name += "-settings";
    else if (dynamic_cast<HelpPopup*>(popup))
        name += "-help";
    else if (dynamic_cast<WonPopup*>(popup))
        name += "-won";
    else if (dynamic_cast<LosePopup*>(popup))
        name += "-lost";
    else if (dynamic_cast<PausePopup*>(popup))
        name += "-pause";
    else if (dynamic_cast<ParentalGatePopup*>(popup))
        name += "-gate";
    else if (dynamic_cast<RecordPopup*>(popup))
        name += "-record";
    return name;
}

engine::Vec2 RunningScreen::centreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    // The content size is in the node's own unscaled coordinates, and the conversion applies its
    // scale and its parents' transforms. A node of 100 by 40 passes in (50, 20); node must not be
    // null.
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}
