// mimbo-solver: measures levels by playing them at a steady human pace.
//
//   mimbo-solver FILE.json...              median, fastest and slowest play of each level
//   mimbo-solver --set-times FILE.json...  also writes star times and time limit from the median
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "tools/solver/LevelSolver.h"

namespace {
constexpr int kTrials = 41;
constexpr unsigned kSeed = 20240601;
}  // namespace

int main(int argc, char** argv) {
    engine::Log::setSink([](const std::string&) {});
    std::vector<std::string> args(argv + 1, argv + argc);
    bool setTimes = false;
    if (!args.empty() && args[0] == "--set-times") {
        setTimes = true;
        args.erase(args.begin());
    }
    if (args.empty()) {
        std::fprintf(stderr, "usage: mimbo-solver [--set-times] FILE.json...\n");
        return 2;
    }
    int status = 0;
    for (const std::string& file : args) {
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string problem;
        auto level = LevelFile::fromJson(text, &problem);
        if (!level) {
            std::fprintf(stderr, "%s: %s\n", file.c_str(), problem.c_str());
            status = 1;
            continue;
        }
        std::mt19937 rng(kSeed);
        std::vector<double> times;
        int reshuffles = 0;
        bool cleared = true;
        for (int i = 0; i < kTrials; ++i) {
            const auto r = LevelSolver::play(*level, rng);
            times.push_back(r.seconds);
            reshuffles += r.reshuffles;
            cleared = cleared && r.cleared;
        }
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        const auto stars = LevelSolver::starTimes(median);
        std::printf("%s: %dx%d median %.1fs (%.1f..%.1f) reshuffles/play %.2f%s -> time %d, 3 stars < %d, 2 stars < %d\n",
                    file.c_str(), level->getRows(), level->getColumns(), median, times.front(), times.back(),
                    static_cast<double>(reshuffles) / kTrials, cleared ? "" : " NOT ALWAYS CLEARED", stars.time,
                    stars.time3Star, stars.time2Star);
        if (!cleared) status = 1;
        if (setTimes) {
            LevelFile timed(level->getBackground(), stars.time, stars.time3Star, stars.time2Star, level->getRows(),
                            level->getColumns(), level->getMatrix());
            if (!engine::FileUtils::writeFileAtomically(file, LevelSolver::toReadableJson(timed))) status = 1;
        }
    }
    return status;
}
