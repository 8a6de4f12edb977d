#pragma once

#include <vector>

#include "engine/scene/Label.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Node.h"
#include "screens/PopupLayer.h"

// The player's own record, for the trophy where no game service keeps a leaderboard: the total
// score and stars of all levels and, a map page (twelve levels) at a time, each level's best score
// and stars. It opens on the page of the selected level; two arrows turn the pages that hold
// records. A tap outside the picture closes it.
class RecordPopup : public PopupLayer {
public:
    static constexpr int kTagPrevious = 1;
    static constexpr int kTagNext = 2;

    [[nodiscard]] static engine::RefPtr<RecordPopup> create();
    bool init() override;

    void addMenuItems() override;
    void addLabels() override;

    // Shows the levels of page (zero-based), as far as they have records.
    void showPage(int page);
    int getPage() const { return page_; }
    int getPageCount() const;

    engine::Label* getTotalsLabel() const { return totals_; }
    // One label per level shown: "<level>: <best score>".
    const std::vector<engine::Label*>& getLevelLabels() const { return levelLabels_; }
    engine::MenuItemImage* getPreviousButton() const { return previous_; }
    engine::MenuItemImage* getNextButton() const { return next_; }

protected:
    RecordPopup() = default;

    int page_ = 0;
    engine::Label* title_ = nullptr;             // non-owning: on the picture
    engine::Label* totals_ = nullptr;            // non-owning: on the picture
    engine::Node* grid_ = nullptr;               // non-owning: on the picture, the page shown
    std::vector<engine::Label*> levelLabels_;    // non-owning: children of grid_
    engine::MenuItemImage* previous_ = nullptr;  // non-owning: in the popup menu
    engine::MenuItemImage* next_ = nullptr;      // non-owning: in the popup menu
};
