#pragma once

#include <string>

#include "storage/SqlRow.h"

// One level's progress record: four text cells holding the protected values of the level number
// (from 1), best score, best stars (0..3) and the passed flag.
class MapPoint : public SqlRow {
public:
    MapPoint() = default;  // no cells: a fetch adds them
    MapPoint(int index, int scores, int stars, int passed);
    ~MapPoint() override = default;

    int getIndex() const { return number(0); }
    int getScores() const { return number(1); }
    int getStars() const { return number(2); }
    bool isPassed() const { return number(3) != 0; }

    void setIndex(int index) { store(0, index); }
    void setPassed(int passed) { store(3, passed); }
    // Only raise the stored value: a record keeps the best score and the best stars ever reached.
    void setScores(int scores);
    void setStars(int stars);

    bool isSelected() const;

    std::string toString() const override;

private:
    // A missing cell reads as 0 (a record read from a damaged table).
    int number(size_t cell) const;
    void store(size_t cell, int value);
};
