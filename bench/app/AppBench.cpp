#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/system/FileUtils.h"
#include "engine/system/UserDefault.h"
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

Child start(const std::vector<std::string>& args) {
    // The runs share a picture cache of their own (the first fills it), never the user's.
    std::vector<std::string> all = {MIMBO_PROGRAM, "--picture-cache",
                                    "/tmp/mimbo-app-bench-" + std::to_string(getpid()) + "-pictures/"};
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
std::string playerFolder(const std::string& name, int opened, int selected) {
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
    engine::UserDefault::getInstance()->flush();
    MapManager::resetForTests();
    engine::UserDefault::resetForTests();
    return dir;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Launch to the first interactive screen (the map on a second start, no content server) in a
// window: wall time from spawning the program to its "interactive" line, median of 10.
void BM_StartToInteractiveMap(benchmark::State& state) {
    std::string dir = playerFolder("start", 3, 2);
    std::vector<double> wall, own;
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i) {
            Clock::time_point t0 = Clock::now();
            Child c = start({"--writable-dir", dir, "--quit-when-interactive"});
            std::string line = readUntil(c, std::regex("interactive \\(map\\) ([0-9]+) ms"));
            double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            finish(c);
            std::smatch m;
            if (!std::regex_search(line, m, std::regex("([0-9]+) ms"))) {
                state.SkipWithError("the map never showed");
                return;
            }
            wall.push_back(ms);
            own.push_back(std::stod(m[1]));
        }
    }
    state.counters["wall_ms_median"] = median(wall);
    state.counters["since_exec_ms_median"] = median(own);
    state.counters["budget_ms"] = 150;
}
BENCHMARK(BM_StartToInteractiveMap)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The program's own (anonymous) memory at its peak over an autoplay of the largest level in a
// window, resident memory beside it; sampled every 20 ms.
void BM_MemoryOverTheLargestLevel(benchmark::State& state) {
    std::string dir = playerFolder("memory", kLargestLevel, kLargestLevel);
    long peakAnon = 0, peakRss = 0;
    for (auto _ : state) {
        Child c = start({"--writable-dir", dir, "--autoplay", "1"});
        std::thread reader([&c] { readUntil(c, std::regex("autoplay: level")); });
        while (true) {
            auto [anon, rss] = memoryKb(c.pid);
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
    }
    state.counters["anonymous_peak_MB"] = double(peakAnon) / 1024;
    state.counters["resident_peak_MB"] = double(peakRss) / 1024;
    state.counters["budget_MB"] = 40;
}
BENCHMARK(BM_MemoryOverTheLargestLevel)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The longest frame over an autoplay of two levels that starts while the whole level set
// downloads from a content server on 127.0.0.1 (a first start with a new level-set version).
void BM_WorstFrameWithADownload(benchmark::State& state) {
    auto server = mimbo_test::TestHttpServer::serveDirectory(MIMBO_CONTENT_SERVER_DIR);
    std::string dir = "/tmp/mimbo-app-bench-" + std::to_string(getpid()) + "-download/";
    double worst = 0, playing = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        Child c = start(
            {"--writable-dir", dir, "--server-url", server->baseUrl(), "--autoplay", "2", "--frame-stats"});
        std::string line = readUntil(c, std::regex("the longest ([0-9.]+) ms"));
        finish(c);
        std::smatch m;
        if (!std::regex_search(line, m, std::regex("longest ([0-9.]+) ms, ([0-9.]+) ms once"))) {
            state.SkipWithError("no frame statistics");
            return;
        }
        worst = std::stod(m[1]);
        playing = std::stod(m[2]);
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["worst_frame_after_start_ms"] = playing;
    state.counters["budget_ms"] = 50;
}
BENCHMARK(BM_WorstFrameWithADownload)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// CPU used over 5 s on the level map (after 2 s to settle), in a window: in all, and the median of
// 100 ms slices, which the rate button's wiggle (one second in three) leaves still.
void BM_IdleCpuOnTheMap(benchmark::State& state) {
    std::string dir = playerFolder("idle", 3, 2);
    double percent = 0, stillPercent = 0;
    for (auto _ : state) {
        Child c = start({"--writable-dir", dir});
        std::this_thread::sleep_for(std::chrono::seconds(2));
        double first = cpuSeconds(c.pid), before = first;
        std::vector<double> slices;
        for (int i = 0; i < 50; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            double now = cpuSeconds(c.pid);
            slices.push_back((now - before) / 0.1 * 100);
            before = now;
        }
        percent = (before - first) / 5 * 100;
        stillPercent = median(slices);
        finish(c);
    }
    state.counters["cpu_percent_of_a_core"] = percent;
    state.counters["cpu_percent_still_median"] = stillPercent;
    state.counters["budget_percent"] = 2;
}
BENCHMARK(BM_IdleCpuOnTheMap)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
