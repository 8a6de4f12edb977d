#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/system/FileUtils.h"

namespace fs = std::filesystem;

namespace {
fs::path makeTempDir() {
    fs::path dir = fs::temp_directory_path() / ("mimbo-fu-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}
void writeText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}
}  // namespace

TEST(FileUtils, SearchPathsAreTriedInOrderThenTheRoot) {
    fs::path root = makeTempDir();
    writeText(root / "hd/a.png", "hd");
    writeText(root / "common/a.png", "common");
    writeText(root / "common/b.png", "b");
    writeText(root / "c.txt", "root");
    auto* fu = engine::FileUtils::getInstance();
    fu->setAssetRoot(root.string());
    fu->setSearchPaths({"hd", "common"});
    EXPECT_EQ(fu->getStringFromFile("a.png"), "hd");
    EXPECT_EQ(fu->getStringFromFile("b.png"), "b");
    EXPECT_EQ(fu->getStringFromFile("c.txt"), "root");
    EXPECT_FALSE(fu->isFileExist("missing.png"));
    EXPECT_TRUE(fu->getDataFromFile("missing.png").empty());
    EXPECT_EQ(fu->fullPathForFilename((root / "c.txt").string()), (root / "c.txt").string());
    fs::remove_all(root);
}

TEST(FileUtils, AtomicWriteReplacesWholeFileAndLeavesNoTemporary) {
    fs::path dir = makeTempDir();
    std::string path = (dir / "sub/save.txt").string();
    ASSERT_TRUE(engine::FileUtils::writeFileAtomically(path, std::string("first")));
    ASSERT_TRUE(engine::FileUtils::writeFileAtomically(path, std::string("second, longer")));
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "second, longer");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    fs::remove_all(dir);
}

TEST(FileUtils, WritablePathFollowsXdgDataHome) {
    fs::path dir = makeTempDir();
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    std::string w = engine::FileUtils::getInstance()->getWritablePath();
    EXPECT_EQ(w, (dir / "mimbo-kid/").string());
    EXPECT_TRUE(fs::is_directory(w));
    fs::remove_all(dir);
}

TEST(FileUtils, RelativeWritableDirIsReadBackThereAndNotFromTheAssets) {
    fs::path dir = makeTempDir();
    writeText(dir / "assets/save/settings.txt", "shipped");
    writeText(dir / "save/settings.txt", "mine");
    fs::path before = fs::current_path();
    fs::current_path(dir);
    auto* fu = engine::FileUtils::getInstance();
    fu->setAssetRoot((dir / "assets").string());
    fu->setWritablePath("save");
    std::string w = fu->getWritablePath();
    fs::current_path(before);
    EXPECT_EQ(w, (dir / "save/").string());
    EXPECT_EQ(fu->getStringFromFile(w + "settings.txt"), "mine");
    fs::remove_all(dir);
}

TEST(FileUtils, FailedFlushClosesTheFileAndReportsFailure) {
    fs::path dir = makeTempDir();
    std::string path = (dir / "save.txt").string();
    // A temporary that cannot be flushed: fsync fails on /dev/null.
    fs::create_symlink("/dev/null", path + ".tmp");
    auto openFiles = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    auto before = openFiles();
    EXPECT_FALSE(engine::FileUtils::writeFileAtomically(path, std::string("text")));
    EXPECT_EQ(openFiles(), before);
    EXPECT_FALSE(fs::exists(path));
    fs::remove_all(dir);
}
