// The game state persists its time and score and a won game writes the level records, so every
// test process gets a fresh writable directory of its own instead of the player's.
#include <gtest/gtest.h>

#include <memory>

#include "engine/system/FileUtils.h"
#include "engine/system/UserDefault.h"
#include "storage/MapManager.h"
#include "tests/http/TestHttpServer.h"

namespace {
class FreshWritableDirectory : public ::testing::Environment {
public:
    void SetUp() override {
        dir_ = std::make_unique<mimbo_test::TempDir>();
        engine::FileUtils::getInstance()->setWritablePath(dir_->path().string());
    }
    void TearDown() override {
        // The stores write their last state before the directory goes.
        MapManager::resetForTests();
        engine::UserDefault::resetForTests();
        dir_.reset();
    }

private:
    std::unique_ptr<mimbo_test::TempDir> dir_;
};

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new FreshWritableDirectory());
}  // namespace
