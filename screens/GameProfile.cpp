/*
 * Matches the window's pixel size to one row of a fixed device table and configures the engine
 * from that row. setUp stores the frame size first, because the row search reads it back from the
 * Director. The search leaves its result in one process-wide State, and applyResolution turns that
 * into the content scale, the design resolution and the GameParams values. Without a search,
 * applyResolution uses the 320 x 480 design and runs no profile initializer.
 */
#include "screens/GameProfile.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/system/FileUtils.h"
#include "engine/system/Log.h"

using engine::Size;

namespace {

struct State {
    Size designSize{320, 480};
    // Points into the static table behind rows(), so it stays valid until the process ends and is
    // never freed.
    const GameProfile::Row* chosen = nullptr;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

const std::array<GameProfile::Row, GameProfile::kRowCount>& GameProfile::rows() {
    // Not sorted by area: the 768-pixel tablet comes before the 1242-pixel phone.
    static const std::array<Row, kRowCount> kRows = {{
        {{Size(320, 480), "iphonesd"}, Size(320, 480), &GameParams::initIphonesd},
        {{Size(640, 960), "iphone4"}, Size(320, 480), &GameParams::initIphone4},
        {{Size(640, 1136), "iphone5"}, Size(320, 568), &GameParams::initIphone5},
        {{Size(750, 1334), "iphone6"}, Size(375, 667), &GameParams::initIphone6},
        {{Size(768, 1024), "ipadsd"}, Size(768, 1024), &GameParams::initIpadsd},
        {{Size(1242, 2208), "iphone6plus"}, Size(414, 736), &GameParams::initIphone6plus},
        {{Size(1536, 2048), "ipadhd"}, Size(768, 1024), &GameParams::initIpadhd},
        {{Size(1600, 2560), "tabpro84"}, Size(768, 1024), &GameParams::initTabPro84},
    }};
    return kRows;
}

void GameProfile::setResourceSearchResolution() {
    std::vector<std::string> paths{"common"};
    const Size frame = engine::Director::getInstance()->getFrameSize();
    const Row* chosen = nullptr;
    // Example: a 760 x 1100 frame is too wide for the 750 x 1334 row and too tall for the 768 x
    // 1024 one, so it takes 1242 x 2208 with its 414 x 736 design.
    for (const Row& row : rows())
        if (row.resource.size.width >= frame.width && row.resource.size.height >= frame.height) {
            chosen = &row;
            break;
        }
    if (chosen == nullptr) {
        chosen = &rows().back();
        MLOG_WARN("no device profile holds a %.0f x %.0f frame; using the largest, %s", frame.width,
                  frame.height, chosen->resource.directory);
    }
    state().designSize = chosen->designSize;
    state().chosen = chosen;
    paths.emplace_back(chosen->resource.directory);
    MLOG("device = %s", chosen->resource.directory);
    engine::FileUtils::getInstance()->setSearchPaths(paths);
}

// Example: 320 x 480 gives min(4.8, 4.73) = 4.73, bound by the height; 768 x 1024 gives min(2,
// 2.22) = 2, bound by the width. Both sides must be above zero.
float GameProfile::contentScaleFactorFor(const Size& designSize) {
    return std::min(1536.f / designSize.width, 2272.f / designSize.height);
}

void GameProfile::applyResolution() {
    engine::Director* director = engine::Director::getInstance();
    const Size design = state().designSize;
    director->setContentScaleFactor(contentScaleFactorFor(design));
    director->setDesignResolutionSize(design.width, design.height);
    GameParams* params = GameParams::getInstance();
    params->setDesignSize(design);
    params->initCommon();
    // Run last, so a profile's value always wins over a common one.
    if (state().chosen != nullptr)
        (params->*(state().chosen->initializer))();
}

void GameProfile::setUp(const Size& framePixels) {
    engine::Director::getInstance()->setFrameSize(framePixels);
    setResourceSearchResolution();
    applyResolution();
}

Size GameProfile::getDesignSize() {
    return state().designSize;
}

const GameProfile::Row* GameProfile::getChosen() {
    return state().chosen;
}

void GameProfile::resetForTests() {
    state() = State();
    GameParams::getInstance()->resetForTests();
}
