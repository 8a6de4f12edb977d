#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/system/Log.h"
#include "engine/system/MainThreadQueue.h"
#include "engine/system/SharedLibrary.h"

namespace engine {
namespace {

struct Transfer {
    std::vector<std::uint8_t>* body;
    size_t cap;
    bool overCap = false;
    const std::atomic<bool>* stop;
    const std::atomic<bool>* cancelled;
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->body->size() + n > t->cap) {
        t->overCap = true;
        return 0;  // makes libcurl end the transfer with CURLE_WRITE_ERROR
    }
    t->body->insert(t->body->end(), data, data + n);
    return n;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->stop->load() || t->cancelled->load() ? 1 : 0;  // non-zero aborts the transfer
}

// libcurl, loaded by the worker when it starts rather than linked: with its TLS, Kerberos, LDAP,
// SSH and RTMP libraries it is a third of what a start would otherwise load before main.
struct Curl {
    CURLcode (*global_init)(long flags) = nullptr;
    CURL* (*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_perform)(CURL*) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    const char* (*easy_strerror)(CURLcode) = nullptr;
    std::string error;  // why it could not be loaded; empty when it was
};

Curl& curl() {
    static Curl c;
    return c;
}

}  // namespace

void HttpClient::globalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        Curl& c = curl();
        static SharedLibrary library("libcurl.so.4");
        if (!library.resolve("curl_global_init", c.global_init) ||
            !library.resolve("curl_easy_init", c.easy_init) ||
            !library.resolve("curl_easy_setopt", c.easy_setopt) ||
            !library.resolve("curl_easy_perform", c.easy_perform) ||
            !library.resolve("curl_easy_getinfo", c.easy_getinfo) ||
            !library.resolve("curl_easy_cleanup", c.easy_cleanup) ||
            !library.resolve("curl_easy_strerror", c.easy_strerror)) {
            c.error = library.error();
            c.easy_init = nullptr;
            MLOG_ERROR("HttpClient: %s", c.error.c_str());
            return;
        }
        // The TLS library would register its clean-up at exit while the worker initialises it; a
        // process ending meanwhile (a short test) ran that clean-up under the worker, which then
        // waited for ever on a lock it had freed, and so did the join. Without it, the join waits
        // for the initialisation to end. OpenSSL only (the GnuTLS flavour has no such function).
        using InitCrypto = int (*)(std::uint64_t options, const void* settings);
        constexpr std::uint64_t kNoAtExit = 0x00080000;  // OPENSSL_INIT_NO_ATEXIT
        if (InitCrypto initCrypto = nullptr; library.resolve("OPENSSL_init_crypto", initCrypto))
            initCrypto(kNoAtExit, nullptr);
        CURLcode rc = c.global_init(CURL_GLOBAL_DEFAULT);
        if (rc != CURLE_OK)
            MLOG_ERROR("HttpClient: curl_global_init failed: %s", c.easy_strerror(rc));
    });
}

HttpClient* HttpClient::getInstance() {
    // Function-local static: built on first use, and at exit its destructor stops the worker (which
    // aborts a running transfer) before libcurl and the log go away.
    static HttpClient instance;
    return &instance;
}

HttpClient::HttpClient() {
    MainThreadQueue::getInstance();  // the queue outlives the client
    worker_ = std::thread([this] { run(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
    // Callbacks of answers that never came hold objects of their own (a transfer holds itself).
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [id, state] : pending_)
        state->finish();
    pending_.clear();
}

void HttpClient::queued() {
    wake_.notify_one();
}

void HttpClient::run() {
    for (;;) {
        Request request;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !requests_.empty(); });
            if (stop_)
                return;
            request = std::move(requests_.front());
            requests_.pop_front();
        }
        HttpResponse response;
        if (request.state->cancelled) {
            response.tag = request.tag;  // dropped before it started: no network at all
            response.url = request.url;
            response.errorBuffer = "cancelled";
        } else {
            response = perform(request);
        }
        request.state.reset();  // only the main thread holds the callback's state from here on
        MainThreadQueue::getInstance()->post(
            [this, id = request.id, response = std::move(response)] { deliver(id, response); });
    }
}

HttpResponse HttpClient::perform(const Request& request) {
    HttpResponse response;
    response.tag = request.tag;
    response.url = request.url;
    if (request.url.empty()) {
        // Nothing to fetch (a game without a content server): answered at once, without loading
        // libcurl and its dependencies while the first frames are made; libcurl's own words.
        response.errorBuffer = "URL using bad/illegal format or missing URL";
        return response;
    }

    globalInit();  // here, not on the thread that draws
    const Curl& api = ::engine::curl();
    CURL* curl = api.easy_init ? api.easy_init() : nullptr;
    if (!curl) {
        response.errorBuffer = api.error.empty() ? "curl_easy_init failed" : api.error;
        return response;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Transfer transfer{&response.body, request.maxBodySize, false, &stop_, &request.state->cancelled};
    // Timeouts of 0 would mean "none" to libcurl; never allow that.
    const long connectMs = std::max<long>(1, static_cast<long>(request.connectTimeout.count()));
    const long totalMs = std::max<long>(1, static_cast<long>(request.timeout.count()));

    api.easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    api.easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    api.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    api.easy_setopt(curl, CURLOPT_TIMEOUT_MS, totalMs);
    api.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
    api.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    api.easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    api.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");  // a server may not point at files
    api.easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodySize));
    api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    api.easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    api.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    api.easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    api.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    const CURLcode rc = api.easy_perform(curl);
    api.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.statusCode);
    const char* scheme = nullptr;
    api.easy_getinfo(curl, CURLINFO_SCHEME, &scheme);
    const bool isFile = scheme && (std::string(scheme) == "FILE" || std::string(scheme) == "file");
    api.easy_cleanup(curl);

    if (rc != CURLE_OK) {
        if (transfer.overCap || rc == CURLE_FILESIZE_EXCEEDED) {
            response.errorBuffer =
                "response body larger than " + std::to_string(request.maxBodySize) + " bytes";
        } else if (errorBuffer[0] != '\0') {
            response.errorBuffer = errorBuffer;
        } else {
            response.errorBuffer = api.easy_strerror(rc);
        }
        response.body.clear();
        return response;
    }
    if (isFile || (response.statusCode >= 200 && response.statusCode < 300)) {
        response.succeeded = true;
        return response;
    }
    response.errorBuffer = "HTTP status " + std::to_string(response.statusCode);
    return response;
}

}  // namespace engine
