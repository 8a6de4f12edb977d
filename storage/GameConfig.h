#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "engine/net/RequestHandle.h"
#include "engine/system/ListenerList.h"
#include "engine/system/Ref.h"
#include "engine/system/Subscription.h"

namespace engine {
class HttpClient;
struct HttpResponse;
}  // namespace engine

// The remote configuration: one text fetched from the content server at start ("config-android.txt"),
// fields separated by '#': review switch, version in review, two advertising percentages, number of
// levels, level file prefix and level-set version. When the answer (or the failure) has been handled
// the listeners hear whether the level set changed, and getIsGotServerConfig() turns true.
class GameConfig : public engine::Ref {
public:
    // Told once per start, on the main thread, while registered.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onConfigLoaded(bool changed) = 0;
    };

    static constexpr const char* kConfigFileName = "config-android.txt";
    static constexpr int kDefaultNumberOfLevels = 48;
    static constexpr int kMaxNumberOfLevels = 999;
    static constexpr size_t kMaxLevelPrefixLength = 32;
    static constexpr const char* kDefaultLevelPrefix = "map_";
    // The loading screen waits for the configuration: a server that does not answer holds the
    // start this long at most (connection included), and the game starts with what it has.
    static constexpr std::chrono::milliseconds kRequestBudget{2000};

    // The first call builds the configuration and sends its request.
    static GameConfig* getInstance();

    // Content-server base URL, shared with the level downloads. Defaults to build::kContentServerUrl;
    // set it before the first getInstance(). Empty: no server (the fetch fails at once). A '/' is
    // appended when missing; an address that is not http, https or file is refused (logged, no server).
    static void setContentServerUrl(const std::string& url);
    static const std::string& getContentServerUrl();
    static std::string getConfigUrl();

    // Registers listener for onConfigLoaded as long as the returned handle lives (keep it as a member
    // of the listener). Register right after getInstance(): the answer arrives in a later frame.
    [[nodiscard]] engine::Subscription addListener(Listener* listener) { return listeners_.add(listener); }

    ~GameConfig() override = default;
    virtual bool getIsInReview() const { return isInReview_; }
    virtual void setIsInReview(bool on) { isInReview_ = on; }
    virtual int getChartboostInterstitialPercent() const { return chartboostInterstitialPercent_; }
    virtual void setChartboostInterstitialPercent(int percent) { chartboostInterstitialPercent_ = percent; }
    virtual int getAdmobInterstitialPercent() const { return admobInterstitialPercent_; }
    virtual void setAdmobInterstitialPercent(int percent) { admobInterstitialPercent_ = percent; }
    virtual bool getIsGotServerConfig() const { return isGotServerConfig_; }
    virtual void setIsGotServerConfig(bool on) { isGotServerConfig_ = on; }
    virtual const std::string& getCurrentGameVersion() const { return currentGameVersion_; }
    virtual void setCurrentGameVersion(const std::string& version) { currentGameVersion_ = version; }
    virtual bool getInvite() const { return invite_; }
    virtual void setInvite(bool on) { invite_ = on; }
    virtual int getNumberOfHelp() const { return numberOfHelp_; }
    virtual void setNumberOfHelp(int n) { numberOfHelp_ = n; }
    virtual const std::string& getLevelPrefix() const { return levelPrefix_; }
    virtual void setLevelPrefix(const std::string& prefix) { levelPrefix_ = prefix; }
    virtual const std::string& getReviewVersion() const { return reviewVersion_; }
    virtual void setReviewVersion(const std::string& version) { reviewVersion_ = version; }
    virtual int getNumberOfLevels() const { return numberOfLevels_; }
    virtual const std::string& getMapVersion() const { return mapVersion_; }

    // These two also save their setting.
    void setNumberOfLevels(int n);
    void setMapVersion(const std::string& version);

    void resetDefaultConfigData();
    void updateConfigFromServer();
    void onHttpRequestCompleted(engine::HttpClient* client, const engine::HttpResponse* response);
    void informCheckingInternetConnection();

    // Whether a body can be taken as the configuration: printable text (UTF-8 without control
    // characters; a line break may end it) whose number of levels, when it has one, is a whole
    // number from 1 to kMaxNumberOfLevels. problem (may be null) gets the reason of a refusal.
    static bool isUsableServerText(const std::string& text, std::string* problem);
    // Applies a configuration text (the body of a successful answer); answers whether the level-set
    // version changed. A text that is not usable changes nothing.
    bool applyServerText(const std::string& text);

    // Cuts at every separator and keeps empty fields: "a#b#" gives "a", "b", "".
    static std::vector<std::string> split(const std::string& text, char separator);
    // Leading blanks, an optional sign, then digits up to the first other character; no digits give 0.
    // Values beyond the int range give the nearest int.
    static int toNumber(const std::string& text);
    // Letters, digits, '_' and '-', at most kMaxLevelPrefixLength characters (may be empty).
    static bool isPlainFileNamePart(const std::string& text);

    // Drops the configuration; the next getInstance() builds and fetches again (tests).
    static void resetForTests();

private:
    GameConfig();
    // The answer or the failure is handled: the listener hears whether the level set changed.
    void reportLoaded(bool changed);

    bool isInReview_ = false;
    int chartboostInterstitialPercent_ = 50;
    int admobInterstitialPercent_ = 50;
    bool isGotServerConfig_ = false;
    std::string currentGameVersion_ = "Unknown";
    bool invite_ = true;
    int numberOfHelp_ = 2;
    std::string levelPrefix_ = kDefaultLevelPrefix;
    std::string reviewVersion_;
    int numberOfLevels_ = kDefaultNumberOfLevels;
    std::string mapVersion_ = "0.0";

    engine::ListenerList<Listener> listeners_;
    engine::RequestHandle request_;  // dropped with the configuration: no answer reaches a dead one
};
