/*
 * Moves a label's object, sizes its text box and, if the object carries a text, sets the font
 * size.
 */
#include "table/label_place.h"

#include "platform/engine/game_object.h"
#include "platform/engine/text.h"
#include "platform/engine/transform.h"
#include "table/look/table_look_style.h"

namespace vorra::table {

using vorra::engine::GameObject;
using vorra::engine::Vector2;

void PlaceLabel(GameObject* object, Vector2 centre, float width, float size) {
    if (object == nullptr) {
        return;
    }
    object->transform().SetPosition({centre.x, centre.y, LABEL_Z});
    // The box is 1.3 times the font size high: size 20 gives 26.
    object->transform().SetRect({width, size * 1.3f});
    if (auto* text = object->GetComponent<vorra::engine::Text>()) {
        text->fontSize = size;
    }
}

}  // namespace vorra::table
