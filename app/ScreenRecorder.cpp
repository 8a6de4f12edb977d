/*
 * Watches the current screen's name frame by frame, adds up how long it has stayed the same, and
 * saves one picture per name once that time is long enough.
 */
#include "app/ScreenRecorder.h"

#include <cstdio>

#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "engine/system/FileUtils.h"
#include "engine/system/Log.h"
#include "screens/RunningScreen.h"

namespace app {

ScreenRecorder::ScreenRecorder(std::string dir) : dir_(std::move(dir)) {
    // An empty dir stays empty, as a lone slash would mean the filesystem root.
    if (!dir_.empty() && dir_.back() != '/')
        dir_ += '/';
    engine::FileUtils::createDirectories(dir_);
}

void ScreenRecorder::afterFrame(float dt) {
    std::string screen = RunningScreen::currentName();
    if (screen != screen_) {
        screen_ = screen;
        // A screen left after 1.5 s starts again from 0 when it returns.
        age_ = 0;
    } else {
        age_ += dt;
    }
    // The loading screen goes as soon as the configuration has answered: take it at once.
    float settle = screen == "loading" ? 0 : kSettleTime;
    if (screen.empty() || age_ < settle || taken_.count(screen))
        return;
    engine::View* view = engine::Director::getInstance()->getView();
    std::string path = dir_ + screen + ".png";
    if (view && view->saveScreenshot(path)) {
        taken_.insert(screen);
        std::printf("mimbo: screenshot %s\n", path.c_str());
        std::fflush(stdout);
    } else {
        MLOG_WARN("mimbo: could not write %s", path.c_str());
        // Without this a failed write would be retried every frame; getTaken() therefore includes
        // failed screens.
        taken_.insert(screen);  // one try per screen
    }
}

}  // namespace app
