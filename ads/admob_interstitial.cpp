/*
 * Adapts AdMob interstitials, each of which serves for a single show, to the mediator's interface.
 * RequestAd makes an object if there is none and loads it; ShowIntestitial shows it and moves it
 * aside, so the next request starts with a new one. The load and close events arrive on the
 * network's thread and reach the waiting callbacks through the two pending slots.
 */
#include "ads/admob_interstitial.h"

#include <utility>

#include "ads/admob_support.h"
#include "ads/caught_exception.h"
#include "platform/core/log.h"
#include "platform/services/ads/mobile_ads.h"

namespace kiv::AdMediator {

using ::vorra::Log;

void AdMobInterstitial::Init(const std::string& id) {
    adUnitId = id;
    CreateInterstitial();
}

void AdMobInterstitial::CreateInterstitial() {
    Log::Info("Init AdMob interstitial " + ObfuscatedAdUnit());
    std::shared_ptr<InterstitialAd> created = AdClient().CreateInterstitial(adUnitId);
    const std::weak_ptr<AdMobInterstitial> self = weak_from_this();
    // The loaded event carries its own weak reference to the ad object, because `interstitial`
    // belongs to the main thread and must not be read from the event thread. A shared one would
    // make the object own itself through its events.
    const std::weak_ptr<InterstitialAd> source = created;
    created->SetEvents({
        .loaded =
            [self, source] {
                if (auto adapter = self.lock()) {
                    adapter->OnLoaded(source.lock());
                }
            },
        .failedToLoad =
            [self](const std::string& message) {
                if (auto adapter = self.lock()) {
                    adapter->OnFailedToLoad(message);
                }
            },
        .closed =
            [self] {
                if (auto adapter = self.lock()) {
                    adapter->OnClosed();
                }
            },
    });
    interstitial = std::move(created);
}

bool AdMobInterstitial::IsLoaded() const {
    return interstitial != nullptr && interstitial->IsLoaded();
}

void AdMobInterstitial::RequestAd(FailCallback failed) {
    // The case after a show or a Destroy.
    if (interstitial == nullptr) {
        CreateInterstitial();
    }
    // Nothing is loaded in this case, so no failure can follow and `failed` is dropped without a
    // call.
    if (interstitial->IsLoaded()) {
        Log::Info("AdMob interstitial already loaded: " + ObfuscatedAdUnit());
        return;
    }
    Log::Info("AdMob loading interstitial: " + ObfuscatedAdUnit());
    // Stored before the request starts, as the failure may be reported before LoadAd returns.
    fail.Store(std::move(failed));
    interstitial->LoadAd(InterstitialRequest());
}

bool AdMobInterstitial::ShowIntestitial(std::function<void()> closed) {
    if (!IsLoaded()) {
        Log::Info("AdMob interstitial not loaded: " + ObfuscatedAdUnit());
        return false;
    }
    Log::Info("AdMob show interstitial: " + ObfuscatedAdUnit());
    callbackAdClosed.Store(std::move(closed));
    interstitial->Show();
    // From here IsLoaded answers false until a new object has loaded. The previously shown object
    // is released by this assignment.
    shownInterstitial_ = std::exchange(interstitial, nullptr);
    return true;
}

void AdMobInterstitial::Destroy() {
    // Concerns only the object not yet shown; the one last shown stays in shownInterstitial_ and
    // can still report its closing.
    if (interstitial != nullptr) {
        Log::Info("Destroy AdMob interstitial " + ObfuscatedAdUnit());
        interstitial->Destroy();
    }
    interstitial = nullptr;
}

std::string AdMobInterstitial::ObfuscatedAdUnit() const {
    return ::kiv::AdMediator::ObfuscatedAdUnit(adUnitId);
}

void AdMobInterstitial::OnLoaded(const std::shared_ptr<InterstitialAd>& source) {
    Log::Info("AdMob interstitial loaded: " + ObfuscatedAdUnit() + ". Mediation class: " +
              (source != nullptr ? source->MediationAdapterClassName() : std::string()));
}

void AdMobInterstitial::OnFailedToLoad(const std::string& message) {
    Log::Info("AdMob failed to load interstitial: " + ObfuscatedAdUnit() + " " + message);
    if (const auto callback = fail.Take()) {
        try {
            // Receives this adapter, so the callee knows which unit failed. Its exceptions are
            // caught here and do not run on into the network's event thread.
            callback(*this);
        } catch (...) {
            LogCaughtException();
        }
    }
}

void AdMobInterstitial::OnClosed() {
    Log::Info("AdMob ad closed: " + ObfuscatedAdUnit());
    if (const auto callback = callbackAdClosed.Take()) {
        try {
            callback();
        } catch (...) {
            LogCaughtException();
        }
    }
}

}  // namespace kiv::AdMediator
