/*
 * Shows the won, lost and paused popups over the lobby background without playing a game. Each
 * shot first writes the result into the GameManager or MapManager singletons and only then has
 * showOver make the popup, so the state is in place when the popup is built.
 */
#include "core/GameManager.h"
#include "screens/Defines.h"
#include "screens/LosePopup.h"
#include "screens/PausePopup.h"
#include "screens/WonPopup.h"
#include "storage/MapManager.h"
#include "tools/screenshots/Shot.h"
#include "widgets/CommonLayer.h"

namespace shots {

namespace {

class Backdrop : public CommonLayer {
public:
    static engine::RefPtr<Backdrop> create() {
        engine::RefPtr<Backdrop> layer(new Backdrop);
        layer->init(Defines::id.lobbyBackground);
        return layer;
    }
};

// A won level 1: 1,230 points and 40 of 100 seconds left; the star times decide the stars.
void winGame(int time3Star, int time2Star) {
    // The star times lie clear of both the 40 seconds left and the 60 used: 70 and 90 are above
    // both for three stars, 10 and 20 are below both for one. wonGame comes last, once every value
    // it may need is set.
    GameManager* game = GameManager::getInstance();
    game->setTotalTime(100);
    game->setTime(40);
    game->setScore(1230);
    game->setTime3Star(time3Star);
    game->setTime2Star(time2Star);
    game->wonGame();
}

// Popup needs a static create taking three strings. The order of 10 puts it above the backdrop,
// which is added with the default order.
template <typename Popup>
void showOver(engine::Scene* scene) {
    scene->addChild(Backdrop::create());
    scene->addChild(Popup::create("", "", ""), 10);
}

}  // namespace

std::vector<Shot> popupShots() {
    return {
        {"won_popup_3_stars",
         [](engine::Scene* scene) {
             winGame(70, 90);
             showOver<WonPopup>(scene);
         }},
        {"won_popup_1_star",
         [](engine::Scene* scene) {
             winGame(10, 20);
             showOver<WonPopup>(scene);
         }},
        {"won_popup_final_level",
         [](engine::Scene* scene) {
             // With a single level in the game, level 1 is also the final one. The override covers
             // winGame and the making of the popup, and is gone before the settle frames run.
             MapManager::setNumberOfLevelsSource([] { return 1; });
             winGame(70, 90);
             showOver<WonPopup>(scene);
             MapManager::setNumberOfLevelsSource(nullptr);
         }},
        {"lose_popup",
         [](engine::Scene* scene) {
             // Needs a selected point to exist already, since nothing here selects one.
             MapManager::getInstance()->getSelected()->setScores(12345);
             GameManager::getInstance()->loseGame();
             showOver<LosePopup>(scene);
         }},
        {"pause_popup",
         [](engine::Scene* scene) {
             MapManager::getInstance()->getSelected()->setScores(1270);
             showOver<PausePopup>(scene);
         }},
    };
}

}  // namespace shots
