#pragma once

#include "engine/scene/MenuItemImage.h"
#include "screens/PopupLayer.h"

// The help picture over the lobby background, with a close button at the visible top-right
// corner. The picture is shrunk to leave room for the button and never enlarged.
class HelpPopup : public PopupLayer {
public:
    [[nodiscard]] static engine::RefPtr<HelpPopup> create();
    bool init() override;
    // Opens at the largest scale, at most 1, that keeps the picture clear of the close button;
    // the requested scale is not used.
    void show(float scale) override;

    engine::MenuItemImage* getCloseButton() const { return closeButton_; }
    // The scale show() opens the picture at.
    float fittedScale() const;

protected:
    HelpPopup() = default;

    engine::MenuItemImage* closeButton_ = nullptr;  // non-owning: a child of its own menu
};
