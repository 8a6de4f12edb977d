#include "storage/MapManager.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/system/Log.h"
#include "storage/DBHelper.h"
#include "storage/Sqlite3Helper.h"

namespace {
std::unique_ptr<MapManager>& instanceSlot() {
    static std::unique_ptr<MapManager> instance;
    return instance;
}

std::function<int()>& levelsSource() {
    static std::function<int()> source;
    return source;
}
}  // namespace

MapManager* MapManager::getInstance() {
    // The connection must outlive the store, which closes it when destroyed at exit.
    Sqlite3Helper::getInstance();
    auto& slot = instanceSlot();
    if (!slot)
        slot.reset(new MapManager());
    return slot.get();
}

void MapManager::resetForTests() {
    instanceSlot().reset();
}

void MapManager::setNumberOfLevelsSource(std::function<int()> source) {
    levelsSource() = std::move(source);
}

MapManager::MapManager() {
    auto* db = Sqlite3Helper::getInstance();
    db->openConnection(kDatabaseName);

    setTableName("tolva_map");
    setColumnNames({"pindex", "scores", "stars", "passed"});
    setColumnTypes({1, 1, 1, 1});
    setIdFieldIndexes({0});

    if (!DBHelper::getBool("table-created", false)) {
        db->createTableData(*this);
        // Rejected once level 1's record exists; nothing depends on the result.
        db->insertDataUnlessStored(*this, std::make_unique<MapPoint>(1, 0, 0, 1));
    }
    db->fetchData(*this);

    if (size() == 0) {
        MLOG_WARN("no level record could be read; level 1 is kept in memory");
        addRow(std::make_unique<MapPoint>(1, 0, 0, 1));
    }

    int s = DBHelper::getInt("map-point-selected", 1);
    if (getNumberOfLevels() < s)
        s = s - 1;
    selected_ = at(s);
    if (selected_ == nullptr) {
        selected_ = top();
        MLOG_WARN("level %d has no record; level %d is selected", s, selected_->getIndex());
    }
}

MapManager::~MapManager() {
    Sqlite3Helper::getInstance()->closeConnection();
}

std::unique_ptr<SqlRow> MapManager::newRow() const {
    return std::make_unique<MapPoint>();
}

MapPoint* MapManager::at(int n) const {
    for (size_t i = 0; i < size(); ++i) {
        MapPoint* point = pointAt(i);
        if (point->getIndex() == n)
            return point;
    }
    return nullptr;
}

MapPoint* MapManager::top() const {
    // Not the record numbered size(): a record lost in between (a refused insert) would make that
    // an older level, or none.
    MapPoint* highest = nullptr;
    for (size_t i = 0; i < size(); ++i)
        if (!highest || pointAt(i)->getIndex() > highest->getIndex())
            highest = pointAt(i);
    return highest;
}

void MapManager::setSelected(MapPoint* record) {
    if (record == nullptr)
        return;
    selected_ = record;
    DBHelper::saveInt("map-point-selected", record->getIndex());
}

void MapManager::nextPoint() {
    if (selected_->getIndex() == INT_MAX)
        return;
    MapPoint* next = at(selected_->getIndex() + 1);
    if (next == nullptr) {
        MLOG_WARN("level %d has no record; the selection stays", selected_->getIndex() + 1);
        return;
    }
    setSelected(next);
}

void MapManager::newNexPoints(int count) {
    // Numbered from the selected level, not from the count of records: with a record lost in
    // between, size() + 1 is a level that exists, and its copy would be refused for good. When the
    // next level has a record, the selected one is not the highest opened level.
    const int selected = selected_->getIndex();
    if (selected == INT_MAX || at(selected + 1))
        return;
    const long long last = std::min<long long>(static_cast<long long>(selected) + count, INT_MAX);
    for (long long n = selected + 1LL; n <= last; ++n)
        if (!at(static_cast<int>(n)))
            newPoint(std::make_unique<MapPoint>(static_cast<int>(n), 0, 0, 1));
}

MapPoint* MapManager::newPoint(std::unique_ptr<MapPoint> record) {
    Sqlite3Helper::getInstance()->insertData(*this, *record);
    return static_cast<MapPoint*>(addRow(std::move(record)));
}

void MapManager::newPoints(std::vector<std::unique_ptr<MapPoint>> records) {
    for (auto& record : records)
        newPoint(std::move(record));
}

void MapManager::update(MapPoint* record) {
    if (record)
        Sqlite3Helper::getInstance()->updateData(*this, *record);
}

namespace {
// Stored values are read from a file that may be damaged: a sum saturates instead of overflowing.
int saturated(long long total) {
    return static_cast<int>(std::clamp<long long>(total, INT_MIN, INT_MAX));
}
}  // namespace

int MapManager::getTotalStar() const {
    long long total = 0;
    for (size_t i = 0; i < size(); ++i)
        total += pointAt(i)->getStars();
    return saturated(total);
}

int MapManager::getTotalScore() const {
    long long total = 0;
    for (size_t i = 0; i < size(); ++i)
        total += pointAt(i)->getScores();
    return saturated(total);
}

int MapManager::bestScore() const {
    for (size_t i = size(); i-- > 0;)
        if (pointAt(i)->getScores() > 0)
            return pointAt(i)->getScores();
    return 0;
}

int MapManager::getNumberOfLevels() const {
    const auto& source = levelsSource();
    return source ? source() : DBHelper::getInt("number-of-levels", 48);
}

int MapManager::getMaxPage() const {
    return static_cast<int>(
        std::ceil(static_cast<float>(getNumberOfLevels()) / static_cast<float>(getMaxItemPerPage())));
}

bool MapManager::isFinalLevel() const {
    return selected_->getIndex() >= getNumberOfLevels();
}
