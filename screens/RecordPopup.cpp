/*
 * Shows the totals of all levels and a grid of level scores and stars that is rebuilt for each
 * page. The base's init creates the arrows and the title labels through the overrides; only then
 * can init call showPage, which uses the arrows and the background sprite. A press on an arrow
 * calls showPage with the neighbouring page, and showPage limits the number, updates the arrows
 * and replaces the grid.
 */
#include "screens/RecordPopup.h"

#include <algorithm>
#include <string>

#include "engine/scene/Sprite.h"
#include "engine/scene/VisibleRect.h"
#include "screens/Defines.h"
#include "screens/GameParams.h"
#include "services/SoundManager.h"
#include "storage/MapManager.h"
#include "widgets/TextUtil.h"

using engine::RefPtr;
using engine::Vec2;

namespace {
const engine::Color3B kTitleColour(96, 122, 63);
const engine::Color3B kValueColour(207, 71, 41);
constexpr int kColumns = 3;
// Columns times rows must agree with the map's page size, twelve: showPage finds its first level
// from getMaxItemPerPage but fills this many cells. A larger page size would leave levels out, a
// smaller one would repeat them on the next page.
constexpr int kRows = 4;
// The level grid fills this band of the picture's height, top row first, above the page arrows.
constexpr float kGridTop = 0.66f;
constexpr float kGridBottom = 0.22f;
}  // namespace

RefPtr<RecordPopup> RecordPopup::create() {
    RefPtr<RecordPopup> popup(new RecordPopup);
    if (!popup->init())
        return nullptr;
    return popup;
}

bool RecordPopup::init() {
    if (!PopupLayer::init(Defines::id.commonPopup, "", "", Vec2::ZERO))
        return false;
    setBackgroundPosition(Vec2(getContentSize().width / 2, engine::VisibleRect::size().height / 2));
    const MapPoint* selected = MapManager::getInstance()->getSelected();
    // Level numbers start at 1 and pages at 0, hence the minus one: with twelve to a page, level
    // 12 gives 11 / 12 = 0 and level 13 gives 12 / 12 = 1.
    showPage(selected != nullptr ? (selected->getIndex() - 1) / MapManager::getInstance()->getMaxItemPerPage()
                                 : 0);
    return true;
}

int RecordPopup::getPageCount() const {
    const int perPage = MapManager::getInstance()->getMaxItemPerPage();
    // Rounds up: with twelve to a page, 24 levels make 2 pages and 25 make 3. No levels still make
    // one page, which keeps the upper limit of the clamp in showPage from falling below zero.
    return std::max(1, (int(MapManager::getInstance()->size()) + perPage - 1) / perPage);
}

void RecordPopup::addMenuItems() {
    PopupLayer::addMenuItems();
    const engine::Size panel = backgroundSprite_->getContentSize();
    auto turn = [this](engine::Ref* sender) {
        SoundManager::getInstance()->playSound(SoundManager::kSoundClick);
        // next_ is read at the press, not when the lambda is made, so it may be set after the
        // button is created. Any other sender counts as the previous arrow.
        showPage(page_ + (sender == next_ ? 1 : -1));
    };
    // The won popup's "next" arrow, small, in the two bottom corners; the left one points back.
    for (int tag : {kTagPrevious, kTagNext}) {
        engine::MenuItemImage* arrow =
            addButton(Defines::id.wonNextNormal, Defines::id.wonNextActive, "", Vec2::ZERO, 1, tag, turn);
        const engine::Size size = arrow->getContentSize();
        const float scale = std::min(1.f, panel.height * 0.12f / size.height);
        arrow->setScale(scale);
        // Inside the panel's frame.
        const float x = panel.width * 0.1f + size.width * scale / 2;
        // On a panel 400 by 500, an arrow 100 by 120 is scaled to 0.5, so x is 40 + 25 = 65: the
        // left arrow's centre lies at 65 and the right one's at 335.
        arrow->setPosition(Vec2(tag == kTagNext ? panel.width - x : x, panel.height * 0.13f));
        if (tag == kTagPrevious) {
            // Both pictures are mirrored, or the arrow would point the other way while pressed.
            arrow->getNormalImage()->setFlippedX(true);
            arrow->getSelectedImage()->setFlippedX(true);
            previous_ = arrow;
        } else {
            next_ = arrow;
        }
    }
}

void RecordPopup::addLabels() {
    const engine::Size panel = backgroundSprite_->getContentSize();
    const auto& sizes = GameParams::getInstance()->getFontSizes();
    MapManager* maps = MapManager::getInstance();
    title_ = addLabel("MY RECORD", sizes[8], kTitleColour, Vec2(panel.width / 2, panel.height * 0.86f), 3);
    totals_ = addLabel("SCORE " + TextUtil::formatWithCommas<int>(maps->getTotalScore()) + "   STARS " +
                           std::to_string(maps->getTotalStar()),
                       sizes[5], kValueColour, Vec2(panel.width / 2, panel.height * 0.74f), 3);
}

void RecordPopup::showPage(int page) {
    page_ = std::clamp(page, 0, getPageCount() - 1);
    previous_->setVisible(page_ > 0);
    next_->setVisible(page_ + 1 < getPageCount());
    if (grid_ != nullptr)
        grid_->removeFromParent();
    // The labels were children of the grid just removed, so the old pointers must not be kept.
    // Pointers taken earlier from getLevelLabels end with the page as well.
    levelLabels_.clear();
    RefPtr<engine::Node> grid = engine::Node::create();
    backgroundSprite_->addChild(grid, 3);
    grid_ = grid.get();

    const engine::Size panel = backgroundSprite_->getContentSize();
    const float fontSize = GameParams::getInstance()->getFontSizes()[0];
    const float rowStep = panel.height * (kGridTop - kGridBottom) / kRows;
    MapManager* maps = MapManager::getInstance();
    const int first = page_ * maps->getMaxItemPerPage() + 1;
    for (int i = 0; i < kColumns * kRows; ++i) {
        const MapPoint* level = maps->at(first + i);
        // The first missing level ends the page, leaving the remaining cells empty.
        if (level == nullptr)
            break;
        // Cells fill row by row from the top. On a panel 300 by 500 a row is 55 high, so i = 4 is
        // column 1 of row 1: x is 300 * 1.5 / 3 = 150 and y is 330 - 1.3 * 55 = 258.5.
        const Vec2 cell(panel.width * (float(i % kColumns) + 0.5f) / kColumns,
                        panel.height * kGridTop - (float(i / kColumns) + 0.3f) * rowStep);
        RefPtr<engine::Label> label = engine::Label::createWithTTF(
            std::to_string(level->getIndex()) + ": " + TextUtil::formatWithCommas<int>(level->getScores()),
            Defines::id.font, fontSize);
        label->setColor(kTitleColour);
        label->setPosition(cell);
        grid_->addChild(label);
        levelLabels_.push_back(label.get());
        // Its stars below, small: full for each one earned, empty for the rest.
        for (int s = 0; s < 3; ++s) {
            RefPtr<engine::Sprite> star = engine::Sprite::create(
                s < level->getStars() ? Defines::id.mapStar : Defines::id.mapStarEmpty);
            const float scale = std::min(1.f, rowStep * 0.3f / star->getContentSize().height);
            star->setScale(scale);
            // s = 0, 1, 2 places the stars left of, at and right of the cell's centre, a tenth of
            // a star's width apart. Their centres lie 0.72 of a row below its top, so they end
            // before the next row.
            star->setPosition(
                cell + Vec2((float(s) - 1) * star->getContentSize().width * scale * 1.1f, -rowStep * 0.42f));
            grid_->addChild(star);
        }
    }
}
