#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/system/FileUtils.h"
#include "engine/system/UserDefault.h"
#include "services/User.h"
#include "storage/MapManager.h"
#include "tests/http/TestHttpServer.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kLargestLevel = 48;  // 72 tiles, the largest board of the level set

// A child run of the game with its standard output on a pipe.
struct Child {
    pid_t pid = -1;
    int out = -1;
};

Child start(const std::vector<std::string>& args, const char* program = MIMBO_PROGRAM) {
    std::vector<std::string> all = {program};
    // The game's runs share a picture cache of their own (the first fills it), never the user's.
    if (std::string(program) == MIMBO_PROGRAM) {
        all.push_back("--picture-cache");
        all.push_back("/tmp/mimbo-app-bench-" + std::to_string(getpid()) + "-pictures/");
    }
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&files, pipeFds[0]);
    Child c;
    if (posix_spawn(&c.pid, argv[0], &files, nullptr, argv.data(), environ) != 0)
        c.pid = -1;
    posix_spawn_file_actions_destroy(&files);
    close(pipeFds[1]);
    c.out = pipeFds[0];
    return c;
}

// Reads the child's output until a line matches (answers it) or the output ends.
std::string readUntil(const Child& c, const std::regex& line) {
    std::string buffer, current;
    char ch;
    while (read(c.out, &ch, 1) == 1) {
        if (ch != '\n') {
            current += ch;
            continue;
        }
        if (std::regex_search(current, line))
            return current;
        current.clear();
    }
    return "";
}

void finish(Child& c) {
    if (c.pid > 0) {
        kill(c.pid, SIGTERM);
        int status = 0;
        waitpid(c.pid, &status, 0);
    }
    if (c.out >= 0)
        close(c.out);
    c = Child{};
}

// Anonymous and resident kB of a process (smaps_rollup).
std::pair<long, long> memoryKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    long value = 0, anon = 0, rss = 0;
    std::string unit;
    while (in >> key) {
        if (key == "Anonymous:" && in >> value)
            anon = value;
        else if (key == "Rss:" && in >> value)
            rss = value;
    }
    return {anon, rss};
}

// Anonymous and resident kB of a process from its status counters: cheap enough to sample often
// (smaps_rollup walks the page tables, which on the two shared cores slows the program measured).
std::pair<long, long> memoryCountersKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    long value = 0, anon = 0, rss = 0;
    while (in >> key) {
        if (key == "RssAnon:" && in >> value)
            anon = value;
        else if (key == "VmRSS:" && in >> value)
            rss = value;
    }
    return {anon, rss};
}

// CPU seconds a process has run, all its threads (the rasteriser's too), to the nanosecond.
double cpuSeconds(pid_t pid) {
    double ns = 0;
    std::error_code ec;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "schedstat");
        double run = 0;
        if (in >> run)
            ns += run;
    }
    return ns / 1e9;
}

// A writable folder of a player past the first start, with levels 1..opened and one selected.
// A player without hints sees no hint shown by itself on a new board (a hand moving between the
// pair), so nothing but the clock moves there.
std::string playerFolder(const std::string& name, int opened, int selected, bool hints = true) {
    std::string dir = "/tmp/mimbo-app-bench-" + std::to_string(getpid()) + "-" + name + "/";
    std::filesystem::remove_all(dir);
    engine::FileUtils::createDirectories(dir);
    engine::FileUtils::getInstance()->setWritablePath(dir);
    engine::UserDefault::resetForTests();
    MapManager::resetForTests();
    MapManager* maps = MapManager::getInstance();
    for (int n = int(maps->size()) + 1; n <= opened; ++n)
        maps->newPoint(std::make_unique<MapPoint>(n, 0, 0, 1));
    maps->setSelected(maps->at(selected));
    engine::UserDefault::getInstance()->setBoolForKey("first-login", false);
    if (!hints)
        User::getInstance()->saveHints(0);
    engine::UserDefault::getInstance()->flush();
    MapManager::resetForTests();
    engine::UserDefault::resetForTests();
    return dir;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Rounds of each figure, the game and the floor taken turn about (MIMBO_BENCH_ROUNDS, default 3).
int rounds() {
    const char* r = std::getenv("MIMBO_BENCH_ROUNDS");
    return r && std::atoi(r) > 0 ? std::atoi(r) : 3;
}

// The game's and the floor's medians of a figure and their ratio.
void report(benchmark::State& state, const std::string& unit, const std::vector<double>& game,
            const std::vector<double>& floor, double budgetRatio) {
    const double g = median(game), f = median(floor);
    state.counters["game_" + unit] = g;
    state.counters["floor_" + unit] = f;
    state.counters["ratio"] = f > 0 ? g / f : 0;
    if (budgetRatio > 0)
        state.counters["budget_ratio"] = budgetRatio;
}

Child startFloor(const std::vector<std::string>& args) {
    return start(args, MIMBO_FLOOR);
}

// Wall time from spawning to a line of the child's output; negative when the line never came.
double msUntil(const Child& c, Clock::time_point t0, const std::regex& line) {
    if (readUntil(c, line).empty())
        return -1;
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// After a child has settled: its anonymous memory (MB), then its CPU (% of a core) over seconds.
std::pair<double, double> settledMemoryAndCpu(pid_t pid, double settle, double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(settle));
    const double anon = double(memoryKb(pid).first) / 1024;
    const double before = cpuSeconds(pid);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return {anon, (cpuSeconds(pid) - before) / seconds * 100};
}

constexpr double kSettleSeconds = 3, kIdleSeconds = 10;

// The floor kept open, once settled: its anonymous memory (MB) and CPU (% of a core) over seconds.
std::pair<double, double> idleFloor(double seconds) {
    Child f = startFloor({"--idle"});
    readUntil(f, std::regex("floor: presented"));
    auto figures = settledMemoryAndCpu(f.pid, kSettleSeconds, seconds);
    finish(f);
    return figures;
}

// The floor's full frames: its line with the median and the longest.
std::string floorFrames() {
    Child f = startFloor({"--frames", "300"});
    std::string line = readUntil(f, std::regex("floor: [0-9]+ frames"));
    finish(f);
    return line;
}

// Launch to the first interactive screen (the map on a second start, no content server) in a
// window, against the floor's launch to its first present: wall time from spawning to the line
// that says so, medians of 5 a round.
void BM_StartToInteractiveMap(benchmark::State& state) {
    std::string dir = playerFolder("start", 3, 2);
    std::vector<double> game, floor;
    for (auto _ : state) {
        for (int i = 0; i < 5 * rounds(); ++i) {
            Clock::time_point t0 = Clock::now();
            Child f = startFloor({});
            floor.push_back(msUntil(f, t0, std::regex("floor: presented")));
            finish(f);
            t0 = Clock::now();
            Child c = start({"--writable-dir", dir, "--quit-when-interactive"});
            game.push_back(msUntil(c, t0, std::regex("interactive \\(map\\)")));
            finish(c);
            if (game.back() < 0 || floor.back() < 0) {
                state.SkipWithError("the map or the floor's window never showed");
                return;
            }
        }
    }
    report(state, "ms", game, floor, 1.3);
}
BENCHMARK(BM_StartToInteractiveMap)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// On the level map with nothing touched (after settling), against the floor kept open: anonymous
// memory, then CPU over 10 s, the rate button's wiggle (one second in three) included.
void BM_IdleOnTheMap(benchmark::State& state) {
    std::string dir = playerFolder("idle", 3, 2);
    std::vector<double> gameMb, floorMb, gameCpu, floorCpu;
    for (auto _ : state) {
        for (int i = 0; i < rounds(); ++i) {
            auto [fm, fc] = idleFloor(kIdleSeconds);
            Child c = start({"--writable-dir", dir});
            auto [gm, gc] = settledMemoryAndCpu(c.pid, kSettleSeconds, kIdleSeconds);
            finish(c);
            floorMb.push_back(fm);
            gameMb.push_back(gm);
            floorCpu.push_back(fc);
            gameCpu.push_back(gc);
        }
    }
    report(state, "anonymous_MB", gameMb, floorMb, 1.3);
    state.counters["game_cpu_percent"] = median(gameCpu);
    state.counters["floor_cpu_percent"] = median(floorCpu);
    state.counters["budget_cpu_percent"] = 2;
}
BENCHMARK(BM_IdleOnTheMap)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// In the largest level with nothing touched, only the clock running: CPU over 10 s, against the
// floor kept open.
void BM_IdleInALevel(benchmark::State& state) {
    std::string dir = playerFolder("level", kLargestLevel, kLargestLevel, false);
    std::vector<double> game, floor;
    for (auto _ : state) {
        for (int i = 0; i < rounds(); ++i) {
            floor.push_back(idleFloor(kIdleSeconds).second);
            Child c = start({"--writable-dir", dir, "--autoplay", "1", "--autoplay-wait", "60"});
            if (readUntil(c, std::regex("the board of level")).empty()) {
                state.SkipWithError("the level never showed");
                return;
            }
            game.push_back(settledMemoryAndCpu(c.pid, 2, kIdleSeconds).second);
            finish(c);
        }
    }
    report(state, "cpu_percent", game, floor, 0);
    state.counters["budget_cpu_percent"] = 5;
}
BENCHMARK(BM_IdleInALevel)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A frame of the largest level drawn whole and presented (every frame redrawn, nothing touched),
// against the floor's full frame (a full-window picture, 130 tiles, a present): medians of the
// frames' wall times, both at 60 frames a second.
void BM_WholeFrameInALevel(benchmark::State& state) {
    std::string dir = playerFolder("frame", kLargestLevel, kLargestLevel, false);
    std::vector<double> game, floor;
    for (auto _ : state) {
        for (int i = 0; i < rounds(); ++i) {
            std::string fl = floorFrames();
            Child c = start({"--writable-dir", dir, "--autoplay", "1", "--autoplay-wait", "60",
                             "--redraw-whole", "--frame-stats", "--seconds", "8"});
            std::string gl = readUntil(c, std::regex("median frame in a level"));
            finish(c);
            std::smatch fm, gm;
            if (!std::regex_search(fl, fm, std::regex("median ([0-9.]+) ms")) ||
                !std::regex_search(gl, gm, std::regex("level ([0-9.]+) ms"))) {
                state.SkipWithError("no frame times");
                return;
            }
            floor.push_back(std::stod(fm[1]));
            game.push_back(std::stod(gm[1]));
        }
    }
    report(state, "ms", game, floor, 1.2);
}
BENCHMARK(BM_WholeFrameInALevel)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The program's own (anonymous) memory at its peak over an autoplay of the largest level in a
// window, resident memory beside it, sampled every 20 ms; against the floor kept open.
void BM_MemoryOverTheLargestLevel(benchmark::State& state) {
    std::string dir = playerFolder("memory", kLargestLevel, kLargestLevel);
    std::vector<double> game, floor, resident;
    for (auto _ : state) {
        for (int i = 0; i < rounds(); ++i) {
            floor.push_back(idleFloor(0).first);
            long peakAnon = 0, peakRss = 0;
            Child c = start({"--writable-dir", dir, "--autoplay", "1"});
            std::thread reader([&c] { readUntil(c, std::regex("autoplay: level")); });
            while (true) {
                auto [anon, rss] = memoryCountersKb(c.pid);
                if (anon == 0 && rss == 0)
                    break;
                peakAnon = std::max(peakAnon, anon);
                peakRss = std::max(peakRss, rss);
                int status = 0;
                if (waitpid(c.pid, &status, WNOHANG) == c.pid) {
                    c.pid = -1;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            reader.join();
            finish(c);
            game.push_back(double(peakAnon) / 1024);
            resident.push_back(double(peakRss) / 1024);
        }
    }
    report(state, "anonymous_peak_MB", game, floor, 1.6);
    state.counters["game_resident_peak_MB"] = median(resident);
}
BENCHMARK(BM_MemoryOverTheLargestLevel)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The longest frame over an autoplay of two levels that starts while the whole level set
// downloads from a content server on 127.0.0.1 (a first start with a new level-set version),
// against the floor's longest full frame.
void BM_WorstFrameWithADownload(benchmark::State& state) {
    auto server = mimbo_test::TestHttpServer::serveDirectory(MIMBO_CONTENT_SERVER_DIR);
    std::string dir = "/tmp/mimbo-app-bench-" + std::to_string(getpid()) + "-download/";
    std::vector<double> game, playing, floor;
    for (auto _ : state) {
        for (int i = 0; i < rounds(); ++i) {
            std::string fl = floorFrames();
            std::filesystem::remove_all(dir);
            Child c = start({"--writable-dir", dir, "--server-url", server->baseUrl(), "--autoplay", "2",
                             "--frame-stats"});
            std::string line = readUntil(c, std::regex("the longest ([0-9.]+) ms"));
            finish(c);
            std::smatch m, fm;
            if (!std::regex_search(line, m, std::regex("longest ([0-9.]+) ms, ([0-9.]+) ms once")) ||
                !std::regex_search(fl, fm, std::regex("longest ([0-9.]+) ms"))) {
                state.SkipWithError("no frame statistics");
                return;
            }
            game.push_back(std::stod(m[1]));
            playing.push_back(std::stod(m[2]));
            floor.push_back(std::stod(fm[1]));
        }
    }
    report(state, "worst_frame_ms", game, floor, 0);
    state.counters["game_worst_frame_after_start_ms"] = median(playing);
    state.counters["budget_ms"] = 50;
}
BENCHMARK(BM_WorstFrameWithADownload)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The game and the floor run on two cores (MIMBO_BENCH_CORES, 0 for all), the first this process
// may use; the children inherit it.
void pinToCores() {
    const char* env = std::getenv("MIMBO_BENCH_CORES");
    const int want = env ? std::atoi(env) : 2;
    cpu_set_t allowed;
    if (want <= 0 || sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return;
    cpu_set_t pinned;
    CPU_ZERO(&pinned);
    int n = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && n < want; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &pinned);
            ++n;
        }
    if (sched_setaffinity(0, sizeof pinned, &pinned) == 0)
        std::fprintf(stderr, "app bench: on %d cores\n", n);
}

}  // namespace

int main(int argc, char** argv) {
    pinToCores();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The players' folders and the picture cache of this run (tens of MB) go with it.
    const std::string mine = "mimbo-app-bench-" + std::to_string(getpid()) + "-";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/tmp", error))
        if (entry.path().filename().string().rfind(mine, 0) == 0)
            std::filesystem::remove_all(entry.path(), error);
    return 0;
}
