#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorra::services::ads {

// The client of an ad network as the game's ad adapters use it: banner views, interstitials,
// the one shared rewarded-video object and ad requests. Operations are called on the main
// thread; every event is raised on the client's own event thread, never the main thread, so a
// handler that touches the game must hand its work over (kiv::engine::Dispatcher).

enum class AdPosition { Top, Bottom };

struct AdRequest {
    // Devices that are served test advertisements; carried with the request.
    std::vector<std::string> testDevices;
};

struct Reward {
    std::string type;
    double amount = 0;
};

class BannerView {
  public:
    struct Events {
        std::function<void()> loaded;
        std::function<void(const std::string& message)> failedToLoad;
    };
    virtual ~BannerView() = default;
    // Set before the first load; the handlers are called on the event thread.
    virtual void SetEvents(Events events) = 0;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    // The adapter class that served the loaded advertisement; empty before a load.
    virtual std::string MediationAdapterClassName() const = 0;
};

class InterstitialAd {
  public:
    struct Events {
        std::function<void()> loaded;
        std::function<void(const std::string& message)> failedToLoad;
        std::function<void()> closed;
    };
    virtual ~InterstitialAd() = default;
    virtual void SetEvents(Events events) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
    virtual std::string MediationAdapterClassName() const = 0;
};

// One object for the whole process, shared by every rewarded placement: each subscriber gets
// every event, in the order of subscription.
class RewardedVideoAd {
  public:
    struct Events {
        std::function<void()> loaded;
        std::function<void(const std::string& message)> failedToLoad;
        std::function<void(const Reward& reward)> rewarded;
        std::function<void()> completed;
        std::function<void()> closed;
    };
    virtual ~RewardedVideoAd() = default;
    // Safe from any thread, also while events are being raised.
    virtual void Subscribe(Events events) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual void Show() = 0;
    virtual std::string MediationAdapterClassName() const = 0;
};

class MobileAds {
  public:
    virtual ~MobileAds() = default;
    virtual void Initialize(const std::string& appId) = 0;
    // A banner as wide as the screen at the given edge, hidden until shown.
    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId,
                                                     AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
    virtual RewardedVideoAd& RewardedVideo() = 0;
    // The mediation adapter's consent flag and start-up.
    virtual void SetAppLovinHasUserConsent(bool consent) = 0;
    virtual void InitializeAppLovin() = 0;

    // The client the process uses; none until the application (or a test) installs one.
    static MobileAds* Instance();
    static void SetInstance(std::shared_ptr<MobileAds> client);
};

}  // namespace vorra::services::ads
