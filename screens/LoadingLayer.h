#pragma once

#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

// The first screen after start-up: the logo on a sky-blue ground, shown until the remote
// configuration has been handled (an answer or a failure) and, where pictures asked for ahead have
// no worker to decode them (a page), the next screen's background is ready (for a second at most);
// then the screen flow takes over.
class LoadingLayer : public engine::LayerColor {
public:
    [[nodiscard]] static engine::RefPtr<engine::Scene> createScene();
    // Null when the layer cannot be built.
    [[nodiscard]] static engine::RefPtr<LoadingLayer> create();
    bool init() override;
    void update(float dt) override;
    // The logo's width on a frame of these pixels: the smaller side divided by 1.8.
    static float logoPixelsWide(const engine::Size& framePixels);

    engine::Sprite* getLogo() const { return logo_.get(); }
    bool hasHandedOver() const { return handedOver_; }

protected:
    LoadingLayer() = default;

    static constexpr float kBackgroundWait = 1;  // seconds

    engine::RefPtr<engine::Sprite> logo_;
    bool handedOver_ = false;
    float waitedForBackground_ = 0;
};
