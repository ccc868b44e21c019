/*
 * Deactivates its own object on a pointer press or the back key, both through the same private
 * method.
 */
#include "table/look/tutorial_dismiss.h"

#include "platform/engine/game_object.h"

namespace vorra::table::look {

void TutorialDismiss::OnPointerDown(vorra::engine::PointerEventData&) {
    Dismiss();
}

bool TutorialDismiss::OnBackKey() {
    Dismiss();
    return true;
}

void TutorialDismiss::Dismiss() {
    gameObject().SetActive(false);
}

}  // namespace vorra::table::look
