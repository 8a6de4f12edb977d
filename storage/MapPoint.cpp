/*
 * Keeps a level's progress as encrypted text cells, decrypted at each read; the setters change
 * memory only, so MapManager::update() must follow.
 */
#include "storage/MapPoint.h"

#include "storage/DataHelper.h"
#include "storage/MapManager.h"

MapPoint::MapPoint(int index, int scores, int stars, int passed) {
    // Same order as MapManager's column names; the setters rely on these positions.
    for (int v : {index, scores, stars, passed})
        addCell(std::make_unique<SqlCell>(DataHelper::encrypt(v)));
}

int MapPoint::number(size_t cell) const {
    return cell < numberOfCells() ? DataHelper::decryptToInt(cellAt(cell)->getTextValue()) : 0;
}

void MapPoint::store(size_t cell, int value) {
    // A one-cell row asked to store cell 2 first gains two encrypted zeros.
    while (numberOfCells() <= cell)
        addCell(std::make_unique<SqlCell>(DataHelper::encrypt(0)));
    cellAt(cell)->setTextValue(DataHelper::encrypt(value));
}

void MapPoint::setScores(int scores) {
    // The best result stays: 300 after 500 changes nothing.
    if (scores > getScores())
        store(1, scores);
}

void MapPoint::setStars(int stars) {
    if (stars > getStars())
        store(2, stars);
}

bool MapPoint::isSelected() const {
    // Compares addresses, so an equal copy is not selected.
    return MapManager::getInstance()->getSelected() == this;
}

std::string MapPoint::toString() const {
    return std::to_string(getIndex()) + ". scores: " + std::to_string(getScores()) +
           ", stars: " + std::to_string(getStars()) + ", passed: " + (isPassed() ? "1" : "0");
}
