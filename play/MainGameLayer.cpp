/*
 * Builds and runs the screen on which a level is played: a top bar with labels, time bar and
 * buttons over the background, the board below it, and a clock that counts the level down. Time,
 * score and game state live in GameManager; a tick once a second takes time off there, and the
 * labels and stars are drawn from what it holds. The time bar is a separate animation beside that
 * clock, so pausing and winning stop both and resuming starts both. Button presses go out to the
 * controllers, and the updatePause, updateResume, updateWhenWon and updateWhenLose methods bring
 * the screen into line with the game. addSprites has to run before the other set-up steps, which
 * hang their nodes on the bar it makes.
 */
#include "play/MainGameLayer.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/CommonController.h"
#include "core/GameManager.h"
#include "core/MatrixController.h"
#include "core/MatrixManager.h"
#include "engine/actions/Actions.h"
#include "engine/render/PictureDiskCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/VisibleRect.h"
#include "engine/system/FileUtils.h"
#include "screens/Defines.h"
#include "screens/GameParams.h"
#include "screens/LosePopup.h"
#include "screens/PausePopup.h"
#include "screens/WonPopup.h"
#include "services/GoogleAnalyticsHelper.h"
#include "services/SoundManager.h"
#include "storage/MapManager.h"
#include "storage/MapPoint.h"
#include "widgets/TextUtil.h"

using com::noxa::plugin::GoogleAnalyticsHelper;
using engine::RefPtr;
using engine::Vec2;

namespace {

// The labels sit on the top bar's light boxes; white text would not show on them.
constexpr engine::Color3B kLabelColor(52, 92, 160);

// Gives 0 when no map point is selected, so the label and the analytics names need no null check
// of their own.
int selectedLevel() {
    MapPoint* point = MapManager::getInstance()->getSelected();
    return point ? point->getIndex() : 0;
}

}  // namespace

RefPtr<MainGameLayer> MainGameLayer::create() {
    // Levels follow one another through the map: the screen's own pictures stay decoded between
    // them rather than going with each screen (a few megabytes; the level's background is kept by
    // the game controller).
    const Id& id = Defines::id;
    engine::TextureCache::getInstance()->keep(
        {id.mainTopBg, id.mainProgressBg, id.mainProgressFront, id.main2StarNormal, id.main3StarNormal,
         id.main2StarDisable, id.main3StarDisable, id.mainMenuNormal, id.mainMenuActive, id.mainPauseNormal,
         id.mainPauseActive, id.mainPauseDisable, id.blockNormal, id.blockHighlight, id.mainChar,
         id.blockHint, id.hintHand});
    RefPtr<MainGameLayer> layer(new MainGameLayer);
    layer->init(GameManager::getInstance()->getBackgroundFile());
    return layer;
}

// The controller does not belong to the screen, so it is told which view is going and must not use
// that pointer afterwards.
MainGameLayer::~MainGameLayer() {
    MatrixController::getInstance()->onGameViewGone(this);
}

// The common init comes first because addLayers reads topBar_, which addSprites must have set by
// then.
bool MainGameLayer::init(const std::string& backgroundImage) {
    CommonLayer::init(backgroundImage);
    addLayers();
    GameManager::getInstance()->setGameScene(GameScene::GAME);
    GoogleAnalyticsHelper::getInstance()->sendScreenView("Level Screen " + std::to_string(selectedLevel()));
    SoundManager::getInstance()->playSound(SoundManager::kSoundReadyGo);
    return true;
}

void MainGameLayer::addLayers() {
    // The board is given the bar's lower edge in this layer's units, measured after the bar was
    // stretched.
    RefPtr<MatrixLayer> board = MatrixLayer::create(topBar_->getBoundingBox().getMinY());
    addChild(board);
    matrixLayer_ = board.get();
}

void MainGameLayer::addSprites() {
    CommonLayer::addSprites();
    RefPtr<engine::Sprite> top = engine::Sprite::create(Defines::id.mainTopBg);
    // Anchored at the middle of its upper edge, so the stretch below grows the bar downwards and
    // evenly to both sides while its top stays at the window's top.
    top->setAnchorPoint(Vec2(0.5f, 1));
    float right = engine::VisibleRect::right().x;
    top->setPosition(right / 2, engine::VisibleRect::top().y);
    addChild(top, 3);
    // A bar without width would divide by zero and keeps its own size. Otherwise one factor serves
    // both directions: a bar 320 wide in a window 640 wide doubles in height too.
    if (top->getContentSize().width > 0)
        top->setScale(right / top->getContentSize().width);
    topBar_ = top.get();

    // Needs the bar already placed and scaled, since the hidden band is measured through the bar's
    // transform.
    trimBackgroundUnderTopBar();

    RefPtr<engine::Sprite> background = engine::Sprite::create(Defines::id.mainProgressBg);
    background->setPosition(GameParams::getInstance()->getGameProgressPos());
    topBar_->addChild(background);
    timeBarBackground_ = background.get();
}

engine::ImagePrefetcher::ShownSize MainGameLayer::topBarShownSize() {
    // The bar is stretched to the window's width and its buttons, labels and time bar are drawn in
    // it: each at its own size times the bar's stretch, which the bar file's header tells.
    const std::string full = engine::FileUtils::getInstance()->fullPathForFilename(Defines::id.mainTopBg);
    int width = 0, height = 0;
    if (!engine::PictureDiskCache::probeFileSize(full, width, height))
        return nullptr;  // at their own size
    const float shownWidth =
        engine::VisibleRect::right().x * engine::Director::getInstance()->getFrameScale();
    const float stretch = shownWidth / float(width);
    return [stretch](const engine::Size& pixels) {
        return engine::Size(pixels.width * stretch, pixels.height * stretch);
    };
}

// Counts the rows from the top in which each pixel is fully opaque, stopping at the first that has
// one with a lower alpha: if rows 0 to 39 are solid and row 40 holds an alpha of 254, the result
// is 40. It reads four bytes a pixel with alpha last, so the decoded pixels must still be in
// memory.
int MainGameLayer::opaqueTopRows(const engine::Texture2D& picture) {
    // Every game screen asks about the same bar; the scan costs more than the rest of the screen.
    struct Known {
        std::string file;
        int width = 0, height = 0, rows = 0;
    };
    static Known known;
    const int width = picture.getPixelsWide(), height = picture.getPixelsHigh();
    const std::string& file = picture.getSourceFile();
    // The size is part of the key because the same file decoded at another size has another row
    // count. A picture without a source name is scanned each time, as nothing tells it from
    // others.
    if (!file.empty() && known.file == file && known.width == width && known.height == height)
        return known.rows;
    const std::vector<std::uint8_t>& pixels = picture.getPixels();
    int rows = 0;
    for (; rows < height; ++rows) {
        const std::uint8_t* row = pixels.data() + size_t(rows) * size_t(width) * 4;
        int x = 0;
        while (x < width && row[size_t(x) * 4 + 3] == 0xff)
            ++x;
        if (x < width)
            break;
    }
    known = {file, width, height, rows};
    return rows;
}

// Cuts off the strip of the background that lies behind the solid rows of the bar, so it is
// neither drawn nor kept. A rotated background is left whole, because the strip would not follow
// its texture rows.
void MainGameLayer::trimBackgroundUnderTopBar() {
    engine::Sprite* background = getBackGroundSprite();
    const engine::Texture2D* bar = topBar_->getTexture();
    if (!background || !background->getTexture() || !bar || background->getRotation() != 0)
        return;
    const int opaque = opaqueTopRows(*bar);
    if (opaque == 0)
        return;
    const float factor = engine::Director::getInstance()->getContentScaleFactor();
    // In the file's rows: the bar may be decoded at the size it is shown.
    const float rows = float(opaque) * bar->getContentSizeInPixels().height / float(bar->getPixelsHigh());
    // Measures down from the bar's top edge in the bar's units, then goes through world space to
    // take in the bar's scale. For example, 50 solid rows of 100 decoded, from a file 200 high,
    // are 100 file rows, which at a content scale of 2 is 50 units.
    const float bandBottom = convertToNodeSpace(topBar_->convertToWorldSpace(Vec2(
                                                    0, topBar_->getContentSize().height - rows / factor)))
                                 .y;
    const engine::Rect box = background->getBoundingBox();
    const float cut = box.getMaxY() - bandBottom;  // in this layer's units
    const float scale = background->getScaleY();
    engine::Rect shown = background->getTextureRect();
    // Nothing is hidden when the background ends below the band, and a cut as tall as the picture
    // would leave an empty rect.
    if (cut <= 0 || scale <= 0 || cut / scale >= shown.size.height)
        return;
    // The cut is divided by the scale to get texture units. At scale 2 a cut of 100 takes 50 off a
    // rect 400 high; the drawn height falls from 800 to 700, and moving the sprite down by 50
    // keeps the lower edge of a centred sprite where it was.
    shown.origin.y += cut / scale;  // texture rows run downwards
    shown.size.height -= cut / scale;
    background->setTextureRect(shown);
    background->setPositionY(background->getPositionY() - cut / 2);
    // Nor need the rows be kept: the picture lets go of those above the rect, less one for the
    // filter at its edge (before the GPU has it; a picture already drawn keeps what it holds).
    engine::Texture2D* picture = background->getTexture();
    if (picture->getCoveredHeight() <= 0)
        return;
    // Counts from the top of the part of the file that the texture covers, then converts to
    // decoded rows. With an origin of 50, a factor of 2 and a covered top of 20 this is 80; if 800
    // covered rows were decoded to 400, that is row 40, and 39 rows are dropped.
    const float topInFile = shown.origin.y * factor - picture->getCoveredTop();
    const int above =
        int(std::floor(topInFile / picture->getCoveredHeight() * float(picture->getPixelsHigh()))) - 1;
    picture->dropTopRows(above);
}

void MainGameLayer::addMenus() {
    CommonLayer::addMenus();
}

void MainGameLayer::addMenuItems() {
    CommonLayer::addMenuItems();
    GameParams* params = GameParams::getInstance();
    RefPtr<engine::Menu> menu = engine::Menu::create();
    // With the menu at the bar's origin, the button positions are in the bar's own units and
    // stretch with it.
    menu->setAnchorPoint(Vec2::ZERO);
    menu->setPosition(Vec2::ZERO);
    topBar_->addChild(menu);

    // Both buttons share this callback and are told apart by tag. It captures a plain pointer,
    // since a counted reference held by the layer's own descendants would keep the layer alive for
    // good.
    auto callback = [this](engine::Ref* sender) { mainGameMenuItemCallback(sender); };
    RefPtr<engine::MenuItemImage> pause = engine::MenuItemImage::create(
        Defines::id.mainPauseNormal, Defines::id.mainPauseActive, Defines::id.mainPauseDisable, callback);
    pause->setPosition(params->getGamePausePos());
    menu->addChild(pause, 2, kPauseTag);
    pauseButton_ = pause.get();

    RefPtr<engine::MenuItemImage> map =
        engine::MenuItemImage::create(Defines::id.mainMenuNormal, Defines::id.mainMenuActive, callback);
    map->setPosition(params->getGameMenuPos());
    menu->addChild(map, 2, kMenuTag);
    menuButton_ = map.get();
}

void MainGameLayer::addLabels() {
    CommonLayer::addLabels();
    GameParams* params = GameParams::getInstance();
    float size = params->getFontSizes()[1];
    RefPtr<engine::Label> level =
        engine::Label::createWithTTF(std::to_string(selectedLevel()), Defines::id.font, size);
    level->setAnchorPoint(Vec2(0.5f, 0.5f));
    level->setColor(kLabelColor);
    level->setPosition(params->getGameLevelLabelPos());
    topBar_->addChild(level, 7);
    levelLabel_ = level.get();

    // Shows 0 until the first call of update, which reads the real score.
    RefPtr<engine::Label> score = engine::Label::createWithTTF("0", Defines::id.font, size);
    score->setAnchorPoint(Vec2(0.5f, 0.5f));
    score->setColor(kLabelColor);
    score->setPosition(params->getGameScoreLabelPos());
    topBar_->addChild(score, 8);
    scoreLabel_ = score.get();
}

void MainGameLayer::addProgressBars() {
    CommonLayer::addProgressBars();
    GameManager* game = GameManager::getInstance();
    RefPtr<engine::ProgressTimer> bar =
        engine::ProgressTimer::create(engine::Sprite::create(Defines::id.mainProgressFront));
    bar->setType(engine::ProgressTimer::Type::BAR);
    // The midpoint at the left and a change rate in x alone make the bar shrink towards its left
    // end at full height.
    bar->setMidpoint(Vec2(0, 0));
    bar->setBarChangeRate(Vec2(1, 0));
    float total = float(game->getTotalTime());
    // With 90 of 120 seconds left the bar starts at 75 percent; a level with no total time gets an
    // empty bar instead of a division by zero.
    bar->setPercentage(total > 0 ? float(game->getTime()) / total * 100.f : 0.f);
    bar->setAnchorPoint(Vec2(0.5f, 0.5f));
    engine::Size bg = timeBarBackground_->getContentSize();
    bar->setPosition(bg.width / 2, bg.height / 2);
    timeBarBackground_->addChild(bar, 0);
    timeBar_ = bar.get();

    // Star times count seconds used while the bar shows seconds left, hence the subtraction. With
    // a total of 200, a star time of 50 and a width of 400 the mark stands at 300, where the end
    // of a bar of that width arrives after 50 seconds.
    auto markX = [&](int starTime) { return total > 0 ? (total - float(starTime)) / total * bg.width : 0.f; };
    RefPtr<engine::Sprite> two = engine::Sprite::create(Defines::id.main2StarNormal);
    two->setPosition(markX(game->getTime2Star()), bg.height / 2);
    timeBarBackground_->addChild(two, 10);
    twoStar_ = two.get();
    RefPtr<engine::Sprite> three = engine::Sprite::create(Defines::id.main3StarNormal);
    three->setPosition(markX(game->getTime3Star()), bg.height / 2);
    timeBarBackground_->addChild(three, 10);
    threeStar_ = three.get();

    startTimeBar();
}

// Runs from the present percentage to empty in the seconds left, so after a pause it goes on from
// where it stopped. An earlier run must be stopped first, or two animations would set the same
// bar.
void MainGameLayer::startTimeBar() {
    float left = float(GameManager::getInstance()->getTime());
    timeBar_->runAction(engine::ProgressFromTo::create(left, timeBar_->getPercentage(), 0));
}

void MainGameLayer::addTables() {
    CommonLayer::addTables();
}

void MainGameLayer::addActions() {
    CommonLayer::addActions();
    // The delay comes first, so a full second passes before the first tick.
    RefPtr<engine::Action> clock = engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(1), engine::CallFunc::create([this] { onClockTick(); })));
    clock->setTag(kClockTag);
    // Kept beside the running action so that updateResume can run it again after a pause has
    // stopped it by tag.
    clock_ = clock;
    runAction(clock);
}

void MainGameLayer::onEnter() {
    CommonLayer::onEnter();
    // A pause that came before the screen ran (the window lost focus in the tap's batch of events)
    // holds: its popup is up, and its resume starts the clock.
    if (!pausedBeforeEntry_)
        GameManager::getInstance()->setState(GameState::PLAYING);
    SoundManager::getInstance()->playBackgroundMusic(SoundManager::kMusicGame);
    GoogleAnalyticsHelper::getInstance()->sendScreenView("Main Game Screen Lv " +
                                                         std::to_string(selectedLevel()));
}

void MainGameLayer::onExit() {
    CommonLayer::onExit();
    SoundManager::getInstance()->stopBackgroundMusic();
    // A resume that comes after the exit then finds no clock to start.
    clock_ = nullptr;
}

void MainGameLayer::onClockTick() {
    // Losing the game may release this layer, and the lines after that call still use it.
    RefPtr<MainGameLayer> keep(this);
    GameManager* game = GameManager::getInstance();
    game->reduceTime(1);
    if (game->getTime() <= 0) {
        // updateWhenLose leaves the clock running, so the tick stops it here; otherwise the next
        // second would lose the game again.
        MatrixController::getInstance()->loseGame();
        stopAllActionsByTag(kClockTag);
        return;
    }
    updateStarByTime();
}

// Each star goes dark one second before its limit: with a total of 100 and a limit of 60, when 41
// seconds are left and 59 are used. The test is for equality, so picture and sound change once,
// which relies on time falling by exactly one second between calls.
void MainGameLayer::updateStarByTime() {
    GameManager* game = GameManager::getInstance();
    int used = game->getTotalTime() - game->getTime();
    if (used == game->getTime2Star() - 1) {
        twoStar_->setTexture(Defines::id.main2StarDisable);
        SoundManager::getInstance()->playSound(SoundManager::kSoundLastSeconds);
    }
    if (used == game->getTime3Star() - 1) {
        threeStar_->setTexture(Defines::id.main3StarDisable);
        SoundManager::getInstance()->playSound(SoundManager::kSoundLastSeconds);
    }
}

// The score is read here, not passed in, so GameManager must hold the new score before the call.
void MainGameLayer::update(bool removed) {
    matrixLayer_->update(removed);
    scoreLabel_->setString(TextUtil::formatWithCommas<int>(GameManager::getInstance()->getScore()));
}

// The popup becomes a sibling of this layer, not a child; if the layer has no parent, no popup is
// shown.
void MainGameLayer::showPopup(engine::Node* popup) {
    if (engine::Node* parent = getParent())
        parent->addChild(popup);
}

void MainGameLayer::updatePause() {
    // Remembers a pause that came before onEnter, which would otherwise set the state back to
    // PLAYING under the popup.
    pausedBeforeEntry_ = !isRunning();
    pauseButton_->setEnabled(false);
    timeBar_->stopAllActions();
    stopAllActionsByTag(kClockTag);
    showPopup(PausePopup::create("", "", ""));
}

void MainGameLayer::updateResume() {
    pausedBeforeEntry_ = false;
    pauseButton_->setEnabled(true);
    // A level already lost or cleared must not start counting again when a popup closes.
    if (GameManager::getInstance()->isOver() || MatrixManager::getInstance()->isFinish())
        return;
    startTimeBar();
    // A second clock beside a running one would take two seconds off for each that passes.
    if (clock_ && getNumberOfRunningActionsByTag(kClockTag) == 0)
        runAction(clock_);
}

void MainGameLayer::updateWhenLose() {
    pauseButton_->setEnabled(false);
    SoundManager::getInstance()->playSound(SoundManager::kSoundGameOver);
    showPopup(LosePopup::create("", "", ""));
}

// Both the clock and the bar stop, so the time left stays as it was at the win and no later tick
// can turn it into a loss.
void MainGameLayer::updateWhenWon() {
    pauseButton_->setEnabled(false);
    SoundManager::getInstance()->playSound(SoundManager::kSoundLevelWon);
    stopAllActionsByTag(kClockTag);
    timeBar_->stopAllActions();
    // Before the popup's pictures reach the GPU, so both are never held at once.
    if (matrixLayer_)
        matrixLayer_->letGoOfHiddenTiles();
    showPopup(WonPopup::create("", "", ""));
}

void MainGameLayer::mainGameMenuItemCallback(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    // A sender that is not a node gets a tag that is meant to match neither button, leaving just
    // the click sound.
    int tag = node ? node->getTag() : engine::Node::INVALID_TAG;
    if (tag == kPauseTag) {
        MatrixController::getInstance()->doPause();
        GoogleAnalyticsHelper::getInstance()->sendEvent("Game Event", "Pause", "button click", 0);
    } else if (tag == kMenuTag) {
        // What follows uses no member of this layer, so it does not depend on the screen still
        // being the current one.
        CommonController::getInstance()->showMap();
        GoogleAnalyticsHelper::getInstance()->sendEvent("Game Event", "Menu Button", "button click", 0);
    }
    SoundManager::getInstance()->playSound(SoundManager::kSoundClick);
}
