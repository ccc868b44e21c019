#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kiv::AdMediator {

// Where a banner sits on the screen.
enum class BannerPosition : int32_t { TOP = 0, BOTTOM = 1 };

// One banner unit of one ad network, as the banner mediator drives it.
class IBanner {
  public:
    virtual ~IBanner() = default;

    virtual void Init(const std::string& adUnitId, BannerPosition position) = 0;
    // Starts loading; `failedCallback` runs once if this load fails (on the network's event
    // thread).
    virtual void load(std::function<void()> failedCallback) = 0;
    // Shows the banner when it holds an advertisement; false otherwise.
    virtual bool Show() = 0;
    virtual void Hide() = 0;
    // Drops the banner's view; the next load makes a new one.
    virtual void Destroy() = 0;
};

}  // namespace kiv::AdMediator
