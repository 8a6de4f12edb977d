/*
 * Builds the loading, lobby and level map pictures. The loading and lobby shots add layers to the
 * scene they are given, while the map shots create a scene of their own and have the Director
 * replace the running one. Progress lives in the MapManager singleton, so it is written before the
 * map scene is created.
 */
#include "engine/scene/Director.h"
#include "screens/HelpPopup.h"
#include "screens/LoadingLayer.h"
#include "screens/LobbyLayer.h"
#include "screens/MapLayer.h"
#include "screens/ParentalGatePopup.h"
#include "screens/RecordPopup.h"
#include "screens/SettingPopup.h"
#include "storage/MapManager.h"
#include "tools/screenshots/Shot.h"

namespace shots {

namespace {

// Levels 1..opened with varied results (the last opened one still unplayed), level selected.
void progress(int opened, int selected) {
    // For 8 opened levels, 1 to 7 get results and 8 stays unplayed: level 1 scores 437 with 2
    // stars, level 2 scores 474 with 3, level 3 scores 511 with 1, and so on round.
    MapManager* maps = MapManager::getInstance();
    // Counting on from the current size means a second call with the same numbers adds no point
    // twice; it only writes the same results again.
    for (int n = int(maps->size()) + 1; n <= opened; ++n)
        maps->newPoint(std::make_unique<MapPoint>(n, 0, 0, 1));
    for (int n = 1; n < opened; ++n) {
        MapPoint* p = maps->at(n);
        p->setScores(400 + 37 * n);
        p->setStars(1 + n % 3);
        maps->update(p);
    }
    maps->setSelected(maps->at(selected));
}

// The popup, if there is one, goes into the new map scene and not into the scene passed in, which
// is about to be replaced.
void showMap(engine::Scene*, int opened, int selected, engine::RefPtr<engine::Node> popup = nullptr) {
    progress(opened, selected);
    engine::RefPtr<engine::Scene> map = MapLayer::createScene();
    if (popup)
        map->addChild(popup, LobbyLayer::kSettingPopupZ);
    engine::Director::getInstance()->replaceScene(map);
}

}  // namespace

std::vector<Shot> screenShots() {
    return {
        // Taken before its first frame's check: with no server it would hand over at once.
        {"loading_screen", [](engine::Scene* scene) { scene->addChild(LoadingLayer::create()); }, 0},
        {"lobby", [](engine::Scene* scene) { scene->addChild(LobbyLayer::create()); }},
        {"lobby_settings",
         [](engine::Scene* scene) {
             scene->addChild(LobbyLayer::create());
             scene->addChild(SettingPopup::create("", "", ""), LobbyLayer::kSettingPopupZ);
         }},
        {"lobby_help",
         [](engine::Scene* scene) {
             scene->addChild(LobbyLayer::create());
             scene->addChild(HelpPopup::create());
         }},
        {"lobby_grown_up_question",
         [](engine::Scene* scene) {
             scene->addChild(LobbyLayer::create());
             scene->addChild(ParentalGatePopup::create(nullptr), LobbyLayer::kSettingPopupZ);
         }},
        {"level_map", [](engine::Scene* scene) { showMap(scene, 8, 5); }},
        {"level_map_page_2", [](engine::Scene* scene) { showMap(scene, 14, 14); }},
        {"level_map_settings",
         [](engine::Scene* scene) { showMap(scene, 8, 5, SettingPopup::create("", "", "")); }},
        // The popup reads the records when it is made, so after they are in place.
        {"level_map_own_record",
         [](engine::Scene* scene) {
             // showMap calls progress too, but its popup argument is made before its body runs, so
             // without this call the popup would be built on an empty record.
             progress(14, 5);
             showMap(scene, 14, 5, RecordPopup::create());
         }},
    };
}

}  // namespace shots
