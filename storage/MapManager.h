#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "storage/MapPoint.h"
#include "storage/SqlObject.h"

// The player's progress: one MapPoint per opened level, mirrored in the table "tolva_map" of the
// save database "save.db3", and the selected level (the one being played or about to be).
//
// There is always a selected record: when the remembered level has no record the highest opened
// level is selected, and when no record can be read at all level 1's record is kept in memory.
class MapManager : public SqlObject {
public:
    static constexpr const char* kDatabaseName = "save.db3";

    static MapManager* getInstance();
    ~MapManager() override;

    std::unique_ptr<SqlRow> newRow() const override;

    size_t size() const { return rows().size(); }
    // The first record of level n, or null.
    MapPoint* at(int n) const;
    // The record of the highest opened level (the highest number, whatever gaps there are).
    MapPoint* top() const;

    MapPoint* getSelected() const { return selected_; }
    // Also remembers the level's number under "map-point-selected"; null is ignored.
    void setSelected(MapPoint* record);
    void updateWhenSelected(MapPoint* record) { setSelected(record); }
    // Selects the level after the selected one (when its record exists).
    void nextPoint();
    void newNextPoint() { newNexPoints(1); }
    // Opens the count levels after the selected one, only when the next one has no record yet (the
    // selected level is the highest opened one, or a record is missing after it).
    void newNexPoints(int count);
    // Stores the record and appends it.
    MapPoint* newPoint(std::unique_ptr<MapPoint> record);
    void newPoints(std::vector<std::unique_ptr<MapPoint>> records);
    void update(MapPoint* record);
    void updateSelected() { update(getSelected()); }

    int getTotalStar() const;
    int getTotalScore() const;
    // Scanning from the last record back: the first score above 0, else 0.
    int bestScore() const;
    int getMaxItemPerPage() const { return 12; }
    int getNumberOfLevels() const;
    int getMaxPage() const;
    bool isFinalLevel() const;

    // Where the number of levels comes from (the remote configuration installs itself at start-up);
    // by default the setting "number-of-levels", 48 when missing.
    static void setNumberOfLevelsSource(std::function<int()> source);

    // Drops the store (closing the database); the next getInstance() reads it again (tests).
    static void resetForTests();

private:
    MapManager();
    MapPoint* pointAt(size_t i) const { return static_cast<MapPoint*>(rowAt(i)); }

    MapPoint* selected_ = nullptr;
};
