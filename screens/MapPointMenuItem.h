#pragma once

#include <array>

#include "engine/scene/Label.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"

class MapPoint;

// One level button of the level map: the level's number and up to three stars on an opened
// level, a lock on a level that has no record yet (the button is then disabled).
class MapPointMenuItem : public engine::MenuItemImage {
public:
    // The button of level number (1-based).
    [[nodiscard]] static engine::RefPtr<MapPointMenuItem> create(int number);
    using engine::MenuItemImage::init;
    bool init(int number);

    // The level's record, or null when the level has none yet (locked). Not owned.
    MapPoint* getData() const { return data_; }
    void setData(MapPoint* record);
    int getIndex() const { return index_; }
    // Shows level number and looks up its record.
    void setIndex(int number);

    // Bottom of the button (its position minus half its height), lower by a third of a star when
    // the stars show.
    float getBottomPos() const;

    engine::Label* getNumberLabel() const { return numberLabel_.get(); }
    engine::Sprite* getStar(int i) const { return stars_[size_t(i)].get(); }
    engine::Sprite* getEmptyStar(int i) const { return emptyStars_[size_t(i)].get(); }

protected:
    MapPointMenuItem() = default;
    void selectedCallback();

    MapPoint* data_ = nullptr;
    int index_ = 0;
    std::array<engine::RefPtr<engine::Sprite>, 3> stars_;
    std::array<engine::RefPtr<engine::Sprite>, 3> emptyStars_;
    engine::RefPtr<engine::Label> numberLabel_;
};
