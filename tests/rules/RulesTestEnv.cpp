// The game state persists its time and score and a won game writes the level records, so every
// test process gets a fresh writable directory of its own instead of the player's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "storage/MapManager.h"

namespace {
class FreshWritableDirectory : public ::testing::Environment {
public:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("mimbo-rules-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::FileUtils::getInstance()->setWritablePath(dir_.string());
    }
    void TearDown() override {
        // The stores write their last state before the directory goes.
        MapManager::resetForTests();
        engine::UserDefault::resetForTests();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::filesystem::path dir_;
};

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new FreshWritableDirectory());
}  // namespace
