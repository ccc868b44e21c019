#pragma once

#include <string_view>

namespace vorra {
class PreferencesStore;
}

namespace vorra::services {

// The rating prompt's answers, kept in the plain preferences: the player asked to be reminded
// later (and the prompt waits), declined, or rated. A decline or a rating is for good and ends
// the waiting; a later "later" after either changes nothing.
class RatingPromptState {
  public:
    static constexpr std::string_view WAITING_KEY = "rating_prompt.remind_later";
    static constexpr std::string_view DECLINED_KEY = "rating_prompt.declined";
    static constexpr std::string_view RATED_KEY = "rating_prompt.rated";

    // Absent, the shared preferences.
    explicit RatingPromptState(vorra::PreferencesStore* preferences = nullptr);

    bool IsWaitingForReminder() const;
    bool HasDeclined() const;
    bool HasRated() const;
    // Neither declined nor rated: the prompt may still ask.
    bool MayAsk() const { return !HasDeclined() && !HasRated(); }

    void RemindLater();
    void Decline();
    void Rated();

    // Opens the store page of `link` (see StoreLinks::Open).
    static bool OpenStorePage(std::string_view link);

  private:
    vorra::PreferencesStore& store() const;
    vorra::PreferencesStore* preferences_;
};

}  // namespace vorra::services
