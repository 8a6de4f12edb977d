#include "tests/storage/TestDir.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>

#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "storage/MapManager.h"

namespace fs = std::filesystem;

TestDir::TestDir() {
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() /
            ("mimbo-storage-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_ / "writable");
    fs::create_directories(path_ / "assets");
    auto* files = engine::FileUtils::getInstance();
    files->setWritablePath((path_ / "writable").string());
    files->setAssetRoot((path_ / "assets").string());
}

TestDir::~TestDir() {
    // The stores write their last state before the directory goes.
    MapManager::resetForTests();
    engine::UserDefault::resetForTests();
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void TestDir::writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::string TestDir::readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
