// The HTTP client of the browser build: emscripten_fetch (XMLHttpRequest) instead of libcurl on a
// worker thread. Same answers as the desktop client: requests run one after another, every one ends
// in an answer (connect timeout, total timeout, body cap), success means a 2xx status, and answers
// reach their callbacks through the main-thread queue during a tick.
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

#include "engine/net/HttpClient.h"
#include "engine/system/Log.h"
#include "engine/system/MainThreadQueue.h"

// emscripten_fetch_close does not stop an XMLHttpRequest in flight, whose handlers would then write
// into the freed fetch; it is aborted here first (its handlers have all run when abort() returns).
// clang-format off
EM_JS(void, mimbo_fetch_abort, (unsigned id), {
    var xhr = Fetch.xhrs[id - 1];
    if (xhr)
        xhr.abort();
});
// clang-format on

namespace engine {

struct HttpClient::Transfer {
    HttpClient* client;
    Request request;
    emscripten_fetch_t* fetch = nullptr;
    double startMs = 0;
    long connectTimer = 0;
    bool headers = false;  // the server has answered (status line and headers)
    bool ended = false;

    static Transfer* of(emscripten_fetch_t* f) { return static_cast<Transfer*>(f->userData); }

    static void onSuccess(emscripten_fetch_t* f) { of(f)->complete(f, true); }
    static void onError(emscripten_fetch_t* f) { of(f)->complete(f, false); }
    static void onReadyState(emscripten_fetch_t* f) {
        if (f->readyState >= 2)
            of(f)->headers = true;
    }
    static void onProgress(emscripten_fetch_t* f) {
        Transfer* t = of(f);
        t->headers = true;
        t->fetch = f;
        const std::uint64_t cap = t->request.maxBodySize;
        if (f->totalBytes > cap || f->dataOffset > cap)
            t->fail("response body larger than " + std::to_string(cap) + " bytes");
        else if (t->request.state->cancelled || t->client->stop_)
            t->fail("cancelled");
    }
    static void onConnectTimer(void* user) {
        Transfer* t = static_cast<Transfer*>(user);
        t->connectTimer = 0;
        if (!t->headers)
            t->fail("connection timed out after " + std::to_string(t->request.connectTimeout.count()) +
                    " milliseconds");
    }

    HttpResponse response() const {
        HttpResponse r;
        r.tag = request.tag;
        r.url = request.url;
        return r;
    }

    // Ends the transfer early with a failure (the browser's request is aborted).
    void fail(const std::string& why) {
        if (ended)
            return;
        ended = true;
        HttpResponse r = response();
        r.errorBuffer = why;
        emscripten_fetch_t* f = fetch;
        if (f && f->status >= 100 && f->status < 600)
            r.statusCode = f->status;  // what had arrived, as libcurl reports it
        fetch = nullptr;
        if (f) {
            mimbo_fetch_abort(f->id);
            emscripten_fetch_close(f);
        }
        client->endTransfer(std::move(r));  // destroys this
    }

    void complete(emscripten_fetch_t* f, bool ok) {
        if (ended)
            return;
        ended = true;
        HttpResponse r = response();
        r.statusCode = f->status;
        const double elapsed = emscripten_get_now() - startMs;
        if (ok && f->numBytes > request.maxBodySize) {
            r.errorBuffer = "response body larger than " + std::to_string(request.maxBodySize) + " bytes";
        } else if (ok) {
            r.succeeded = true;
            r.body.assign(reinterpret_cast<const std::uint8_t*>(f->data),
                          reinterpret_cast<const std::uint8_t*>(f->data) + f->numBytes);
        } else if (f->status >= 100 && f->status < 600) {
            r.errorBuffer = "HTTP status " + std::to_string(f->status);
        } else {
            r.statusCode = 0;
            if (elapsed + 50 >= double(request.timeout.count()))
                r.errorBuffer =
                    "timed out after " + std::to_string(request.timeout.count()) + " milliseconds";
            else  // the browser tells no more: refused, unreachable, or not allowed for this origin
                r.errorBuffer = "network error (no answer, or the server does not allow this page's origin)";
        }
        fetch = nullptr;
        emscripten_fetch_close(f);
        client->endTransfer(std::move(r));  // destroys this
    }

    ~Transfer() {
        if (connectTimer)
            emscripten_clear_timeout(connectTimer);
    }
};

void HttpClient::globalInit() {}

HttpClient* HttpClient::getInstance() {
    static HttpClient instance;
    return &instance;
}

HttpClient::HttpClient() {
    MainThreadQueue::getInstance();  // the queue outlives the client
}

HttpClient::~HttpClient() {
    stop_ = true;
    if (running_ && running_->fetch) {
        emscripten_fetch_t* f = running_->fetch;
        running_->ended = true;
        mimbo_fetch_abort(f->id);
        emscripten_fetch_close(f);
    }
    running_.reset();
    for (auto& [id, state] : pending_)
        state->finish();
    pending_.clear();
}

void HttpClient::queued() {
    if (!running_)
        startNext();
}

void HttpClient::startNext() {
    while (!running_ && !requests_.empty() && !stop_) {
        Request request = std::move(requests_.front());
        requests_.pop_front();
        // A page resolves a relative or empty address against its own server, where libcurl would
        // fail: only absolute http and https addresses go out.
        const bool absolute = request.url.rfind("http://", 0) == 0 || request.url.rfind("https://", 0) == 0;
        if (request.state->cancelled || !absolute) {
            // Dropped before it started: no network at all.
            HttpResponse r;
            r.tag = request.tag;
            r.url = request.url;
            r.errorBuffer = request.state->cancelled
                                ? "cancelled"
                                : "unsupported URL (only http and https): \"" + request.url + "\"";
            const std::uint64_t id = request.id;
            MainThreadQueue::getInstance()->post([this, id, r = std::move(r)] { deliver(id, r); });
            continue;
        }
        running_ = std::make_unique<Transfer>();
        Transfer* t = running_.get();
        t->client = this;
        t->request = std::move(request);

        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = static_cast<unsigned long>(std::max<long long>(1, t->request.timeout.count()));
        attr.onsuccess = &Transfer::onSuccess;
        attr.onerror = &Transfer::onError;
        attr.onprogress = &Transfer::onProgress;
        attr.onreadystatechange = &Transfer::onReadyState;
        attr.userData = t;
        t->startMs = emscripten_get_now();
        t->connectTimer = emscripten_set_timeout(
            &Transfer::onConnectTimer, double(std::max<long long>(1, t->request.connectTimeout.count())), t);
        // The answer may come at once (a failure found before sending): then the transfer is gone.
        emscripten_fetch_t* f = emscripten_fetch(&attr, t->request.url.c_str());
        if (running_.get() == t && !t->ended)
            t->fetch = f;
    }
}

void HttpClient::endTransfer(HttpResponse response) {
    std::unique_ptr<Transfer> done = std::move(running_);
    const std::uint64_t id = done->request.id;
    done->request.state.reset();  // only the main thread's pending entry holds it from here on
    MainThreadQueue::getInstance()->post(
        [this, id, response = std::move(response)] { deliver(id, response); });
    done.reset();
    startNext();
}

}  // namespace engine
