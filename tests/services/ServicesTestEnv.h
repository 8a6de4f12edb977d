#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/HttpClient.h"
#include "engine/system/FileUtils.h"
#include "engine/system/LogCapture.h"
#include "engine/system/MainThreadQueue.h"
#include "engine/system/UserDefault.h"
#include "services/HostBridge.h"
#include "tests/http/TestHttpServer.h"

// A fresh writable directory (settings, downloads, analytics) for each test, log capture, and short
// HTTP timeouts so that no test waits long.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setWritablePath(writable.str());
        engine::UserDefault::resetForTests();
        auto* http = engine::HttpClient::getInstance();
        http->setConnectTimeout(std::chrono::milliseconds(1500));
        http->setTimeout(std::chrono::milliseconds(1500));
    }
    void TearDown() override { engine::UserDefault::resetForTests(); }

    // Drains the main-thread queue (HTTP answers, game-service answers) as ticks would, until done()
    // or the time is up.
    static bool pumpUntil(const std::function<bool()>& done,
                          std::chrono::seconds limit = std::chrono::seconds(10)) {
        auto* queue = engine::MainThreadQueue::getInstance();
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            queue->waitForTasks(std::chrono::milliseconds(20));
            queue->drain();
        }
        return true;
    }

    mimbo_test::TempDir writable;
    engine::LogCapture log{true};
};

// A host bridge that records what the game sends.
class RecordingHostBridge : public HostBridge {
public:
    explicit RecordingHostBridge(std::optional<std::string> version,
                                 std::vector<std::string>* calls = nullptr)
        : version_(std::move(version)), calls_(calls) {}
    void goRateApp() override { add("rate"); }
    std::optional<std::string> getGameVersion() override { return version_; }
    void sendScreenView(const std::string& name) override { add("screen:" + name); }
    void sendEvent(const std::string& c, const std::string& a, const std::string& l,
                   std::int64_t v) override {
        add("event:" + c + "|" + a + "|" + l + "|" + std::to_string(v));
    }

private:
    void add(const std::string& call) {
        if (calls_)
            calls_->push_back(call);
    }
    std::optional<std::string> version_;
    std::vector<std::string>* calls_;
};
