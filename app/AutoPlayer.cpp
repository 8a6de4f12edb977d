/*
 * Steps a small state machine once per frame: afterFrame updates the screen's age and the
 * countdown in wait_, then hands over to onLobby, onMap or onGame by the start of the screen's
 * name. Those look for something to tap and set wait_ after a tap, so one frame leads to at most
 * one tap. A finished level passes through record, which adds to results_; isDone compares its
 * size with levels_. The run ends through the director, either from record after the last level or
 * from giveUp when the map's level does not start.
 */
#include "app/AutoPlayer.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/MatrixManager.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "play/MainGameLayer.h"
#include "play/MatrixLayer.h"
#include "screens/LobbyLayer.h"
#include "screens/LosePopup.h"
#include "screens/MapLayer.h"
#include "screens/PausePopup.h"
#include "screens/RunningScreen.h"
#include "screens/WonPopup.h"
#include "storage/MapManager.h"

using namespace engine;

namespace app {

// A shorter settle is raised to kSettleTime: the host's 0 without screenshots becomes 0.6 s.
AutoPlayer::AutoPlayer(int levels, std::FILE* out, float settle, float boardWait)
    : levels_(levels), out_(out), settle_(std::max(settle, kSettleTime)), boardWait_(boardWait) {}

void AutoPlayer::tap(const Vec2& point) {
    Director* d = Director::getInstance();
    View* view = d->getView();
    if (view) {
        Vec2 pixel = view->designToFrame(point);
        if (view->postMouseEvent(View::MouseAction::Press, pixel) &&
            view->postMouseEvent(View::MouseAction::Release, pixel))
            return;
    }
    // A view without a window (the software fallback) hears the tap straight from the dispatcher.
    d->getEventDispatcher()->tap(point);
}

void AutoPlayer::afterFrame(float dt) {
    if (isDone() || failed_)
        return;
    std::string screen = RunningScreen::currentName();
    // The name covers the popup too, so a popup opening or closing restarts the age and with it
    // the settle time.
    if (screen != screen_) {
        screen_ = screen;
        screenAge_ = 0;
    } else {
        screenAge_ += dt;
    }
    // Once another scene runs, the recorded one need not be held any longer; until then the
    // reference keeps its address from being reused by a new scene.
    if (recordedScene_ && recordedScene_.get() != Director::getInstance()->getRunningScene())
        recordedScene_ = nullptr;
    wait_ -= dt;
    if (wait_ > 0)
        return;
    wait_ = 0;
    // Matching the start of the name also catches the screen with a popup on it; onGame needs that
    // to answer the popups.
    if (screen.rfind("lobby", 0) == 0)
        onLobby();
    else if (screen.rfind("map", 0) == 0)
        onMap();
    else if (screen.rfind("game", 0) == 0)
        onGame();
}

void AutoPlayer::onLobby() {
    auto* lobby = RunningScreen::find<LobbyLayer>();
    if (!lobby || RunningScreen::topPopup() || screenAge_ < settle_ || !lobby->getPlayButton())
        return;
    tap(RunningScreen::centreOf(lobby->getPlayButton()));
    wait_ = kSettleTime;
}

void AutoPlayer::onMap() {
    auto* map = RunningScreen::find<MapLayer>();
    MapPoint* selected = MapManager::getInstance()->getSelected();
    if (!map || !selected || RunningScreen::topPopup() || screenAge_ < settle_ || map->isMoving() ||
        GameManager::getInstance()->getState() != GameState::IDLE)
        return;
    // Still on the map after the taps before: the game refuses the level.
    if (refusedTaps_ >= kMaxRefusedTaps) {
        // The count goes up at each tap and only onGame clears it, so with a limit of 3 the step
        // after the third fruitless tap gives up.
        giveUp(selected->getIndex());
        return;
    }
    // Only the page in view is searched, since a tap needs the item on screen; an item without
    // data is passed over as not on offer.
    for (const auto& child : map->getVisiblePageLayer()->getChildren()) {
        auto* item = dynamic_cast<MapPointMenuItem*>(child.get());
        if (item && item->isVisible() && item->getIndex() == selected->getIndex() && item->getData()) {
            tap(RunningScreen::centreOf(item));
            ++refusedTaps_;
            wait_ = kSettleTime;
            return;
        }
    }
    giveUp(selected->getIndex());  // the map does not offer it
}

void AutoPlayer::giveUp(int level) {
    // This stops afterFrame from doing anything more, and the host turns hasFailed into exit code
    // 1.
    failed_ = true;
    if (out_) {
        std::fprintf(out_, "autoplay: level %d cannot be started; stopping\n", level);
        std::fflush(out_);
    }
    Director::getInstance()->end();
}

void AutoPlayer::onGame() {
    auto* game = RunningScreen::find<MainGameLayer>();
    if (!game)
        return;
    refusedTaps_ = 0;
    PopupLayer* popup = RunningScreen::topPopup();
    auto button = [popup](int tag) {
        Menu* menu = popup->getPopupMenu();
        return menu ? dynamic_cast<MenuItem*>(menu->getChildByTag(tag)) : nullptr;
    };
    if (dynamic_cast<WonPopup*>(popup)) {
        record(true);
        // The won popup gets twice the settle time, 1.2 s by default, so its stars are in before
        // the button is pressed. After the last level no button is pressed.
        if (isDone() || screenAge_ < settle_ * 2)
            return;
        MenuItem* next = button(WonPopup::kNextTag);
        if (!next || !next->isEnabled())
            next = button(WonPopup::kMenuTag);  // the final level: back to the map
        if (next)
            tap(RunningScreen::centreOf(next));
        wait_ = kSettleTime;
        return;
    }
    if (dynamic_cast<LosePopup*>(popup)) {
        record(false);
        if (isDone() || screenAge_ < settle_)
            return;
        if (MenuItem* replay = button(LosePopup::kReplayTag))
            tap(RunningScreen::centreOf(replay));
        wait_ = kSettleTime;
        return;
    }
    if (dynamic_cast<PausePopup*>(popup)) {
        if (screenAge_ < settle_)
            return;
        if (MenuItem* resume = button(PausePopup::kResumeTag))
            tap(RunningScreen::centreOf(resume));
        wait_ = kSettleTime;
        return;
    }
    if (popup || GameManager::getInstance()->getState() != GameState::PLAYING)
        return;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (announcedScene_.get() != scene) {
        announcedScene_ = RefPtr<Scene>(scene);
        MapPoint* selected = MapManager::getInstance()->getSelected();
        if (out_) {
            std::fprintf(out_, "autoplay: the board of level %d is up\n",
                         selected ? selected->getIndex() : 0);
            std::fflush(out_);
        }
    }
    if (screen_ == "game" && screenAge_ < boardWait_)
        return;
    // Finishes the pair begun in an earlier step before any new search; tapping a fresh first tile
    // here would mix two pairs.
    if (secondPending_) {
        secondPending_ = false;
        tap(secondTile_);
        wait_ = kTapInterval;
        return;
    }
    MatrixLayer* board = game->getMatrixLayer();
    if (!board)
        return;
    // The marked pair while a hint shows (every other tile is locked), else the hint search's.
    Node* marks[2] = {board->getChildByTag(MatrixLayer::kHintMarkTag),
                      board->getChildByTag(MatrixLayer::kHintMarkTag + 1)};
    Vec2 first, second;
    if (marks[0] && marks[1]) {
        first = RunningScreen::centreOf(marks[0]);
        second = RunningScreen::centreOf(marks[1]);
    } else {
        // The hint search only sees routes with one turn; the stuck check's search sees two.
        MatrixManager* matrix = MatrixManager::getInstance();
        std::vector<BoardPoint> pair = matrix->searchForHint();
        if (pair.size() < 2)
            pair = matrix->searchEatable(kAnyRoutePoints);
        if (pair.size() < 2)
            return;  // a reshuffle is on its way
        // Only the ends of the returned list are tapped, whatever lies between; the board's own
        // coordinates are turned into world ones for tap.
        first = board->convertToWorldSpace(board->getPositionByRC(pair.front()));
        second = board->convertToWorldSpace(board->getPositionByRC(pair.back()));
    }
    tap(first);
    // A tile left selected by an interrupted pair is let go by this tap; the next pair starts clean.
    if (MatrixManager::getInstance()->numberOfSelectedItems() == 1) {
        wait_ = kTapInterval;
        return;
    }
    secondPending_ = true;
    secondTile_ = second;
    wait_ = kTapInterval;
}

void AutoPlayer::record(bool won) {
    Scene* scene = Director::getInstance()->getRunningScene();
    // The popup is seen on many frames, but a scene gives only one result.
    if (recordedScene_.get() == scene)
        return;
    recordedScene_ = RefPtr<Scene>(scene);
    GameManager* game = GameManager::getInstance();
    MapPoint* selected = MapManager::getInstance()->getSelected();
    Result r;
    r.level = selected ? selected->getIndex() : 0;
    r.won = won;
    r.score = game->getScore();
    r.stars = won ? game->getStars() : 0;
    r.seconds = game->getUsedTime();
    results_.push_back(r);
    if (out_) {
        std::fprintf(out_, "%s\n", line(r).c_str());
        std::fflush(out_);
    }
    // A lost level counts as played too, so the run ends after levels_ results, not after levels_
    // wins.
    if (isDone())
        Director::getInstance()->end();
}

// Gives for example "autoplay: level 3 won, score 1200, 1 star, 45 s"; snprintf would cut a longer
// text at 159 characters instead of overrunning the buffer.
std::string AutoPlayer::line(const Result& r) {
    char text[160];
    std::snprintf(text, sizeof text, "autoplay: level %d %s, score %d, %d star%s, %d s", r.level,
                  r.won ? "won" : "lost", r.score, r.stars, r.stars == 1 ? "" : "s", r.seconds);
    return text;
}

}  // namespace app
