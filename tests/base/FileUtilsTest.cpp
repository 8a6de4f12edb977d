#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/system/FileUtils.h"
#include "engine/system/FolderLock.h"

namespace fs = std::filesystem;

namespace {
fs::path makeTempDir() {
    fs::path dir = fs::temp_directory_path() / ("mimbo-fu-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}
std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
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
    EXPECT_EQ(filesIn(dir / "sub"), std::vector<std::string>{"save.txt"});
    fs::remove_all(dir);
}

// Two writers of one file at once (two games on one folder write the same settings file): every
// write succeeds and the file always holds one writer's whole text, never a mix of both.
TEST(FileUtils, TwoWritersOfOneFileNeverPublishAMix) {
    fs::path dir = makeTempDir();
    const std::string path = (dir / "settings.txt").string();
    const std::string texts[2] = {std::string(40000, 'a') + "\n", std::string(30000, 'b') + "\n"};
    ASSERT_TRUE(engine::FileUtils::writeFileAtomically(path, texts[0]));
    constexpr int kWrites = 300;
    std::atomic<int> running{2};
    std::atomic<int> failedWrites{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w)
        writers.emplace_back([&, w] {
            for (int i = 0; i < kWrites; ++i)
                if (!engine::FileUtils::writeFileAtomically(path, texts[w]))
                    ++failedWrites;
            --running;
        });
    int reads = 0, mixed = 0;
    while (running > 0 || reads == 0) {
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ++reads;
        if (text != texts[0] && text != texts[1])
            ++mixed;
    }
    for (auto& t : writers)
        t.join();
    EXPECT_EQ(failedWrites, 0);
    EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{"settings.txt"});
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

// A write that fails half-way (a full disk: no file of this process may grow past one byte, a limit
// that holds for root too) closes and removes its temporary and reports the failure.
TEST(FileUtils, FailedWriteClosesAndRemovesTheTemporaryAndReportsFailure) {
    fs::path dir = makeTempDir();
    std::string path = (dir / "save.txt").string();
    auto openFiles = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    auto before = openFiles();
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit unlimited = limit;
    limit.rlim_cur = 1;
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool written = engine::FileUtils::writeFileAtomically(path, std::string("text"));
    setrlimit(RLIMIT_FSIZE, &unlimited);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(written);
    EXPECT_EQ(openFiles(), before);
    EXPECT_TRUE(filesIn(dir).empty());
    fs::remove_all(dir);
}

// A second game on the same folder finds the lock taken (a lock of its own open file, as another
// process would have), is told who holds it, and gets it once the first is gone.
TEST(FolderLock, ASecondHolderIsRefusedUntilTheFirstIsGone) {
    using engine::FolderLock;
    fs::path dir = makeTempDir();
    FolderLock::Outcome outcome = FolderLock::Outcome::Unavailable;
    std::string error;
    auto first = FolderLock::acquire(dir.string(), outcome, error);
    ASSERT_NE(first, nullptr) << error;
    EXPECT_EQ(outcome, FolderLock::Outcome::Taken);
    auto second = FolderLock::acquire(dir.string(), outcome, error);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(outcome, FolderLock::Outcome::HeldByOther);
    EXPECT_EQ(error, "another game (process " + std::to_string(::getpid()) + ") is running on " +
                         dir.string() + "/");
    first.reset();
    second = FolderLock::acquire(dir.string(), outcome, error);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(outcome, FolderLock::Outcome::Taken);
    second.reset();
    // No folder to put the lock file in.
    writeText(dir / "file", "");
    EXPECT_EQ(FolderLock::acquire((dir / "file").string(), outcome, error), nullptr);
    EXPECT_EQ(outcome, FolderLock::Outcome::Unavailable);
    EXPECT_NE(error.find("cannot open " + (dir / "file").string() + "/mimbo.lock: "), std::string::npos)
        << error;
    fs::remove_all(dir);
}

// A writable folder the player names must take files: a missing one is made, a file, a folder that
// cannot be made and one where nothing can be written are refused with a reason.
TEST(FileUtils, UsableDirectoryIsOneThatTakesFiles) {
    fs::path root = makeTempDir();
    writeText(root / "plain-file", "x");
    std::string error;
    EXPECT_TRUE(engine::FileUtils::isUsableDirectory((root / "new/nested").string(), error)) << error;
    EXPECT_TRUE(fs::is_directory(root / "new/nested"));
    EXPECT_TRUE(fs::is_empty(root / "new/nested"));  // the probe is gone
    for (const fs::path& bad : {root / "plain-file", root / "plain-file/below", fs::path("/proc/mimbo-kid"),
                                fs::path("/proc/sys")}) {
        SCOPED_TRACE(bad.string());
        error.clear();
        EXPECT_FALSE(engine::FileUtils::isUsableDirectory(bad.string(), error));
        EXPECT_FALSE(error.empty());
    }
    fs::remove_all(root);
}
