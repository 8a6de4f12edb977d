// mimbo-solver: measures levels by playing them at a steady human pace.
//
//   mimbo-solver FILE.json...          median, fastest and slowest play of each level
//   mimbo-solver --check FILE.json...  fails unless every play clears each level and the files, in the
//                                      order given, get gently harder
//
// The levels' times come from how children play (tools/levels/design_levels.py), not from this pace.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/system/Log.h"
#include "tools/solver/LevelSolver.h"

namespace {
constexpr int kTrials = 41;
constexpr unsigned kSeed = 20240601;
}  // namespace

int main(int argc, char** argv) {
    engine::Log::setSink([](engine::Log::Level, const std::string&) {});
    std::vector<std::string> args(argv + 1, argv + argc);
    bool check = false;
    if (!args.empty() && args[0] == "--check") {
        check = true;
        args.erase(args.begin());
    }
    if (args.empty()) {
        std::fprintf(stderr, "usage: mimbo-solver [--check] FILE.json...\n");
        return 2;
    }
    int status = 0;
    double previousMedian = 0;
    for (const std::string& file : args) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot read\n", file.c_str());
            status = 1;
            continue;
        }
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
        if (!check)
            std::printf("%s: %dx%d median %.1fs (%.1f..%.1f) reshuffles/play %.2f\n", file.c_str(),
                        level->getRows(), level->getColumns(), median, times.front(), times.back(),
                        static_cast<double>(reshuffles) / kTrials);
        if (!cleared) {
            std::fprintf(stderr, "%s: not every play clears the board\n", file.c_str());
            status = 1;
        }
        if (check) {
            // Each level takes at least as long as the one before (small measuring noise allowed) and
            // not much longer, so the set never jumps in difficulty.
            if (previousMedian > 0 &&
                (median < previousMedian - 1.0 || median > previousMedian * 1.35 + 2.0)) {
                std::fprintf(stderr, "%s: play time %.1fs does not follow %.1fs of the level before gently\n",
                             file.c_str(), median, previousMedian);
                status = 1;
            }
            previousMedian = median;
        }
    }
    return status;
}
