/*
 * Runs the HTTP client against local servers and files and checks its answers, limits and
 * cancelling. A request goes from get() to the client's worker; the answer is put in the
 * main-thread queue, and the callback runs when a test drains that queue, so tests alternate
 * waitForTasks() and drain() until they have what they expect or a deadline passes. The returned
 * handle must be kept as long as the answer is wanted, since dropping it cancels the request. The
 * client is one shared instance, so settings made on it apply to the requests that follow.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/HttpClient.h"
#include "engine/system/MainThreadQueue.h"
#include "tests/http/ScriptedHttpServer.h"
#include "tests/http/TestHttpServer.h"

using engine::HttpClient;
using engine::HttpResponse;
using namespace std::chrono_literals;

namespace {

// Drains the main-thread queue on this thread until every answer has arrived or the deadline passes.
std::vector<HttpResponse> collect(HttpClient* client, const std::vector<std::string>& urls,
                                  std::chrono::seconds deadline = 10s) {
    std::vector<HttpResponse> answers;
    // Keeps the handles alive while waiting. Being declared after answers, the vector is destroyed
    // first, so requests still open at the deadline are cancelled before the list their callbacks
    // write to goes away.
    std::vector<engine::RequestHandle> requests;
    for (const auto& url : urls) {
        requests.push_back(client->get(
            url, "tag:" + url, [&answers](HttpClient&, const HttpResponse& r) { answers.push_back(r); }));
    }
    const auto end = std::chrono::steady_clock::now() + deadline;
    // The short wait lets the loop look at the deadline even if no answer comes. The result may
    // then hold fewer answers than urls, so callers check the size before indexing.
    while (answers.size() < urls.size() && std::chrono::steady_clock::now() < end) {
        engine::MainThreadQueue::getInstance()->waitForTasks(50ms);
        engine::MainThreadQueue::getInstance()->drain();
    }
    return answers;
}

std::string text(const HttpResponse& r) {
    // Copies by range, so a NUL byte in the body does not end the string.
    return std::string(r.body.begin(), r.body.end());
}

}  // namespace

TEST(HttpClient, ServesBodiesAndStatusesFromARealServer) {
    mimbo_test::TempDir dir;
    // The explicit length carries the string past its NUL, which would otherwise end it after the
    // a. The # also ends the hex escape, which would take in a following e.
    const std::string binary("a\0b\r\n\xff#end", 9);
    dir.write("ok.bin", binary);
    dir.write("sub/empty.txt", "");
    auto server = mimbo_test::TestHttpServer::serveDirectory(dir.path());
    auto* client = HttpClient::getInstance();

    auto answers = collect(client, {server->baseUrl() + "ok.bin", server->baseUrl() + "missing.txt",
                                    server->baseUrl() + "sub/empty.txt"});
    ASSERT_EQ(answers.size(), 3u);
    // One worker, so answers come in the order of the requests.
    EXPECT_TRUE(answers[0].succeeded);
    EXPECT_EQ(answers[0].statusCode, 200);
    EXPECT_EQ(text(answers[0]), binary);
    EXPECT_EQ(answers[0].tag, "tag:" + server->baseUrl() + "ok.bin");
    EXPECT_TRUE(answers[0].errorBuffer.empty());

    // A 404 is a failure although the server did answer: the status code is kept and repeated in
    // the error text.
    EXPECT_FALSE(answers[1].succeeded);
    EXPECT_EQ(answers[1].statusCode, 404);
    EXPECT_NE(answers[1].errorBuffer.find("404"), std::string::npos);

    EXPECT_TRUE(answers[2].succeeded);
    EXPECT_TRUE(answers[2].body.empty());
    EXPECT_EQ(client->pendingCount(), 0u);
}

TEST(HttpClient, CallbacksRunOnlyWhenTheMainThreadQueueIsDrained) {
    mimbo_test::TempDir dir;
    dir.write("a.txt", "A");
    auto server = mimbo_test::TestHttpServer::serveDirectory(dir.path());
    auto* client = HttpClient::getInstance();
    int calls = 0;
    std::thread::id ranOn;
    auto request = client->get(server->baseUrl() + "a.txt", "t", [&](HttpClient&, const HttpResponse&) {
        ++calls;
        ranOn = std::this_thread::get_id();
    });
    // Returns once the answer is queued, without running it, so the state between arrival and
    // callback can be looked at. The request still counts as pending at that point.
    ASSERT_TRUE(engine::MainThreadQueue::getInstance()->waitForTasks(10s));
    EXPECT_EQ(calls, 0);  // the answer waits for the main thread
    EXPECT_EQ(client->pendingCount(), 1u);
    engine::MainThreadQueue::getInstance()->drain();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    // A second drain finds the task gone, so the callback is not repeated.
    engine::MainThreadQueue::getInstance()->drain();
    EXPECT_EQ(calls, 1);
}

TEST(HttpClient, ACallbackMaySendTheNextRequest) {
    mimbo_test::TempDir dir;
    dir.write("1.txt", "one");
    dir.write("2.txt", "two");
    auto server = mimbo_test::TestHttpServer::serveDirectory(dir.path());
    auto* client = HttpClient::getInstance();
    std::vector<std::string> got;
    // Lives outside the callback, because a handle local to it would be destroyed on return and
    // cancel the second request.
    engine::RequestHandle second;
    auto first = client->get(server->baseUrl() + "1.txt", "first", [&](HttpClient& c, const HttpResponse& r) {
        got.push_back(text(r));
        second = c.get(server->baseUrl() + "2.txt", "second",
                       [&](HttpClient&, const HttpResponse& r2) { got.push_back(r2.tag + "=" + text(r2)); });
    });
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (got.size() < 2 && std::chrono::steady_clock::now() < end) {
        engine::MainThreadQueue::getInstance()->waitForTasks(50ms);
        engine::MainThreadQueue::getInstance()->drain();
    }
    EXPECT_EQ(got, (std::vector<std::string>{"one", "second=two"}));
}

TEST(HttpClient, AServerThatNeverAnswersEndsAsAFailureAtTheTimeout) {
    auto server = mimbo_test::TestHttpServer::silent();
    auto* client = HttpClient::getInstance();
    // Both limits are far below the 8 s that collect() waits, so the answer has to come from the
    // client's timeout.
    client->setConnectTimeout(1000ms);
    client->setTimeout(1000ms);
    auto answers = collect(client, {server->baseUrl() + "config.txt"}, 8s);
    ASSERT_EQ(answers.size(), 1u);  // ended well before the 8 s of waiting
    EXPECT_FALSE(answers[0].succeeded);
    EXPECT_EQ(answers[0].statusCode, 0);
    // The first letter is left out so that both Timed and timed match.
    EXPECT_NE(answers[0].errorBuffer.find("imed out"), std::string::npos) << answers[0].errorBuffer;
}

// A request with a budget of its own ends at it, against a server that takes longer than the budget
// to answer; the next request, without one, keeps the client's long timeouts and gets its answer.
TEST(HttpClient, ABudgetEndsOnlyItsOwnRequest) {
    mimbo_test::ScriptedHttpServer server([](const std::string&) {
        mimbo_test::ScriptedHttpServer::Reply reply;
        reply.body = "late";
        // Longer than the 200 ms budget and far shorter than the 30 s timeouts, so the same reply
        // fails the first request and satisfies the second.
        reply.delay = 1500ms;
        return reply;
    });
    auto* client = HttpClient::getInstance();
    client->setConnectTimeout(30s);
    client->setTimeout(30s);
    std::vector<HttpResponse> answers;
    auto keep = [&answers](HttpClient&, const HttpResponse& r) { answers.push_back(r); };
    auto budgeted = client->get(server.baseUrl() + "config.txt", "config", keep, 200ms);
    // Waits behind the budgeted request on the one worker, so its answer comes second.
    auto plain = client->get(server.baseUrl() + "map_1.data", "level", keep);
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (answers.size() < 2 && std::chrono::steady_clock::now() < end) {
        engine::MainThreadQueue::getInstance()->waitForTasks(50ms);
        engine::MainThreadQueue::getInstance()->drain();
    }
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].tag, "config");
    EXPECT_FALSE(answers[0].succeeded);
    EXPECT_NE(answers[0].errorBuffer.find("imed out"), std::string::npos) << answers[0].errorBuffer;
    EXPECT_EQ(answers[1].tag, "level");
    EXPECT_TRUE(answers[1].succeeded) << answers[1].errorBuffer;
    EXPECT_EQ(text(answers[1]), "late");
    // The budget must not have been written into the client's own setting.
    EXPECT_EQ(client->getTimeout(), 30s);
}

TEST(HttpClient, NoServerAndBadAddressesFail) {
    auto* client = HttpClient::getInstance();
    client->setConnectTimeout(2000ms);
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(mimbo_test::TestHttpServer::unusedPort()) + "/x";
    // Four ways to fail: a port nobody listens on, text that is no URL, an ftp address and an
    // empty one. Each must still produce an answer, or collect() would wait out its deadline and
    // return too few.
    auto answers = collect(client, {refused, "not a url", "ftp://127.0.0.1/x", ""});
    ASSERT_EQ(answers.size(), 4u);
    for (const auto& a : answers) {
        EXPECT_FALSE(a.succeeded) << a.url;
        EXPECT_FALSE(a.errorBuffer.empty()) << a.url;
        EXPECT_TRUE(a.body.empty()) << a.url;
    }
}

// A game without a content server asks for an empty address at every start: the answer is the
// failure libcurl would give, and libcurl (with its TLS and Kerberos stacks) is never loaded.
TEST(HttpClient, AnEmptyAddressFailsWithoutLoadingLibcurl) {
    auto* client = HttpClient::getInstance();
    auto answers = collect(client, {"", ""});
    ASSERT_EQ(answers.size(), 2u);
    for (const auto& a : answers) {
        EXPECT_FALSE(a.succeeded);
        EXPECT_EQ(a.statusCode, 0);
        EXPECT_EQ(a.errorBuffer, "URL using bad/illegal format or missing URL");
        EXPECT_EQ(a.tag, "tag:");
    }
    // RTLD_NOLOAD returns a handle only for a library already in the process and loads nothing
    // itself. The check therefore needs a process in which no earlier test has brought libcurl in.
    EXPECT_EQ(dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST(HttpClient, BodiesOverTheCapFail) {
    mimbo_test::TempDir dir;
    dir.write("big.txt", std::string(5000, 'x'));
    dir.write("fits.txt", std::string(1000, 'y'));
    auto server = mimbo_test::TestHttpServer::serveDirectory(dir.path());
    auto* client = HttpClient::getInstance();
    // The limit is inclusive: 1000 bytes pass with a cap of 1000, 5000 do not, and no partial body
    // is handed out. The file URL shows that the cap is not tied to HTTP.
    client->setMaxBodySize(1000);
    auto answers = collect(client, {server->baseUrl() + "big.txt", server->baseUrl() + "fits.txt",
                                    "file://" + dir.str() + "big.txt"});
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_FALSE(answers[0].succeeded);
    EXPECT_TRUE(answers[0].body.empty());
    EXPECT_TRUE(answers[1].succeeded);
    EXPECT_EQ(answers[1].body.size(), 1000u);
    EXPECT_FALSE(answers[2].succeeded);
}

TEST(HttpClient, FileUrlsAreRead) {
    mimbo_test::TempDir dir;
    dir.write("level.data", "ABCDEF");
    auto* client = HttpClient::getInstance();
    auto answers =
        collect(client, {"file://" + dir.str() + "level.data", "file://" + dir.str() + "none.data"});
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(answers[0].succeeded);
    EXPECT_EQ(text(answers[0]), "ABCDEF");
    EXPECT_FALSE(answers[1].succeeded);
    EXPECT_FALSE(answers[1].errorBuffer.empty());
}

TEST(HttpClient, ADroppedHandleDropsTheAnswerAndAbortsItsTransfer) {
    using Reply = mimbo_test::ScriptedHttpServer::Reply;
    mimbo_test::ScriptedHttpServer server([](const std::string& path) {
        Reply reply;
        reply.body = "answer of " + path;
        if (path == "/slow")
            reply.delay = 30s;  // only an abort ends it in time
        return reply;
    });
    auto* client = HttpClient::getInstance();
    // Above the 30 s delay, so the timeout cannot be what ends the slow request.
    client->setTimeout(60s);
    auto held = std::make_shared<int>(0);  // stands for what a callback keeps alive
    int calls = 0;
    auto slow = client->get(server.baseUrl() + "slow", "slow",
                            [&calls, held](HttpClient&, const HttpResponse&) { ++calls; });
    auto queued = client->get(server.baseUrl() + "queued", "queued",
                              [&calls, held](HttpClient&, const HttpResponse&) { ++calls; });
    EXPECT_TRUE(slow.pending());
    // One reference here and one in each of the two callbacks.
    EXPECT_EQ(held.use_count(), 3);
    // Polls for up to 200 * 10 ms = 2 s until the slow request has reached the server; cancelling
    // earlier could hit a request still in the queue, not a running transfer.
    for (int i = 0; i < 200 && server.requestedPaths().empty(); ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(server.requestedPaths(), std::vector<std::string>{"/slow"});  // the slow one is running

    // Cancelling releases the callbacks at once, on this thread.
    slow.cancel();
    { auto gone = std::move(queued); }
    // The handle named gone took over the queued request and dropped it at the closing brace,
    // while slow was cancelled by name; 3 - 2 leaves the test's own reference.
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_FALSE(slow.pending());
    EXPECT_EQ(client->pendingCount(), 0u);

    // The worker is free again long before the slow answer was due.
    std::string next;
    auto after = client->get(server.baseUrl() + "after", "after",
                             [&next](HttpClient&, const HttpResponse& r) { next = text(r); });
    // The 10 s are less than the 30 s delay, so a worker still waiting for the slow reply would
    // fail the test.
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (next.empty() && std::chrono::steady_clock::now() < end) {
        engine::MainThreadQueue::getInstance()->waitForTasks(50ms);
        engine::MainThreadQueue::getInstance()->drain();
    }
    EXPECT_EQ(next, "answer of /after");
    EXPECT_EQ(calls, 0);
    // The server's side of the aborted connection may notice the client leave after the next answer.
    EXPECT_TRUE(server.waitForFinished(2, 10s));
    EXPECT_EQ(server.abandonedPaths(), std::vector<std::string>{"/slow"});
    // The queued request never went out.
    EXPECT_EQ(server.requestedPaths(), (std::vector<std::string>{"/slow", "/after"}));
}

TEST(HttpClient, AMovedHandleKeepsTheRequest) {
    mimbo_test::ScriptedHttpServer server(
        [](const std::string&) { return mimbo_test::ScriptedHttpServer::Reply{}; });
    auto* client = HttpClient::getInstance();
    int calls = 0;
    engine::RequestHandle kept;
    {
        auto request = client->get(server.baseUrl() + "x", "x", [&calls](HttpClient&, const HttpResponse& r) {
            // A failure adds 100, so a total of 1 stands for exactly one successful answer, not
            // merely one call.
            calls += r.succeeded ? 1 : 100;
        });
        kept = std::move(request);
    }
    // The moved-from handle has been destroyed by now; that must not have cancelled the request,
    // which kept now holds.
    EXPECT_TRUE(kept.pending());
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (calls == 0 && std::chrono::steady_clock::now() < end) {
        engine::MainThreadQueue::getInstance()->waitForTasks(50ms);
        engine::MainThreadQueue::getInstance()->drain();
    }
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(kept.pending());
    kept.cancel();  // after the answer: nothing happens
    EXPECT_EQ(calls, 1);
}
