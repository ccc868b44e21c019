/*
 * Keeps the player's answer to the rating prompt as integer flags in a preferences store, where 1
 * means set. Each query reads the store again, so no copy held here can go stale.
 */
#include "platform/services/rating/rating_prompt_state.h"

#include "platform/engine/prefs/preferences_store.h"
#include "platform/services/rating/store_links.h"

namespace vorra::services {

RatingPromptState::RatingPromptState(vorra::PreferencesStore* preferences)
    : preferences_(preferences) {}

vorra::PreferencesStore& RatingPromptState::store() const {
    return preferences_ != nullptr ? *preferences_ : vorra::PreferencesStore::Shared();
}

bool RatingPromptState::IsWaitingForReminder() const {
    return store().GetInt(WAITING_KEY) == 1;
}
bool RatingPromptState::HasDeclined() const {
    return store().GetInt(DECLINED_KEY) == 1;
}
bool RatingPromptState::HasRated() const {
    return store().GetInt(RATED_KEY) == 1;
}

void RatingPromptState::RemindLater() {
    // After Decline() or Rated() the waiting flag stays at 0, because MayAsk() is already false.
    if (MayAsk()) {
        store().SetInt(WAITING_KEY, 1);
    }
}
void RatingPromptState::Decline() {
    // The lasting answer goes in before the waiting flag is cleared.
    store().SetInt(DECLINED_KEY, 1);
    store().SetInt(WAITING_KEY, 0);
}
void RatingPromptState::Rated() {
    store().SetInt(RATED_KEY, 1);
    store().SetInt(WAITING_KEY, 0);
}

bool RatingPromptState::OpenStorePage(std::string_view link) {
    return StoreLinks::Open(link);
}

}  // namespace vorra::services
