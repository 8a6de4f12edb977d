/*
 * Shows the result of a won level in stages and manages the memory of its pictures around that.
 * One list of pictures serves both the reading ahead and the release on exit. The nodes are built
 * first, with the full stars hidden, dropped and enlarged; addActions() then sets them moving, so
 * it needs the light and the value labels to exist already. Score, time and stars come from
 * GameManager, and the three buttons share one callback that goes by tag.
 */
#include "screens/WonPopup.h"

#include <algorithm>

#include "core/CommonController.h"
#include "core/GameManager.h"
#include "engine/actions/Actions.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/VisibleRect.h"
#include "screens/Defines.h"
#include "screens/GameParams.h"
#include "services/GoogleAnalyticsHelper.h"
#include "storage/MapManager.h"
#include "widgets/CommonLayer.h"
#include "widgets/CoveredSprite.h"
#include "widgets/ScrollingNumberAction.h"

using engine::RefPtr;
using engine::Vec2;

RefPtr<WonPopup> WonPopup::create(const std::string& a, const std::string& b, const std::string& c) {
    RefPtr<WonPopup> popup(new WonPopup);
    popup->init(a, b, c);
    return popup;
}

const std::vector<std::string>& WonPopup::pictures() {
    const Id& id = Defines::id;
    // Built once, on the first call, from the names in Defines::id: they must be filled in by
    // then, and a later change to them is not picked up.
    static const std::vector<std::string> all = {
        id.wonLight,          id.wonRandomStar,     id.commonPopup,   id.wonHeader,     id.wonStar1,
        id.wonStar2,          id.wonStar3,          id.wonStarEmpty1, id.wonStarEmpty2, id.wonStarEmpty3,
        id.wonMenuNormal,     id.wonMenuActive,     id.wonNextNormal, id.wonNextActive, id.wonNextDisable,
        id.pauseReplayNormal, id.pauseReplayActive,
    };
    return all;
}

// Sorts the pictures by how they will be shown: sparse, at their own size, on disk, and the rest.
// The rest must come last, since it is whatever the earlier calls have not already claimed.
void WonPopup::prefetchPictures() {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    const std::string& sparkles = Defines::id.wonRandomStar;
    // The sparkles are stretched (or shrunk) to the visible width whatever their own size; only
    // their cells that hold a sparkle are kept.
    const float shownWidth = engine::Director::getInstance()->getFrameSize().width;
    // Keeps the proportions: a 400 x 800 picture on a frame 1000 wide becomes 1000 x 2000. A width
    // of zero returns the size unchanged, which avoids a division by zero. The width is captured
    // by value, so the lambda does not depend on this function still running.
    cache->prefetchSparse({sparkles}, [shownWidth](const engine::Size& pixels) {
        return pixels.width > 0 ? engine::Size(shownWidth, pixels.height * shownWidth / pixels.width)
                                : pixels;
    });
    // The light is drawn larger than its file and the stars start large: both at their own size.
    cache->prefetch({Defines::id.wonLight, Defines::id.wonStar1, Defines::id.wonStar2, Defines::id.wonStar3});
    // A button's pressed and disabled pictures are read when first shown: they wait on disk.
    const std::vector<std::string> later = {Defines::id.wonMenuActive, Defines::id.wonNextActive,
                                            Defines::id.wonNextDisable, Defines::id.pauseReplayActive};
    cache->prefetchToDisk(later, CommonLayer::ownSizeShown());
    std::vector<std::string> rest;
    // A picture newly added to pictures() is picked up here without further work, unless it needs
    // one of the special treatments above.
    for (const std::string& p : pictures())
        if (!cache->isPrefetched(p))
            rest.push_back(p);
    cache->prefetch(rest, CommonLayer::ownSizeShown());
}

void WonPopup::releasePictures() {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    // The sprites still showing one keep it until they go; the next screen that needs a shared
    // one (the popup panel) reads it again.
    for (const std::string& p : pictures()) {
        // A picture may have been read ahead and never shown, such as a pressed button, so both
        // the prefetched data and the cached texture are let go.
        cache->dropPrefetched(p);
        cache->removeTextureForKey(p);
    }
}

// Tied to leaving the scene and not to a button, so the pictures are released whichever button led
// away.
void WonPopup::onExit() {
    PopupLayer::onExit();
    releasePictures();
}

bool WonPopup::init(const std::string&, const std::string&, const std::string&) {
    if (!PopupLayer::init(Defines::id.commonPopup, "", "", Vec2::ZERO))
        return false;
    setBackgroundPosition(Vec2(getContentSize().width / 2, engine::VisibleRect::size().height / 2));
    setScreenView("Won Popup");
    return true;
}

void WonPopup::addMenuItems() {
    PopupLayer::addMenuItems();
    const GameParams* params = GameParams::getInstance();
    auto callback = [this](engine::Ref* sender) { wonMenuItemCallback(sender); };
    // Menu and replay pass an empty name for the disabled picture; of the three, only the next
    // button is ever disabled here.
    menuButton_ = addButton(Defines::id.wonMenuNormal, Defines::id.wonMenuActive, "", params->getWonMenuPos(),
                            7, kMenuTag, callback);
    nextButton_ = addButton(Defines::id.wonNextNormal, Defines::id.wonNextActive, Defines::id.wonNextDisable,
                            params->getWonNextPos(), 3, kNextTag, callback);
    replayButton_ = addButton(Defines::id.pauseReplayNormal, Defines::id.pauseReplayActive, "",
                              params->getWonReplayPos(), 3, kReplayTag, callback);
    // The next button reports twice: onNextPressed() from this separate press hook, and
    // onNextSelected() from the shared callback.
    nextButton_->setPressedCallback([](engine::Ref*) { CommonController::getInstance()->onNextPressed(); });
    if (MapManager::getInstance()->isFinalLevel())
        nextButton_->setEnabled(false);
}

void WonPopup::addSprites() {
    const GameParams* params = GameParams::getInstance();
    RefPtr<engine::Sprite> header = engine::Sprite::create(Defines::id.wonHeader);
    header->setPosition(params->getWonHeaderPos());
    backgroundSprite_->addChild(header, 2);
    header_ = header.get();

    // Under the panel, whose opaque middle hides most of it: drawn only where it shows.
    RefPtr<CoveredSprite> light = CoveredSprite::create(Defines::id.wonLight);
    light->setPosition(params->getWonLightPos());
    light->setScale(kLightScale);
    // The negative order draws the light before its parent, the panel.
    backgroundSprite_->addChild(light, -1);
    light_ = light.get();

    const std::array<const std::string*, 3> empty = {&Defines::id.wonStarEmpty1, &Defines::id.wonStarEmpty2,
                                                     &Defines::id.wonStarEmpty3};
    const std::array<const std::string*, 3> full = {&Defines::id.wonStar1, &Defines::id.wonStar2,
                                                    &Defines::id.wonStar3};
    // Each place gets two sprites: a hollow star that stays, and a full one above it that waits
    // unseen. With a place at (200, 300) the full star starts at (200, 200), nine times its size,
    // and revealStars() brings it home.
    for (size_t i = 0; i < 3; ++i) {
        const Vec2 at = params->getWonStarPos()[i];
        RefPtr<engine::Sprite> hollow = engine::Sprite::create(*empty[i]);
        hollow->setPosition(at);
        backgroundSprite_->addChild(hollow, 0);

        RefPtr<engine::Sprite> star = engine::Sprite::create(*full[i]);
        star->setPosition(at - Vec2(0, kStarDrop));
        star->setScale(kStarStartScale);
        star->setVisible(false);
        backgroundSprite_->addChild(star, 6);
        stars_[i] = star.get();
    }
    addSmallStars();
}

void WonPopup::addSmallStars() {
    // Cached by then (read ahead, or read now keeping only its cells that hold a sparkle).
    engine::TextureCache::getInstance()->addSparseImage(Defines::id.wonRandomStar);
    RefPtr<engine::Sprite> sparkles = engine::Sprite::create(Defines::id.wonRandomStar);
    sparkles->setPosition(engine::VisibleRect::center() + Vec2(0, 25));
    const float width = sparkles->getContentSize().width;
    // Scales both directions alike to fill the width: a right edge at 640 and a picture 320 wide
    // give 2. An empty picture keeps its scale, as there is nothing to divide by.
    if (width > 0)
        sparkles->setScale(engine::VisibleRect::right().x / width);
    // Added to the popup and not to the panel, so the panel's position does not shift the
    // sparkles.
    addChild(sparkles);
    // Over the backdrop but under the picture, so no sparkle covers a button or a label.
    reorderChild(backgroundSprite_, 1);
}

// Driven by a table: each row names the member that receives the finished label, so a new label
// needs only a row and a field. The "0" and "60" are just starting texts, since addActions()
// counts both values up from 0.
void WonPopup::addLabels() {
    const GameParams* params = GameParams::getInstance();
    const float size = params->getFontSizes()[5];
    const engine::Color3B green(96, 122, 63), red(207, 71, 41);
    struct LabelPlace {
        engine::Label** slot;
        const char* text;
        engine::Color3B colour;
        Vec2 anchor;
        Vec2 position;
    };
    // Titles end on their points, values start on theirs.
    const LabelPlace places[] = {
        {&scoreTitle_, "SCORE:", green, Vec2(1, 0.5f), params->getWonScoreTitlePos()},
        {&scoreValue_, "0", green, Vec2(0, 0.5f), params->getWonScoreValuePos()},
        {&timeTitle_, "TIME(s):", red, Vec2(1, 0.5f), params->getWonTimeTitlePos()},
        {&timeValue_, "60", red, Vec2(0, 0.5f), params->getWonTimeValuePos()},
    };
    for (const LabelPlace& s : places) {
        RefPtr<engine::Label> label = engine::Label::createWithTTF(s.text, Defines::id.font, size);
        label->setColor(s.colour);
        // Anchor x = 1 puts the label's right edge on the point, x = 0 its left edge, so a longer
        // number grows away from its title.
        label->setAnchorPoint(s.anchor);
        label->setPosition(s.position);
        backgroundSprite_->addChild(label, 0);
        *s.slot = label.get();
    }
}

void WonPopup::addActions() {
    // A full turn every three seconds ends at the angle it began with, so the repeat shows no
    // jump.
    light_->runAction(engine::RepeatForever::create(engine::RotateBy::create(3, 360)));
    // The delay runs on the popup itself, which ties the captured pointer to the node that owns
    // the action.
    runAction(engine::Sequence::create(engine::DelayTime::create(kRevealDelay),
                                       engine::CallFunc::create([this] { revealStars(); })));
    const GameManager* game = GameManager::getInstance();
    // Both counts take the same 0.75 seconds however large the number, and they start without
    // waiting for the stars.
    scoreValue_->runAction(ScrollingNumberAction::create(0, game->getScore(), kCountSeconds, ""));
    timeValue_->runAction(ScrollingNumberAction::create(0, game->getUsedTime(), kCountSeconds, ""));
}

void WonPopup::revealStars() {
    const GameParams* params = GameParams::getInstance();
    // Keeps the index within stars_: 5 would count as 3, and -1 as none. Stars not earned stay
    // hidden, leaving the hollow ones in view.
    const int earned = std::clamp(GameManager::getInstance()->getStars(), 0, 3);
    for (int i = 0; i < earned; ++i) {
        engine::Sprite* star = stars_[size_t(i)];
        // Each star waits for those before it to land: the third starts 2 x 0.38 = 0.76 seconds
        // after the reveal and lands at 1.14. Show comes after the delay, or the huge star would
        // be seen waiting; the move and the shrinking then run together.
        star->runAction(engine::Sequence::create(
            engine::DelayTime::create(float(i) * kStarSeconds), engine::Show::create(),
            engine::Spawn::create(engine::MoveTo::create(kStarSeconds, params->getWonStarPos()[size_t(i)]),
                                  engine::ScaleTo::create(kStarSeconds, 1.0f))));
    }
}

bool WonPopup::onTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

void WonPopup::wonMenuItemCallback(engine::Ref* sender) {
    switch (pressedTag(sender)) {
        case kNextTag:
            // The buttons are held before the controller is told, and nothing after that call
            // touches a member of the popup.
            holdButtonsForAFrame();
            CommonController::getInstance()->onNextSelected();
            com::noxa::plugin::GoogleAnalyticsHelper::getInstance()->sendEvent("Game Event", "Next Game",
                                                                               "button click", 0);
            break;
        case kReplayTag:
            replaySelected();
            break;
        case kMenuTag:
            menuSelected();
            break;
        default:
            break;
    }
}
