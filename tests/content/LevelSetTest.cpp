#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ContentAssets.h"
#include "storage/LevelFile.h"

using namespace contenttest;
namespace fs = std::filesystem;

namespace {

constexpr int kLevels = 48;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path source(int n) {
    return fs::path(levelSourceDir()) / ("map_" + std::to_string(n) + ".json");
}

LevelFile sourceLevel(int n) {
    auto level = LevelFile::fromJson(readFile(source(n)));
    EXPECT_TRUE(level) << source(n);
    return level ? *level : LevelFile();
}

// Largest board area per design size: (width, height) before the top inset of the frame.
struct BoardArea {
    float designWidth, designHeight, width, height;
};
const BoardArea kBoardAreas[] = {{320, 480, 314, 377},
                                 {320, 568, 368, 439},
                                 {375, 667, 434, 518},
                                 {414, 736, 481, 570},
                                 {768, 1024, 752, 774}};

int run(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Each source is shipped as data/map_N.data and served as maps/map_N.data, and both decode to it.
TEST(LevelSet, FortyEightLevelsEncodedAndServedAsTheirSources) {
    int sources = 0;
    for (const auto& entry : fs::directory_iterator(levelSourceDir()))
        sources += entry.path().extension() == ".json";
    EXPECT_EQ(sources, kLevels);
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE(n);
        const LevelFile level = sourceLevel(n);
        const std::string shipped = readFile(assetDir() + "/common/data/map_" + std::to_string(n) + ".data");
        EXPECT_EQ(LevelFile::fromProtectedText(shipped), level);
        EXPECT_EQ(readFile(contentServerDir() + "/maps/map_" + std::to_string(n) + ".data"), shipped);
        EXPECT_TRUE(level.contentProblems().empty());
        EXPECT_LT(0, level.getTime3Star());
        EXPECT_LT(level.getTime3Star(), level.getTime2Star());
        EXPECT_LT(level.getTime2Star(), level.getTime());
    }
}

TEST(LevelSet, ServerConfigurationAnnouncesTheSet) {
    const std::string text = readFile(contentServerDir() + "/config-android.txt");
    std::vector<std::string> fields(1);
    for (char c : text) {
        if (c == '#')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    ASSERT_EQ(fields.size(), 7u) << text;
    EXPECT_EQ(fields[0], "false");
    EXPECT_EQ(fields[4], std::to_string(kLevels));
    EXPECT_EQ(fields[5], "map_");
    EXPECT_FALSE(fields[6].empty());
    // A line break would belong to the version and the version must differ from a first start's.
    EXPECT_EQ(fields[6].find_first_of("\r\n"), std::string::npos);
    EXPECT_NE(fields[6], "0.0");
}

// The board view shrinks a board to its area below the visible top; on every frame the tiles of
// every level must stay large enough for a child's finger (about 5.5 mm).
TEST(LevelSet, EveryBoardFitsEveryFrameWithTilesLargeEnoughToTap) {
    for (const Frame& f : typicalFrames()) {
        const DeviceProfile* p = profileForFrame(f);
        ASSERT_NE(p, nullptr);
        if (p->dir == "iphonesd")
            continue;  // no layout of its own: it borrows the 320 x 480 one
        const BoardArea* area = nullptr;
        for (const BoardArea& a : kBoardAreas)
            if (a.designWidth == p->designWidth && a.designHeight == p->designHeight)
                area = &a;
        ASSERT_NE(area, nullptr) << p->dir;
        const UnitSize tile = pictureSize(*p, "main_game_layer/resource/block_normal.png");
        ASSERT_GT(tile.width, 0.f);
        const float topInset = p->designHeight - visibleHeight(*p, f);
        const float maxHeight = area->height - topInset;
        for (int n = 1; n <= kLevels; ++n) {
            const LevelFile level = sourceLevel(n);
            float scale = 1;
            if (tile.width * level.getColumns() > area->width)
                scale = area->width / (tile.width * level.getColumns());
            if (tile.height * level.getRows() * scale > maxHeight)
                scale = maxHeight / (tile.height * level.getRows());
            const float millimetres = tile.width * scale / p->designWidth * p->screenMillimetres;
            EXPECT_GE(millimetres, 5.5f)
                << "level " << n << " on " << f.width << " x " << f.height << " (" << p->dir << ")";
        }
    }
}

// A child of about five finds a pair every 6 s and still wins every level of the first map page;
// one who finds a pair every 3 s gets three stars there. Later pages tighten gently: a child who
// finds a pair every 5 s still wins there.
TEST(LevelSet, FirstPageLevelsSuitAChildsPace) {
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE(n);
        const LevelFile level = sourceLevel(n);
        const auto& cells = level.getMatrix();
        const int pairs = static_cast<int>(std::count_if(cells.begin(), cells.end(),
                                                         [](int v) { return v != LevelFile::kEmptyCell; })) /
                          2;
        if (n <= 12) {
            EXPECT_GT(level.getTime(), 6 * pairs);
            EXPECT_GT(level.getTime3Star(), 3 * pairs);
        } else {
            EXPECT_GT(level.getTime(), 5 * pairs);
        }
    }
}

// The build stops on a set whose times are not the pace model's or whose difficulty jumps; the
// real set passes.
TEST(LevelSet, TimesAndDifficultyAreGuarded) {
    std::string all;
    for (int n = 1; n <= kLevels; ++n)
        all += " " + source(n).string();
    EXPECT_EQ(run(std::string(MIMBO_SOLVER) + " --check" + all + " 2>/dev/null"), 0);
    const std::string designer = std::string(MIMBO_PYTHON) + " " + MIMBO_LEVEL_DESIGNER + " --check";
    EXPECT_EQ(run(designer + all + " 2>/dev/null"), 0);

    const fs::path dir = fs::temp_directory_path() / ("mimbo-levels-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    LevelFile first = sourceLevel(1);
    LevelFile guessed(first.getBackground(), first.getTime(), first.getTime3Star() + 5, first.getTime2Star(),
                      first.getRows(), first.getColumns(), first.getMatrix());
    std::ofstream(dir / "map_1.json") << guessed.toJson();
    EXPECT_EQ(run(designer + " " + (dir / "map_1.json").string() + " 2>/dev/null"), 1);
    // The hardest level straight before the first one is a drop in difficulty.
    EXPECT_EQ(run(std::string(MIMBO_SOLVER) + " --check " + source(kLevels).string() + " " +
                  source(1).string() + " 2>/dev/null"),
              1);
    fs::remove_all(dir);
}
