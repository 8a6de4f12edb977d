/*
 * Checks popups through what a player would notice: taps, elapsed time, label text, sounds,
 * reports and, in the last two fixtures, drawn pixels. PopupTest lays a touch-counting screen
 * under each popup, so a touch that gets past the popup shows up in its count. Most tests set the
 * game's state first, open a popup, step past its 0.1 s opening, and only then tap and look at the
 * results. A button's scene change is checked while it is still pending, before another tick
 * carries it out. The pixel tests need an offscreen view and so set up their own scenes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/VisibleRect.h"
#include "engine/system/FileUtils.h"
#include "screens/Defines.h"
#include "screens/GameParams.h"
#include "screens/LosePopup.h"
#include "screens/PausePopup.h"
#include "screens/WonPopup.h"
#include "services/SoundManager.h"
#include "storage/MapManager.h"
#include "tests/engine/FrameDifference.h"
#include "tests/game/GameTestEnv.h"
#include "widgets/CommonLayer.h"

using engine::RefPtr;
using engine::Size;
using engine::Vec2;

namespace {

// The screen beneath a popup: counts the touches that reach it.
class ScreenBeneath : public CommonLayer {
public:
    static RefPtr<ScreenBeneath> create() {
        RefPtr<ScreenBeneath> layer(new ScreenBeneath);
        layer->init("");
        return layer;
    }
    // Returning true claims the touch. Only the start of a touch is counted, so one tap adds one.
    bool onTouchBegan(engine::Touch*, engine::Event*) override {
        ++touches;
        return true;
    }
    // Scene graph priority offers a touch to nodes drawn in front first, so this layer hears only
    // those that the popup above it did not swallow.
    void onEnter() override {
        CommonLayer::onEnter();
        auto listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener, this);
    }
    int touches = 0;
};

// A popup that keeps the base's touch rule, with an exit button.
class PlainPopup : public PopupLayer {
public:
    static RefPtr<PlainPopup> create() {
        RefPtr<PlainPopup> popup(new PlainPopup);
        popup->init(Defines::id.commonPopup, Defines::id.settingCloseNormal, "", Vec2(40, 40));
        popup->setBackgroundPosition(engine::VisibleRect::center());
        return popup;
    }
    // Counts the calls in place of starting animations, which lets a test see when the opening has
    // ended and that it ended once.
    void addActions() override { ++actionsStarted; }
    engine::MenuItemImage* getExitButton() const { return exitButton_; }
    int actionsStarted = 0;
};

class Delegate : public PopupDelegate {
public:
    // Keeps bare pointers to compare with; it does not keep the popups alive.
    void onPopupHide(PopupLayer* popup) override { hidden.push_back(popup); }
    std::vector<PopupLayer*> hidden;
};

class PopupTest : public gametest::GameTest {
protected:
    // The reports are cleared last, so a test sees only the lines sent after the setup.
    void SetUp() override {
        GameTest::SetUp();
        useFrame(Size(750, 1334));
        scene = runScene();
        screen = ScreenBeneath::create();
        scene->addChild(screen);
        reports.clear();
    }

    // Kept alive past their removal, so a test can look at a popup that has gone.
    template <typename P>
    P* open(RefPtr<P> popup) {
        // Order 10 puts the popup in front of the screen, which was added at the default order 0.
        scene->addChild(popup, 10);
        opened.emplace_back(popup);
        return popup.get();
    }
    // Where a button is on the screen.
    static Vec2 onScreen(const engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    // A corner of the visible area, outside every popup picture.
    static Vec2 outside() { return Vec2(5, 5); }
    // A won game: score 1230 + the 40 seconds left, after 60 of 100 seconds.
    static void winGame(int time3Star, int time2Star) {
        // 60 seconds have been used, and the two limits decide the stars: (10, 20) gives one,
        // since 60 is over both, and (70, 90) gives three, since 60 is within the first. The state
        // must be complete before wonGame, and wonGame must come before the popup is created.
        GameManager* game = GameManager::getInstance();
        game->setTotalTime(100);
        game->setTime(40);
        game->setScore(1230);
        game->setTime3Star(time3Star);
        game->setTime2Star(time2Star);
        game->wonGame();
    }
    // Matches by file path, so any effect that shares the click's file would be counted too.
    size_t clicks() const {
        const std::vector<std::string> played = effectsPlayed();
        return size_t(std::count(played.begin(), played.end(), soundPath(SoundManager::kSoundClick)));
    }
    bool reported(const std::string& line) const {
        return std::find(reports.begin(), reports.end(), line) != reports.end();
    }

    // Some tests put a new scene here with runScene; the touch-counting screen stays behind in the
    // old one, so its count means nothing there.
    RefPtr<engine::Scene> scene;
    RefPtr<ScreenBeneath> screen;
    std::vector<RefPtr<PopupLayer>> opened;
};

// No step is taken, so these are the values the popup has as soon as it is added.
TEST_F(PopupTest, TheBackdropDimsTheWholeWindowAndTheMenuSitsOnThePicture) {
    PlainPopup* popup = open(PlainPopup::create());
    auto* backdrop = dynamic_cast<engine::Sprite*>(popup->getChildByTag(PopupLayer::kBackdropTag));
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->getColor(), engine::Color3B(0, 0, 0));
    EXPECT_EQ(backdrop->getOpacity(), 150);
    EXPECT_EQ(backdrop->getScale(), 2);
    EXPECT_EQ(backdrop->getTextureRect().size, engine::Director::getInstance()->getWinSizeInPixels());
    // As a child of the picture, the menu moves and scales with it, and the exit button's (40, 40)
    // is measured in the picture's space.
    EXPECT_EQ(popup->getPopupMenu()->getParent(), popup->getBackgroundSprite());
    ASSERT_NE(popup->getExitButton(), nullptr);
    EXPECT_EQ(popup->getExitButton()->getLocalZOrder(), 1000);
    EXPECT_EQ(popup->getExitButton()->getPosition(), Vec2(40, 40));
    // An empty pressed path shows the normal picture when pressed.
    EXPECT_NE(popup->getExitButton()->getSelectedImage(), nullptr);
    // A width above zero rules out a sprite that exists but has no picture in it.
    EXPECT_GT(popup->getExitButton()->getSelectedImage()->getContentSize().width, 0);
}

// The popup is never added to a scene; everything checked here comes from init alone. The
// background sprite must exist even without a texture, because the menu hangs on it.
TEST_F(PopupTest, WithoutPathsThereIsAnEmptyPictureAndNoExitButton) {
    RefPtr<PlainPopup> popup(new PlainPopup);
    popup->init("", "", "", Vec2());
    ASSERT_NE(popup->getBackgroundSprite(), nullptr);
    EXPECT_EQ(popup->getBackgroundSprite()->getTexture(), nullptr);
    EXPECT_EQ(popup->getExitButton(), nullptr);
    EXPECT_EQ(popup->getPopupMenu()->getChildrenCount(), 0u);
}

TEST_F(PopupTest, ThePictureScalesAndFadesInThenTheSubclassAnimationsStart) {
    PlainPopup* popup = open(PlainPopup::create());
    engine::Sprite* picture = popup->getBackgroundSprite();
    EXPECT_EQ(picture->getScale(), 0.75f);
    EXPECT_EQ(picture->getOpacity(), 150);
    // Halfway through the 0.1 s opening. An even change would give a scale of 0.75 + 0.125 = 0.875
    // and an opacity near 202; the bounds are loose enough not to fix the exact curve.
    step(0.05f);
    EXPECT_GT(picture->getScale(), 0.8f);
    EXPECT_LT(picture->getScale(), 0.95f);
    EXPECT_GT(picture->getOpacity(), 150);
    EXPECT_LT(picture->getOpacity(), 255);
    EXPECT_EQ(popup->actionsStarted, 0);
    // Brings the total to 0.11 s, just past the end, so the final values can be compared exactly
    // and the subclass animations have been started once.
    step(0.06f);
    EXPECT_EQ(picture->getScale(), 1.0f);
    EXPECT_EQ(picture->getOpacity(), 255);
    EXPECT_EQ(popup->actionsStarted, 1);
    // The backdrop does not move.
    EXPECT_EQ(popup->getChildByTag(PopupLayer::kBackdropTag)->getOpacity(), 150);
}

TEST_F(PopupTest, HidingShrinksAndFadesThenRemovesThePopupAndTellsTheDelegateAtOnce) {
    RefPtr<PlainPopup> popup = PlainPopup::create();
    Delegate delegate;
    popup->setDelegate(&delegate);
    EXPECT_EQ(popup->getDelegate(), &delegate);
    // Added directly, not through open, because the test's own reference already keeps the popup
    // alive after its removal.
    scene->addChild(popup);
    step(0.2f);
    popup->hide();
    // Checked before any step: the delegate hears of the hiding when it begins, not when the popup
    // is removed.
    ASSERT_EQ(delegate.hidden.size(), 1u);
    EXPECT_EQ(delegate.hidden[0], popup.get());
    // Halfway through the closing the popup is still in the scene, smaller and fainter.
    step(0.05f);
    EXPECT_EQ(popup->getParent(), scene.get());
    EXPECT_LT(popup->getBackgroundSprite()->getScale(), 1.f);
    EXPECT_LT(popup->getBackgroundSprite()->getOpacity(), 255);
    // Calling hide again must neither tell the delegate twice nor start the closing over. If it
    // started over, the popup would still be in the scene 0.06 s later.
    popup->hide();  // while closing: nothing more
    step(0.06f);
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(delegate.hidden.size(), 1u);
    EXPECT_EQ(popup->getNumberOfRunningActions(), 0u);
}

TEST_F(PopupTest, ATapOutsideThePictureClosesAPlainPopupAndNeverReachesTheScreen) {
    PlainPopup* popup = open(PlainPopup::create());
    step(0.2f);
    // A tap on the picture must leave the popup open; the step gives a wrongly started closing
    // time to finish and be noticed.
    tap(engine::VisibleRect::center());  // on the picture
    step(0.2f);
    EXPECT_EQ(popup->getParent(), scene.get());
    tap(outside());
    EXPECT_TRUE(popup->isHiding());
    EXPECT_EQ(screen->touches, 0);
    step(0.2f);
    EXPECT_EQ(popup->getParent(), nullptr);
    // The same tap that closed the popup now reaches the screen, which proves that the zero count
    // before came from the popup and not from a screen that never listens.
    tap(outside());
    EXPECT_EQ(screen->touches, 1);  // the popup has gone
}

TEST_F(PopupTest, TheExitButtonClosesAPlainPopup) {
    PlainPopup* popup = open(PlainPopup::create());
    step(0.2f);
    // The exit button lies on the picture, so the closing comes from the button and not from the
    // rule about taps outside.
    tap(onScreen(popup->getExitButton()));
    step(0.2f);
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(screen->touches, 0);
}

TEST_F(PopupTest, AGameEndPopupStaysOnATapOutsideAndKeepsTheTapFromTheGame) {
    // The won popup shows the result of a finished game, so there has to be one before it is
    // created.
    winGame(50, 80);
    std::vector<PopupLayer*> popups = {open(WonPopup::create("", "", "")),
                                       open(LosePopup::create("", "", "")),
                                       open(PausePopup::create("", "", ""))};
    step(0.2f);
    for (PopupLayer* popup : popups) {
        // All three popups were opened at order 10. Each is lifted to 20 in turn, which puts it in
        // front of those still waiting, so its own handling of the taps is tested.
        popup->getParent()->reorderChild(popup, 20);
        tap(outside());
        tap(engine::VisibleRect::center());
        step(0.2f);
        EXPECT_EQ(popup->getParent(), scene.get());
        EXPECT_FALSE(popup->isHiding());
    }
    EXPECT_EQ(screen->touches, 0);
    // Neither the corner nor the centre of the screen is on a button, so no click may have
    // sounded.
    EXPECT_EQ(clicks(), 0u);
}

// A popup built and dropped (start-up warms the won popup's pictures so) was never seen; one that is
// shown reports its view.
TEST_F(PopupTest, GameEndPopupsSendTheirScreenViewWhenShown) {
    { RefPtr<WonPopup> unused = WonPopup::create("", "", ""); }
    { RefPtr<LosePopup> unused = LosePopup::create("", "", ""); }
    { RefPtr<PausePopup> unused = PausePopup::create("", "", ""); }
    // The popups made in the blocks above are released as each block ends, without ever being
    // added to the scene.
    EXPECT_TRUE(reports.empty());
    open(WonPopup::create("", "", ""));
    open(LosePopup::create("", "", ""));
    open(PausePopup::create("", "", ""));
    // Comparing the whole list checks the order as well, and that nothing else was reported.
    EXPECT_EQ(reports,
              (std::vector<std::string>{"screen:Won Popup", "screen:Lose Popup", "screen:Pause Popup"}));
}

TEST_F(PopupTest, GameEndPopupsAreCentredOnTheScreen) {
    for (PopupLayer* popup :
         std::vector<PopupLayer*>{open(WonPopup::create("", "", "")), open(LosePopup::create("", "", "")),
                                  open(PausePopup::create("", "", ""))}) {
        EXPECT_EQ(popup->getPosition(), Vec2::ZERO);
        // The width comes from the popup's own content size and the height from the visible area.
        EXPECT_EQ(popup->getBackgroundSprite()->getPosition(),
                  Vec2(popup->getContentSize().width / 2, engine::VisibleRect::size().height / 2));
        EXPECT_GT(popup->getBackgroundSprite()->getContentSize().width, 0);
    }
}

// One star: one full star comes down onto its empty one, the others stay hidden.
TEST_F(PopupTest, AOneStarWinRevealsOneStar) {
    winGame(10, 20);
    ASSERT_EQ(GameManager::getInstance()->getStars(), 1);
    WonPopup* popup = open(WonPopup::create("", "", ""));
    const auto& at = GameParams::getInstance()->getWonStarPos();
    // Before any step the star waits 100 units below its place at nine times its size; after the
    // drop both must be exact.
    EXPECT_EQ(popup->getFullStar(0)->getPosition(), at[0] - Vec2(0, 100));
    EXPECT_EQ(popup->getFullStar(0)->getScale(), 9);
    // Two seconds is well past the reveal and would also be enough for a second and third star to
    // appear, had they been due.
    step(2);
    EXPECT_TRUE(popup->getFullStar(0)->isVisible());
    EXPECT_EQ(popup->getFullStar(0)->getPosition(), at[0]);
    EXPECT_EQ(popup->getFullStar(0)->getScale(), 1);
    EXPECT_FALSE(popup->getFullStar(1)->isVisible());
    EXPECT_FALSE(popup->getFullStar(2)->isVisible());
}

// Three stars: the reveal starts 0.15 s after the 0.1 s opening, star i shows at i x 0.38 s.
TEST_F(PopupTest, AThreeStarWinRevealsTheStarsOneAfterAnother) {
    winGame(70, 90);
    ASSERT_EQ(GameManager::getInstance()->getStars(), 3);
    WonPopup* popup = open(WonPopup::create("", "", ""));
    // Steps finer than a frame, so that the moment a star shows can be measured to a hundredth of
    // a second.
    const float dt = 0.01f;
    auto visibleStars = [&] {
        int n = 0;
        for (int i = 0; i < 3; ++i)
            n += popup->getFullStar(i)->isVisible() ? 1 : 0;
        return n;
    };
    // When each star first shows, in ticks of dt after the popup entered.
    std::vector<int> shown;
    // At most 150 ticks, or 1.5 s. The last star is due at tick 101, so a missing star ends the
    // loop and fails the size check instead of hanging.
    for (int tick = 1; tick <= 150 && shown.size() < 3; ++tick) {
        engine::Director::getInstance()->tick(dt);
        // Adds one entry for each star newly visible. Two stars appearing in the same tick would
        // record that tick twice and fail the spacing check below.
        while (int(shown.size()) < visibleStars())
            shown.push_back(tick);
    }
    ASSERT_EQ(shown.size(), 3u);
    // A few ticks late at most: each stage starts on the tick after the one before ends.
    for (int i = 0; i < 3; ++i) {
        // Gives ticks 25, 63 and 101 for the three stars: 0.25 s, then 0.38 s more each time.
        // Rounding is needed because the float quotient can fall just under a whole number.
        const int expected = int(std::lround((0.1f + 0.15f + float(i) * 0.38f) / dt));
        EXPECT_GE(shown[size_t(i)], expected) << i;
        EXPECT_LE(shown[size_t(i)], expected + 3) << i;
    }
    // Lets the last star finish coming down before the places and sizes are compared.
    step(0.5f, dt);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(popup->getFullStar(i)->getPosition(),
                  GameParams::getInstance()->getWonStarPos()[size_t(i)]);
        EXPECT_EQ(popup->getFullStar(i)->getScale(), 1);
    }
}

TEST_F(PopupTest, ScoreAndTimeCountUpAfterThePopupHasOpened) {
    winGame(50, 80);
    WonPopup* popup = open(WonPopup::create("", "", ""));
    // The score starts at zero, but the time label already shows its final 60 while the popup
    // opens. Only a drop below 60 shows that the counting has begun.
    EXPECT_EQ(popup->getScoreValueLabel()->getString(), "0");
    EXPECT_EQ(popup->getTimeValueLabel()->getString(), "60");
    step(0.05f);
    EXPECT_EQ(popup->getTimeValueLabel()->getString(), "60");  // still opening
    step(0.1f);
    // At 0.15 s the opening is over and the count is under way; the test asks only for less than
    // 60, not for an exact value.
    const int midway = std::stoi(popup->getTimeValueLabel()->getString());
    EXPECT_LT(midway, 60);
    step(0.75f);
    // 1230 plus the 40 seconds left makes 1270, shown with a thousands separator. By now 0.9 s
    // have passed and both counts have ended.
    EXPECT_EQ(popup->getScoreValueLabel()->getString(), "1,270");
    EXPECT_EQ(popup->getTimeValueLabel()->getString(), "60");
    // The light turns once every 3 s.
    const float angle = popup->getLight()->getRotation();
    step(0.75f);
    // A quarter of the 3 s turn takes 0.75 s, which is 90 degrees; the tolerance of 1 allows for
    // rounding over many ticks.
    EXPECT_NEAR(popup->getLight()->getRotation() - angle, 90, 1);
}

TEST_F(PopupTest, WonButtonsClickSendTheirEventAndChangeTheScreen) {
    const struct {
        int tag;
        const char* event;
    } cases[] = {
        {WonPopup::kReplayTag, "event:Game Event|Replay|button click|0"},
        {WonPopup::kMenuTag, "event:Game Event|Menu Button|button click|0"},
        {WonPopup::kNextTag, "event:Game Event|Next Game|button click|0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        // The button of the pass before left a scene change pending, so each pass begins on a new
        // running scene.
        scene = runScene();
        winGame(50, 80);
        WonPopup* popup = open(WonPopup::create("", "", ""));
        step(0.2f);
        // Opening the popup sent its screen view; clearing here leaves only what the button
        // causes.
        reports.clear();
        engine::AudioEngine::getInstance()->clearRecorded();
        engine::Node* button = popup->getPopupMenu()->getChildByTag(c.tag);
        ASSERT_NE(button, nullptr);
        tap(onScreen(button));
        tap(onScreen(button));  // a double tap before the next frame changes the screen once
        EXPECT_EQ(clicks(), 1u);
        EXPECT_EQ(std::count(reports.begin(), reports.end(), c.event), 1);
        // No tick has run since the taps, so the new scene is still waiting and the old one still
        // holds the popup.
        EXPECT_NE(engine::Director::getInstance()->getNextScene(), nullptr);
        EXPECT_EQ(popup->getParent(), scene.get());  // the popup does not hide itself
    }
}

TEST_F(PopupTest, OnTheFinalLevelTheNextButtonIsDisabledAndDoesNothing) {
    // With a single level, the selected one is also the last. The source must be set before the
    // popup is created, as the button's state is checked without further changes.
    MapManager::setNumberOfLevelsSource([] { return 1; });
    winGame(50, 80);
    ASSERT_TRUE(MapManager::getInstance()->isFinalLevel());
    WonPopup* popup = open(WonPopup::create("", "", ""));
    step(0.2f);
    reports.clear();
    ASSERT_FALSE(popup->getNextButton()->isEnabled());
    EXPECT_TRUE(popup->getNextButton()->getDisabledImage()->isVisible());
    // The tap lands right on the disabled button, so the silence, the empty reports and the
    // missing scene change all come from its being disabled.
    tap(onScreen(popup->getNextButton()));
    EXPECT_EQ(clicks(), 0u);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(engine::Director::getInstance()->getNextScene(), nullptr);
    MapManager::setNumberOfLevelsSource(nullptr);
}

TEST_F(PopupTest, LoseAndPauseShowTheLevelsBestScoreWithSeparators) {
    MapPoint* level = MapManager::getInstance()->getSelected();
    ASSERT_NE(level, nullptr);
    // The score is set before the popups are created, so their labels can pick it up while being
    // built. Five digits are enough to make the separator appear.
    level->setScores(12345);
    LosePopup* lose = open(LosePopup::create("", "", ""));
    PausePopup* pause = open(PausePopup::create("", "", ""));
    EXPECT_EQ(lose->getBestValueLabel()->getString(), "12,345");
    EXPECT_EQ(pause->getBestValueLabel()->getString(), "12,345");
    EXPECT_EQ(lose->getBestValueLabel()->getColor(), engine::Color3B(207, 71, 41));
    EXPECT_EQ(lose->getBestValueLabel()->getFontSize(), GameParams::getInstance()->getFontSizes()[8]);
}

TEST_F(PopupTest, LoseButtonsClickSendTheirEventAndChangeTheScreen) {
    for (int tag : {LosePopup::kMenuTag, LosePopup::kReplayTag}) {
        scene = runScene();
        // The game is lost afresh on each pass, since the button pressed before may have changed
        // its state.
        GameManager::getInstance()->loseGame();
        LosePopup* popup = open(LosePopup::create("", "", ""));
        step(0.2f);
        reports.clear();
        engine::AudioEngine::getInstance()->clearRecorded();
        tap(onScreen(popup->getPopupMenu()->getChildByTag(tag)));
        EXPECT_EQ(clicks(), 1u);
        EXPECT_TRUE(reported(tag == LosePopup::kMenuTag ? "event:Game Event|Menu Button|button click|0"
                                                        : "event:Game Event|Replay|button click|0"));
        EXPECT_NE(engine::Director::getInstance()->getNextScene(), nullptr);
    }
}

// The game runs again at the press; the popup closes over the next 0.1 s.
TEST_F(PopupTest, ResumeRestartsTheGameAtThePressAndThenClosesThePopup) {
    // Pausing first makes the later PLAYING state the work of the button.
    GameManager::getInstance()->setState(GameState::PAUSED);
    PausePopup* popup = open(PausePopup::create("", "", ""));
    step(0.2f);
    reports.clear();
    tap(onScreen(popup->getPopupMenu()->getChildByTag(PausePopup::kResumeTag)));
    EXPECT_EQ(GameManager::getInstance()->getState(), GameState::PLAYING);
    EXPECT_EQ(clicks(), 1u);
    EXPECT_TRUE(reported("event:Game Event|Play after Pause|button click|0"));
    EXPECT_TRUE(popup->isHiding());
    // 0.05 s is inside the 0.1 s closing and the next 0.06 s passes its end, so the popup is seen
    // first in the scene and then gone.
    step(0.05f);
    EXPECT_EQ(popup->getParent(), scene.get());
    step(0.06f);
    EXPECT_EQ(popup->getParent(), nullptr);
    // Resuming goes on with the same screen, unlike replay, so no scene may be waiting.
    EXPECT_EQ(engine::Director::getInstance()->getNextScene(), nullptr);
    EXPECT_EQ(screen->touches, 0);
}

TEST_F(PopupTest, PauseReplayStartsTheLevelAgain) {
    PausePopup* popup = open(PausePopup::create("", "", ""));
    step(0.2f);
    reports.clear();
    tap(onScreen(popup->getPopupMenu()->getChildByTag(PausePopup::kReplayTag)));
    EXPECT_EQ(clicks(), 1u);
    EXPECT_TRUE(reported("event:Game Event|Replay|button click|0"));
    EXPECT_NE(engine::Director::getInstance()->getNextScene(), nullptr);
    // Replay leaves by changing the scene, so the popup does not run its own closing as well.
    EXPECT_FALSE(popup->isHiding());
}

// Drawn offscreen: the backdrop darkens what lies beneath, the picture sits unshaded on top.
class PopupPixelsTest : public PopupTest {
protected:
    // Calls GameTest's SetUp and not PopupTest's, because this fixture needs a view and a plain
    // white ground. The inherited screen member stays null here.
    void SetUp() override {
        GameTest::SetUp();
        useFrame(Size(750, 1334), true);
        scene = runScene();
        scene->addChild(engine::LayerColor::create(engine::Color4B(255, 255, 255, 255)), -10);
    }
};

TEST_F(PopupPixelsTest, TheBackdropDimsTheScreenAndThePictureIsOnTop) {
    drawFrame();
    // Confirms the ground is pure white before the popup opens; the dimming worked out below
    // depends on it.
    EXPECT_EQ(pixel(10, 10), 0xffffffffu);
    open(LosePopup::create("", "", ""));
    step(0.2f);
    drawFrame();
    // 150 of 255 black over white.
    const std::uint32_t corner = pixel(10, 10);
    // The shifts 24, 16 and 8 take red, green and blue in turn and leave alpha out. White under
    // black at 150 of 255 leaves 105, give or take 3.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(int((corner >> (24 - 8 * c)) & 0xff), 255 - 150, 3);
    // The picture's centre is far brighter than the dimmed corner.
    const std::uint32_t centre = pixel(375, 667);
    EXPECT_GT(int((centre >> 24) & 0xff), 200);
}

// The won popup's sparkles, kept as their cells that hold a sparkle, look as the whole picture
// looks over the popup's backdrop and the screen beneath: read ahead (shrunk to the window's width
// and stretched back to it, a hair off texel for pixel) and read when the popup is made (the
// file's own size, shrunk by the renderer).
class WonPopupSparklesTest : public gametest::GameTest, public testing::WithParamInterface<bool> {};

TEST_P(WonPopupSparklesTest, DrawWhatTheWholePictureDraws) {
    const bool ahead = GetParam();
    useFrame(Size(750, 1334), true);
    RefPtr<engine::Scene> scene = runScene();
    // A real picture lies beneath, so a wrong blend at the sparkles' edges would show up against
    // its varied colours.
    RefPtr<engine::Sprite> beneath = engine::Sprite::create(Defines::id.lobbyBackground);
    beneath->setPosition(engine::VisibleRect::center());
    scene->addChild(beneath);
    // Must run before the popup is created, or the popup reads the picture itself and the two
    // cases become the same.
    if (ahead)
        WonPopup::prefetchPictures();
    RefPtr<WonPopup> popup = WonPopup::create("", "", "");
    scene->addChild(popup, 10);
    // Gives the popup's opening and reveal time to end before anything is compared.
    step(3);
    RefPtr<engine::Texture2D> sparse =
        engine::TextureCache::getInstance()->getTextureForKey(Defines::id.wonRandomStar);
    ASSERT_TRUE(sparse && sparse->getCells());
    EXPECT_EQ(sparse->isShrunk(), ahead);
    engine::Sprite* sparkles = nullptr;
    // The sprite is found by its texture: it is the direct child of the popup that draws the
    // cached sparse picture.
    for (const auto& child : popup->getChildren())
        if (auto* s = dynamic_cast<engine::Sprite*>(child.get()); s && s->getTexture() == sparse.get())
            sparkles = s;
    ASSERT_NE(sparkles, nullptr);
    // The whole picture at the size its cells were cut from.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::vector<std::uint8_t> file =
        files->getDataFromFile(files->fullPathForFilename(Defines::id.wonRandomStar));
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(engine::Texture2D::decode(file.data(), file.size(), w, h, rgba));
    // Copied before the shrink, so the texture can be given the file's size along with its pixels
    // and cover the same area when drawn.
    const int fileW = w, fileH = h;
    // Shrinking to the same size the cells were cut from leaves the cutting as the only difference
    // between the two pictures.
    engine::Texture2D::shrink(w, h, rgba, sparse->getPictureWide(), sparse->getPictureHigh());
    RefPtr<engine::Texture2D> whole =
        engine::Texture2D::createWithPixels(w, h, std::move(rgba), fileW, fileH);
    engine::View* view = engine::Director::getInstance()->getView();
    std::vector<std::uint8_t> drawn[2];
    // Both draws happen without a tick between them, so the light and the other animated parts
    // stand still and only the sparkles' texture changes. Invalidating makes each frame be drawn
    // whole, with nothing kept from the one before.
    for (int i = 0; i < 2; ++i) {
        sparkles->setTexture(i == 0 ? sparse : whole);
        view->getRenderer().invalidate();
        engine::Director::getInstance()->drawScene();
        ASSERT_TRUE(view->readPixels(drawn[i], w, h));
    }
    const enginetest::FrameDifference d = enginetest::FrameDifference::of(drawn[0], drawn[1]);
    EXPECT_LE(d.most, 2);
    // At 750 by 1334 with four bytes to a pixel the buffer holds 4,002,000 bytes, so the limit is
    // 400.
    EXPECT_LT(d.differ, drawn[0].size() / 10000);
}

// Runs the test once with false, where the popup reads the picture, and once with true, where it
// is read ahead.
INSTANTIATE_TEST_SUITE_P(ReadAheadOrNot, WonPopupSparklesTest, testing::Bool());

}  // namespace
