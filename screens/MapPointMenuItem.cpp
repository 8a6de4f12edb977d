/*
 * Draws one level button and keeps its look in step with the level's record. init creates all the
 * parts once, and setIndex then switches the button to another level, which lets the map reuse its
 * buttons from page to page. The record pointer decides everything: with none, the button is
 * disabled and shows no number or stars.
 */
#include "screens/MapPointMenuItem.h"

#include <string>

#include "core/CommonController.h"
#include "core/GameManager.h"
#include "screens/Defines.h"
#include "screens/GameParams.h"
#include "storage/MapManager.h"

using namespace engine;

namespace {
constexpr Color3B kPressedTint{166, 166, 166};
// Dark brown: white digits vanish on the light button face.
constexpr Color3B kNumberColour{110, 55, 10};
}  // namespace

RefPtr<MapPointMenuItem> MapPointMenuItem::create(int number) {
    RefPtr<MapPointMenuItem> item(new MapPointMenuItem);
    if (!item->init(number))
        return nullptr;
    return item;
}

bool MapPointMenuItem::init(int number) {
    const Id& id = Defines::id;
    // The pressed look is the normal picture darkened to 166/255, about 65 percent.
    RefPtr<Sprite> pressed = Sprite::create(id.mapSquare);
    pressed->setColor(kPressedTint);
    initWithNormalImage(id.mapSquare, "", id.mapSquareLock, [this](Ref*) { selectedCallback(); });
    setSelectedImage(pressed);

    GameParams* params = GameParams::getInstance();
    for (size_t i = 0; i < 3; ++i) {
        emptyStars_[i] = Sprite::create(id.mapStarEmpty);
        emptyStars_[i]->setPosition(params->getLevelStarPos()[i]);
        addChild(emptyStars_[i], 0);
        stars_[i] = Sprite::create(id.mapStar);
        stars_[i]->setPosition(params->getLevelStarPos()[i]);
        addChild(stars_[i], 10);
    }
    numberLabel_ = Label::createWithTTF("", id.font, params->getFontSizes()[7]);
    numberLabel_->setPosition(params->getLevelNumberPos());
    numberLabel_->setColor(kNumberColour);
    addChild(numberLabel_, 10);
    // Must come last, as it sets up the stars and the label created above.
    setIndex(number);
    return true;
}

void MapPointMenuItem::setIndex(int number) {
    // Stored before setData, which writes index_ into the label.
    index_ = number;
    setData(MapManager::getInstance()->at(number));
}

// A record with two stars shows full stars 0 and 1 over three empty ones; a record with none shows
// only the empty ones.
void MapPointMenuItem::setData(MapPoint* record) {
    data_ = record;
    int stars = record ? record->getStars() : 0;
    for (int i = 0; i < 3; ++i) {
        emptyStars_[size_t(i)]->setVisible(record != nullptr);
        stars_[size_t(i)]->setVisible(record != nullptr && i < stars);
    }
    setEnabled(record != nullptr);
    numberLabel_->setString(std::to_string(index_));
    // The lock picture fills the place of the number: a locked level shows only its lock.
    numberLabel_->setVisible(record != nullptr);
}

// At y 100, with height 90 and stars 30 high, this gives 100 - 45 - 10 = 45 on an opened level and
// 55 on a locked one.
float MapPointMenuItem::getBottomPos() const {
    float y = getPositionY() - getContentSize().height / 2;
    if (data_)
        y -= stars_[0]->getContentSize().height / 3;
    return y;
}

void MapPointMenuItem::selectedCallback() {
    GameManager* game = GameManager::getInstance();
    if (game->getState() != GameState::IDLE)
        return;
    // Set before the controller is told, so a second tap finds the state no longer IDLE and does
    // nothing.
    game->setState(GameState::STARTING);
    CommonController::getInstance()->onMapPointSelected(data_);
}
