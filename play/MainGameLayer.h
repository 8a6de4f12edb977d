#pragma once

#include "engine/actions/Action.h"
#include "engine/render/ImagePrefetcher.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/system/RefPtr.h"
#include "play/MatrixLayer.h"
#include "widgets/CommonLayer.h"

// The screen on which a level is played: the board view under a top bar with the level number,
// the score, the time bar with its two star marks, a pause and a menu button. It runs the game
// clock (one second off the game time per tick) and shows the pause, won and lost popups.
class MainGameLayer : public CommonLayer {
public:
    static constexpr int kClockTag = 100;
    static constexpr int kPauseTag = 1;
    static constexpr int kMenuTag = 2;

    [[nodiscard]] static engine::RefPtr<MainGameLayer> create();
    // The screen pixels a picture of the top bar (the bar itself and what is drawn in it) is
    // shown at, for decoding it at that size; null when the bar's file cannot be read.
    static engine::ImagePrefetcher::ShownSize topBarShownSize();

    bool init(const std::string& backgroundImage) override;
    virtual void addLayers();
    void addSprites() override;
    void addLabels() override;
    void addMenuItems() override;
    void addMenus() override;
    void addProgressBars() override;
    void addTables() override;
    void addActions() override;
    void onEnter() override;
    void onExit() override;

    MatrixLayer* getMatrixLayer() const { return matrixLayer_; }
    using CommonLayer::update;  // the per-frame update(float) stays reachable beside the game's own
    void update(bool removed);
    void updatePause();
    void updateResume();
    void updateWhenLose();
    void updateWhenWon();
    void updateStarByTime();
    void mainGameMenuItemCallback(engine::Ref* sender);

    // Read access for tools and tests.
    engine::Sprite* getTwoStarMark() const { return twoStar_; }
    engine::Sprite* getThreeStarMark() const { return threeStar_; }
    engine::Sprite* getTopBar() const { return topBar_; }
    engine::Label* getLevelLabel() const { return levelLabel_; }
    engine::Label* getScoreLabel() const { return scoreLabel_; }
    engine::MenuItemImage* getPauseButton() const { return pauseButton_; }
    engine::MenuItemImage* getMenuButton() const { return menuButton_; }
    engine::ProgressTimer* getTimeBar() const { return timeBar_; }
    bool isClockRunning() const { return getNumberOfRunningActionsByTag(kClockTag) > 0; }

protected:
    MainGameLayer() = default;
    ~MainGameLayer() override;

private:
    void onClockTick();
    void startTimeBar();
    // The background under the top bar's opaque band is never seen: it is not drawn.
    void trimBackgroundUnderTopBar();
    // Rows of a picture, from its top, in which every pixel is opaque.
    static int opaqueTopRows(const engine::Texture2D& picture);
    // Adds a game-end or pause popup over the screen.
    void showPopup(engine::Node* popup);

    engine::Sprite* twoStar_ = nullptr;
    engine::Sprite* threeStar_ = nullptr;
    engine::Sprite* timeBarBackground_ = nullptr;
    engine::Sprite* topBar_ = nullptr;
    engine::Label* levelLabel_ = nullptr;
    engine::Label* scoreLabel_ = nullptr;
    engine::MenuItemImage* menuButton_ = nullptr;
    engine::MenuItemImage* pauseButton_ = nullptr;
    engine::ProgressTimer* timeBar_ = nullptr;
    MatrixLayer* matrixLayer_ = nullptr;
    // Kept from creation until the screen is left, so a resume can run it again.
    engine::RefPtr<engine::Action> clock_;
    // Paused before the screen was entered: the entry keeps the pause.
    bool pausedBeforeEntry_ = false;
};
