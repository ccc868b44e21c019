/*
 * Adapts one AdMob banner view to the mediator's banner interface. Init builds a hidden view, load
 * requests an ad for it, and the view's events set the loaded flag that Show depends on. Destroy
 * gives the view up, and the next load builds another from the stored id and position.
 */
#include "ads/admob_banner.h"

#include <utility>

#include "ads/admob_support.h"
#include "platform/core/log.h"
#include "platform/services/ads/mobile_ads.h"

namespace kiv::AdMediator {

using ::vorra::Log;
using ::vorra::services::ads::AdPosition;

void AdMobBanner::Init(const std::string& id, BannerPosition where) {
    adUnitId = id;
    position = where;
    CreateView();
}

std::shared_ptr<AdMobBanner::BannerView> AdMobBanner::CreateView() {
    std::shared_ptr<BannerView> view = AdClient().CreateBanner(
        adUnitId, position == BannerPosition::TOP ? AdPosition::Top : AdPosition::Bottom);
    // Weak, because the adapter owns the view and the view holds these events: a shared pointer
    // here would keep both alive for good. It is empty if the adapter is not owned by a
    // shared_ptr, and the events are then ignored.
    const std::weak_ptr<AdMobBanner> self = weak_from_this();
    view->SetEvents({
        .loaded =
            [self] {
                if (auto banner = self.lock()) {
                    banner->OnLoaded();
                }
            },
        .failedToLoad =
            [self](const std::string& message) {
                if (auto banner = self.lock()) {
                    banner->OnFailedToLoad(message);
                }
            },
    });
    view->Hide();
    std::lock_guard lock(viewLock_);
    // Published last, once events and hidden state are set, so other threads never get a
    // half-prepared view.
    adMobBannerView = view;
    return view;
}

std::shared_ptr<AdMobBanner::BannerView> AdMobBanner::View() const {
    std::lock_guard lock(viewLock_);
    return adMobBannerView;
}

void AdMobBanner::load(std::function<void()> failedCallback) {
    Log::Info("Request AdMob banner: " + ObfuscatedAdUnit());
    std::shared_ptr<BannerView> view = View();
    if (view == nullptr) {
        view = CreateView();
    }
    failCallback.Store(std::move(failedCallback));
    // Callback and flag are set before LoadAd, because the answer may arrive on the event thread
    // at once; clearing the flag afterwards could wipe out a fresh success.
    loaded = false;
    view->LoadAd(BannerRequest());
}

bool AdMobBanner::Show() {
    const std::shared_ptr<BannerView> view = View();
    // Both are checked, since Destroy removes the view but leaves the loaded flag as it was.
    if (!loaded || view == nullptr) {
        return false;
    }
    Log::Info("Show AdMob banner: " + ObfuscatedAdUnit());
    show = true;
    view->Show();
    return true;
}

void AdMobBanner::Hide() {
    if (const std::shared_ptr<BannerView> view = View()) {
        view->Hide();
    }
}

void AdMobBanner::Destroy() {
    Log::Info("Destroy AdMob banner: " + ObfuscatedAdUnit());
    show = false;
    std::shared_ptr<BannerView> view;
    {
        std::lock_guard lock(viewLock_);
        // Taken out under the lock but destroyed outside it, so an event that calls View()
        // meanwhile is not blocked. A second Destroy finds no view.
        view = std::exchange(adMobBannerView, nullptr);
    }
    if (view != nullptr) {
        view->Destroy();
    }
}

std::string AdMobBanner::ObfuscatedAdUnit() const {
    // Fully qualified, because the bare name would find this member, which takes no argument.
    return ::kiv::AdMediator::ObfuscatedAdUnit(adUnitId);
}

void AdMobBanner::OnFailedToLoad(const std::string& message) {
    Log::Warning("Failed to load AdMob banner " + ObfuscatedAdUnit() + ": " + message);
    // Cleared before the callback runs, so a Show called from there answers false.
    loaded = false;
    if (const auto callback = failCallback.Take()) {
        callback();
    }
}

void AdMobBanner::OnLoaded() {
    if (const std::shared_ptr<BannerView> view = View()) {
        Log::Info("AdMob banner loaded: " + ObfuscatedAdUnit() +
                  " Mediation class: " + view->MediationAdapterClassName());
    }
    loaded = true;
}

}  // namespace kiv::AdMediator
