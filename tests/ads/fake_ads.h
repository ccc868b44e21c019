#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/services/ads/mobile_ads.h"
#include "platform/services/remote_config/remote_config.h"

namespace vorra::test {

// The ad network's own thread, as small as a test needs: events run there one at a time, in
// the order they were posted; one that throws is logged.
class FakeEventThread {
  public:
    FakeEventThread();
    ~FakeEventThread();
    FakeEventThread(const FakeEventThread&) = delete;
    FakeEventThread& operator=(const FakeEventThread&) = delete;

    void Post(std::function<void()> event);
    // Waits until every event posted so far, and every one they posted, has run; false when
    // that took longer than a few seconds.
    bool WaitIdle();
    std::thread::id Id() const { return thread_.get_id(); }

  private:
    void Loop();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> queue_;
    bool running_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

class FakeMobileAds;
using ::vorra::services::ads::AdPosition;
using ::vorra::services::ads::AdRequest;

class FakeBanner final : public services::ads::BannerView {
  public:
    FakeBanner(FakeMobileAds& client, std::string unitId, AdPosition where)
        : id(std::move(unitId)), position(where), client_(client) {}
    void SetEvents(Events set) override { events = std::move(set); }
    void LoadAd(const AdRequest& request) override;
    void Show() override { visible = true; }
    void Hide() override { visible = false; }
    void Destroy() override { destroyed = true; }
    std::string MediationAdapterClassName() const override { return "FakeBannerAdapter"; }
    // The advertisement is lost: a failed-to-load event on the event thread.
    void Lose(const std::string& message);

    const std::string id;
    const AdPosition position;
    Events events;
    std::atomic<bool> visible{false};
    std::atomic<bool> destroyed{false};
    std::atomic<int> loads{0};
    AdRequest lastRequest;  // written where loaded, read once the event thread is idle

  private:
    FakeMobileAds& client_;
};

class FakeInterstitial final : public services::ads::InterstitialAd {
  public:
    FakeInterstitial(FakeMobileAds& client, std::string unitId)
        : id(std::move(unitId)), client_(client) {}
    void SetEvents(Events set) override { events = std::move(set); }
    bool IsLoaded() const override { return loaded; }
    void LoadAd(const AdRequest& request) override;
    void Show() override {
        loaded = false;
        ++shows;
    }
    void Destroy() override { destroyed = true; }
    std::string MediationAdapterClassName() const override { return "FakeInterstitialAdapter"; }
    // The player closes the advertisement: a closed event on the event thread.
    void Close();

    const std::string id;
    Events events;
    std::atomic<bool> loaded{false};
    std::atomic<bool> destroyed{false};
    std::atomic<int> loads{0};
    std::atomic<int> shows{0};
    AdRequest lastRequest;

  private:
    FakeMobileAds& client_;
};

class FakeRewardedVideo final : public services::ads::RewardedVideoAd {
  public:
    enum class Event { Rewarded, Completed, Closed };

    explicit FakeRewardedVideo(FakeMobileAds& client) : client_(client) {}
    void Subscribe(Events events) override;
    bool IsLoaded() const override { return loaded; }
    void LoadAd(const AdRequest& request, const std::string& adUnitId) override;
    void Show() override {
        loaded = false;
        ++shows;
    }
    std::string MediationAdapterClassName() const override { return "FakeRewardedAdapter"; }
    // The shown video raises `event` to every subscriber, on the event thread.
    void Raise(Event event);

    std::atomic<bool> loaded{false};
    std::atomic<int> shows{0};
    // The units asked for, in order.
    std::vector<std::string> Requested() const;
    AdRequest lastRequest;

  private:
    void ToEverySubscriber(const std::function<void(const Events&)>& event);

    FakeMobileAds& client_;
    mutable std::mutex mutex_;
    std::vector<Events> subscribers_;
    std::vector<std::string> requested_;
};

// The ad network client, scripted: a load succeeds unless its unit id was told to fail, and
// every event comes on the client's event thread.
class FakeMobileAds final : public services::ads::MobileAds {
  public:
    void Initialize(const std::string& appId) override;
    std::shared_ptr<services::ads::BannerView> CreateBanner(const std::string& adUnitId,
                                                            AdPosition position) override;
    std::shared_ptr<services::ads::InterstitialAd> CreateInterstitial(
        const std::string& adUnitId) override;
    services::ads::RewardedVideoAd& RewardedVideo() override { return rewarded; }
    void SetAppLovinHasUserConsent(bool consent) override;
    void InitializeAppLovin() override { ++appLovinStarts; }

    // Loads of this unit fail with `message` from now on.
    void FailLoadsOf(const std::string& adUnitId, std::string message = "No fill");
    // Posts the answer to a load of `adUnitId`: `loaded`, or `failed` with the scripted message.
    void Answer(const std::string& adUnitId, std::function<void()> loaded,
                std::function<void(const std::string&)> failed);

    std::vector<std::shared_ptr<FakeBanner>> Banners() const;
    std::vector<std::shared_ptr<FakeInterstitial>> Interstitials() const;
    std::vector<std::string> AppIds() const;
    std::vector<bool> Consents() const;

    std::atomic<int> appLovinStarts{0};
    FakeRewardedVideo rewarded{*this};
    // Last, so that it stops first: no event outlives the objects it reaches.
    FakeEventThread events;

  private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> failures_;
    std::vector<std::shared_ptr<FakeBanner>> banners_;
    std::vector<std::shared_ptr<FakeInterstitial>> interstitials_;
    std::vector<std::string> appIds_;
    std::vector<bool> consents_;
};

// The remote configuration, scripted: values published by the test become readable when
// activated, and a fetch ends with the given outcome on a worker thread of its own.
class FakeRemoteConfig final : public services::RemoteConfig {
  public:
    ~FakeRemoteConfig() override;
    void FetchAsync(std::chrono::seconds cacheExpiration,
                    std::function<void(const services::FetchOutcome&)> continuation) override;
    bool ActivateFetched() override;
    std::string GetValue(const std::string& key) const override;

    void Publish(const std::string& key, std::string value);
    // Waits for the continuation of every fetch to end.
    void JoinFetches();

    // How every fetch ends: completed, unless a test says otherwise.
    services::FetchOutcome outcome = [] {
        services::FetchOutcome completed;
        completed.completed = true;
        return completed;
    }();
    std::vector<std::chrono::seconds> Expirations() const;

  private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> fetched_;
    std::map<std::string, std::string> active_;
    std::vector<std::chrono::seconds> expirations_;
    std::vector<std::thread> workers_;
};

}  // namespace vorra::test
