/*
 * Restarts an effect by switching its object off and on again.
 */
#include "table/effect_replay.h"

#include "platform/engine/game_object.h"

void ReplayEffect(const vorra::engine::Ref<vorra::engine::GameObject>& effect) {
    if (effect) {
        effect->SetActive(false);
        effect->SetActive(true);
    }
}
