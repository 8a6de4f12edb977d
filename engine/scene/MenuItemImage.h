#pragma once

#include <string>

#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"

namespace engine {

// A button with a normal, a selected (pressed) and a disabled image. Shows the disabled image
// while disabled, the selected one while pressed, else the normal one. Its content size is the
// normal image's.
class MenuItemImage : public MenuItem {
public:
    // Empty selected / disabled paths fall back to the normal image. A missing picture shows the
    // sprite placeholder at the size of one of the others that is there.
    [[nodiscard]] static RefPtr<MenuItemImage> create(const std::string& normal, const std::string& selected,
                                                      const Callback& callback = nullptr);
    [[nodiscard]] static RefPtr<MenuItemImage> create(const std::string& normal, const std::string& selected,
                                                      const std::string& disabled,
                                                      const Callback& callback = nullptr);
    bool initWithNormalImage(const std::string& normal, const std::string& selected,
                             const std::string& disabled, const Callback& callback);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    Sprite* getNormalImage() const { return normal_.get(); }
    // Made when first shown or asked for: a picture never shown (most buttons are never pressed
    // on most visits) is never read into memory.
    Sprite* getSelectedImage() { return made(selected_, selectedPath_); }
    Sprite* getDisabledImage() { return made(disabled_, disabledPath_); }
    void setNormalImage(const RefPtr<Sprite>& image);
    void setSelectedImage(const RefPtr<Sprite>& image);
    void setDisabledImage(const RefPtr<Sprite>& image);

protected:
    MenuItemImage() = default;
    void updateImagesVisibility();
    void adopt(RefPtr<Sprite>& slot, const RefPtr<Sprite>& image);
    // The image of slot, made from path now if it was not yet.
    Sprite* made(RefPtr<Sprite>& slot, std::string& path);

    RefPtr<Sprite> normal_;
    RefPtr<Sprite> selected_;
    RefPtr<Sprite> disabled_;
    std::string selectedPath_;  // while selected_ is yet to be made
    std::string disabledPath_;
};

}  // namespace engine
