#pragma once

class PopupLayer;

// Told when a popup starts to hide (before its animation ends).
class PopupDelegate {
public:
    virtual ~PopupDelegate() = default;
    virtual void onPopupHide(PopupLayer* popup) = 0;
};
