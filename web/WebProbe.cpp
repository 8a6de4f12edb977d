/*
 * Writes a JSON snapshot of the running game from its singletons and the layers now on show.
 * describe opens one object, writes the plain figures, then hands the same writer to buttons and
 * pair, so both must run while that object is still open. Places go from a node's centre through
 * world space to canvas pixels. A place that can't be given has its key left out rather than
 * written as null, so a reader has to treat those keys as optional.
 */
#include "web/WebProbe.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <vector>

#include "core/GameManager.h"
#include "core/MatrixManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/Renderer.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "play/MainGameLayer.h"
#include "play/MatrixLayer.h"
#include "screens/LobbyLayer.h"
#include "screens/LosePopup.h"
#include "screens/MapLayer.h"
#include "screens/MapPointMenuItem.h"
#include "screens/ParentalGatePopup.h"
#include "screens/PausePopup.h"
#include "screens/RunningScreen.h"
#include "screens/SettingPopup.h"
#include "screens/WonPopup.h"
#include "services/SoundManager.h"
#include "storage/MapManager.h"

using namespace engine;

namespace {

using Json = rapidjson::Writer<rapidjson::StringBuffer>;

// Route points the connection search may return (both tiles and up to three corners).
constexpr int kAnyRoutePoints = 5;

// A design point to canvas pixels (origin top left).
Vec2 toCanvas(const Vec2& design) {
    // With no view there is nothing to convert by, so the design point comes back unchanged.
    View* view = Director::getInstance()->getView();
    return view ? view->designToFrame(design) : design;
}

// Starts from the middle in the node's own space, so a 100 by 40 node gives (50, 20) whatever its
// anchor; the world conversion then brings in its position and its parents.
Vec2 centreOf(const Node* node) {
    const Size& size = node->getContentSize();
    return toCanvas(node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
}

// Both numbers must be finite: by default the writer refuses NaN and infinity and would leave the
// array without a value.
void point(Json& w, const char* key, const Vec2& p) {
    w.Key(key);
    w.StartArray();
    w.Double(p.x);
    w.Double(p.y);
    w.EndArray();
}

// Accepts null, so callers can pass a getter's result straight in.
void button(Json& w, const char* key, const Node* node) {
    if (node && node->isVisible())
        point(w, key, centreOf(node));
}

// Finds the item by its tag in the popup's menu. A null popup, a missing menu, an unknown tag, a
// child that is no MenuItem and a disabled item all end the same way, with no key.
void popupButton(Json& w, const char* key, PopupLayer* popup, int tag) {
    Menu* menu = popup ? popup->getPopupMenu() : nullptr;
    auto* item = menu ? dynamic_cast<MenuItem*>(menu->getChildByTag(tag)) : nullptr;
    if (item && item->isEnabled())
        button(w, key, item);
}

void buttons(Json& w) {
    w.Key("buttons");
    w.StartObject();
    // The lobby and map lookups don't ask about popups, so their buttons can be listed beside
    // those of a popup lying over them.
    if (auto* lobby = RunningScreen::find<LobbyLayer>()) {
        button(w, "play", lobby->getPlayButton());
        button(w, "settings", lobby->getSettingButton());
        button(w, "rate", lobby->getRateButton());
    }
    if (auto* map = RunningScreen::find<MapLayer>(); map && map->getVisiblePageLayer()) {
        // Can be null, in which case no point on the page matches.
        MapPoint* selected = MapManager::getInstance()->getSelected();
        for (const auto& child : map->getVisiblePageLayer()->getChildren()) {
            auto* item = dynamic_cast<MapPointMenuItem*>(child.get());
            // Points are matched to the selected level by index, not by pointer, and one without
            // data is passed over.
            if (item && item->isVisible() && selected && item->getIndex() == selected->getIndex() &&
                item->getData())
                button(w, "selected", item);
        }
    }
    // Null when no popup is open; each cast below then gives null too and its block is skipped.
    PopupLayer* popup = RunningScreen::topPopup();
    if (auto* settings = dynamic_cast<SettingPopup*>(popup)) {
        button(w, "music", settings->getMusicSwitch());
        button(w, "sound", settings->getSoundSwitch());
        button(w, "close", settings->getCloseButton());
    }
    if (dynamic_cast<WonPopup*>(popup)) {
        popupButton(w, "next", popup, WonPopup::kNextTag);
        popupButton(w, "menu", popup, WonPopup::kMenuTag);
    }
    if (dynamic_cast<LosePopup*>(popup)) {
        popupButton(w, "replay", popup, LosePopup::kReplayTag);
        popupButton(w, "menu", popup, LosePopup::kMenuTag);
    }
    if (dynamic_cast<PausePopup*>(popup))
        popupButton(w, "resume", popup, PausePopup::kResumeTag);
    // What a grown-up answers at the gate before the store page.
    if (auto* gate = dynamic_cast<ParentalGatePopup*>(popup))
        for (int i = 0; i < ParentalGatePopup::kAnswerCount; ++i)
            if (gate->answerOf(i) == gate->getRightAnswer())
                button(w, "answer", gate->getAnswerButton(i));
    w.EndObject();
}

// The pair a player would take: the marked one while a hint shows, else the hint search's.
void pair(Json& w) {
    auto* game = RunningScreen::find<MainGameLayer>();
    MatrixLayer* board = game ? game->getMatrixLayer() : nullptr;
    // Leaves before a key is written, so the object stays well formed when there is no pair to
    // report.
    if (!board || RunningScreen::topPopup() || GameManager::getInstance()->getState() != GameState::PLAYING)
        return;
    // The two marks carry consecutive tags. Unless both are found, the search below decides.
    Node* marks[2] = {board->getChildByTag(MatrixLayer::kHintMarkTag),
                      board->getChildByTag(MatrixLayer::kHintMarkTag + 1)};
    Vec2 first, second;
    if (marks[0] && marks[1]) {
        first = centreOf(marks[0]);
        second = centreOf(marks[1]);
    } else {
        MatrixManager* matrix = MatrixManager::getInstance();
        // The hint search goes first; only if it yields fewer than two points is the wider search
        // tried, with routes of up to 5 points (2 tiles and 3 corners).
        std::vector<BoardPoint> found = matrix->searchForHint();
        if (found.size() < 2)
            found = matrix->searchEatable(kAnyRoutePoints);
        if (found.size() < 2)
            return;
        // The tiles are the ends of the route. In one of four points, the two in the middle are
        // corners and are ignored.
        first = toCanvas(board->convertToWorldSpace(board->getPositionByRC(found.front())));
        second = toCanvas(board->convertToWorldSpace(board->getPositionByRC(found.back())));
    }
    // Has the form [[x1, y1], [x2, y2]], in canvas pixels.
    w.Key("pair");
    w.StartArray();
    w.StartArray();
    w.Double(first.x);
    w.Double(first.y);
    w.EndArray();
    w.StartArray();
    w.Double(second.x);
    w.Double(second.y);
    w.EndArray();
    w.EndArray();
    // Present only together with "pair", since the early returns above skip both.
    w.Key("selectedTiles");
    w.Int(MatrixManager::getInstance()->numberOfSelectedItems());
}

}  // namespace

std::string WebProbe::screenName() {
    return RunningScreen::currentName();
}

// The four figures are written as they are passed in, so a negative time, such as the -1 WebHost
// starts from, shows up unchanged.
std::string WebProbe::describe(double firstFrameMs, double interactiveMs, long frames, double worstFrameMs) {
    rapidjson::StringBuffer buf;
    Json w(buf);
    w.StartObject();
    const std::string screen = screenName();
    w.Key("screen");
    w.String(screen.c_str());
    const Size frame = Director::getInstance()->getFrameSize();
    w.Key("frame");
    w.StartArray();
    w.Double(frame.width);
    w.Double(frame.height);
    w.EndArray();
    MapPoint* selected = MapManager::getInstance()->getSelected();
    w.Key("level");
    // 0 when no level is selected.
    w.Int(selected ? selected->getIndex() : 0);
    w.Key("levels");
    w.Int(MapManager::getInstance()->getNumberOfLevels());
    w.Key("totalScore");
    w.Int(MapManager::getInstance()->getTotalScore());
    w.Key("board");
    w.StartArray();
    // Rows come first, then columns.
    w.Int(GameManager::getInstance()->getMatrixRow());
    w.Int(GameManager::getInstance()->getMatrixColumn());
    w.EndArray();
    w.Key("state");
    // The enum's number, so reordering GameState changes what readers of the JSON see.
    w.Int(static_cast<int>(GameManager::getInstance()->getState()));
    w.Key("score");
    w.Int(GameManager::getInstance()->getScore());
    w.Key("music");
    w.Bool(SoundManager::getInstance()->isMusicOn());
    w.Key("sound");
    w.Bool(SoundManager::getInstance()->isSoundOn());
    w.Key("musicPlaying");
    w.Bool(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    buttons(w);
    pair(w);
    w.Key("firstFrameMs");
    w.Double(firstFrameMs);
    w.Key("interactiveMs");
    w.Double(interactiveMs);
    w.Key("frames");
    // Written as 64 bits, which holds a long whatever its width on the platform.
    w.Int64(frames);
    w.Key("worstFrameMs");
    w.Double(worstFrameMs);
    View* view = Director::getInstance()->getView();
    w.Key("partialRedraw");
    w.Bool(view && view->getRenderer().isPartialRedraw());
    w.EndObject();
    // Read after the object is closed, and copied into the returned string before the buffer goes
    // away.
    return buf.GetString();
}
