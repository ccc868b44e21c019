/*
 * Scripted doubles of an ad network client and a remote configuration, which let tests drive the
 * ad code without a network. A load on a banner, interstitial or rewarded video records the
 * request and goes through FakeMobileAds::Answer, which picks success or the scripted failure and
 * posts the matching callback to the client's single event thread. Tests wait for that thread to
 * go idle before they read plain fields such as lastRequest. The remote configuration holds
 * published values apart from active ones and ends each fetch on a worker thread that must be
 * joined.
 */
#include "tests/ads/fake_ads.h"

#include <exception>

#include "platform/core/log.h"

namespace vorra::test {

// The thread is the last member declared, so the mutex, the queue and the flags exist before Loop
// first touches them.
FakeEventThread::FakeEventThread() : thread_([this] { Loop(); }) {}

// Lets the event in progress finish, but drops those still queued, since Loop tests stopping_
// before it takes another.
FakeEventThread::~FakeEventThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void FakeEventThread::Post(std::function<void()> event) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(event));
    }
    // Loop and WaitIdle wait on the same condition variable, so waking just one waiter could pick
    // WaitIdle and leave Loop asleep with work queued.
    changed_.notify_all();
}

bool FakeEventThread::WaitIdle() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough, because Loop removes an event before it runs. Called from
    // inside an event this waits the full ten seconds and returns false, as running_ stays true.
    return changed_.wait_for(lock, std::chrono::seconds(10),
                             [this] { return queue_.empty() && !running_; });
}

void FakeEventThread::Loop() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) {
            return;
        }
        std::function<void()> event = std::move(queue_.front());
        queue_.pop_front();
        running_ = true;
        // The event runs without the lock, so it can call Post itself without deadlocking.
        lock.unlock();
        try {
            event();
        } catch (const std::exception& e) {
            Log::Exception(std::string("ad event failed: ") + e.what());
        }
        // Releases whatever the event captured before running_ falls, so its destructors run
        // outside the lock and are done when WaitIdle returns.
        event = nullptr;
        lock.lock();
        running_ = false;
        changed_.notify_all();
    }
}

void FakeBanner::LoadAd(const AdRequest& request) {
    ++loads;
    lastRequest = request;
    // The callbacks read the handlers when they run, not when the load is asked for.
    client_.Answer(
        id, [this] { events.loaded(); },
        [this](const std::string& message) { events.failedToLoad(message); });
}

// Bypasses Answer, so the failure comes even for a unit whose loads succeed, and loads is not
// counted up.
void FakeBanner::Lose(const std::string& message) {
    client_.events.Post([this, message] { events.failedToLoad(message); });
}

void FakeInterstitial::LoadAd(const AdRequest& request) {
    ++loads;
    lastRequest = request;
    client_.Answer(
        id,
        [this] {
            // Set before the event, so that a handler asking IsLoaded already gets true.
            loaded = true;
            events.loaded();
        },
        [this](const std::string& message) { events.failedToLoad(message); });
}

void FakeInterstitial::Close() {
    client_.events.Post([this] { events.closed(); });
}

void FakeRewardedVideo::Subscribe(Events events) {
    std::lock_guard lock(mutex_);
    subscribers_.push_back(std::move(events));
}

void FakeRewardedVideo::LoadAd(const AdRequest& request, const std::string& adUnitId) {
    {
        std::lock_guard lock(mutex_);
        requested_.push_back(adUnitId);
        lastRequest = request;
    }
    // Called after mutex_ is released, so this lock is never held while the client takes its own.
    client_.Answer(
        adUnitId,
        [this] {
            loaded = true;
            ToEverySubscriber([](const Events& events) { events.loaded(); });
        },
        [this](const std::string& message) {
            ToEverySubscriber([&message](const Events& events) { events.failedToLoad(message); });
        });
}

void FakeRewardedVideo::Raise(Event event) {
    client_.events.Post([this, event] {
        ToEverySubscriber([event](const Events& events) {
            switch (event) {
                case Event::Rewarded:
                    events.rewarded({"joker", 1});
                    break;
                case Event::Completed:
                    events.completed();
                    break;
                case Event::Closed:
                    // A subscriber may leave this handler unset; calling an empty std::function
                    // would throw.
                    if (events.closed) {
                        events.closed();
                    }
                    break;
            }
        });
    });
}

std::vector<std::string> FakeRewardedVideo::Requested() const {
    std::lock_guard lock(mutex_);
    return requested_;
}

// Works on a copy taken under the lock, so a handler may call Subscribe or LoadAd, which lock the
// same mutex. A subscriber added meanwhile hears the next event first.
void FakeRewardedVideo::ToEverySubscriber(const std::function<void(const Events&)>& event) {
    std::vector<Events> subscribers;
    {
        std::lock_guard lock(mutex_);
        subscribers = subscribers_;
    }
    for (const Events& events : subscribers) {
        event(events);
    }
}

void FakeMobileAds::Initialize(const std::string& appId) {
    std::lock_guard lock(mutex_);
    appIds_.push_back(appId);
}

std::shared_ptr<services::ads::BannerView> FakeMobileAds::CreateBanner(const std::string& adUnitId,
                                                                       AdPosition position) {
    auto banner = std::make_shared<FakeBanner>(*this, adUnitId, position);
    std::lock_guard lock(mutex_);
    // The client keeps a share, so a posted event holding a bare pointer still finds its banner
    // after the mediator has let go of it.
    banners_.push_back(banner);
    return banner;
}

std::shared_ptr<services::ads::InterstitialAd> FakeMobileAds::CreateInterstitial(
    const std::string& adUnitId) {
    auto interstitial = std::make_shared<FakeInterstitial>(*this, adUnitId);
    std::lock_guard lock(mutex_);
    interstitials_.push_back(interstitial);
    return interstitial;
}

void FakeMobileAds::SetAppLovinHasUserConsent(bool consent) {
    std::lock_guard lock(mutex_);
    consents_.push_back(consent);
}

void FakeMobileAds::FailLoadsOf(const std::string& adUnitId, std::string message) {
    std::lock_guard lock(mutex_);
    failures_[adUnitId] = std::move(message);
}

// The outcome is settled when the load is asked for: a later FailLoadsOf does not change an answer
// already posted.
void FakeMobileAds::Answer(const std::string& adUnitId, std::function<void()> loaded,
                           std::function<void(const std::string&)> failed) {
    std::lock_guard lock(mutex_);
    const auto failure = failures_.find(adUnitId);
    if (failure == failures_.end()) {
        events.Post(std::move(loaded));
    } else {
        events.Post([failed = std::move(failed), message = failure->second] { failed(message); });
    }
}

std::vector<std::shared_ptr<FakeBanner>> FakeMobileAds::Banners() const {
    std::lock_guard lock(mutex_);
    return banners_;
}

std::vector<std::shared_ptr<FakeInterstitial>> FakeMobileAds::Interstitials() const {
    std::lock_guard lock(mutex_);
    return interstitials_;
}

std::vector<std::string> FakeMobileAds::AppIds() const {
    std::lock_guard lock(mutex_);
    return appIds_;
}

std::vector<bool> FakeMobileAds::Consents() const {
    std::lock_guard lock(mutex_);
    return consents_;
}

FakeRemoteConfig::~FakeRemoteConfig() {
    JoinFetches();
}

void FakeRemoteConfig::FetchAsync(std::chrono::seconds cacheExpiration,
                                  std::function<void(const services::FetchOutcome&)> continuation) {
    std::lock_guard lock(mutex_);
    expirations_.push_back(cacheExpiration);
    // The worker gets its own copy of outcome, so a test must set that before the fetch starts.
    workers_.emplace_back(
        [continuation = std::move(continuation), ended = outcome] { continuation(ended); });
}

bool FakeRemoteConfig::ActivateFetched() {
    std::lock_guard lock(mutex_);
    // True after a publish that alters a value, false when activated again with nothing new.
    const bool changed = active_ != fetched_;
    active_ = fetched_;
    return changed;
}

std::string FakeRemoteConfig::GetValue(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto found = active_.find(key);
    return found == active_.end() ? std::string() : found->second;
}

void FakeRemoteConfig::Publish(const std::string& key, std::string value) {
    std::lock_guard lock(mutex_);
    fetched_[key] = std::move(value);
}

void FakeRemoteConfig::JoinFetches() {
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        // Joining under the lock would deadlock with a continuation that calls ActivateFetched or
        // GetValue.
        workers.swap(workers_);
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
}

std::vector<std::chrono::seconds> FakeRemoteConfig::Expirations() const {
    std::lock_guard lock(mutex_);
    return expirations_;
}

}  // namespace vorra::test
