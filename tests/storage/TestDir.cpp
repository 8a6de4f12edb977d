/*
 * Points the shared FileUtils at a fresh pair of directories for one test, and resets the stores
 * before those directories are removed.
 */
#include "tests/storage/TestDir.h"

#include <fstream>
#include <iterator>

#include "engine/system/FileUtils.h"
#include "engine/system/UserDefault.h"
#include "storage/MapManager.h"

namespace fs = std::filesystem;

TestDir::TestDir() {
    fs::create_directories(path() / "writable");
    fs::create_directories(path() / "assets");
    auto* files = engine::FileUtils::getInstance();
    files->setWritablePath((path() / "writable").string());
    files->setAssetRoot((path() / "assets").string());
}

// dir_ is destroyed only after this body has run, so both resets still find the writable directory
// in place.
TestDir::~TestDir() {
    // The stores write their last state before the directory goes.
    MapManager::resetForTests();
    engine::UserDefault::resetForTests();
}

void TestDir::writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::string TestDir::readText(const fs::path& file) {
    // A file that can't be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
