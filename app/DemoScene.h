#pragma once

#include <string>

#include "engine/scene/Label.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"

namespace app {

// A small scene that shows the engine at work until the game's screens exist: spinning tinted
// tiles, labels, a progress bar, and a button that counts taps; a tap elsewhere leaves a
// fading mark.
class DemoScene : public engine::Scene {
public:
    [[nodiscard]] static engine::RefPtr<DemoScene> create();
    bool init() override;

    int getTapCount() const { return taps_; }
    engine::MenuItemImage* getButton() const { return button_.get(); }

private:
    DemoScene() = default;
    void addTiles();
    void addLabels(const std::string& font);
    void addButton(const std::string& font);
    void addBar();
    void addTouchMarks();
    void onButton();

    int taps_ = 0;
    engine::RefPtr<engine::Label> counter_;
    engine::RefPtr<engine::MenuItemImage> button_;
    engine::RefPtr<engine::ProgressTimer> bar_;
};

}  // namespace app
